/*
 * Buffers pointer and key events as they are fed, then turns them into per-frame state that game
 * code can poll. The Feed methods only append to queues, so queries don't change until BeginFrame
 * consumes them, once per frame. All of it shares one static State, with no locking.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cstddef>

#include "engine/input/PointerRouter.h"
#include "engine/render/Screen.h"

namespace engine {
namespace {

struct State {
    std::vector<Input::PointerEvent> queued;
    std::vector<Key> queuedKeys;
    std::vector<Key> keysDown;  // this frame
    bool held = false;          // after the events consumed so far
    bool down = false;          // this frame
    Vector2 pixels;             // last known pointer position, origin top-left
};

State& S() {
    static State s;
    return s;
}

struct KeyName {
    const char* name;
    Key key;
};
constexpr KeyName kKeyNames[] = {{"Escape", Key::Escape},
                                 {"F11", Key::F11},
                                 {"Space", Key::Space},
                                 {"Enter", Key::Enter},
                                 {"Back", Key::Back}};

}  // namespace

void Input::FeedPointerDown(Vector2 screen) {
    PointerRouter::Install();
    S().queued.push_back({PointerEvent::Kind::Down, screen});
}

void Input::FeedPointerMove(Vector2 screen) {
    PointerRouter::Install();
    S().queued.push_back({PointerEvent::Kind::Move, screen});
}

void Input::FeedPointerUp(Vector2 screen) {
    PointerRouter::Install();
    S().queued.push_back({PointerEvent::Kind::Up, screen});
}

void Input::FeedKey(Key key) {
    PointerRouter::Install();
    S().queuedKeys.push_back(key);
}

// Only the primary button exists: the pointer is one mouse button or one finger.
bool Input::GetMouseButtonDown(int button) {
    // True for the whole frame, however many presses it held; the next BeginFrame clears it.
    return button == 0 && S().down;
}
bool Input::GetMouseButton(int button) {
    // A Down and Up consumed in one frame leave held false but down true, so testing both keeps a
    // quick tap visible for that frame.
    return button == 0 && (S().held || S().down);
}

Vector3 Input::mousePosition() {
    const Vector2 p = S().pixels;
    // Flips y to a bottom-left origin: with height 1080, a stored y of 100 gives 980.
    return {p.x, static_cast<float>(Screen::height()) - p.y, 0.0f};
}

Vector2 Input::PointerPixels() {
    return S().pixels;
}

bool Input::GetKeyDown(Key key) {
    const auto& keys = S().keysDown;
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The match is exact and case-sensitive; on failure key is left untouched.
bool Input::KeyFromName(const std::string& name, Key& key) {
    for (const auto& k : kKeyNames) {
        if (name == k.name) {
            key = k.key;
            return true;
        }
    }
    return false;
}

std::vector<Input::PointerEvent> Input::BeginFrame() {
    State& s = S();
    std::vector<PointerEvent> events;
    events.swap(s.queued);
    s.keysDown.clear();
    // keysDown must be emptied first, since the swap hands its contents to the queue and old keys
    // would fire again.
    s.keysDown.swap(s.queuedKeys);
    s.down = false;
    for (const PointerEvent& e : events) {
        s.pixels = e.screen;
        switch (e.kind) {
            case PointerEvent::Kind::Down:
                // A second press without a release (a lost touch-up) still counts as a press.
                s.down = true;
                s.held = true;
                break;
            case PointerEvent::Kind::Up:
                s.held = false;
                break;
            case PointerEvent::Kind::Move:
                break;
        }
    }
    return events;
}

void Input::Reset() {
    // Also discards events still queued.
    S() = State{};
}

}  // namespace engine
