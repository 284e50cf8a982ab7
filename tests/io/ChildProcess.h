#pragma once
// Runs a piece of a test in a forked child process: for what one process cannot show about
// itself (a lock held by another process, the permissions of another user).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

/// The child's exit code from `body` (0..255), or -1 when it could not run or died.
inline int RunInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        return -1;
    }
    if (pid == 0) {
        int code = 255;
        try {
            code = body();
        } catch (...) {
            code = 254;
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}
