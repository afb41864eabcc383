/*
 * Passes a build message to the context's callback unless the context is quiet, but counts errors
 * either way.
 */
#include "Publishing/GenerationContext.h"

void ReportGenerationMessage(GenerationContext* context, int severity, const std::string& text)
{
    if (context == nullptr)
        return;
    if (context->messageCallback != nullptr && !context->quiet)
        context->messageCallback(severity, text, context->callbackUser);
    if (severity == kGenerationError)
        ++context->errorCount;
}
