#pragma once
// The engine's log: normal, warning and error lines. Lines go to stderr and are kept in
// memory so tests and the automation `log` command can read them.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);

    /// Every line since start or the last Clear (bounded to the newest 10 000).
    static std::vector<LogLine> Lines();
    /// Lines added since the previous call of TakeNew.
    static std::vector<LogLine> TakeNew();
    /// Whether a kept line (of any level / of the error level) contains the text.
    static bool Contains(std::string_view text);
    static bool ContainsError(std::string_view text);
    static void Clear();
    /// Echo to stderr (on by default; tests may turn it off).
    static void SetEcho(bool echo);
};

}  // namespace engine
