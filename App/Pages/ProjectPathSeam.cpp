/*
 * Holds the path callback in a function-local static, built on first use, and asks it anew each
 * time.
 */
#include "App/Pages/ProjectPathSeam.h"

namespace {

ProjectPathProvider& Provider()
{
    static ProjectPathProvider provider;
    return provider;
}

}  // namespace

void SetProjectPathProvider(ProjectPathProvider provider) { Provider() = std::move(provider); }

std::string GetProjectPath() { return Provider() ? Provider()() : std::string(); }
