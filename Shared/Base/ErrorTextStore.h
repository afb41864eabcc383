// The per-thread error text: a user-level reason for a failure that an operation reports
// by its result. Each thread sees only its own text; builds run on a worker thread.
#pragma once

#include <exception>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// Holds the texts of all threads of the process. Entries are never removed.
class ErrorTextStore {
public:
    static ErrorTextStore& Instance();

    std::string Get();
    void Set(const std::string& text);
    bool HasText();

private:
    ErrorTextStore() = default;

    std::mutex m_lock;
    std::map<std::thread::id, std::string> m_texts;
};

// An empty or null format clears the text; otherwise the text becomes the formatted text.
void SetErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ClearErrorText();
std::string GetErrorText();
bool HasErrorText();
// The exception's message with every CR and LF replaced by a blank (never used as a format);
// the text stays as it was when the exception is null or gives no message.
void SetErrorTextFromException(const std::exception* e);
// The text becomes GetLastErrorText(code), unchanged.
void SetErrorTextFromLastError(unsigned code);
// "" for 0; "<system sentence> (0x<code>)" when the system knows the code; else "0x<code>".
std::string GetLastErrorText(unsigned code);
// Shows `format` applied to the current text in a message box.
void ShowErrorText(const std::string& format);
