/*
 * Passes message boxes, resource strings and shell opening to installed hooks, and falls back when
 * none is set: the text goes to standard error with IDOK as the answer, the string is empty, or
 * the result is 0. The hooks share one static struct and one mutex, reached through Current and
 * Install.
 */
#include "Shared/Base/UiServices.h"

#include <iostream>
#include <mutex>

namespace {

struct Hooks {
    std::mutex lock;
    MessageBoxHook messageBox;
    ResourceStringHook resourceString;
    ShellOpenHook shellOpen;
};

Hooks& TheHooks()
{
    static Hooks hooks;
    return hooks;
}

// Returns a copy, so the hook runs after the lock is released and may itself install or call hooks
// without a deadlock.
template <typename Hook>
Hook Current(Hook Hooks::*member)
{
    Hooks& hooks = TheHooks();
    std::lock_guard guard(hooks.lock);
    return hooks.*member;
}

template <typename Hook>
void Install(Hook Hooks::*member, Hook hook)
{
    Hooks& hooks = TheHooks();
    std::lock_guard guard(hooks.lock);
    hooks.*member = std::move(hook);
}

}  // namespace

int ShowMessageBox(const std::string& text, unsigned type, unsigned helpId)
{
    if (MessageBoxHook hook = Current(&Hooks::messageBox))
        return hook(text, type, helpId);
    std::cerr << text << std::endl;
    return IDOK;
}

std::string LoadResourceString(unsigned id)
{
    if (ResourceStringHook hook = Current(&Hooks::resourceString))
        return hook(id);
    return {};
}

int CallShellOpenHook(void* parent, const std::string& target, int showCommand)
{
    if (ShellOpenHook hook = Current(&Hooks::shellOpen))
        return hook(parent, target, showCommand);
    return 0;
}

void SetMessageBoxHook(MessageBoxHook hook)
{
    Install(&Hooks::messageBox, std::move(hook));
}

void SetResourceStringHook(ResourceStringHook hook)
{
    Install(&Hooks::resourceString, std::move(hook));
}

void SetShellOpenHook(ShellOpenHook hook)
{
    Install(&Hooks::shellOpen, std::move(hook));
}
