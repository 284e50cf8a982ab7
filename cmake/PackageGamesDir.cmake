# CPack pre-build script for the Debian package: Debian keeps the programs of games in
# /usr/games (its policy, checked by lintian), while a plain install uses bin/. The data stays
# in /usr/share/tovrel-tales, which the game finds from /usr/games as from /usr/bin.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT EXISTS "${staged}/bin/tovrel-tales")
  message(FATAL_ERROR "PackageGamesDir: no ${staged}/bin/tovrel-tales to move")
endif()
file(MAKE_DIRECTORY "${staged}/games")
file(RENAME "${staged}/bin/tovrel-tales" "${staged}/games/tovrel-tales")
file(GLOB left "${staged}/bin/*")
if(NOT left)
  file(REMOVE_RECURSE "${staged}/bin")
endif()
