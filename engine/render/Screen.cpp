#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {
namespace {
int g_width = 1280;
int g_height = 720;
}  // namespace

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
Vector2 Screen::Size() {
    return {static_cast<float>(g_width), static_cast<float>(g_height)};
}
void Screen::SetSize(int width, int height) {
    g_width = std::max(1, width);
    g_height = std::max(1, height);
}
void Screen::Reset() {
    SetSize(1280, 720);
}

}  // namespace engine
