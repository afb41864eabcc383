// Test support for uploads: one call of UploadFiles with its arguments held together, and the
// callbacks recording what the upload reported and asked.
#pragma once

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "Publishing/Upload/Upload.h"

// One answer of a log-in callback: the values it gives, or a decline.
struct LoginAnswer {
    bool give = false;
    std::string user;
    std::string password;
};

class FtpUploadRun {
public:
    std::vector<UploadFileEntry> files;
    std::string host = "127.0.0.1";
    int port = 21;
    std::string user;
    std::string password;
    int proxyType = 0;
    std::string proxyHost;
    int proxyPort = 0;
    std::string proxyUser;
    std::string proxyPassword;
    int retryCount = 0;
    int timeout = 15;
    PendingTempFiles pending;

    // Each message as "E: ", "I: " or "W: " followed by its text.
    std::vector<std::string> messages;
    // Called with each message's text after it was recorded.
    std::function<void(const std::string&)> onMessage;
    // Installed when set; the upload stops once it returns true.
    std::function<bool()> cancel;
    // Installed when set; answered in order, and declined once the answers are used up.
    bool withFtpLogin = false;
    bool withProxyLogin = false;
    std::deque<LoginAnswer> ftpAnswers;
    std::deque<LoginAnswer> proxyAnswers;
    // Given to every proxy log-in request, whatever the answers above.
    bool proxyAlwaysGives = false;
    int ftpLoginCalls = 0;
    int proxyLoginCalls = 0;

    bool Run()
    {
        return UploadFiles(files, host, port, user, password, proxyType, proxyHost, proxyPort, proxyUser,
                           proxyPassword, retryCount, timeout, this, &Message, this, cancel ? &Cancel : nullptr,
                           this, withProxyLogin || proxyAlwaysGives ? &ProxyLogin : nullptr, this,
                           withFtpLogin ? &FtpLogin : nullptr, pending);
    }

    int Count(const std::string& line) const
    {
        return static_cast<int>(std::count(messages.begin(), messages.end(), line));
    }
    bool Has(const std::string& line) const { return Count(line) > 0; }
    // The messages that begin with the prefix.
    std::vector<std::string> StartingWith(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& line : messages)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }
    std::string AllMessages() const
    {
        std::string text;
        for (const std::string& line : messages)
            text += line + "\n";
        return text;
    }

private:
    static void Message(int kind, const std::string& text, void* context)
    {
        auto* run = static_cast<FtpUploadRun*>(context);
        const char* prefix = kind == kUploadMessageError ? "E: " : kind == kUploadMessageInfo ? "I: " : "W: ";
        run->messages.push_back(prefix + text);
        if (run->onMessage)
            run->onMessage(text);
    }
    static int Cancel(void* context)
    {
        return static_cast<FtpUploadRun*>(context)->cancel() ? 1 : 0;
    }
    static int Answer(std::deque<LoginAnswer>& answers, std::string* user, std::string* password)
    {
        if (answers.empty())
            return 0;
        const LoginAnswer answer = answers.front();
        answers.pop_front();
        if (!answer.give)
            return 0;
        *user = answer.user;
        *password = answer.password;
        return 1;
    }
    static int FtpLogin(std::string* user, std::string* password, void* context)
    {
        auto* run = static_cast<FtpUploadRun*>(context);
        ++run->ftpLoginCalls;
        return Answer(run->ftpAnswers, user, password);
    }
    static int ProxyLogin(std::string* user, std::string* password, void* context)
    {
        auto* run = static_cast<FtpUploadRun*>(context);
        ++run->proxyLoginCalls;
        if (run->proxyAlwaysGives)
            return 1;
        return Answer(run->proxyAnswers, user, password);
    }
};
