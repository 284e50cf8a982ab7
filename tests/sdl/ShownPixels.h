#pragma once
// What the X server shows of a window: the pixels a player sees, whatever the GL driver did with
// its buffers to get them there.

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

namespace sdl_test {

/// The window's pixels, row by row, as opaque ARGB; otherwise why they cannot be read.
std::string ShownPixels(SDL_Window* window, std::vector<std::uint32_t>& argb, int& width,
                        int& height);

}  // namespace sdl_test
