# The libraries of the browser version: zlib, libpng, libogg and libvorbis built for
# WebAssembly from Debian's source packages by scripts/web-libs.sh, under the names the
# desktop build gets from pkg-config, so that the platform links them the same way.
set(PLK_WEB_LIBS "" CACHE PATH "Where scripts/web-libs.sh installed the WebAssembly libraries")
if(NOT EXISTS "${PLK_WEB_LIBS}/lib/libvorbisfile.a")
  message(FATAL_ERROR "PLK_WEB_LIBS ('${PLK_WEB_LIBS}') holds no libraries built for the web: "
    "./web.sh build makes them (scripts/web-libs.sh prints their folder)")
endif()
function(plk_web_library name)
  add_library(${name} INTERFACE IMPORTED)
  list(TRANSFORM ARGN PREPEND "${PLK_WEB_LIBS}/lib/")
  set_target_properties(${name} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${PLK_WEB_LIBS}/include"
    INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
plk_web_library(PkgConfig::PNG libpng16.a libz.a)
plk_web_library(PkgConfig::VORBIS libvorbisfile.a libvorbis.a libogg.a)
