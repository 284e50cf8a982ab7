# Makes the game's sounds at build time, into the build folder (nothing generated is kept in
# the source tree):
#   - voice clips: every entry of "localizedAudio" in assets/localization/<table>.json is
#     spoken by espeak-ng with the table's "voice" into
#     ${TOVREL_GENERATED_DIR}/voices/<table name>/<key>.ogg
#   - effects: every assets/sound/<name>.sound recipe is rendered by sox into
#     ${TOVREL_GENERATED_DIR}/sound/<name>.ogg
#   - music: every score assets/music/<place>.score is written as MIDI by scripts/score.py,
#     played by fluidsynth with Debian's General MIDI soundfont and folded into a seamless
#     loop, into ${TOVREL_GENERATED_DIR}/sound/music_<place>.ogg
# All are spoken or rendered to WAV in ${CMAKE_BINARY_DIR}/sound-work first, then brought to
# their loudness (sound/loudness-targets.txt) and compressed to Ogg Vorbis, about a tenth of
# the size, by scripts/loudness.sh --level, so the package and the browser build stay small;
# SDL2_mixer decodes it, and the decoded length (what the dialogs wait for) is the WAV's.
# The target `game_assets` builds all of them; the game library depends on it, so the app and
# every test program that links the game wait for the clips.

find_program(TOVREL_ESPEAK espeak-ng)
if(NOT TOVREL_ESPEAK OR NOT EXISTS "${TOVREL_ESPEAK}")
  message(FATAL_ERROR
    "espeak-ng was not found; the game's voice clips are spoken by it at build time.\n"
    "Install it with:  sudo apt-get install espeak-ng\n"
    "(or run `make play` / `make test`, which install what is missing first).")
endif()
find_program(TOVREL_SOX sox)
if(NOT TOVREL_SOX OR NOT EXISTS "${TOVREL_SOX}")
  message(FATAL_ERROR
    "sox was not found; the game's sound effects and music are made by it at build time.\n"
    "Install it with:  sudo apt-get install sox\n"
    "(or run `make play` / `make test`, which install what is missing first).")
endif()

find_program(TOVREL_FFMPEG ffmpeg)
find_program(TOVREL_FLUIDSYNTH fluidsynth)
find_package(Python3 COMPONENTS Interpreter)
set(TOVREL_SOUNDFONT "/usr/share/sounds/sf3/FluidR3Mono_GM.sf3")
foreach(need TOVREL_FFMPEG:ffmpeg TOVREL_FLUIDSYNTH:fluidsynth Python3_EXECUTABLE:python3
        TOVREL_SOUNDFONT:fluidr3mono-gm-soundfont)
  string(REPLACE ":" ";" need "${need}")
  list(GET need 0 var)
  list(GET need 1 package)
  if(NOT ${var} OR NOT EXISTS "${${var}}")
    message(FATAL_ERROR
      "${package} was not found; the game's music is rendered and every clip is levelled with "
      "it at build time.\n"
      "Install it with:  sudo apt-get install ${package}\n"
      "(or run `make play` / `make test`, which install what is missing first).")
  endif()
endforeach()
set(tovrel_level "${CMAKE_SOURCE_DIR}/scripts/loudness.sh")
set(tovrel_targets "${CMAKE_SOURCE_DIR}/sound/loudness-targets.txt")

set(tovrel_generated_outputs "")
# Vorbis quality (sox -C, -1..10): 3 is plain speech and simple tones without audible loss.
set(TOVREL_OGG_QUALITY 3)

# --- voice clips -------------------------------------------------------------------------
# Slightly slower than espeak's default: the listeners are children.
set(TOVREL_VOICE_SPEED 140)
file(GLOB tovrel_tables CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/localization/*.json")
foreach(table_file IN LISTS tovrel_tables)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${table_file}")
  file(READ "${table_file}" table_json)
  string(JSON table_name ERROR_VARIABLE err GET "${table_json}" name)
  if(err)
    message(FATAL_ERROR "${table_file}: field 'name': ${err}")
  endif()
  string(JSON voice ERROR_VARIABLE err GET "${table_json}" voice)
  if(err)
    message(FATAL_ERROR "${table_file}: field 'voice': ${err}")
  endif()
  string(JSON audio_count ERROR_VARIABLE err LENGTH "${table_json}" localizedAudio)
  if(err)
    message(FATAL_ERROR "${table_file}: field 'localizedAudio': ${err}")
  endif()
  if(audio_count EQUAL 0)
    continue()
  endif()
  math(EXPR last "${audio_count} - 1")
  set(voice_dir "${TOVREL_GENERATED_DIR}/voices/${table_name}")
  foreach(i RANGE ${last})
    string(JSON key ERROR_VARIABLE err GET "${table_json}" localizedAudio ${i} Key)
    if(err)
      message(FATAL_ERROR "${table_file}: field 'localizedAudio[${i}].Key': ${err}")
    endif()
    string(JSON text ERROR_VARIABLE err GET "${table_json}" localizedAudio ${i} Speak)
    if(err)
      message(FATAL_ERROR "${table_file}: field 'localizedAudio[${i}].Speak': ${err}")
    endif()
    # The key becomes a file name.
    if(NOT key MATCHES "^[A-Za-z0-9_]+$")
      message(FATAL_ERROR
        "${table_file}: field 'localizedAudio[${i}].Key': '${key}' may hold only letters, "
        "digits and underscores")
    endif()
    set(out "${voice_dir}/${key}.ogg")
    set(wav "${CMAKE_BINARY_DIR}/sound-work/voices/${table_name}/${key}.wav")
    add_custom_command(
      OUTPUT "${out}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${voice_dir}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/sound-work/voices/${table_name}"
      COMMAND "${TOVREL_ESPEAK}" -v "${voice}" -s ${TOVREL_VOICE_SPEED} -w "${wav}" "${text}"
      COMMAND "${tovrel_level}" --level "${wav}" "${out}" "voices/${table_name}/${key}.ogg"
              ${TOVREL_OGG_QUALITY}
      DEPENDS "${table_file}" "${tovrel_level}" "${tovrel_targets}"
      COMMENT "Voice ${table_name}/${key}"
      VERBATIM)
    list(APPEND tovrel_generated_outputs "${out}")
  endforeach()
endforeach()

# --- effects and music -------------------------------------------------------------------
file(GLOB tovrel_recipes CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/sound/*.sound")
set(render_script "${CMAKE_SOURCE_DIR}/assets/sound/render_sound.cmake")
foreach(recipe IN LISTS tovrel_recipes)
  get_filename_component(sound_name "${recipe}" NAME_WE)
  set(out "${TOVREL_GENERATED_DIR}/sound/${sound_name}.ogg")
  # The render script clears its work folder when done: the WAV is kept beside it.
  set(wav "${CMAKE_BINARY_DIR}/sound-work/effects/${sound_name}.wav")
  set(work "${CMAKE_BINARY_DIR}/sound-work/effects/${sound_name}.parts")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${TOVREL_GENERATED_DIR}/sound"
    COMMAND "${CMAKE_COMMAND}" "-DSOX=${TOVREL_SOX}" "-DRECIPE=${recipe}"
            "-DOUT=${wav}" "-DWORK=${work}" -P "${render_script}"
    COMMAND "${tovrel_level}" --level "${wav}" "${out}" "sound/${sound_name}.ogg"
            ${TOVREL_OGG_QUALITY}
    DEPENDS "${recipe}" "${render_script}" "${tovrel_level}" "${tovrel_targets}"
    COMMENT "Sound ${sound_name}"
    VERBATIM)
  list(APPEND tovrel_generated_outputs "${out}")
endforeach()

# --- music -------------------------------------------------------------------------------
file(GLOB tovrel_scores CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/music/*.score")
set(score_tool "${CMAKE_SOURCE_DIR}/scripts/score.py")
foreach(score IN LISTS tovrel_scores)
  get_filename_component(place "${score}" NAME_WE)
  set(out "${TOVREL_GENERATED_DIR}/sound/music_${place}.ogg")
  set(work "${CMAKE_BINARY_DIR}/sound-work/music/${place}")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${TOVREL_GENERATED_DIR}/sound" "${work}"
    COMMAND "${Python3_EXECUTABLE}" "${score_tool}" midi "${score}" "${work}/${place}.mid"
    # Reverb and chorus on, as the soundfont's instruments are voiced for them; a gain that
    # keeps the loudest chord of any piece clear of full scale before it is levelled.
    COMMAND "${TOVREL_FLUIDSYNTH}" -n -i -q -g 0.5 -r 44100 -F "${work}/rendered.wav"
            "${TOVREL_SOUNDFONT}" "${work}/${place}.mid"
    COMMAND "${Python3_EXECUTABLE}" "${score_tool}" fold "${score}" "${work}/rendered.wav"
            "${work}/loop.wav"
    COMMAND "${tovrel_level}" --level "${work}/loop.wav" "${out}" "sound/music_${place}.ogg"
            ${TOVREL_OGG_QUALITY}
    DEPENDS "${score}" "${score_tool}" "${tovrel_level}" "${tovrel_targets}"
    COMMENT "Music ${place}"
    VERBATIM)
  list(APPEND tovrel_generated_outputs "${out}")
endforeach()

# A clip whose source was renamed or removed would linger in the folder from an earlier build,
# and go on into the package and the page: only what the sources make stays.
file(GLOB_RECURSE tovrel_present "${TOVREL_GENERATED_DIR}/*.ogg")
foreach(present IN LISTS tovrel_present)
  if(NOT present IN_LIST tovrel_generated_outputs)
    message(STATUS "Removing ${present}: no source makes it any more")
    file(REMOVE "${present}")
  endif()
endforeach()

add_custom_target(game_assets ALL DEPENDS ${tovrel_generated_outputs})

# Everything that links the game (the app, the scenes, the test programs) needs the clips.
if(TARGET game)
  add_dependencies(game game_assets)
endif()
# The app is defined after this file is included: hook it at the end of the top-level file.
function(tovrel_hook_game_assets)
  if(TARGET tovrel-tales)
    add_dependencies(tovrel-tales game_assets)
  endif()
endfunction()
cmake_language(DEFER CALL tovrel_hook_game_assets)
