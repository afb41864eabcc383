/*
 * Passes generation messages to the build's callback and turns a stop request into an exception.
 * Both callbacks receive the same user pointer.
 */
#include "Publishing/Common/GenerationContext.h"

#include "Publishing/Common/BuildStopped.h"

void ReportGenerationMessage(GenerationContext* context, int severity, const std::string& text)
{
    if (context == nullptr)
        return;
    if (context->messageCallback != nullptr && !context->quiet)
        context->messageCallback(severity, text, context->callbackUser);
    // Counted outside the callback test, so a quiet generation still shows that it had errors.
    if (severity == kGenerationError)
        ++context->errorCount;
}

bool IsGenerationStopRequested(const GenerationContext* context)
{
    return context != nullptr && context->stopCallback != nullptr &&
           context->stopCallback(context->callbackUser) != 0;
}

void StopGenerationIfRequested(const GenerationContext* context)
{
    if (IsGenerationStopRequested(context))
        throw CBuildStopped(kGenerationStoppedMessage);
}
