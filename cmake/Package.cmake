# Installing the game and packaging it as a Debian package.
#   cmake --install <build> [--prefix DIR]   lays out
#     bin/tovrel-tales
#     share/tovrel-tales/assets   the asset folder (without the sound recipes and music scores)
#     share/tovrel-tales/sounds   the voices, effects and music the build made
#     share/applications/, share/metainfo/, share/icons/hicolor/{scalable,256x256}/apps/
#     share/doc/tovrel-tales/, share/man/man6/
#   cpack (the `package` target)              builds tovrel-tales_<version>_<arch>.deb, with the
#                                             program in /usr/games as Debian wants for games
# The running game finds its data from bin/ through ../share/tovrel-tales (AssetFolder.h).

include(GNUInstallDirs)

set(TOVREL_APP_ID "org.tovrel.TovrelTales")
set(TOVREL_PACKAGE_NAME "tovrel-tales")
# The release the version belongs to (the metainfo's release entry, the changelog).
set(TOVREL_RELEASE_DATE "2026-12-24")
set(TOVREL_RELEASE_DATE_RFC "Thu, 24 Dec 2026 12:00:00 +0000")
set(TOVREL_MAINTAINER_NAME "Tovrel Tales developers")
set(TOVREL_MAINTAINER_MAIL "team@tovrel-tales.invalid")

set(tovrel_packaging "${CMAKE_SOURCE_DIR}/packaging")
set(tovrel_made "${CMAKE_BINARY_DIR}/packaging")
file(MAKE_DIRECTORY "${tovrel_made}")

# --- files made at build time ------------------------------------------------------------
# The menu icon as a 256x256 PNG, for desktops that do not draw SVG icons.
add_executable(tovrel-icon-png "${tovrel_packaging}/icon_png.cpp")
target_link_libraries(tovrel-icon-png PRIVATE SDL2::SDL2 SDL2_image::SDL2_image)
set(tovrel_icon_svg "${tovrel_packaging}/tovrel-tales.svg")
set(tovrel_icon_png "${tovrel_made}/tovrel-tales.png")
add_custom_command(
  OUTPUT "${tovrel_icon_png}"
  COMMAND tovrel-icon-png "${tovrel_icon_svg}" 256 "${tovrel_icon_png}"
  DEPENDS tovrel-icon-png "${tovrel_icon_svg}"
  COMMENT "Icon tovrel-tales.png (256x256)"
  VERBATIM)

configure_file("${tovrel_packaging}/${TOVREL_APP_ID}.metainfo.xml.in"
  "${tovrel_made}/${TOVREL_APP_ID}.metainfo.xml" @ONLY)
configure_file("${tovrel_packaging}/changelog.in" "${tovrel_made}/changelog" @ONLY)

# Debian keeps documentation compressed, without time stamps (gzip -n) so builds repeat.
find_program(TOVREL_GZIP gzip REQUIRED)
set(tovrel_gzipped "")
# The manual's options are the program's own --help.
add_custom_command(
  OUTPUT "${tovrel_made}/tovrel-tales.6"
  COMMAND "${CMAKE_SOURCE_DIR}/scripts/man-page.sh" $<TARGET_FILE:tovrel-tales>
          "${tovrel_packaging}/tovrel-tales.6.in" "${tovrel_made}/tovrel-tales.6"
  DEPENDS tovrel-tales "${tovrel_packaging}/tovrel-tales.6.in" "${CMAKE_SOURCE_DIR}/scripts/man-page.sh"
  COMMENT "Manual page tovrel-tales.6"
  VERBATIM)
foreach(doc IN ITEMS "${tovrel_made}/changelog" "${tovrel_made}/tovrel-tales.6")
  get_filename_component(doc_name "${doc}" NAME)
  set(out "${tovrel_made}/${doc_name}.gz")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND sh -c "\"${TOVREL_GZIP}\" -9 -n -c \"${doc}\" > \"${out}\""
    DEPENDS "${doc}"
    COMMENT "Compress ${doc_name}"
    VERBATIM)
  list(APPEND tovrel_gzipped "${out}")
endforeach()
add_custom_target(tovrel_package_files ALL DEPENDS "${tovrel_icon_png}" ${tovrel_gzipped})

# --- install rules -----------------------------------------------------------------------
set(tovrel_data "${CMAKE_INSTALL_DATADIR}/tovrel-tales")
install(TARGETS tovrel-tales RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The sound recipes and music scores are sources of what the build made: the game never reads
# them.
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${tovrel_data}/assets"
  REGEX "/assets/(sound|music)(/.*)?$" EXCLUDE)
install(DIRECTORY "${TOVREL_GENERATED_DIR}/" DESTINATION "${tovrel_data}/sounds")
install(FILES "${tovrel_packaging}/${TOVREL_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${tovrel_made}/${TOVREL_APP_ID}.metainfo.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${tovrel_icon_svg}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(FILES "${tovrel_icon_png}"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps")
install(FILES "${tovrel_packaging}/copyright" "${tovrel_made}/changelog.gz"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/${TOVREL_PACKAGE_NAME}")
install(FILES "${tovrel_made}/tovrel-tales.6.gz" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")

# --- the Debian package ------------------------------------------------------------------
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "${TOVREL_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "${TOVREL_MAINTAINER_NAME}")
set(CPACK_PACKAGE_CONTACT "${TOVREL_MAINTAINER_NAME} <${TOVREL_MAINTAINER_MAIL}>")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "voiced tales with four small games for children")
set(CPACK_PACKAGE_DESCRIPTION
  "Pick a language, hear a spoken greeting and follow a voiced tale across a
map whose places open one after another: a match-3 puzzle in five levels, a
colour-sort puzzle with coins in bottles, a catapult that throws paint at an
easel and a catch game with a basket. Wins pay coins; progress is kept on the
computer. Texts and voices are in Russian and Tatar.
.
Start it from the desktop menu (Games) or with the command tovrel-tales.")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The libraries come from the program itself (dpkg-shlibdeps: the SDL2 family, Box2D, the C++
# runtime); what it opens by name is added here: the fonts. The voices were spoken at build
# time, so espeak-ng is not needed to play.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
set(CPACK_PRE_BUILD_SCRIPTS "${CMAKE_SOURCE_DIR}/cmake/PackageGamesDir.cmake")
include(CPack)

# The package test (tests/e2e/PackageTest.cpp) makes the package from this build.
if(TARGET test_e2e)
  target_compile_definitions(test_e2e PRIVATE
    TOVREL_CPACK="${CMAKE_CPACK_COMMAND}"
    TOVREL_CPACK_CONFIG="${CMAKE_BINARY_DIR}/CPackConfig.cmake")
  add_dependencies(test_e2e tovrel_package_files)
endif()
