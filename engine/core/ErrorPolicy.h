#pragma once
// What the engine does when game code it calls throws: the call is abandoned, one error line
// names the moment, the object and the error, and everything else goes on (the rest of the
// phase, the frame's destroys and scene load, the next frame). One bad callback costs only
// itself. Every place the engine calls into game code goes through Guarded:
//
//   Guarded("Update", c, [c] { c->Update(); });
//
// An error that leaves the game unable to go on sensibly (a file it needs is missing or
// broken) derives from FatalError: it is handled the same way and also kept, so that the app
// can say what is wrong and end instead of showing a blank or half-built screen.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Object.h"

namespace engine {

class FatalError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The first fatal error of the run (its text), if there was one. World::Reset clears it.
std::optional<std::string> FatalFailure();
/// Records a fatal error found outside a callback (the app's own start-up checks).
void RecordFatalFailure(std::string text);

/// "'Name' (Type)" for a live component, "'Name'" for a live object, else "".
std::string DescribeObject(ObjectId id);

namespace detail {
/// Logs "<moment> of <object> failed: <error>" ("<moment> failed: ..." without an object).
void ReportCallbackError(std::string_view moment, ObjectId owner, std::string_view error,
                         bool fatal);
void ClearFatalFailure();
/// How deep the engine is in guarded calls: changes that free objects wait while it is not 0.
/// Kept inline: every component's Update passes here each frame.
inline int guardDepth = 0;
inline int GuardDepth() {
    return guardDepth;
}
}  // namespace detail

/// Calls `fn`; an exception it throws is reported as coming from the object `owner` (may be
/// null) during `moment` and goes no further. False when it threw.
template <class F>
bool Guarded(std::string_view moment, ObjectId owner, F&& fn) {
    struct Depth {
        Depth() { ++detail::guardDepth; }
        ~Depth() { --detail::guardDepth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } depth;
    try {
        fn();
        return true;
    } catch (const FatalError& e) {
        detail::ReportCallbackError(moment, owner, e.what(), true);
    } catch (const std::exception& e) {
        detail::ReportCallbackError(moment, owner, e.what(), false);
    } catch (...) {
        detail::ReportCallbackError(moment, owner, "an exception that is not a std::exception",
                                    false);
    }
    return false;
}
template <class F>
bool Guarded(std::string_view moment, const Object* owner, F&& fn) {
    return Guarded(moment, owner ? owner->GetInstanceId() : ObjectId{}, std::forward<F>(fn));
}

}  // namespace engine
