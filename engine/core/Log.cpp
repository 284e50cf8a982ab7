/*
 * Keeps a bounded queue of log lines in one shared state, echoing each to stderr while echo is on.
 * The three level methods funnel into Add, and the readers return copies or search the kept lines.
 * Running line numbers let TakeNew resume where it stopped even after old lines were dropped.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <deque>

namespace engine {
namespace {

constexpr std::size_t kMaxLines = 10000;

struct LogState {
    std::deque<LogLine> lines;
    std::uint64_t total = 0;      // lines ever added (since the last Clear)
    std::uint64_t takenUpTo = 0;  // TakeNew has returned every line before this number
    bool echo = true;
};

LogState& State() {
    static LogState* state = new LogState();  // usable by static destructors at exit
    return *state;
}

void Add(LogLevel level, std::string_view text) {
    LogState& s = State();
    if (s.echo) {
        const char* prefix = level == LogLevel::Error     ? "Error: "
                             : level == LogLevel::Warning ? "Warning: "
                                                          : "";
        // A string_view need not end in a null character, so the length is passed explicitly.
        std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
    s.lines.push_back({level, std::string(text)});
    ++s.total;
    if (s.lines.size() > kMaxLines)
        s.lines.pop_front();
}

}  // namespace

void Log::Info(std::string_view text) {
    Add(LogLevel::Info, text);
}
void Log::Warning(std::string_view text) {
    Add(LogLevel::Warning, text);
}
void Log::Error(std::string_view text) {
    Add(LogLevel::Error, text);
}

std::vector<LogLine> Log::Lines() {
    const LogState& s = State();
    return {s.lines.begin(), s.lines.end()};
}

std::vector<LogLine> Log::TakeNew() {
    LogState& s = State();
    std::uint64_t first = s.total - s.lines.size();  // number of the oldest kept line
    std::uint64_t from = s.takenUpTo > first ? s.takenUpTo : first;
    std::vector<LogLine> out(s.lines.begin() + static_cast<std::ptrdiff_t>(from - first),
                             s.lines.end());
    s.takenUpTo = s.total;
    return out;
}

bool Log::Contains(std::string_view text) {
    for (const LogLine& l : State().lines) {
        if (l.text.find(text) != std::string::npos)
            return true;
    }
    return false;
}

bool Log::ContainsError(std::string_view text) {
    for (const LogLine& l : State().lines) {
        if (l.level == LogLevel::Error && l.text.find(text) != std::string::npos)
            return true;
    }
    return false;
}

void Log::Clear() {
    LogState& s = State();
    // All three are reset together: a leftover takenUpTo would exceed the new total and put
    // TakeNew's start past the end.
    s.lines.clear();
    s.total = 0;
    s.takenUpTo = 0;
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

}  // namespace engine
