/*
 * Keeps which script was ended and by what interrupt, and hands the description to the base class.
 */
#include "Shared/Base/ScriptInterruptError.h"

#include <utility>

CScriptInterruptError::CScriptInterruptError(ScriptInterrupt kind, std::string function, int block,
                                             std::string description)
    : CVeskException(std::move(description)), m_kind(kind), m_function(std::move(function)), m_block(block)
{
}
