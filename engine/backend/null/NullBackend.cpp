/*
 * Ties the engine's global state to one test object: the constructor installs both null devices
 * and sets the screen size, and their own destructors take them out again. Time moves when a test
 * runs frames, each a world step followed by a draw. The pointer functions feed input in screen
 * pixels, and the tap variants all end in Tap, which also runs the frame that delivers it.
 */
#include "engine/backend/null/NullBackend.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/PointerRouter.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

namespace engine {

NullBackend::NullBackend(Vector2 screen) : render(screen) {
    RenderDevice::SetCurrent(&render);
    AudioDevice::SetCurrent(&audio);
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    // A plain window, until a test gives it a phone's cut-outs.
    Screen::SetSafeInsets({});
}

// The devices uninstall themselves as they are destroyed.
NullBackend::~NullBackend() = default;

// Both sizes must change together, since drawing reads the device's and TapWorld reads Screen's.
void NullBackend::Resize(Vector2 screen) {
    render.SetScreenSize(screen);
    Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

void NullBackend::RunFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) {
        World::Get().Step(dt);
        Renderer::DrawFrame();
    }
}

// The small tolerance absorbs rounding: if 60 steps of 1/60 add up to just under 1 second, no 61st
// frame is run. The loop ends on unscaled time alone, so dt has to move that clock forward.
void NullBackend::RunSeconds(float seconds, float dt) {
    const double end = Time::UnscaledTime() + static_cast<double>(seconds) - 1e-6;
    while (Time::UnscaledTime() < end)
        RunFrames(1, dt);
}

void ScriptedPointer::Press(Vector2 screen) {
    Input::FeedPointerDown(screen);
}
void ScriptedPointer::Move(Vector2 screen) {
    Input::FeedPointerMove(screen);
}
void ScriptedPointer::Release(Vector2 screen) {
    Input::FeedPointerUp(screen);
}

// Press and release are both queued before the frame runs, so one frame receives the whole tap.
void ScriptedPointer::Tap(Vector2 screen) {
    Input::FeedPointerDown(screen);
    Input::FeedPointerUp(screen);
    NullBackend::RunFrames(1);
}

bool ScriptedPointer::TapWorld(Vector2 world) {
    Camera* camera = Camera::main();
    if (!camera)
        return false;
    const Vector3 s = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
    // The camera's y counts up from the bottom and the pointer's counts down from the top: on a
    // screen 720 high, y 700 becomes 20.
    Tap({s.x, static_cast<float>(Screen::height()) - s.y});
    return true;
}

bool ScriptedPointer::TapOn(const GameObject* go) {
    Vector2 at;
    if (!PointerRouter::TapPointOf(go, at))
        return false;
    Tap(at);
    return true;
}

bool ScriptedPointer::TapOn(const std::string& name) {
    return TapOn(FindGameObject(name));
}

}  // namespace engine
