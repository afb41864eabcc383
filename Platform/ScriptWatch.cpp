/*
 * Tracks each thread's innermost watch in a thread-local pointer, so lookups need no lock.
 */
#include "Platform/ScriptWatch.h"

namespace {

thread_local const ScriptWatch* t_watch = nullptr;

}  // namespace

CScriptWatchScope::CScriptWatchScope(const ScriptWatch& watch) : m_watch(watch), m_previous(t_watch)
{
    // Points at the scope's own copy, so the caller's `watch` may die first.
    t_watch = &m_watch;
}

CScriptWatchScope::~CScriptWatchScope()
{
    // Scopes must end in reverse order, or this pointer dangles.
    t_watch = m_previous;
}

const ScriptWatch* CurrentScriptWatch()
{
    return t_watch;
}

bool IsScriptStopRequested()
{
    const ScriptWatch* watch = t_watch;
    return watch != nullptr && watch->stopRequested != nullptr && watch->stopRequested(watch->user) != 0;
}
