# The browser build's settings, handed to `emcmake cmake -C web/cache.cmake` with
# -DZUVA_WEB_PREFIX=<the prefix of scripts/build-web-deps>. Only the game's layers are built:
# the assets come baked from the native build, the tests and benchmarks run natively.
set(ZUVA_BUILD_TESTS OFF CACHE BOOL "")
set(ZUVA_BUILD_BENCH OFF CACHE BOOL "")
set(ZUVA_BAKE_ASSETS OFF CACHE BOOL "")
set(CMAKE_BUILD_TYPE Release CACHE STRING "")
foreach(pkg SDL2 SDL2_image SDL2_ttf SDL2_mixer pugixml)
  set(${pkg}_DIR "${CMAKE_CURRENT_LIST_DIR}/cmake/${pkg}" CACHE PATH "")
endforeach()
set(CMAKE_MODULE_PATH "${CMAKE_CURRENT_LIST_DIR}/cmake" CACHE PATH "")
