#pragma once
// Runs automation commands against the live game and words the answers: one JSON object per
// command, on one line, {"ok":true,...} or {"ok":false,"error":"..."}. Time moves only when a
// command advances it, in frames of kAutomationFrame, so a script replays the same way every
// time. A command that fails (a bad argument, a game error thrown during its frames) answers
// with an error and leaves the session ready for the next one.
//
//   wait SECONDS      advance that much time in frames of 1/60 s      -> frames, time
//   frames N          advance N frames                                 -> frames, time
//   tap X Y           press and release at a screen pixel (origin top-left), one frame -> hit
//   press X Y / move X Y / release    the pointer step by step, one frame each
//   tapworld X Y      tap the screen point of a world point             -> x, y, hit
//   tapon NAME        tap the centre of the first active object of that name with a tap area
//   key NAME          Escape, F11, Space, Enter or Back, one frame
//   screenshot FILE   the current frame as PNG                          -> file, width, height
//   scene             the active scene                                  -> name, buildIndex
//   dump [NAME]       every object (or the one named) as a tree: name, active (in the
//                     hierarchy), world position, components with their Describe() fields
//   log               log lines since the previous `log`                -> lines
//   quit              answer, then end the game

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

#include "engine/backend/sdl/AutomationCommand.h"
#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace engine::sdl {

class JsonWriter;

/// The longest line a session takes: far more than any command needs, and little enough
/// memory that a runaway writer cannot take the game down.
inline constexpr std::size_t kMaxAutomationLine = 64 * 1024;

/// What ReadAutomationLine found.
enum class LineRead { Line, TooLong, End };
/// Reads one line (without its line break) into `line`. A longer line than `limit` is read to
/// its end without being kept: TooLong, with `line` empty. End when nothing is left.
LineRead ReadAutomationLine(std::istream& in, std::string& line,
                            std::size_t limit = kMaxAutomationLine);

class AutomationSession {
  public:
    /// `stepFrame` advances the game by one frame of the given length; `drawFrame` renders the
    /// current state (called before a screenshot).
    AutomationSession(std::function<void(float)> stepFrame, std::function<void()> drawFrame);

    /// Parses and runs one input line; returns the answer without a line break. A line over
    /// kMaxAutomationLine is refused, as is a line that a reader found too long (TooLongLine).
    std::string HandleLine(std::string_view line);
    std::string Execute(const AutomationCommand& command);
    /// The answer to a line that was too long to be read.
    static std::string TooLongLine();

    /// Set once `quit` was answered.
    bool Finished() const { return finished_; }

    /// Number of frames `wait` advances for so many seconds: enough frames to cover the time.
    static int FramesFor(double seconds);

    /// Writes the object (and its children) as the dump shows it.
    static void WriteObject(JsonWriter& out, const GameObject& go);

  private:
    void Advance(int frames);
    void Tap(Vector2 pixels, JsonWriter& out);
    /// Steps the frame that delivers a queued press and answers the object it reached.
    void PressInFrame(Vector2 pixels, JsonWriter& out);

    std::function<void(float)> stepFrame_;
    std::function<void()> drawFrame_;
    bool finished_ = false;
};

}  // namespace engine::sdl
