/*
 * Runs the app as a child process with pipes on its input and output, and makes the temporary
 * folders the tests use. The constructor forks and execs, Send writes command lines, ReadLine cuts
 * the output into lines through buffer_, and Wait or the destructor reaps the child. A pid_, in_
 * or out_ of -1 means there is nothing to signal or close. Wait does not drain the output, so
 * RunToEnd reads to the end first: a child blocked on a full pipe would not exit.
 */
#include "AppProcess.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Stops at 0 because poll takes a negative timeout as "wait forever". With 0, ReadLine still picks
// up output already in the pipe.
int MillisLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

Clock::time_point After(double seconds) {
    return Clock::now() + std::chrono::microseconds(static_cast<long long>(seconds * 1e6));
}

}  // namespace

std::string AppPath() {
    if (const char* env = std::getenv("TOVREL_APP"); env && *env)
        return env;
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return "tovrel-tales";
    std::string path(self, static_cast<std::size_t>(n));
    // <build>/tests/test_e2e -> <build>/app/tovrel-tales
    for (int i = 0; i < 2; ++i)
        path = path.substr(0, path.find_last_of('/'));
    return path + "/app/tovrel-tales";
}

namespace {

// The folders a test run made, removed when the test program ends; set TOVREL_KEEP_TEMP to
// keep them and look at what the game wrote.
struct TempDirs {
    std::vector<std::string> paths;
    ~TempDirs() {
        if (std::getenv("TOVREL_KEEP_TEMP"))
            return;
        // The error_code overload keeps remove_all from throwing out of a destructor. A folder a
        // test has already removed is no error.
        std::error_code ignored;
        for (const std::string& p : paths)
            std::filesystem::remove_all(p, ignored);
    }
};

TempDirs& MadeDirs() {
    static TempDirs dirs;
    return dirs;
}

}  // namespace

std::string MakeTempDir(const std::string& tag) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern =
        std::string(base && *base ? base : "/tmp") + "/tovrel-e2e-" + tag + "-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated copy. An empty
    // result means no folder was made.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        return {};
    MadeDirs().paths.emplace_back(buf.data());
    return buf.data();
}

AppProcess::AppProcess(const std::vector<std::string>& args) {
    stderrDir_ = MakeTempDir("stderr");
    stderrPath_ = stderrDir_ + "/stderr.txt";
    int inPipe[2];
    int outPipe[2];
    // Close-on-exec matters: a child that kept a copy of inPipe[1] would hold its own input open
    // and never see it end. The dup2 copies below do not carry the flag.
    if (pipe2(inPipe, O_CLOEXEC) != 0)
        return;
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        close(inPipe[0]);
        close(inPipe[1]);
        return;
    }
    std::string app = AppPath();
    std::vector<std::string> argStore;
    argStore.push_back(app);
    argStore.insert(argStore.end(), args.begin(), args.end());

    pid_ = fork();
    if (pid_ == 0) {
        int err = open(stderrPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(inPipe[0], STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        if (err >= 0)
            dup2(err, STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& a : argStore)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(app.c_str(), argv.data());
        // _exit skips static destructors; exit would run the child's copy of TempDirs and delete
        // the parent's folders. A failed exec shows up as exit code 127.
        _exit(127);
    }
    // While the parent still held outPipe[1], read would never report the end of output.
    close(inPipe[0]);
    close(outPipe[1]);
    in_ = inPipe[1];
    out_ = outPipe[0];
    if (pid_ < 0) {
        CloseInput();
        close(out_);
        out_ = -1;
    }
    // A dead child must not kill the test with SIGPIPE when it is written to.
    signal(SIGPIPE, SIG_IGN);
}

AppProcess::~AppProcess() {
    CloseInput();
    if (pid_ > 0 && !exitCode_) {
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (out_ >= 0)
        close(out_);
    if (!stderrDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(stderrDir_, ignored);
    }
}

bool AppProcess::Send(const std::string& line) {
    if (in_ < 0)
        return false;
    std::string data = line + "\n";
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = write(in_, data.data() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> AppProcess::ReadLine(double timeoutSeconds) {
    auto deadline = After(timeoutSeconds);
    while (true) {
        // Buffered lines go first, even after the end of output. If one read brings two lines and
        // a tail, the next call returns the second line without polling, and the tail stays for
        // Leftover.
        if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (eof_ || out_ < 0)
            return std::nullopt;
        pollfd p{out_, POLLIN, 0};
        int ready = poll(&p, 1, MillisLeft(deadline));
        if (ready <= 0)
            return std::nullopt;  // timed out
        char chunk[4096];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0) {
            eof_ = true;
        } else {
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }
}

// An answer that arrives after the timeout stays queued and would be taken for the answer to the
// next command.
std::optional<std::string> AppProcess::Ask(const std::string& line, double timeoutSeconds) {
    if (!Send(line))
        return std::nullopt;
    return ReadLine(timeoutSeconds);
}

void AppProcess::CloseInput() {
    if (in_ >= 0)
        close(in_);
    in_ = -1;
}

std::optional<int> AppProcess::Wait(double timeoutSeconds) {
    if (exitCode_)
        return exitCode_;
    if (pid_ <= 0)
        return std::nullopt;
    auto deadline = After(timeoutSeconds);
    while (true) {
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A child can be reaped only once, so the result is kept for later calls. Death by
            // signal 11 is stored as -11.
            exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            return exitCode_;
        }
        if (r < 0 || MillisLeft(deadline) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    exitCode_ = std::nullopt;
    // The child is reaped and its pid may be reused, so the destructor must not signal it again.
    pid_ = -1;
    return std::nullopt;
}

std::string AppProcess::Stderr() const {
    std::ifstream in(stderrPath_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

RunResult RunToEnd(const std::vector<std::string>& args, double timeoutSeconds) {
    AppProcess app(args);
    app.CloseInput();
    RunResult result;
    // One deadline covers reading and waiting: with 60 s given and 45 s spent on output, Wait gets
    // 15 s.
    auto deadline = After(timeoutSeconds);
    while (auto line = app.ReadLine(MillisLeft(deadline) / 1000.0))
        result.out += *line + "\n";
    result.out += app.Leftover();
    result.exitCode = app.Wait(MillisLeft(deadline) / 1000.0);
    result.err = app.Stderr();
    return result;
}

}  // namespace e2e
