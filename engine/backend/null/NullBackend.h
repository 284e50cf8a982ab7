#pragma once
// The test backend: a null render device and a null audio device installed for the lifetime of
// a NullBackend, frames run with a fixed step, and a scripted pointer.
//
//   engine::World::Reset();
//   engine::NullBackend backend;            // 1280x720, installed
//   engine::NullBackend::RunFrames(3);      // World::Step(1/60) and a draw pass, three times
//   engine::ScriptedPointer::TapOn(button); // press and release on its centre, one frame

#include <string>

#include "engine/backend/null/NullAudioDevice.h"
#include "engine/backend/null/NullRenderDevice.h"
#include "engine/core/Math.h"

namespace engine {

class GameObject;

class NullBackend {
  public:
    static constexpr float kFrameTime = 1.0f / 60.0f;

    explicit NullBackend(Vector2 screen = {1280.0f, 720.0f});
    ~NullBackend();
    NullBackend(const NullBackend&) = delete;
    NullBackend& operator=(const NullBackend&) = delete;

    NullRenderDevice render;
    NullAudioDevice audio;

    /// A window resize: the device and Screen take the new size at once.
    void Resize(Vector2 screen);

    /// Runs frames of `dt` seconds: World::Step, then the draw pass on the current device.
    static void RunFrames(int count, float dt = kFrameTime);
    /// Runs whole frames until at least `seconds` of unscaled time have passed.
    static void RunSeconds(float seconds, float dt = kFrameTime);
};

/// The pointer as a player would move it. Points are screen pixels, origin top-left, y down.
/// The feed functions only queue; the next frame delivers them.
class ScriptedPointer {
  public:
    static void Press(Vector2 screen);
    static void Move(Vector2 screen);
    static void Release(Vector2 screen);
    /// Press and release at one point, then one frame.
    static void Tap(Vector2 screen);
    /// A tap at a world point seen through the main camera; false without a camera.
    static bool TapWorld(Vector2 world);
    /// A tap on the centre of the object's tap area; false (and no tap) when it has none.
    static bool TapOn(const GameObject* go);
    /// TapOn of the first active object with this name.
    static bool TapOn(const std::string& name);
};

}  // namespace engine
