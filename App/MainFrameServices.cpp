/*
 * Keeps the two sets of callbacks in function-local statics, made on first use, so a getter called
 * before its setter returns a set whose functions are all empty.
 */
#include "App/MainFrameServices.h"

#include <utility>

namespace {

// Set and read on the user-interface thread only.
MainFrameServices& FrameServices()
{
    static MainFrameServices services;
    return services;
}

ApplicationServices& AppServices()
{
    static ApplicationServices services;
    return services;
}

} // namespace

// Replaces the whole set, so passing a default-made one removes every service.
void SetMainFrameServices(MainFrameServices services) { FrameServices() = std::move(services); }
const MainFrameServices& GetMainFrameServices() { return FrameServices(); }

void SetApplicationServices(ApplicationServices services) { AppServices() = std::move(services); }
const ApplicationServices& GetApplicationServices() { return AppServices(); }
