/*
 * Builds the fixed message texts and passes each message, behind the prefix, to the host's
 * callback together with its context.
 */
#include "PlugIns/Mornick/PlugInReporter.h"

#ifndef KESTRUNE_SUPPORT_EMAIL
#define KESTRUNE_SUPPORT_EMAIL "support@dolvane.example"
#endif

namespace {

// The host turns "{ELEMENT_ID%d}" into a link to the element.
constexpr const char* kMessagePrefix = "In Bitmap Text plugin {ELEMENT_ID%d}: ";

}  // namespace

void CPlugInReporter::AttributeWarning(const std::string& name) const
{
    Warning("'" + name + "' attribute incorrect (default value will be used).");
}

void CPlugInReporter::InternalError() const
{
    Error(std::string("Bitmap Text internal error has occured. Please contact us at ") +
          KESTRUNE_SUPPORT_EMAIL);
}

void CPlugInReporter::Report(int kind, const std::string& text) const
{
    if (m_callback == nullptr)
        return;
    const std::string message = kMessagePrefix + text;
    // The text belongs to a local string, so the pointer is valid only until the callback returns.
    m_callback(kind, message.c_str(), m_context);
}
