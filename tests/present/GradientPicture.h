#pragma once
// Test pictures for frame comparisons: a colour gradient, so that any misplaced pixel shows.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <string>

// Writes a w×h PNG; `alphaStep` > 0 also makes its alpha fall across it (0: opaque).
inline void WriteGradientPicture(const std::string& path, int w, int h, int alphaStep = 0) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y) {
        auto* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < w; ++x) {
            row[4 * x + 0] = static_cast<Uint8>(x * 255 / w);
            row[4 * x + 1] = static_cast<Uint8>(y * 255 / h);
            row[4 * x + 2] = static_cast<Uint8>((x * 7 + y * 13) & 0xFF);
            row[4 * x + 3] = static_cast<Uint8>(255 - std::min(255, alphaStep * (x + y)));
        }
    }
    ASSERT_EQ(IMG_SavePNG(s, path.c_str()), 0);
    SDL_FreeSurface(s);
}
