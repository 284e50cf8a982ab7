#pragma once
// Game time. Scaled time stops when the time scale is 0; unscaled time always runs.

#include <cstdint>

namespace engine {

class Time {
  public:
    static float DeltaTime();  // scaled duration of this frame
    static double GameTime();  // scaled time since the world started
    static double UnscaledTime();
    static float TimeScale();
    static void SetTimeScale(float scale);  // negative values are treated as 0
    static float FixedDeltaTime();          // 0.02 s of scaled time
    static void SetFixedDeltaTime(float step);
    static std::int64_t FrameCount();

    // Set by the World only.
    static void Advance(float unscaledDt);
    static void SetFixedPhase(bool inFixed);
    static void Reset();
};

/// What the app knows of the device.
class Application {
  public:
    static bool IsMobilePlatform();
    static void SetMobilePlatform(bool mobile);  // for tests and phone builds
    /// Frames per second the loop aims at; -1 = the display's rate.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);
    static void Quit();
    static bool QuitRequested();
    /// The window or page went out of sight (true) or came back (false).
    static void SetHidden(bool hidden);
    /// How many times it went out of sight: a reader that compares it with the count it saw
    /// last misses no hiding, even one that ended between two frames.
    static int TimesHidden();
    static void Reset();
};

}  // namespace engine
