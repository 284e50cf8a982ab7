/*
 * Keeps the surface size and safe-area insets in file-level variables, one set for the whole
 * program. Setters correct their input before storing it, so readers can divide by the width or
 * height without checking for zero.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
int g_width = 1280;
int g_height = 720;
ScreenInsets g_safe;

float Inset(float v) {
    return std::isfinite(v) && v > 0.0f ? v : 0.0f;
}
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
ScreenInsets Screen::SafeInsets() {
    return g_safe;
}
void Screen::SetSafeInsets(const ScreenInsets& insets) {
    g_safe = {Inset(insets.left), Inset(insets.top), Inset(insets.right), Inset(insets.bottom)};
}
void Screen::Reset() {
    SetSize(1280, 720);
    g_safe = {};
}

}  // namespace engine
