// Sends the plug-in's messages to the host's callback, each behind the plug-in's prefix.
#pragma once

#include <string>

#include "PlugIns/ElementPlugIn.h"

class CPlugInReporter {
public:
    // A null callback makes every report a no-op.
    CPlugInReporter(PlugInMessageCallback callback, void* context)
        : m_callback(callback), m_context(context)
    {
    }

    void Error(const std::string& text) const { Report(PLUGIN_MESSAGE_ERROR, text); }
    void Warning(const std::string& text) const { Report(PLUGIN_MESSAGE_WARNING, text); }
    // "'<name>' attribute incorrect (default value will be used).", a warning.
    void AttributeWarning(const std::string& name) const;
    // The internal-error message with the support address, an error.
    void InternalError() const;

private:
    void Report(int kind, const std::string& text) const;

    PlugInMessageCallback m_callback;
    void* m_context;
};
