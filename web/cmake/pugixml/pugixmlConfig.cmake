include(${CMAKE_CURRENT_LIST_DIR}/../ZuvaWebLibs.cmake)
set(pugixml_FOUND TRUE)
