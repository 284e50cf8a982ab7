# The browser page: tovrel-tales.js, .wasm and .data (the packed assets, sounds and the fonts),
# the voice packs and music pieces fetched apart, our index.html, its manifest, icons and service
# worker, all in TOVREL_WEB_OUT. Included from app/ in an emscripten build.

set(TOVREL_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the browser page is put")
set(web_src "${CMAKE_SOURCE_DIR}/web")

# The fonts, cut down to the letters and signs the game's languages use: the whole faces would
# be three times the rest of the page's data.
find_program(TOVREL_PYFTSUBSET pyftsubset)
if(NOT TOVREL_PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset was not found; install it with: sudo apt-get install fonttools "
    "(or run scripts/install-deps.sh --web)")
endif()
set(web_fonts "${CMAKE_BINARY_DIR}/web-fonts")
set(web_font_outputs "")
set(web_unicodes "U+0020-007E,U+00A0-017F,U+0400-052F,U+2000-206F,U+20A0-20CF,U+2100-215F,U+2190-21FF,U+2212,U+2215,U+2260-2265,U+25A0-25FF,U+2600-27BF")
foreach(face DejaVuSans DejaVuSans-Bold)
  set(from "/usr/share/fonts/truetype/dejavu/${face}.ttf")
  set(out "${web_fonts}/${face}.ttf")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${web_fonts}"
    COMMAND "${TOVREL_PYFTSUBSET}" "${from}" "--unicodes=${web_unicodes}" "--output-file=${out}"
            --layout-features=* --no-hinting --desubroutinize
    DEPENDS "${from}"
    COMMENT "Font ${face} for the page"
    VERBATIM)
  list(APPEND web_font_outputs "${out}")
endforeach()
add_custom_target(web_fonts DEPENDS ${web_font_outputs})

# SDL built from source lacks two helpers of the toolchain's own port. CMake would mangle the
# `$` of their names on a command line, so they go through a response file.
set(web_rsp "${CMAKE_BINARY_DIR}/web-link.rsp")
file(WRITE "${web_rsp}" "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=\$autoResumeAudioContext,\$dynCall\n")

set(web_exports _main _tovrel_automation _tovrel_web_storage_loaded _tovrel_web_storage_saved
  _tovrel_web_hidden _tovrel_web_back _tovrel_web_tap_point _tovrel_web_frame_stats
  _tovrel_web_safe_insets _tovrel_web_file_arrived _tovrel_web_wake)
list(JOIN web_exports "," web_exports)

# The page's icons, made from the game's SVG icon by the same tool as the desktop package's PNG,
# built here for node (it reads and writes the build's files directly).
set(web_icons "${CMAKE_BINARY_DIR}/web-icons")
set(web_icon_svg "${CMAKE_SOURCE_DIR}/packaging/tovrel-tales.svg")
add_executable(tovrel-icon-png "${CMAKE_SOURCE_DIR}/packaging/icon_png.cpp")
target_link_libraries(tovrel-icon-png PRIVATE SDL2_image::SDL2_image SDL2::SDL2)
# One file: this toolchain would fetch a separate wasm, which node cannot do from a path.
target_link_options(tovrel-icon-png PRIVATE -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1
  -sSINGLE_FILE=1)
set(web_icon_outputs "${web_icons}/icon-192.png" "${web_icons}/icon-512.png"
  "${web_icons}/icon-maskable-512.png")
add_custom_command(
  OUTPUT ${web_icon_outputs}
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${web_icons}"
  COMMAND node "$<TARGET_FILE:tovrel-icon-png>" "${web_icon_svg}" 192 "${web_icons}/icon-192.png"
  COMMAND node "$<TARGET_FILE:tovrel-icon-png>" "${web_icon_svg}" 512 "${web_icons}/icon-512.png"
  COMMAND node "$<TARGET_FILE:tovrel-icon-png>" "${web_icon_svg}" 512
          "${web_icons}/icon-maskable-512.png" "#1d2b3a"
  DEPENDS tovrel-icon-png "${web_icon_svg}"
  COMMENT "Icons for the page"
  VERBATIM)
add_custom_target(web_icons DEPENDS ${web_icon_outputs})

# The linked program goes to web-linked; web/stage.mjs makes the served page from it.
set(web_linked "${CMAKE_BINARY_DIR}/web-linked")
add_executable(tovrel-tales "${CMAKE_SOURCE_DIR}/app/WebMain.cpp")
target_link_libraries(tovrel-tales PRIVATE tovrel_app)
add_dependencies(tovrel-tales web_fonts web_icons)
set_target_properties(tovrel-tales PROPERTIES
  SUFFIX ".js"
  RUNTIME_OUTPUT_DIRECTORY "${web_linked}")
target_link_options(tovrel-tales PRIVATE
  "@${web_rsp}"
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web
  -lidbfs.js
  "-sEXPORTED_FUNCTIONS=${web_exports}"
  "-sEXPORTED_RUNTIME_METHODS=ccall,cwrap,FS,UTF8ToString"
  # The one switch of this toolchain that makes its WebGL contexts keep their drawing buffer
  # (preserveDrawingBuffer): the canvas then holds the last frame, so a frame that changed a
  # part is copied to it in part (engine/backend/sdl/WindowBuffer).
  -sGL_TESTING=1
  "--pre-js=${web_src}/page.js"
  "--js-library=${web_src}/library.js"
  "--preload-file=${CMAKE_SOURCE_DIR}/assets@/assets"
  "--preload-file=${TOVREL_GENERATED_DIR}@/generated"
  "--preload-file=${web_fonts}@/fonts"
  # The game plays the Ogg clips; the sound recipes and any older WAV output stay out. The
  # voices and the music pieces are fetched apart (web/stage.mjs).
  "SHELL:--exclude-file */voices/*"
  "SHELL:--exclude-file */music_*.ogg"
  "SHELL:--exclude-file *.wav"
  "SHELL:--exclude-file *.sound"
  "SHELL:--exclude-file *.cmake")

# The packed data is made at link time: relink when any of it changes.
file(GLOB_RECURSE web_asset_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
set(web_link_depends ${web_asset_files} ${tovrel_generated_outputs} ${web_font_outputs}
  "${web_src}/page.js" "${web_src}/library.js" "${web_src}/index.html" "${web_src}/sw.js"
  "${web_src}/stage.mjs" ${web_icon_outputs} "${web_rsp}")
list(JOIN web_link_depends ";" web_link_depends)
set_target_properties(tovrel-tales PROPERTIES LINK_DEPENDS "${web_link_depends}")

add_custom_command(TARGET tovrel-tales POST_BUILD
  COMMAND node "${web_src}/stage.mjs" "${web_linked}" "${TOVREL_GENERATED_DIR}" "${web_src}"
          "${web_icons}" "${TOVREL_WEB_OUT}"
  VERBATIM)

# EM_ASM passes arguments to its JavaScript as $0, $1...
set_source_files_properties("${CMAKE_SOURCE_DIR}/app/WebMain.cpp" PROPERTIES
  COMPILE_OPTIONS "-Wno-dollar-in-identifier-extension")
