# The libraries of a WebAssembly build (emcmake), from scripts/web-deps.sh's folder
# (SKYHOP_WEB_DEPS), under the same target names the desktop build finds on the system. librsvg,
# cairo and libcurl have no browser build: the art comes pre-drawn as PNG and downloads go through
# the browser's fetch, so their targets are empty.
if(NOT SKYHOP_WEB_DEPS)
  message(FATAL_ERROR "SKYHOP_WEB_DEPS: the folder scripts/web-deps.sh prints")
endif()
set(web_lib "${SKYHOP_WEB_DEPS}/lib")
set(web_inc "${SKYHOP_WEB_DEPS}/include")
function(skyhop_web_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(lib ${ARGN})
    list(APPEND libs "${web_lib}/lib${lib}.a")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${libs}"
    INTERFACE_INCLUDE_DIRECTORIES "${web_inc};${web_inc}/SDL2")
endfunction()
# Link order: a library before the ones it uses.
skyhop_web_target(PkgConfig::SDL2 SDL2_ttf freetype SDL2_image png16 jpeg SDL2 z)
skyhop_web_target(box2d::box2d box2d)
skyhop_web_target(SQLite::SQLite3 sqlite3)
skyhop_web_target(ZLIB::ZLIB z)
skyhop_web_target(nlohmann_json::nlohmann_json)
skyhop_web_target(PkgConfig::RSVG)
skyhop_web_target(PkgConfig::EGL)
skyhop_web_target(CURL::libcurl)
skyhop_web_target(Threads::Threads)
