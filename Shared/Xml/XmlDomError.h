// The failure of a DOM operation itself: a name the parser refuses, a node put where it cannot
// stand, an XPath expression or a stylesheet that does not compile.
//
// It is a CVeskException whose message is the parser's description of the failure and whose
// system error code is a failure code of the DOM (one of the constants below, never an errno
// value). Functions that "convert" DOM errors rethrow it as a plain CVeskException.
#pragma once

#include <string>

#include "Shared/Base/VeskException.h"

// The operation failed (an expression or stylesheet that does not compile or run).
inline constexpr unsigned kXmlErrorFail = 0x80004005;
// The operation was called on, or given, a null reference.
inline constexpr unsigned kXmlErrorPointer = 0x80004003;
// An argument the DOM refuses: an invalid name, a node that cannot stand in that place.
inline constexpr unsigned kXmlErrorInvalidArg = 0x80070057;

class CXmlDomError : public CVeskException {
public:
    explicit CXmlDomError(std::string description, unsigned code = kXmlErrorFail);

    const std::string& GetDescription() const { return GetMessage(); }
    unsigned GetCode() const { return GetSystemErrorCode(); }
};

[[noreturn]] void ThrowXmlDomError(const std::string& description,
                                   unsigned code = kXmlErrorFail);
