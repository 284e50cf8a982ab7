// Build tool: rasterises the game's SVG icon into a square PNG for the desktop menus, with the
// same SVG reader the game draws its art with, so the build needs no other image program.
//   tovrel-icon-png IN.svg SIZE OUT.png

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s IN.svg SIZE OUT.png\n", argv[0]);
        return 2;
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
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(in, size, size);
    SDL_RWclose(in);
    if (!picture) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1], IMG_GetError());
        return 1;
    }
    int code = 0;
    if (picture->w != size || picture->h != size) {
        std::fprintf(stderr, "%s: %s is not square (%dx%d at %d)\n", argv[0], argv[1], picture->w,
                     picture->h, size);
        code = 1;
    } else if (IMG_SavePNG(picture, argv[3]) != 0) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[3], IMG_GetError());
        code = 1;
    }
    SDL_FreeSurface(picture);
    IMG_Quit();
    SDL_Quit();
    return code;
}
