// Cold start: the game as a separate process, from its start to the answer for its first drawn
// frame (an automation screenshot, which draws the frame and writes it out), off-screen. What a
// player waits for before the first picture, apart from the display.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

#ifdef TOVREL_APP_PATH
// Starts the game with its standard input and output on pipes; false when it cannot start.
struct Child {
    pid_t pid = -1;
    std::FILE* in = nullptr;   // the game's commands
    std::FILE* out = nullptr;  // its answers

    bool Start(const std::string& dataDir) {
        int toChild[2];
        int fromChild[2];
        if (pipe(toChild) != 0)
            return false;
        if (pipe(fromChild) != 0) {
            close(toChild[0]);
            close(toChild[1]);
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, toChild[1]);
        posix_spawn_file_actions_addclose(&actions, fromChild[0]);
        std::string app = TOVREL_APP_PATH;
        std::string dataFlag = "--data-dir=" + dataDir;
        char* argv[] = {app.data(), const_cast<char*>("--headless"),
                        const_cast<char*>("--automation"), dataFlag.data(), nullptr};
        const int started = posix_spawn(&pid, app.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(toChild[0]);
        close(fromChild[1]);
        in = fdopen(toChild[1], "w");
        out = fdopen(fromChild[0], "r");
        return started == 0 && in && out;
    }
    std::string Ask(const std::string& command) {
        std::fputs((command + "\n").c_str(), in);
        std::fflush(in);
        char line[4096];
        return std::fgets(line, sizeof line, out) ? std::string(line) : std::string();
    }
    int Finish() {
        if (in)
            std::fclose(in);  // end of input ends a session
        if (out)
            std::fclose(out);
        int status = 0;
        if (pid > 0)
            waitpid(pid, &status, 0);
        return status;
    }
};

void BM_ColdStartToFirstDrawnFrame(benchmark::State& state) {
    char folder[] = "/tmp/tovrel-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string shot = std::string(folder) + "/first.png";
    for (auto _ : state) {
        Child child;
        const bool started = child.Start(std::string(folder) + "/data");
        const std::string answer = started ? child.Ask("screenshot " + shot) : std::string();
        state.PauseTiming();
        child.Finish();
        if (answer.find("\"ok\":true") == std::string::npos) {
            state.SkipWithError("the game did not answer with its first frame");
            break;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ColdStartToFirstDrawnFrame)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace
