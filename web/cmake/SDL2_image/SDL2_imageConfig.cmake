include(${CMAKE_CURRENT_LIST_DIR}/../ZuvaWebLibs.cmake)
set(SDL2_image_FOUND TRUE)
