// The program's exception: a message, an optional system error code (errno) and a kind.
//
// Thrown by value and caught by reference. Argument and invariant checks build their
// messages from the source location of the check (the VESK_ macros below).
#pragma once

#include <cstddef>
#include <exception>
#include <string>

#include "Shared/Base/UiServices.h"

// Kind of the one failure that callers tell apart: a text that was to be parsed as one
// XML element did not hold exactly one top-level node.
constexpr int kVeskExceptionKindNotOneElement = 1;

class CVeskException : public std::exception {
public:
    explicit CVeskException(std::string message, unsigned systemErrorCode = 0, int kind = 0);

    const char* what() const noexcept override { return m_message.c_str(); }
    const std::string& GetMessage() const { return m_message; }
    unsigned GetSystemErrorCode() const { return m_systemErrorCode; }
    int GetKind() const { return m_kind; }

    // The message, followed by the code and the system's sentence for it when a code is set.
    std::string GetFullText() const;

    // Copies the full text into the buffer, cut to fit and terminated; false (nothing
    // written) when the message is empty.
    bool GetErrorMessage(char* buffer, size_t bufferSize) const;

    // Shows the full text in a message box, or the string resource `messageId` when the
    // message is empty. Returns the message box's answer.
    int ReportError(unsigned type = MB_OK, unsigned messageId = 0) const;

private:
    std::string m_message;
    unsigned m_systemErrorCode;
    int m_kind;
};

[[noreturn]] void ThrowVeskException(const std::string& message, unsigned systemErrorCode = 0,
                                     int kind = 0);

// "%s(%i)" of the source file (as the compiler names it) and the line.
std::string FormatSourceLocation(const char* sourceFile, int line);
// location + " : Invalid arguments passed"
std::string InvalidArgumentsMessage(const char* sourceFile, int line);
// location + " : An internal error has occurred." + the request to contact support.
std::string InternalErrorMessage(const char* sourceFile, int line);
// The support address that internal-error messages name.
const char* GetSupportEmailAddress();

[[noreturn]] void ThrowInvalidArguments(const char* sourceFile, int line,
                                        unsigned systemErrorCode = 0);
[[noreturn]] void ThrowInternalError(const char* sourceFile, int line, int kind = 0);

#define VESK_THROW_INVALID_ARGS() ThrowInvalidArguments(__FILE__, __LINE__)
#define VESK_THROW_INTERNAL_ERROR() ThrowInternalError(__FILE__, __LINE__)
#define VESK_CHECK_ARGS(condition)                                                              \
    do {                                                                                        \
        if (!(condition))                                                                       \
            ThrowInvalidArguments(__FILE__, __LINE__);                                          \
    } while (false)
#define VESK_CHECK_INTERNAL(condition)                                                          \
    do {                                                                                        \
        if (!(condition))                                                                       \
            ThrowInternalError(__FILE__, __LINE__);                                             \
    } while (false)

// The message of any exception, as its own error-message call gives it into a buffer of
// 1024 characters; the empty text for null or for an exception without a message.
std::string GetExceptionText(const std::exception* e);
// `format` (printf-style, one %s) applied to that message; empty for a null exception.
std::string FormatExceptionMessage(const char* format, const std::exception* e);
