# The browser build's program and page (scripts/web.sh). The game runs on the page's main thread
# (the browser owns the loop) with its workers as threads: pthreads, so the page needs
# cross-origin isolation (COOP/COEP) from its host; README "The web build".
find_program(PYTHON3 python3 REQUIRED)
set(web_stage "${CMAKE_BINARY_DIR}/stage")
file(GLOB_RECURSE web_content CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/content/*")
add_custom_command(OUTPUT "${web_stage}/stamp"
  COMMAND ${PYTHON3} "${CMAKE_SOURCE_DIR}/web/stage.py" "${CMAKE_SOURCE_DIR}/content" "${CMAKE_SOURCE_DIR}/src" "${web_stage}"
  COMMAND ${CMAKE_COMMAND} -E touch "${web_stage}/stamp"
  DEPENDS ${web_content} "${CMAKE_SOURCE_DIR}/web/stage.py"
  COMMENT "Drawing the art and cutting the font for the browser")
add_custom_target(skyhop_web_stage DEPENDS "${web_stage}/stamp")

add_executable(skyhop src/app/mainWeb.cpp)
target_compile_definitions(skyhop PRIVATE SKYHOP_VERSION="${PROJECT_VERSION}")
add_dependencies(skyhop skyhop_web_stage)
target_link_libraries(skyhop PRIVATE -Wl,--whole-archive sky_app -Wl,--no-whole-archive ${SKYHOP_GAME_LIBS})
# Audio needs SDL's resume helper kept; a $ in an -s list is safest read from a file.
file(WRITE "${CMAKE_BINARY_DIR}/web-library-funcs.json" "[\"$autoResumeAudioContext\", \"$dynCall\"]")
file(WRITE "${CMAKE_BINARY_DIR}/web-runtime-methods.json" "[\"FS\", \"IDBFS\", \"ENV\", \"ccall\", \"cwrap\"]")
set(web_link
  -sFETCH=1 -lidbfs.js -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=2GB -sINITIAL_MEMORY=256MB
  -sPTHREAD_POOL_SIZE=8 -sUSE_WEBGL2=0 -sMIN_WEBGL_VERSION=1 -sFULL_ES2=0
  -sEXIT_RUNTIME=0 -sMODULARIZE=0 -sENVIRONMENT=web,worker -sASSERTIONS=0
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/web-library-funcs.json"
  "-sEXPORTED_RUNTIME_METHODS=@${CMAKE_BINARY_DIR}/web-runtime-methods.json"
  "SHELL:--preload-file ${web_stage}/content@/content"
  "SHELL:--preload-file ${web_stage}/fonts/usr@/usr"
  -Wno-pthreads-mem-growth --profiling-funcs)
target_link_options(skyhop PRIVATE ${web_link})
set_target_properties(skyhop PROPERTIES SUFFIX ".js")

# The page around it: the shell, its script, the manifest, the offline worker and the icons.
file(GLOB web_page CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/web/page/*")
list(FILTER web_page EXCLUDE REGEX "/sw\\.js$")
set(web_page_out)
foreach(f ${web_page})
  get_filename_component(name ${f} NAME)
  add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/${name}" COMMAND ${CMAKE_COMMAND} -E copy ${f} "${CMAKE_BINARY_DIR}/${name}"
    DEPENDS ${f})
  list(APPEND web_page_out "${CMAKE_BINARY_DIR}/${name}")
endforeach()
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
foreach(size 192 512)
  set(png "${CMAKE_BINARY_DIR}/icon-${size}.png")
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} "${CMAKE_SOURCE_DIR}/content/resources/Textures/Icon/skyhop.svg" -o ${png}
    DEPENDS "${CMAKE_SOURCE_DIR}/content/resources/Textures/Icon/skyhop.svg" VERBATIM)
  list(APPEND web_page_out ${png})
endforeach()
add_custom_target(skyhop_web_page ALL DEPENDS ${web_page_out})
# The offline worker's cache is named by what it holds, so a new build replaces the old one.
add_custom_command(TARGET skyhop POST_BUILD
  COMMAND ${PYTHON3} -c "import hashlib,sys; h=hashlib.sha256(); [h.update(open(f,'rb').read()) for f in sys.argv[2:]]; s=open(sys.argv[1]).read().replace('@SKYHOP_BUILD_ID@', h.hexdigest()[:16]); open('sw.js','w').write(s)" "${CMAKE_SOURCE_DIR}/web/page/sw.js" skyhop.js skyhop.wasm skyhop.data skyhop.worker.js
  WORKING_DIRECTORY "${CMAKE_BINARY_DIR}" VERBATIM)
