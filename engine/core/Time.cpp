/*
 * Keeps the game clock and a few app-wide settings, each group in one static struct that its Reset
 * replaces with a fresh one. Advance moves both clocks once per call, and the durations and the
 * scale it uses pass through NonNegative first, so neither clock runs backwards. The fixed phase
 * changes what DeltaTime reports but moves no clock.
 */
#include "engine/core/Time.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kDefaultFixedStep = 0.02f;

struct TimeState {
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = kDefaultFixedStep;
    std::int64_t frameCount = 0;
    bool inFixed = false;
};

TimeState& T() {
    static TimeState state;
    return state;
}

// Negative, NaN and infinite durations would run time backwards or poison every sum.
float NonNegative(float v) {
    return (std::isfinite(v) && v > 0.0f) ? v : 0.0f;
}

}  // namespace

// Inside a fixed step the frame duration is the fixed step, so FixedUpdate code can use
// DeltaTime() like Update code does.
float Time::DeltaTime() {
    return T().inFixed ? T().fixedDeltaTime : T().deltaTime;
}
double Time::GameTime() {
    return T().gameTime;
}
double Time::UnscaledTime() {
    return T().unscaledTime;
}
float Time::TimeScale() {
    return T().timeScale;
}
void Time::SetTimeScale(float scale) {
    T().timeScale = NonNegative(scale);
}
float Time::FixedDeltaTime() {
    return T().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    // World::Step takes this step off its accumulator until less than one step is left. A step of
    // 0 would never drain it, so 0 and unusable values fall back to the default.
    step = NonNegative(step);
    T().fixedDeltaTime = step > 0.0f ? step : kDefaultFixedStep;
}
std::int64_t Time::FrameCount() {
    return T().frameCount;
}

// A 0.1 s frame at time scale 0.5 adds 0.05 s to game time and 0.1 s to unscaled time.
void Time::Advance(float unscaledDt) {
    TimeState& t = T();
    t.unscaledDeltaTime = NonNegative(unscaledDt);
    t.deltaTime = t.unscaledDeltaTime * t.timeScale;
    t.gameTime += t.deltaTime;
    t.unscaledTime += t.unscaledDeltaTime;
    ++t.frameCount;
}

void Time::SetFixedPhase(bool inFixed) {
    T().inFixed = inFixed;
}

void Time::Reset() {
    T() = TimeState{};
}

namespace {
struct AppState {
    bool mobile = false;
    int targetFrameRate = -1;
    bool quit = false;
    bool hidden = false;
    int timesHidden = 0;
};
AppState& A() {
    static AppState state;
    return state;
}
}  // namespace

bool Application::IsMobilePlatform() {
    return A().mobile;
}
void Application::SetMobilePlatform(bool mobile) {
    A().mobile = mobile;
}
int Application::TargetFrameRate() {
    return A().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    A().targetFrameRate = fps;
}
void Application::Quit() {
    A().quit = true;
}
bool Application::QuitRequested() {
    return A().quit;
}
void Application::SetHidden(bool hidden) {
    // Counts the change from visible to hidden, so a repeated true counts once.
    if (hidden && !A().hidden)
        ++A().timesHidden;
    A().hidden = hidden;
}
int Application::TimesHidden() {
    return A().timesHidden;
}
void Application::Reset() {
    A() = AppState{};
}

}  // namespace engine
