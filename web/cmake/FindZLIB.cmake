include(${CMAKE_CURRENT_LIST_DIR}/ZuvaWebLibs.cmake)
