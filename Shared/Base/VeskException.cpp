/*
 * Builds, throws and displays the program's exception. The check helpers turn a source location
 * into a message and end in ThrowVeskException, the one place that throws. On the catching side
 * GetFullText joins message and system code; GetErrorMessage and ReportError pass that text on,
 * and GetExceptionText gives any std::exception the same treatment through a fixed buffer.
 */
#include "Shared/Base/VeskException.h"

#include <cstring>

#include "Platform/SystemError.h"
#include "Shared/Base/StringFormat.h"

#ifndef KESTRUNE_SUPPORT_EMAIL
// Defined only when the build has not set an address of its own.
#define KESTRUNE_SUPPORT_EMAIL "support@dolvane.example"
#endif

namespace {

constexpr size_t kExceptionTextBuffer = 1024;

// Copies `text` into the buffer, cut to one character less than its size and terminated.
void CopyTruncated(const std::string& text, char* buffer, size_t bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return;
    // The zero size was turned away above, so the subtraction cannot wrap. A buffer of 4 receives
    // "hel" from "hello".
    const size_t count = std::min(text.size(), bufferSize - 1);
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

// The message any exception gives through its error-message call, or false without one.
bool ExceptionMessage(const std::exception& e, char* buffer, size_t bufferSize)
{
    // what() gives the bare message, so the program's own exceptions take this path to keep the
    // system code and its description.
    if (const auto* vesk = dynamic_cast<const CVeskException*>(&e))
        return vesk->GetErrorMessage(buffer, bufferSize);
    const char* text = e.what();
    if (text == nullptr || text[0] == '\0')
        return false;
    CopyTruncated(text, buffer, bufferSize);
    return true;
}

}  // namespace

CVeskException::CVeskException(std::string message, unsigned systemErrorCode, int kind)
    : m_message(std::move(message)), m_systemErrorCode(systemErrorCode), m_kind(kind)
{
}

std::string CVeskException::GetFullText() const
{
    // Code 0 means that no system error was recorded. Otherwise the code is shown in hexadecimal,
    // 13 as "(0xd)", and line breaks become spaces so that the text stays on one line.
    if (m_systemErrorCode == 0)
        return m_message;
    std::string text = FormatString("%s (0x%x) %s", m_message.c_str(), m_systemErrorCode,
                                    SystemErrorDescription(m_systemErrorCode).c_str());
    return ReplaceAll(std::move(text), "\n", " ");
}

bool CVeskException::GetErrorMessage(char* buffer, size_t bufferSize) const
{
    // The message alone decides: an exception with a system code but no message returns false and
    // leaves the buffer untouched.
    if (m_message.empty())
        return false;
    CopyTruncated(GetFullText(), buffer, bufferSize);
    return true;
}

int CVeskException::ReportError(unsigned type, unsigned messageId) const
{
    // Without a message the resource id serves as both the text and the help id, and the system
    // code is not shown. With a message the help id is 0.
    if (m_message.empty())
        return ShowMessageBox(LoadResourceString(messageId), type, messageId);
    return ShowMessageBox(GetFullText(), type, 0);
}

void ThrowVeskException(const std::string& message, unsigned systemErrorCode, int kind)
{
    throw CVeskException(message, systemErrorCode, kind);
}

std::string FormatSourceLocation(const char* sourceFile, int line)
{
    return FormatString("%s(%i)", sourceFile != nullptr ? sourceFile : "", line);
}

std::string InvalidArgumentsMessage(const char* sourceFile, int line)
{
    return FormatSourceLocation(sourceFile, line) + " : Invalid arguments passed";
}

const char* GetSupportEmailAddress()
{
    return KESTRUNE_SUPPORT_EMAIL;
}

std::string InternalErrorMessage(const char* sourceFile, int line)
{
    return FormatSourceLocation(sourceFile, line) +
           " : An internal error has occurred. Please contact us at " + GetSupportEmailAddress();
}

void ThrowInvalidArguments(const char* sourceFile, int line, unsigned systemErrorCode)
{
    ThrowVeskException(InvalidArgumentsMessage(sourceFile, line), systemErrorCode, 0);
}

void ThrowInternalError(const char* sourceFile, int line, int kind)
{
    ThrowVeskException(InternalErrorMessage(sourceFile, line), 0, kind);
}

std::string GetExceptionText(const std::exception* e)
{
    if (e == nullptr)
        return {};
    char buffer[kExceptionTextBuffer];
    // On false the buffer was never written, so it must not be read. On success the text holds at
    // most 1023 characters.
    if (!ExceptionMessage(*e, buffer, sizeof buffer))
        return {};
    return buffer;
}

std::string FormatExceptionMessage(const char* format, const std::exception* e)
{
    // A null exception drops the whole format, whereas one without a message still gives the
    // format, with nothing in place of its %s.
    if (e == nullptr)
        return {};
    const std::string message = GetExceptionText(e);
    return FormatString(format, message.c_str());
}
