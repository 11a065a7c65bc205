include(${CMAKE_CURRENT_LIST_DIR}/../ZuvaWebLibs.cmake)
set(SDL2_mixer_FOUND TRUE)
