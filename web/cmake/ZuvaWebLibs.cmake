# The browser build's SDL2 family as imported targets over the static archives of the prefix
# that scripts/build-web-deps makes. emcc takes a library flag such as -lSDL2_mixer as a request
# for a port it would download, so every archive is linked by its path.
if(TARGET SDL2::SDL2)
  return()
endif()
if(NOT ZUVA_WEB_PREFIX OR NOT EXISTS "${ZUVA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "ZUVA_WEB_PREFIX must name the prefix scripts/build-web-deps built")
endif()
function(zuva_web_lib target archive)
  add_library(${target} STATIC IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES
    IMPORTED_LOCATION "${ZUVA_WEB_PREFIX}/lib/${archive}"
    INTERFACE_INCLUDE_DIRECTORIES "${ZUVA_WEB_PREFIX}/include/SDL2;${ZUVA_WEB_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
zuva_web_lib(ZLIB::ZLIB libz.a)
zuva_web_lib(Freetype::Freetype libfreetype.a ZLIB::ZLIB)
zuva_web_lib(SDL2::SDL2 libSDL2.a)
zuva_web_lib(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
zuva_web_lib(SDL2_ttf::SDL2_ttf libSDL2_ttf.a Freetype::Freetype SDL2::SDL2)
zuva_web_lib(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
zuva_web_lib(pugixml libpugixml.a)
set(ZLIB_FOUND TRUE)
