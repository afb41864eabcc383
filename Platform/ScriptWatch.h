// What may end a script, and the transform that runs it, before it returns: the running
// build's stop request and the time limit of one script call. A build installs its watch on
// each thread that runs its transforms and scripts; the script engine's interrupt hook and the
// transform's script and extension functions ask the watch of their own thread.
//
// Threads: a watch belongs to the thread that installed it and is read there only. Its stop
// function is called on that thread while another thread may request the stop, so it must be
// safe to call then (an atomic flag).
#pragma once

#include <chrono>

// Why a script was ended before it returned.
enum class ScriptInterrupt { None, Stopped, TimedOut };

struct ScriptWatch {
    int (*stopRequested)(void* user) = nullptr;  // non-zero: end every script now
    void* user = nullptr;
    std::chrono::milliseconds timeLimit{0};  // of one call into a script; 0: no limit
};

// Installs a watch on the calling thread for the scope's lifetime; the watch installed before
// comes back after it.
class CScriptWatchScope {
public:
    explicit CScriptWatchScope(const ScriptWatch& watch);
    ~CScriptWatchScope();
    CScriptWatchScope(const CScriptWatchScope&) = delete;
    CScriptWatchScope& operator=(const CScriptWatchScope&) = delete;

private:
    ScriptWatch m_watch;
    const ScriptWatch* m_previous;
};

// The calling thread's watch; null when none is installed.
const ScriptWatch* CurrentScriptWatch();

// True when the calling thread's watch asks to stop.
bool IsScriptStopRequested();
