/*
 * Keeps the latest error text of each thread, so that a function can report failure by its result
 * and leave the reason for its caller to fetch. The setters format or clean a text and hand it to
 * one store, whose mutex guards the map keyed by thread id. A text set on one thread is not
 * visible on another.
 */
#include "Shared/Base/ErrorTextStore.h"

#include <cstdarg>

#include "Platform/SystemError.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Base/VeskException.h"

ErrorTextStore& ErrorTextStore::Instance()
{
    static ErrorTextStore store;
    return store;
}

std::string ErrorTextStore::Get()
{
    std::lock_guard guard(m_lock);
    return m_texts[std::this_thread::get_id()];
}

void ErrorTextStore::Set(const std::string& text)
{
    std::lock_guard guard(m_lock);
    m_texts[std::this_thread::get_id()] = text;
}

bool ErrorTextStore::HasText()
{
    std::lock_guard guard(m_lock);
    return !m_texts[std::this_thread::get_id()].empty();
}

// A null or empty format clears the text. Formatting finishes before the store is changed, and
// outside its lock.
void SetErrorText(const char* format, ...)
{
    if (format == nullptr || format[0] == '\0') {
        ErrorTextStore::Instance().Set(std::string());
        return;
    }
    va_list args;
    va_start(args, format);
    std::string text = FormatStringV(format, args);
    va_end(args);
    ErrorTextStore::Instance().Set(text);
}

void ClearErrorText()
{
    SetErrorText(nullptr);
}

std::string GetErrorText()
{
    return ErrorTextStore::Instance().Get();
}

bool HasErrorText()
{
    return ErrorTextStore::Instance().HasText();
}

// An exception without a text leaves the earlier error text in place instead of clearing it.
void SetErrorTextFromException(const std::exception* e)
{
    const std::string message = GetExceptionText(e);
    if (message.empty())
        return;
    std::string text = message;
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    ErrorTextStore::Instance().Set(text);
}

void SetErrorTextFromLastError(unsigned code)
{
    ErrorTextStore::Instance().Set(GetLastErrorText(code));
}

// Code 0 means no error and gives an empty text. Code 2 gives its description followed by "
// (0x2)", or just "0x2" when the system has none.
std::string GetLastErrorText(unsigned code)
{
    if (code == 0)
        return {};
    const std::string description = SystemErrorDescription(code);
    if (description.empty())
        return FormatString("0x%x", code);
    return ReplaceAll(FormatString("%s (0x%x)", description.c_str(), code), "\n", " ");
}

// The stored text is passed as an argument, so a percent sign in it is shown as it stands; the
// format needs one %s to receive it.
void ShowErrorText(const std::string& format)
{
    const std::string text = GetErrorText();
    ShowMessageBox(FormatString(format.c_str(), text.c_str()), MB_OK, 0);
}
