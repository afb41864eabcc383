// Keeps the messages that a generation reports, for the tests of the plug-in host and the
// style sheet page.
#pragma once

#include <string>
#include <vector>

struct ReportedMessage {
    int kind = 0;
    std::string text;
};

// A GenerationMessageCallback; the user value is a std::vector<ReportedMessage>.
inline void KeepReportedMessage(int severity, const std::string& text, void* user)
{
    static_cast<std::vector<ReportedMessage>*>(user)->push_back({severity, text});
}
