// Build tool: rasterises the game's SVG icon into a square PNG for the desktop menus, with the
// same SVG reader the game draws its art with, so the build needs no other image program.
//   tovrel-icon-png IN.svg SIZE OUT.png [#RRGGBB]
// With a colour the icon is a maskable one: the picture shrunk into the middle of a square of
// that colour, inside the circle a launcher may cut it to.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The share of a maskable icon's side that any launcher's mask keeps, with a margin.
constexpr double kMaskableShare = 0.62;

// The icon centred on a square of `rgb`; nullptr with the error set if SDL cannot make it.
SDL_Surface* OnBackground(SDL_Surface* picture, int size, unsigned long rgb) {
    SDL_Surface* square = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
    if (!square)
        return nullptr;
    SDL_FillRect(
        square, nullptr,
        SDL_MapRGBA(square->format, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, 255));
    SDL_Rect at{(size - picture->w) / 2, (size - picture->h) / 2, picture->w, picture->h};
    SDL_BlitSurface(picture, nullptr, square, &at);
    return square;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s IN.svg SIZE OUT.png [#RRGGBB]\n", argv[0]);
        return 2;
    }
    const bool maskable = argc == 5;
    unsigned long background = 0;
    if (maskable) {
        char* end = nullptr;
        background = std::strtoul(argv[4] + (argv[4][0] == '#' ? 1 : 0), &end, 16);
        if (std::strlen(argv[4]) != 7 || argv[4][0] != '#' || !end || *end) {
            std::fprintf(stderr, "%s: bad colour '%s' (#RRGGBB)\n", argv[0], argv[4]);
            return 2;
        }
    }
    const int size = std::atoi(argv[2]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "%s: bad size '%s'\n", argv[0], argv[2]);
        return 2;
    }
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    if (!in) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], SDL_GetError());
        return 1;
    }
    const int drawn = maskable ? static_cast<int>(size * kMaskableShare) : size;
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, drawn, drawn);
    SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], IMG_GetError());
        return 1;
    }
    int code = 0;
    if (picture->w != drawn || picture->h != drawn) {
        std::fprintf(stderr, "%s: %s is not square (%dx%d at %d)\n", argv[0], argv[1], picture->w,
                     picture->h, drawn);
        code = 1;
    } else if (maskable) {
        SDL_Surface* square = OnBackground(picture, size, background);
        SDL_FreeSurface(picture);
        picture = square;
        if (!picture || IMG_SavePNG(picture, argv[3]) != 0) {
            std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[3], SDL_GetError());
            code = 1;
        }
    } else if (IMG_SavePNG(picture, argv[3]) != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[3], IMG_GetError());
        code = 1;
    }
    SDL_FreeSurface(picture);
    IMG_Quit();
    SDL_Quit();
    return code;
}
