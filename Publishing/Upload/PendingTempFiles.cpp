#include "Publishing/Upload/PendingTempFiles.h"

#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr const char* kCountSuffix = "count";

}  // namespace

bool LoadPendingTempFiles(const std::string& host, PendingTempFiles& files)
{
    if (host.empty()) {
        SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    const int count = GetConfigInt(kConfigFtpHostTempPath, host, kCountSuffix);
    for (int i = 0; i < count; ++i) {
        std::string path = GetConfigString(kConfigFtpHostTempPath, host, std::to_string(i));
        if (!path.empty())
            files.insert(std::move(path));
    }
    // The list stays stored: an upload that ends before it saves its own (a program that is
    // ended, a publish that stops early) must not lose it.
    return true;
}

void SavePendingTempFiles(const PendingTempFiles& files, const std::string& host)
{
    // Without a host the keys would land in the section "Ftp" itself.
    if (host.empty())
        return;
    int written = 0;
    for (const std::string& path : files) {
        if (path.empty())
            break;
        SetConfigString(path, kConfigFtpHostTempPath, host, std::to_string(written));
        ++written;
    }
    // Written last and only for the paths stored, so a load never reads an older list's key.
    SetConfigInt(written, kConfigFtpHostTempPath, host, kCountSuffix);
}
