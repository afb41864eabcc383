// A script, with the transform or skin step that ran it, ended before it returned because the
// watch of its thread asked for it: the build was stopped, or one call into the script ran past
// its time limit. It says which script so that the build can name it. It is no failure of the
// DOM, so the transforms pass it on as it is.
#pragma once

#include <string>

#include "Platform/ScriptWatch.h"
#include "Shared/Base/VeskException.h"

class CScriptInterruptError : public CVeskException {
public:
    CScriptInterruptError(ScriptInterrupt kind, std::string function, int block,
                          std::string description);

    ScriptInterrupt GetInterrupt() const { return m_kind; }
    // The script function that was called; empty when a block's own code or a whole skin
    // script was running.
    const std::string& GetFunction() const { return m_function; }
    // The stylesheet's msxsl:script block (0 for the first) of that function or code; -1 when
    // none (a skin script).
    int GetBlock() const { return m_block; }

private:
    ScriptInterrupt m_kind;
    std::string m_function;
    int m_block;
};
