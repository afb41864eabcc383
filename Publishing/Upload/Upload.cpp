/*
 * Carries out one upload for a caller that passes everything in a single call. An empty file list
 * is reported first and ends the call unless old temporary files wait for deletion. Otherwise a
 * client is built for this call alone, given the callbacks that are not null, checked for
 * readiness and only then run. The log-in texts and the pending list are the caller's own objects,
 * changed in place.
 */
#include "Publishing/Upload/Upload.h"

#include <cstdlib>
#include <ctime>

#include "Publishing/Upload/FtpUploadClient.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/VeskException.h"

bool UploadFiles(const std::vector<UploadFileEntry>& files, const std::string& host, int port, std::string& user,
                 std::string& password, int proxyType, const std::string& proxyHost, int proxyPort,
                 std::string& proxyUser, std::string& proxyPassword, int retryCount, int timeout,
                 void* messageContext, UploadMessageCallback messageCallback, void* cancelContext,
                 UploadCancelCallback cancelCallback, void* proxyLoginContext, UploadLoginCallback proxyLoginCallback,
                 void* ftpLoginContext, UploadLoginCallback ftpLoginCallback, PendingTempFiles& pending,
                 UploadProgressCallback progressCallback, void* progressContext)
{
    if (files.empty()) {
        // Sent even when a session follows: with no files but two pending paths, this message
        // comes first and the code goes on to the client.
        if (messageCallback != nullptr)
            messageCallback(kUploadMessageInfo, "No files to upload.", messageContext);
        // Temporary files that earlier uploads left are still removed: otherwise they stay on
        // the server as long as nothing changes.
        if (pending.empty())
            return true;
    }
    // The temporary names draw their number from the generator once per process.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    CFtpUploadClient client(host, port, user, password, proxyType, proxyHost, proxyPort, proxyUser, proxyPassword,
                            retryCount, timeout);
    if (messageCallback != nullptr)
        client.SetMessageCallback(messageCallback, messageContext);
    if (cancelCallback != nullptr)
        client.SetCancelCallback(cancelCallback, cancelContext);
    if (proxyLoginCallback != nullptr)
        client.SetProxyLoginCallback(proxyLoginCallback, proxyLoginContext);
    if (ftpLoginCallback != nullptr)
        client.SetFtpLoginCallback(ftpLoginCallback, ftpLoginContext);
    if (progressCallback != nullptr)
        client.SetProgressCallback(progressCallback, progressContext);
    // Tested before Run, so with a client that is not ready the pending list stays as the caller
    // passed it.
    if (!client.IsReady()) {
        SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str());
        return false;
    }
    return client.Run(files, pending);
}
