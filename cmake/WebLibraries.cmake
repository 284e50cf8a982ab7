# The browser build's libraries: the desktop ones, built for wasm from Debian's sources by
# scripts/build-web-deps.sh into a prefix that is given as CMAKE_PREFIX_PATH (and
# CMAKE_FIND_ROOT_PATH: the toolchain searches only its own sysroot otherwise). Their static
# targets are given the desktop targets' names, so every other line of the build is shared.

find_package(SDL2 2.26 REQUIRED CONFIG)
find_package(SDL2_ttf 2.20 REQUIRED CONFIG)
find_package(SDL2_mixer 2.6 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
find_package(box2d 2.4.1 REQUIRED CONFIG)

function(tovrel_web_alias name real)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED)
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${real}")
  endif()
endfunction()
tovrel_web_alias(SDL2::SDL2 SDL2::SDL2-static)
tovrel_web_alias(SDL2_ttf::SDL2_ttf SDL2_ttf::SDL2_ttf-static)
tovrel_web_alias(SDL2_mixer::SDL2_mixer SDL2_mixer::SDL2_mixer-static)
tovrel_web_alias(SDL2_image::SDL2_image SDL2_image::SDL2_image-static)

# Header-only nlohmann/json through the prefix's include folder, which holds a link to it alone
# (the host's /usr/include would bring glibc's headers).
list(GET CMAKE_PREFIX_PATH 0 tovrel_web_prefix)
if(NOT EXISTS "${tovrel_web_prefix}/include/nlohmann/json.hpp")
  message(FATAL_ERROR "${tovrel_web_prefix}/include/nlohmann/json.hpp is missing: "
    "build the prefix with scripts/build-web-deps.sh (and install nlohmann-json3-dev)")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${tovrel_web_prefix}/include")

# The desktop links Debian's compiled stb; nothing in the browser needs it.
add_library(PkgConfig::STB INTERFACE IMPORTED)

# C++ exceptions carry the game's error reports (a bad asset, a failed save): keep them on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# The page is sized for its download: optimised for size, compile and link (binaryen's passes
# at -Os), the wasm 8% smaller than at -O3 (5% brotli'd) with no slower start measured.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Os")
