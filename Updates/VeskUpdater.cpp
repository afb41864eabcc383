/*
 * Feeds the update engine with the program's own settings and passes its results to the main
 * frame. A check first loads the public key, then hands the engine the edition, build number,
 * server address, paths and applier texts. The notifications come back on the worker thread, and
 * each is turned into a record posted to the queue, so the worker does not touch the main frame's
 * windows itself. An exception while posting is swallowed, so a lost record does not fail the
 * check or update.
 */
#include "Updates/VeskUpdater.h"

#include <fstream>
#include <memory>
#include <sodium.h>

#include "App/Records/MainFrameMessageQueue.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr const char* kSuccessMessage =
    "Kestrune has been successfully updated. The application is now ready to be started.";

// The key of the setting as raw bytes; empty when the setting is not base64 of a whole key,
// which leaves every update unverifiable.
std::string ReadPublicKey()
{
    const std::string encoded = GetConfigString(kConfigUpdatePublicKey);
    std::string key(crypto_sign_PUBLICKEYBYTES, '\0');
    std::size_t length = 0;
    // The text must decode to exactly the buffer's size: a shorter one decodes without error but
    // leaves zero bytes at the end of the key, which the length test catches.
    if (sodium_init() < 0 ||
        sodium_base642bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), encoded.data(),
                          encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != key.size())
        return {};
    return key;
}

}  // namespace

CVeskUpdater::CVeskUpdater(CMainFrameMessageQueue& queue)
    : CUpdater(kInstanceId, kUpdateLockName), m_queue(queue)
{
}

CVeskUpdater::~CVeskUpdater()
{
    // The base destructor would wait too, but by then the overrides are gone and a late
    // notification could reach a pure virtual method.
    CancelAndWait();
}

bool CVeskUpdater::StartUpdateCheck(const std::string& programFolder, const std::string& toolsFolder,
                                    const std::string& tempFolder)
{
    // A check or an update already runs: nothing of it changes.
    if (GetState() != kIdle) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    // Read anew for each check and set only after the idle test, so a call refused there leaves
    // the key as it was.
    SetUpdatePublicKey(ReadPublicKey());
    const std::string failureMessage =
        "Failed to update Dolvane Kestrune. Please go to " + GetMakerWebSite() +
        " to download the latest version.";
    return StartCheck(GetEdition(), GetBuildNumber(toolsFolder), GetUpdateUrl(), tempFolder,
                      programFolder, JoinPath(toolsFolder, "expand"), JoinPath(toolsFolder, "Tamrell"),
                      kSuccessMessage, failureMessage);
}

int CVeskUpdater::GetBuildNumber(const std::string& folder)
{
    std::ifstream in(JoinPath(folder, "build.number"));
    int number = 0;
    if (!(in >> number))
        return 1;
    return number;
}

std::string CVeskUpdater::GetEdition()
{
    return GetConfigString(kConfigUpdateEdition);
}

std::string CVeskUpdater::GetEditionName()
{
    return GetConfigString(kConfigUpdateEditionName);
}

std::string CVeskUpdater::GetUpdateUrl()
{
    return GetConfigString(kConfigUpdateScriptUrl);
}

std::string CVeskUpdater::GetMakerWebSite()
{
    return GetConfigString(kConfigUpdateWebSite);
}

void CVeskUpdater::OnUpdateAvailable()
{
    PostKind(kMfmUpdateAvailable);
}

void CVeskUpdater::OnReadyToUpdate()
{
    PostKind(kMfmUpdateReady);
}

void CVeskUpdater::OnUpdateFailed()
{
    PostKind(kMfmUpdateFailed);
}

void CVeskUpdater::OnNoUpdate()
{
    PostText("You have the most recent version of this application.");
}

void CVeskUpdater::OnCheckFailed()
{
    PostText("Error while checking for updates.");
}

void CVeskUpdater::OnProgress(int transferred, int total)
{
    try {
        // The total goes to the record first, the reverse of the order in which the engine passes
        // the two numbers.
        m_queue.PostMainFrameMessage(std::make_unique<MFM_UPDATE_PROGRESS>(total, transferred));
    } catch (...) {
        // A record that cannot be posted is dropped; the worker goes on.
    }
}

void CVeskUpdater::PostKind(int kind)
{
    try {
        m_queue.PostMainFrameMessage(std::make_unique<MAIN_FRAME_MESSAGE>(kind));
    } catch (...) {
    }
}

void CVeskUpdater::PostText(const char* text)
{
    try {
        m_queue.PostMainFrameMessage(std::make_unique<MFM_UPDATE_MESSAGE>(text));
    } catch (...) {
    }
}
