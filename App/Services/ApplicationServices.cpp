#include "App/Services/ApplicationServices.h"

#include <utility>

namespace {

// Set and read on the user-interface thread only.
ApplicationServices& AppServices()
{
    static ApplicationServices services;
    return services;
}

} // namespace

void SetApplicationServices(ApplicationServices services) { AppServices() = std::move(services); }
const ApplicationServices& GetApplicationServices() { return AppServices(); }
