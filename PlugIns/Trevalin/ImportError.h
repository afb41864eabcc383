// A failure of the parser, the converter or the XML library inside the import: the plug-in
// tells it on standard error and answers 0.
#pragma once

#include <string>

class CImportError {
public:
    CImportError(std::string description, std::string reason);

    // What could not be done.
    const std::string& Description() const { return m_description; }
    // Why, as the system words it (for example "Cannot allocate memory").
    const std::string& Reason() const { return m_reason; }

private:
    std::string m_description;
    std::string m_reason;
};

// The reason text of an allocation that the parser or the XML library could not make.
std::string OutOfMemoryReason();
