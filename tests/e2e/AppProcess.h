#pragma once
// Starts the real tovrel-tales executable with pipes on its standard input and output, so a
// test can talk the automation protocol to it line by line. Standard error goes to a file (a
// pipe nobody drains could stall a chatty game). The process is killed if a test leaves it
// running.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

/// The executable under test: $TOVREL_APP, else app/tovrel-tales next to this test's build.
std::string AppPath();

/// What a run that ends by itself left behind.
struct RunResult {
    std::optional<int> exitCode;
    std::string out;
    std::string err;
};
/// Runs the app with its input closed until it ends (killed after `timeoutSeconds`).
RunResult RunToEnd(const std::vector<std::string>& args, double timeoutSeconds = 60.0);

/// A fresh, empty folder under the system's temporary folder.
std::string MakeTempDir(const std::string& tag);

class AppProcess {
  public:
    /// Starts the app with these arguments (after the program name). Check Running().
    explicit AppProcess(const std::vector<std::string>& args);
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    bool Running() const { return pid_ > 0 && !exitCode_; }

    /// Writes one line to the app's input.
    bool Send(const std::string& line);
    /// The next line of the app's output, or nullopt at end of output or after `timeoutSeconds`.
    std::optional<std::string> ReadLine(double timeoutSeconds = 60.0);
    /// Send, then ReadLine.
    std::optional<std::string> Ask(const std::string& line, double timeoutSeconds = 60.0);
    /// Closes the app's input (end of input).
    void CloseInput();
    /// Waits for the app to end; its exit code, or nullopt if it did not end in time (it is
    /// then killed) or died from a signal (-signal is returned instead).
    std::optional<int> Wait(double timeoutSeconds = 60.0);

    /// Everything the app wrote to its standard error so far.
    std::string Stderr() const;
    /// Output that was not a complete line at end of output.
    const std::string& Leftover() const { return buffer_; }

  private:
    pid_t pid_ = -1;
    std::string stderrDir_;
    int in_ = -1;
    int out_ = -1;
    std::string stderrPath_;
    std::string buffer_;
    bool eof_ = false;
    std::optional<int> exitCode_;
};

}  // namespace e2e
