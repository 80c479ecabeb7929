# The libraries of the browser build, made by tools/web/build-libs.sh into VELK_WEB_PREFIX,
# as the targets the native build gets from find_package and pkg-config. Every archive is
# linked by its path: a bare -lSDL2_mixer would make emscripten reach for its own download.
set(VELK_WEB_PREFIX "" CACHE PATH "The prefix tools/web/build-libs.sh built the libraries into")
if(NOT EXISTS "${VELK_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "VELK_WEB_PREFIX (${VELK_WEB_PREFIX}) holds no libraries: run "
                      "tools/web/build-libs.sh PREFIX first (make web does)")
endif()
set(_web_inc "${VELK_WEB_PREFIX}/include")
set(_web_lib "${VELK_WEB_PREFIX}/lib")

function(velk_web_target name)
  cmake_parse_arguments(ARG "" "" "INCLUDES;LINK" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDES}"
                                           INTERFACE_LINK_LIBRARIES "${ARG_LINK}")
endfunction()

velk_web_target(SDL2::SDL2 INCLUDES "${_web_inc};${_web_inc}/SDL2" LINK "${_web_lib}/libSDL2.a")
velk_web_target(SDL2_image::SDL2_image LINK "${_web_lib}/libSDL2_image.a;SDL2::SDL2")
velk_web_target(SDL2_ttf::SDL2_ttf
  LINK "${_web_lib}/libSDL2_ttf.a;${_web_lib}/libfreetype.a;SDL2::SDL2")
velk_web_target(SDL2_mixer::SDL2_mixer LINK "${_web_lib}/libSDL2_mixer.a;SDL2::SDL2")
velk_web_target(nlohmann_json::nlohmann_json INCLUDES "${_web_inc}")
velk_web_target(PkgConfig::TINYXML INCLUDES "${_web_inc}" LINK "${_web_lib}/libtinyxml.a")
# No threads in the browser build: the decoding and writing the native build does on threads
# happens on the main thread there.
velk_web_target(Threads::Threads)
set(LUA_INCLUDE_DIR "${_web_inc}")
set(LUA_LIBRARIES "${_web_lib}/liblua5.1.a")
