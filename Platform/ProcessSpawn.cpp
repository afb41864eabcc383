/*
 * Spawns a program with a fresh signal state and leaves a detached thread to wait for it. Success
 * means only that the program started, since its exit status is discarded.
 */
#include "Platform/ProcessSpawn.h"

#include <cerrno>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

bool StartDetachedProcess(const std::vector<std::string>& arguments, int* error)
{
    if (arguments.empty() || arguments[0].empty()) {
        *error = EINVAL;
        return false;
    }
    // argv needs writable char pointers, so they point into this copy, which must stay unchanged
    // until posix_spawn returns.
    std::vector<std::string> words = arguments;
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child starts with no signal blocked and default handlers, whatever this thread has.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns the error number instead of setting errno, and takes argv[0] as a path
    // without searching PATH.
    const int result = posix_spawn(&pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) {
        *error = result;
        return false;
    }
    std::thread([pid] {
        int status = 0;
        // A signal may interrupt the wait; giving up then would leave the zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}
