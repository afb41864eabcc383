// Publishing a list of files to an FTP server in one session (see FtpUploadClient.h for how
// the files reach their targets).
#pragma once

#include <string>
#include <vector>

#include "Publishing/Upload/PendingTempFiles.h"
#include "Publishing/Upload/UploadFileEntry.h"

// Uploads every file to its target; true when all arrived. An empty list reports "No files to
// upload." and succeeds without connecting, unless `pending` names files to delete, which a
// session then removes. Any callback may be null. The user, password,
// proxy user and proxy password receive what a log-in callback enters; `pending` holds the
// temporary files of earlier uploads to delete, and on return those still on the server.
// proxyType: 0 no proxy, 1 "User", 2 "Login", 3 "Open", 4 "Site"; the time-out is in seconds.
// The progress callback, when given, follows the files and bytes sent.
[[nodiscard]] bool UploadFiles(const std::vector<UploadFileEntry>& files, const std::string& host, int port,
                               std::string& user, std::string& password, int proxyType,
                               const std::string& proxyHost, int proxyPort, std::string& proxyUser,
                               std::string& proxyPassword, int retryCount, int timeout, void* messageContext,
                               UploadMessageCallback messageCallback, void* cancelContext,
                               UploadCancelCallback cancelCallback, void* proxyLoginContext,
                               UploadLoginCallback proxyLoginCallback, void* ftpLoginContext,
                               UploadLoginCallback ftpLoginCallback, PendingTempFiles& pending,
                               UploadProgressCallback progressCallback = nullptr,
                               void* progressContext = nullptr);
