# The browser build's programs (included by CMakeLists.txt under emscripten):
#   velkarion_web  the game for the page: page/velkarion.js + .wasm, loaded by the page that
#                  tools/web/make-site.py writes around it, the content packed apart
#   velkarion      the same program as natively (--headless included), run by node on the real
#                  file system: the golden replays check that the two builds play alike
set(_web_tools ${CMAKE_SOURCE_DIR}/tools/web)

file(GLOB WEB_HOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/hosts/web/*.cpp)
add_executable(velkarion_web ${WEB_HOST_SOURCES})
target_link_libraries(velkarion_web PRIVATE hosts)
# page/velkarion.js and page/velkarion.wasm, apart from the node program of the same name.
set_target_properties(velkarion_web PROPERTIES OUTPUT_NAME velkarion
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page)
target_link_options(velkarion_web PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=33554432
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXPORTED_RUNTIME_METHODS=ccall,FS
  # SDL's audio driver calls these from its JavaScript (CMake would mangle the '$' inline).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${_web_tools}/library-funcs.json"
  --pre-js ${_web_tools}/pre.js)
set_target_properties(velkarion_web PROPERTIES LINK_DEPENDS
  "${_web_tools}/pre.js;${_web_tools}/library-funcs.json")

target_link_options(velkarion PRIVATE
  -sENVIRONMENT=node
  -sNODERAWFS=1
  -sEXIT_RUNTIME=1
  -sALLOW_MEMORY_GROWTH=1)
