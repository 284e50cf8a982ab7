// Every scene of the game on several screen shapes and in both languages, checked from the layout
// itself as the null backend lays it out: no text outside its box, no two tappable controls on
// top of each other, every control whole on screen, nothing of the interface over a game's play
// area, every match-3 cell taking a tap at its centre and near its corners, and a background
// that covers the screen. Two phone shapes have cut-outs (a notch, rounded corners, the home
// indicator): there every control, text and piece of the play area keeps inside the safe
// area, while the backgrounds still cover the whole screen.
//
// The shapes of real devices (a 6.1-inch phone, a 10-inch tablet, each held both ways) are also
// measured as the player meets them: every tappable area at least 7 mm and 44 page pixels each
// way, the catapult's ball taking a press 4.5 mm from its centre, no text below 12 page pixels,
// and, upright, the games' play areas using the screen.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catapult/Catapult.h"
#include "catchgame/ObjectMovement.h"
#include "colorsort/Bottle.h"
#include "engine/backend/null/NullBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/PointerRouter.h"
#include "engine/input/TapArea.h"
#include "engine/io/DataFolder.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Selectable.h"
#include "m3view/Gamefield.h"
#include "m3view/GamefieldCell.h"
#include "popups/HelpPopup.h"
#include "popups/LossPopup.h"
#include "popups/UIController.h"
#include "popups/WinPopup.h"
#include "scenes/GameScenes.h"
#include "shell/GameData.h"
#include "shell/MainController.h"
#include "shell/SceneNames.h"
#include "shell/SceneTransition.h"
#include "support/GameSceneWorld.h"

namespace layouttest {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
namespace Game = Tovrel::VantleMatch3Game;

// A real screen of this shape: how dense its pixels are, and how many of them make one pixel of
// the browser's page (a CSS pixel) on it.
struct Device {
    float pixelsPerInch = 0.0f;
    float pixelsPerPagePixel = 1.0f;
};

struct Shape {
    const char* name;
    Vector2 size;
    engine::ScreenInsets safe;  // left, top, right, bottom in pixels
    std::optional<Device> device = std::nullopt;
};

// A 6.1-inch phone of 2340x1080 pixels; its browser shows an 844x390 page at three pixels a page
// pixel on a slightly larger 2532x1170 screen, so one page pixel is 3 / (1170 / 1080) of ours.
constexpr Device kPhone{422.0f, 3.0f * 1080.0f / 1170.0f};
// A 10-inch tablet of 2048x1536 pixels (256 per inch), its page 1024x768 at two pixels each.
constexpr Device kTablet{256.0f, 2.0f};

constexpr float kMinTouchMm = 7.0f;
constexpr float kMinTouchPagePixels = 44.0f;
constexpr float kMinBallPressMm = 4.5f;
constexpr float kMinTextPagePixels = 12.0f;
// Upright, a game's play area takes at least this share of the screen.
constexpr float kMinUprightShare = 0.35f;
// Upright, a dialog's figures stand at least this share of the screen's height.
constexpr float kMinUprightFigureShare = 0.2f;

float Millimetres(float pixels, const Device& d) {
    return pixels / d.pixelsPerInch * 25.4f;
}

float PagePixels(float pixels, const Device& d) {
    return pixels / d.pixelsPerPagePixel;
}

// The fewest pixels a touch target needs on the device.
float MinTouchPixels(const Device& d) {
    return std::max(kMinTouchMm / 25.4f * d.pixelsPerInch,
                    kMinTouchPagePixels * d.pixelsPerPagePixel);
}

const Shape kShapes[] = {
    {"16x9", {1280, 720}, {}},
    {"4x3", {1024, 768}, {}},
    {"19_5x9", {1560, 720}, {}},
    {"1x1", {800, 800}, {}},
    {"9x16", {720, 1280}, {}},
    // A notched phone held sideways (the notch on either side as it turns) and upright.
    {"phone_sideways", {2340, 1080}, {132, 0, 132, 63}, kPhone},
    {"phone_upright", {1080, 2340}, {0, 132, 0, 63}, kPhone},
    {"tablet_sideways", {2048, 1536}, {}, kTablet},
    {"tablet_upright", {1536, 2048}, {}, kTablet},
};

// Half a pixel of rounding is not a fault.
constexpr float kSlack = 0.5f;

bool Inside(const Rect& inner, const Rect& outer, float slack = kSlack) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.width <= outer.x + outer.width + slack &&
           inner.y + inner.height <= outer.y + outer.height + slack;
}

bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 1.0f && h > 1.0f;
}

Rect Union(const Rect& a, const Rect& b) {
    if (a.width <= 0 && a.height <= 0)
        return b;
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width);
    const float y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string Show(const Rect& r) {
    std::ostringstream s;
    s << "[" << r.x << "," << r.y << " " << r.width << "x" << r.height << "]";
    return s.str();
}

Rect ScreenRect() {
    return {0, 0, static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
}

// The part of the screen clear of its cut-outs (origin top-left, y down).
Rect SafeRect() {
    const Rect screen = ScreenRect();
    const engine::ScreenInsets in = engine::Screen::SafeInsets();
    return {in.left, in.top, screen.width - in.left - in.right, screen.height - in.top - in.bottom};
}

// A world rectangle seen through the main camera, in screen pixels (origin top-left, y down).
Rect WorldToScreen(const Rect& world) {
    const engine::Camera* camera = engine::Camera::main();
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vector3 a = camera->WorldToScreenPoint({world.x, world.y, 0});
    const engine::Vector3 b =
        camera->WorldToScreenPoint({world.x + world.width, world.y + world.height, 0});
    const float x0 = std::min(a.x, b.x);
    const float x1 = std::max(a.x, b.x);
    const float y0 = std::min(h - a.y, h - b.y);
    const float y1 = std::max(h - a.y, h - b.y);
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect TapRectOf(const engine::TapArea* area) {
    const GameObject* go = area->gameObject();
    const engine::Vector3 s = go->LossyScale();
    const Vector2 c = area->TapCenter();
    const float w = area->size.x * std::fabs(s.x);
    const float h = area->size.y * std::fabs(s.y);
    return WorldToScreen({c.x - w / 2, c.y - h / 2, w, h});
}

bool Shown(const GameObject* go) {
    return go->ActiveInHierarchy() && engine::CanvasGroup::AlphaOf(go) > 0.0f;
}

bool OnCanvas(const GameObject* go) {
    return go->GetComponentInParent<engine::Canvas>() != nullptr;
}

// A control the player can reach: on, in a group that takes the pointer, and what a tap at its
// centre reaches.
bool Reachable(const engine::Selectable* control, Rect& rect) {
    const GameObject* go = control->gameObject();
    if (!control->IsActiveAndEnabled() || !Shown(go) || !engine::CanvasGroup::BlocksRaycastsOf(go))
        return false;
    engine::UiDrawContext ctx;
    if (!engine::Canvas::DrawContextOf(go, ctx))
        return false;
    rect = ctx.rect;
    return engine::PointerRouter::ObjectAt(rect.Center()) == go;
}

// The nearest control at or above `go`.
const GameObject* ControlOf(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->Parent()) {
        if (g->GetComponent<engine::Selectable>())
            return g;
    }
    return nullptr;
}

// Where a finger reaches the control: every picture of it that catches the pointer for it, which
// can be more than what it draws.
Rect TapRectOfControl(const engine::Selectable* control) {
    Rect area;
    GameObject* go = control->gameObject();
    for (engine::Graphic* g : go->GetComponentsInChildren<engine::Graphic>()) {
        const GameObject* owner = g->gameObject();
        engine::UiDrawContext ctx;
        if (!g->Enabled() || !g->raycastTarget || !owner->ActiveInHierarchy() ||
            ControlOf(owner) != go || !engine::Canvas::DrawContextOf(owner, ctx))
            continue;
        area = Union(area, ctx.rect);
    }
    return area;
}

// The pictures' own pixels, read once per file at their drawn size: what lies behind a text.
class PictureSampler {
  public:
    PictureSampler() = default;
    PictureSampler(const PictureSampler&) = delete;
    PictureSampler& operator=(const PictureSampler&) = delete;
    ~PictureSampler() {
        for (auto& [path, surface] : surfaces_)
            SDL_FreeSurface(surface);
    }

    // The colour of the picture at (u, v), each 0..1 from its top-left corner; clear when the
    // picture cannot be read.
    engine::Color At(const std::string& path, float u, float v) {
        SDL_Surface* surface = Load(path);
        if (!surface)
            return engine::Color::Clear();
        const int x =
            std::clamp(static_cast<int>(u * static_cast<float>(surface->w)), 0, surface->w - 1);
        const int y =
            std::clamp(static_cast<int>(v * static_cast<float>(surface->h)), 0, surface->h - 1);
        const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
        Uint32 pixel = 0;
        std::memcpy(&pixel, row + x * 4, 4);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRGBA(pixel, surface->format, &r, &g, &b, &a);
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

  private:
    SDL_Surface* Load(const std::string& path) {
        auto it = surfaces_.find(path);
        if (it != surfaces_.end())
            return it->second;
        SDL_Surface* read = IMG_Load((engine::Sprite::ArtRoot() + "/" + path).c_str());
        SDL_Surface* rgba =
            read ? SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (read)
            SDL_FreeSurface(read);
        surfaces_[path] = rgba;
        return rgba;
    }
    std::map<std::string, SDL_Surface*> surfaces_;
};

engine::Color Over(engine::Color below, engine::Color above) {
    const float a = above.a;
    return {below.r * (1 - a) + above.r * a, below.g * (1 - a) + above.g * a,
            below.b * (1 - a) + above.b * a, 1.0f};
}

float Luminance(engine::Color c) {
    const auto channel = [](float v) {
        return v <= 0.03928f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
}

float Contrast(engine::Color a, engine::Color b) {
    const float la = Luminance(a);
    const float lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The screen's colour at `p` (pixels, y down) under the canvas object `upTo`: the camera's
// clear colour, the backgrounds of the world, then every picture of the canvases drawn before it.
engine::Color BackdropAt(Vector2 p, const GameObject* upTo, PictureSampler& pictures) {
    engine::Color c =
        engine::Camera::main() ? engine::Camera::main()->backgroundColor : engine::Color::Black();
    c.a = 1.0f;
    for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
        if (!r->IsActiveAndEnabled() || !r->sprite() || r->sortingLayerName() != "Background")
            continue;
        const Rect on = WorldToScreen(r->WorldBounds());
        if (!on.Contains(p))
            continue;
        engine::Color px =
            pictures.At(r->sprite()->Path(), (p.x - on.x) / on.width, (p.y - on.y) / on.height);
        px.a *= r->color().a;
        c = Over(c, px);
    }
    bool reached = false;
    std::function<void(const GameObject*)> visit = [&](const GameObject* go) {
        if (reached || !go->ActiveSelf())
            return;
        if (go == upTo) {
            reached = true;
            return;
        }
        if (const auto* image = go->GetComponent<engine::Image>(); image && image->Enabled()) {
            engine::UiDrawContext ctx;
            if (engine::Canvas::DrawContextOf(go, ctx) && ctx.rect.Contains(p)) {
                engine::Color tint = image->EffectiveColor(ctx.alpha);
                if (image->sprite()) {
                    const engine::Color px =
                        pictures.At(image->sprite()->Path(), (p.x - ctx.rect.x) / ctx.rect.width,
                                    (p.y - ctx.rect.y) / ctx.rect.height);
                    tint = {tint.r * px.r, tint.g * px.g, tint.b * px.b, tint.a * px.a};
                }
                if (tint.a > 0.0f)
                    c = Over(c, tint);
            }
        }
        for (const GameObject* child : go->Children())
            visit(child);
    };
    for (engine::Canvas* canvas : engine::Canvas::AllInOrder()) {
        visit(canvas->gameObject());
        if (reached)
            break;
    }
    return c;
}

// Layout faults of what the screen shows now.
class Inspector {
  public:
    explicit Inspector(std::string where) : where_(std::move(where)) {}

    void Fault(const std::string& what) { faults_.push_back(where_ + ": " + what); }
    const std::vector<std::string>& Faults() const { return faults_; }

    void CheckTexts(engine::NullRenderDevice& device) {
        for (engine::Label* label : engine::FindObjectsOfType<engine::Label>()) {
            const GameObject* go = label->gameObject();
            if (!label->Enabled() || label->text().empty() || !OnCanvas(go) || !Shown(go) ||
                label->color().a <= 0.0f)
                continue;
            engine::UiDrawContext ctx;
            if (!engine::Canvas::DrawContextOf(go, ctx))
                continue;
            const Rect text = label->TextRect(device, ctx);
            // A box so small that the text had to go below its floor is too small to read.
            const float floor = label->minFontSize > 0
                                    ? label->minFontSize
                                    : label->fontSize * engine::Label::kFloorShare;
            const float size = label->FittedFontSize(device, ctx);
            if (size < floor - 0.5f)
                Fault("text of " + go->Name() + " \"" + label->text() + "\" shrinks to " +
                      std::to_string(size) + ", below its floor of " + std::to_string(floor));
            if (!Inside(text, ctx.rect))
                Fault("text of " + go->Name() + " \"" + label->text() + "\" " + Show(text) +
                      " leaves its box " + Show(ctx.rect));
            else if (!Inside(text, ScreenRect()))
                Fault("text of " + go->Name() + " " + Show(text) + " leaves the screen");
            else if (!Inside(text, SafeRect()))
                Fault("text of " + go->Name() + " \"" + label->text() + "\" " + Show(text) +
                      " reaches outside the safe area " + Show(SafeRect()));
        }
    }

    // Controls on screen, apart, and out of the play area; returns what the interface covers.
    void CheckControls(const std::optional<Rect>& playArea) {
        std::vector<std::pair<const GameObject*, Rect>> reachable;
        for (engine::Selectable* control : engine::FindObjectsOfType<engine::Selectable>()) {
            Rect r;
            if (!Reachable(control, r))
                continue;
            if (!Inside(r, ScreenRect()))
                Fault("control " + control->gameObject()->Name() + " " + Show(r) +
                      " is not whole on screen");
            // A tap-anywhere layer lies under everything by design.
            if (r.width * r.height > 0.25f * ScreenRect().width * ScreenRect().height)
                continue;
            if (!Inside(r, SafeRect()))
                Fault("control " + control->gameObject()->Name() + " " + Show(r) +
                      " reaches outside the safe area " + Show(SafeRect()));
            // Where it takes taps must not cover another control or the play.
            reachable.emplace_back(control->gameObject(), TapRectOfControl(control));
        }
        for (std::size_t i = 0; i < reachable.size(); ++i) {
            for (std::size_t j = i + 1; j < reachable.size(); ++j) {
                if (Overlap(reachable[i].second, reachable[j].second))
                    Fault("controls " + reachable[i].first->Name() + " " +
                          Show(reachable[i].second) + " and " + reachable[j].first->Name() + " " +
                          Show(reachable[j].second) + " overlap");
            }
        }
        if (!playArea)
            return;
        if (!Inside(*playArea, SafeRect()))
            Fault("the play area " + Show(*playArea) + " reaches outside the safe area " +
                  Show(SafeRect()));
        for (const auto& [go, r] : reachable) {
            if (Overlap(r, *playArea))
                Fault("control " + go->Name() + " " + Show(r) + " lies over the play area " +
                      Show(*playArea));
        }
        // Pictures and texts of the interface (plates, counters, panels) hide the play too.
        for (engine::Graphic* g : engine::FindObjectsOfType<engine::Graphic>()) {
            const GameObject* go = g->gameObject();
            if (!g->Enabled() || !OnCanvas(go) || !Shown(go) || g->color().a <= 0.05f)
                continue;
            const auto* image = dynamic_cast<const engine::Image*>(g);
            const auto* label = dynamic_cast<const engine::Label*>(g);
            if ((image && !image->sprite()) || (label && label->text().empty()))
                continue;
            // Controls were judged above, with what they hold.
            if (go->GetComponentInParent<engine::Selectable>())
                continue;
            engine::UiDrawContext ctx;
            if (!engine::Canvas::DrawContextOf(go, ctx))
                continue;
            const Rect screen = ScreenRect();
            // Full-screen layers (curtains, veils) are not part of the interface's furniture.
            if (ctx.rect.width * ctx.rect.height > 0.25f * screen.width * screen.height)
                continue;
            if (Overlap(ctx.rect, *playArea))
                Fault("interface piece " + go->Name() + " " + Show(ctx.rect) +
                      " lies over the play area " + Show(*playArea));
        }
    }

    void CheckBackground() {
        // Pictures drawn to cover their rectangle are the backgrounds of the interface-only
        // scenes: they reach under the cut-outs too.
        for (engine::Image* image : engine::FindObjectsOfType<engine::Image>()) {
            const GameObject* go = image->gameObject();
            engine::UiDrawContext ctx;
            if (!image->coverRect || !image->Enabled() || !OnCanvas(go) || !Shown(go) ||
                !engine::Canvas::DrawContextOf(go, ctx))
                continue;
            if (!Inside(ScreenRect(), ctx.rect, 1.0f))
                Fault("background " + go->Name() + " " + Show(ctx.rect) +
                      " does not cover the screen");
        }
        Rect cover;
        bool any = false;
        for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
            if (!r->IsActiveAndEnabled() || r->sortingLayerName() != "Background" || !r->sprite())
                continue;
            any = true;
            const Rect bounds = WorldToScreen(r->WorldBounds());
            if (Inside(ScreenRect(), bounds, 1.0f))
                return;
            cover = Union(cover, bounds);
        }
        if (any)
            Fault("no background covers the screen; they span " + Show(cover));
    }

    void CheckCells(Game::Gamefield* field) {
        int wrong = 0;
        int total = 0;
        for (const auto& cellRef : field->gamefieldCells) {
            Game::GamefieldCell* cell = cellRef.Get();
            const auto* area = cell->gameObject()->GetComponent<engine::TapArea>();
            const Rect r = TapRectOf(area);
            const float ix = r.width * 0.12f;
            const float iy = r.height * 0.12f;
            const Vector2 points[] = {r.Center(),
                                      {r.x + ix, r.y + iy},
                                      {r.x + r.width - ix, r.y + iy},
                                      {r.x + ix, r.y + r.height - iy},
                                      {r.x + r.width - ix, r.y + r.height - iy}};
            for (const Vector2 p : points) {
                ++total;
                if (engine::PointerRouter::ObjectAt(p) != cell->gameObject())
                    ++wrong;
            }
        }
        if (wrong > 0)
            Fault(std::to_string(wrong) + " of " + std::to_string(total) +
                  " taps on the field's cells reach something else");
    }

    // Every tappable area big enough for a fingertip on the device.
    void CheckTouchSizes(const Device& device) {
        const float min = MinTouchPixels(device);
        const auto check = [&](const std::string& what, const Rect& r) {
            if (std::min(r.width, r.height) < min - kSlack)
                Fault(what + " " + Show(r) + " takes taps in " +
                      std::to_string(Millimetres(r.width, device)) + " x " +
                      std::to_string(Millimetres(r.height, device)) + " mm, " +
                      std::to_string(PagePixels(r.width, device)) + " x " +
                      std::to_string(PagePixels(r.height, device)) +
                      " page pixels; a finger needs " + std::to_string(kMinTouchMm) + " mm and " +
                      std::to_string(kMinTouchPagePixels) + " page pixels");
        };
        for (engine::Selectable* control : engine::FindObjectsOfType<engine::Selectable>()) {
            Rect r;
            if (!Reachable(control, r))
                continue;
            const Rect tap = TapRectOfControl(control);
            // A tap-anywhere layer is large by design.
            if (tap.width * tap.height > 0.25f * ScreenRect().width * ScreenRect().height)
                continue;
            check("control " + control->gameObject()->Name(), tap);
        }
        // The items of an open list take taps as the list's own rows.
        for (engine::Image* row : engine::FindObjectsOfType<engine::Image>()) {
            const GameObject* go = row->gameObject();
            engine::UiDrawContext ctx;
            if (go->Parent() && go->Parent()->Name() == "Dropdown List" && Shown(go) &&
                engine::Canvas::DrawContextOf(go, ctx))
                check("list item " + go->Name(), ctx.rect);
        }
        // Cells and bottles come many alike: the smallest speaks for them all.
        std::optional<std::pair<const GameObject*, Rect>> smallest;
        for (engine::TapArea* area : engine::FindObjectsOfType<engine::TapArea>()) {
            if (!area->IsActiveAndEnabled())
                continue;
            const Rect r = TapRectOf(area);
            if (!smallest || std::min(r.width, r.height) <
                                 std::min(smallest->second.width, smallest->second.height))
                smallest.emplace(area->gameObject(), r);
        }
        if (smallest)
            check("tap area of " + smallest->first->Name(), smallest->second);
    }

    // The catapult's loaded ball answers a press this far from its centre.
    void CheckBallPress(const Device& device) {
        auto* catapult = engine::FindObjectOfType<Catapult>();
        if (!catapult || !catapult->ProjectileToThrow)
            return;
        GameObject* ball = catapult->ProjectileToThrow.Get();
        const auto* circle = ball->GetComponent<engine::CircleCollider2D>();
        if (!circle)
            return;
        const engine::Vector3 s = ball->LossyScale();
        const float radius = circle->Radius() * std::fabs(s.x);
        const Vector2 c = ball->Position().XY();
        const Rect r = WorldToScreen({c.x - radius, c.y - radius, 2 * radius, 2 * radius});
        const float reach =
            catapult->pressReach * std::min(ScreenRect().width, ScreenRect().height) / 1080.0f;
        const float mm = Millimetres(std::max(r.width / 2, reach), device);
        if (mm < kMinBallPressMm)
            Fault("the catapult's ball takes a press only " + std::to_string(mm) +
                  " mm from its centre; a finger needs " + std::to_string(kMinBallPressMm));
    }

    // Every text drawn this frame, on the canvases and in the world, large enough to read.
    void CheckTextSizes(engine::NullRenderDevice& render, const Device& device) {
        for (const auto& text : render.Texts()) {
            if (text.style.color.a <= 0.05f || text.text.empty())
                continue;
            const float page = PagePixels(static_cast<float>(text.style.pixelSize), device);
            if (page < kMinTextPagePixels - 0.05f)
                Fault("text \"" + text.text + "\" draws at " + std::to_string(page) +
                      " page pixels, below " + std::to_string(kMinTextPagePixels));
        }
    }

    // Upright, the play area uses the screen as a phone game does.
    void CheckUprightShare(const std::optional<Rect>& playArea, float minShare = kMinUprightShare) {
        const Rect screen = ScreenRect();
        if (!playArea || screen.height < 1.5f * screen.width)
            return;
        const float share = playArea->width * playArea->height / (screen.width * screen.height);
        if (share < minShare)
            Fault("the play area " + Show(*playArea) + " takes " + std::to_string(100 * share) +
                  " % of the upright screen");
    }

    // The catch game's trees, where the items seem to fall from, show on every screen.
    void CheckTrees() {
        for (const char* name : {"TreeLeft", "TreeRight"}) {
            const GameObject* go = engine::FindGameObject(name);
            const auto* r = go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
            if (!r || !r->IsActiveAndEnabled())
                continue;
            const Rect drawn = WorldToScreen(r->WorldBounds());
            const Rect screen = ScreenRect();
            const float seen =
                std::min(drawn.x + drawn.width, screen.width) - std::max(drawn.x, 0.0f);
            if (seen < 0.5f * drawn.width)
                Fault(std::string(name) + " " + Show(drawn) + " shows less than half on screen");
        }
    }

    // Every text against the pixels behind it: 4.5 to 1, or 3 to 1 for large text.
    void CheckContrast(engine::NullRenderDevice& device, const Device& on,
                       PictureSampler& pictures) {
        for (engine::Label* label : engine::FindObjectsOfType<engine::Label>()) {
            const GameObject* go = label->gameObject();
            if (!label->Enabled() || label->text().empty() || !OnCanvas(go) || !Shown(go) ||
                label->color().a <= 0.05f)
                continue;
            engine::UiDrawContext ctx;
            if (!engine::Canvas::DrawContextOf(go, ctx))
                continue;
            const Rect text = label->TextRect(device, ctx);
            if (text.width < 1 || text.height < 1)
                continue;
            const float page =
                PagePixels(label->FittedFontSize(device, ctx) * ctx.pixelScale.y, on);
            const float need = page >= (label->bold ? 18.66f : 24.0f) ? 3.0f : 4.5f;
            float worst = 100.0f;
            for (const Vector2 f : {Vector2{0.5f, 0.5f}, Vector2{0.2f, 0.3f}, Vector2{0.8f, 0.3f},
                                    Vector2{0.2f, 0.7f}, Vector2{0.8f, 0.7f}}) {
                const Vector2 p{text.x + f.x * text.width, text.y + f.y * text.height};
                const engine::Color back = BackdropAt(p, go, pictures);
                engine::Color ink = label->color();
                ink.a *= ctx.alpha;
                worst = std::min(worst, Contrast(Over(back, ink), back));
            }
            if (worst < need)
                Fault("text of " + go->Name() + " \"" + label->text() + "\" stands at " +
                      std::to_string(worst) + " to 1 against what is behind it, below " +
                      std::to_string(need));
        }
    }

    // Upright, the figures of a dialog stand tall enough to be seen as people.
    void CheckFigureHeights() {
        const Rect screen = ScreenRect();
        if (screen.height < 1.5f * screen.width)
            return;
        for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
            const GameObject* go = r->gameObject();
            if (!r->IsActiveAndEnabled() || go->Name().rfind("Figure ", 0) != 0)
                continue;
            const Rect drawn = WorldToScreen(r->WorldBounds());
            if (drawn.height < kMinUprightFigureShare * screen.height)
                Fault(go->Name() + " " + Show(drawn) + " stands " +
                      std::to_string(100 * drawn.height / screen.height) +
                      " % of the upright screen's height");
            if (!Inside(drawn, SafeRect()))
                Fault(go->Name() + " " + Show(drawn) + " leaves the safe area");
        }
    }

    // Upright, no figure of a dialog stands in front of another: where two pictures' boxes
    // meet, no point is drawn by both.
    void CheckFiguresApart(PictureSampler& pictures) {
        const Rect screen = ScreenRect();
        if (screen.height < 1.5f * screen.width)
            return;
        std::vector<engine::SpriteRenderer*> figures;
        for (engine::SpriteRenderer* r : engine::FindObjectsOfType<engine::SpriteRenderer>()) {
            if (r->IsActiveAndEnabled() && r->sprite() &&
                r->gameObject()->Name().rfind("Figure ", 0) == 0)
                figures.push_back(r);
        }
        const auto opaque = [&](engine::SpriteRenderer* r, const Rect& on, Vector2 p) {
            return pictures
                       .At(r->sprite()->Path(), (p.x - on.x) / on.width, (p.y - on.y) / on.height)
                       .a > 0.5f;
        };
        for (std::size_t i = 0; i < figures.size(); ++i) {
            for (std::size_t j = i + 1; j < figures.size(); ++j) {
                const Rect a = WorldToScreen(figures[i]->WorldBounds());
                const Rect b = WorldToScreen(figures[j]->WorldBounds());
                const float x0 = std::max(a.x, b.x);
                const float x1 = std::min(a.x + a.width, b.x + b.width);
                const float y0 = std::max(a.y, b.y);
                const float y1 = std::min(a.y + a.height, b.y + b.height);
                int both = 0;
                for (float y = y0 + 1.0f; y < y1; y += 2.0f) {
                    for (float x = x0 + 1.0f; x < x1; x += 2.0f) {
                        if (opaque(figures[i], a, {x, y}) && opaque(figures[j], b, {x, y}))
                            ++both;
                    }
                }
                if (both > 0)
                    Fault(figures[i]->gameObject()->Name() + " " + Show(a) + " and " +
                          figures[j]->gameObject()->Name() + " " + Show(b) + " overlap at " +
                          std::to_string(both) + " points 2 px apart");
            }
        }
    }

  private:
    std::string where_;
    std::vector<std::string> faults_;
};

// What a game is played on, on screen: the field, the bottles, the catapult's range, the basket's
// ground (when asked). Empty for scenes without one.
std::optional<Rect> PlayArea(bool withBasket = true) {
    Rect area;
    bool any = false;
    const auto add = [&](const Rect& r) {
        area = Union(area, r);
        any = true;
    };
    if (Game::Gamefield* field = engine::FindObjectOfType<Game::Gamefield>()) {
        for (const auto& cell : field->gamefieldCells)
            add(TapRectOf(cell->gameObject()->GetComponent<engine::TapArea>()));
    }
    for (Bottle* bottle : engine::FindObjectsOfType<Bottle>()) {
        if (const auto* tap = bottle->gameObject()->GetComponent<engine::TapArea>())
            add(TapRectOf(tap));
    }
    for (const char* name : {"Catapult", "EaselStand", "Easel"}) {
        if (GameObject* root = engine::FindGameObject(name)) {
            for (auto* r : root->GetComponentsInChildren<engine::SpriteRenderer>())
                add(WorldToScreen(r->WorldBounds()));
        }
    }
    if (auto* movement = withBasket ? engine::FindObjectOfType<ObjectMovement>() : nullptr) {
        if (auto* basket = movement->gameObject()->GetComponent<engine::SpriteRenderer>()) {
            const Rect b = basket->WorldBounds();
            const float y = b.y;
            add(WorldToScreen({movement->maxLeft - b.width / 2, y,
                               movement->maxRight - movement->maxLeft + b.width, b.height}));
        }
    }
    if (!any)
        return std::nullopt;
    return area;
}

struct Case {
    Shape shape;
    int language;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.shape.name << (c.language == 0 ? " first" : " second") << " language";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.shape.name) + (info.param.language == 0 ? "_first" : "_second");
}

class LayoutTest : public ::testing::TestWithParam<Case> {
  protected:
    void SetUp() override {
        dataDir = BeginGameSceneWorld("layout");
        engine::Random::Seed(11);
        backend.emplace(GetParam().shape.size);
        engine::Screen::SetSafeInsets(GetParam().shape.safe);
        RegisterGameScenes();
        ASSERT_TRUE(
            engine::SceneManager::LoadSceneNow(engine::SceneManager::SceneNameByBuildIndex(0)));
        Frames(1);
        controller = MainController::Instance();
        ASSERT_NE(controller, nullptr);
        GameData* data = GameData::Instance();
        data->LanguageIndex = GetParam().language;
        controller->SelectLocalization(GetParam().language);
        // A player who has been everywhere: the map shows every place open.
        for (int i = 0; i < engine::SceneManager::SceneCountInBuildSettings(); ++i)
            data->SavingScenes->Add(engine::SceneManager::SceneNameByBuildIndex(i));
    }
    void TearDown() override { EndGameSceneWorld(backend, dataDir); }

    static void Frames(int n) { engine::NullBackend::RunFrames(n); }
    static void Seconds(float s) { engine::NullBackend::RunSeconds(s); }

    void Inspect(Inspector& inspector, bool withPlayArea) {
        Frames(2);
        inspector.CheckTexts(backend->render);
        const std::optional<Rect> playArea = withPlayArea ? PlayArea() : std::nullopt;
        inspector.CheckControls(playArea);
        inspector.CheckBackground();
        inspector.CheckTrees();
        inspector.CheckFiguresApart(pictures);
        if (const std::optional<Device>& device = GetParam().shape.device) {
            inspector.CheckTouchSizes(*device);
            inspector.CheckBallPress(*device);
            inspector.CheckTextSizes(backend->render, *device);
            inspector.CheckFigureHeights();
            inspector.CheckContrast(backend->render, *device, pictures);
            // The basket runs along a strip by design; the catapult's stage is held at every
            // shape by UprightTheCatapultsRangeFillsTheScreen; the bottles should fill.
            if (withPlayArea && !engine::FindObjectOfType<Catapult>())
                inspector.CheckUprightShare(PlayArea(false));
        }
    }

    // Every scene as it arrives and, for the games, once play has begun.
    std::vector<std::string> InspectScenes() {
        std::vector<std::string> faults;
        const auto keep = [&](const Inspector& in) {
            faults.insert(faults.end(), in.Faults().begin(), in.Faults().end());
        };
        for (int i = 0; i < engine::SceneManager::SceneCountInBuildSettings(); ++i) {
            const std::string name = engine::SceneManager::SceneNameByBuildIndex(i);
            if (!engine::SceneManager::LoadSceneNow(name)) {
                faults.push_back(name + ": does not load");
                continue;
            }
            Inspector arrival(name);
            Inspect(arrival, false);
            keep(arrival);
            if (GameObject* field = engine::FindGameObject("LanguageDropdown")) {
                auto* list = field->GetComponent<engine::Dropdown>();
                list->Show();
                Inspector open(name + " (language list)");
                Inspect(open, false);
                keep(open);
                list->Hide();
            }

            bool started = false;
            for (const char* button : {"TaskOkButton", "StartButton"}) {
                GameObject* go = engine::FindGameObject(button);
                if (go && go->ActiveInHierarchy() && engine::ScriptedPointer::TapOn(go))
                    started = true;
            }
            Game::Gamefield* field = engine::FindObjectOfType<Game::Gamefield>();
            if (field) {
                for (int second = 0; second < 30 && field->sequence.IsActive(); ++second)
                    Seconds(1.0f);
                // A first fill that happens to meet the targets ends the level at once; its
                // popup is judged by the popup test, the field under it here.
                if (controller->winPopup)
                    controller->winPopup->Hide();
                if (auto* ui = dynamic_cast<UIController*>(controller->UIController());
                    ui && ui->lossPopup)
                    ui->lossPopup->Hide();
            }
            // The catapult's first ball takes a moment to be loaded.
            if (engine::FindObjectOfType<Catapult>())
                Seconds(1.0f);
            if (!started && !field && !PlayArea())
                continue;
            Inspector play(name + " (playing)");
            Inspect(play, true);
            if (field)
                play.CheckCells(field);
            keep(play);
        }
        return faults;
    }

    std::string dataDir;
    std::optional<engine::NullBackend> backend;
    PictureSampler pictures;
    MainController* controller = nullptr;
};

std::string Listed(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults)
        out += "  " + f + "\n";
    return out;
}

TEST_P(LayoutTest, EverySceneFitsTheScreen) {
    const std::vector<std::string> faults = InspectScenes();
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << Listed(faults);
}

TEST_P(LayoutTest, PopupsFitTheScreen) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(SceneNames::MAP));
    Frames(2);
    auto* ui = dynamic_cast<UIController*>(controller->UIController());
    ASSERT_NE(ui, nullptr);
    std::vector<std::string> faults;
    const auto inspect = [&](const std::string& what) {
        Seconds(1.0f);
        Inspector in(what);
        Inspect(in, false);
        faults.insert(faults.end(), in.Faults().begin(), in.Faults().end());
    };
    ui->ShowWinPopup(123450);
    inspect("win popup");
    controller->winPopup->Hide();
    ui->ShowLossPopup(98760);
    inspect("loss popup");
    ui->lossPopup->Hide();
    ui->ShowSettingsPopup();
    inspect("settings popup");
    // The language list, open: its items are controls too.
    GameObject* field = engine::FindGameObject("SettingsLanguageDropdown");
    ASSERT_NE(field, nullptr);
    auto* languages = field->GetComponent<engine::Dropdown>();
    languages->Show();
    inspect("settings language list");
    languages->Hide();
    ui->settingsPopup->Hide();
    controller->helpPopup->Show();
    inspect("help popup");
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << Listed(faults);
}

// Upright the catapult's stage, the easel nearer and on a hill, is framed across the width.
TEST_P(LayoutTest, UprightTheCatapultsRangeFillsTheScreen) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(SceneNames::CATAPULT));
    Frames(2);
    Inspector in("CatapultScene");
    in.CheckUprightShare(PlayArea(false));
    EXPECT_TRUE(in.Faults().empty()) << Listed(in.Faults());
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Shape& shape : kShapes) {
        for (int language : {0, 1})
            cases.push_back({shape, language});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace layouttest
