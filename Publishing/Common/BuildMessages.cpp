/*
 * Carries layout element ids into the messages of a generation. Origin ids are spread over a
 * subtree, recorded expressions take down the ids their element has at that moment, and a failed
 * check turns such a record into one or two errors. The messages leave through the generation's
 * reporting function, which counts the errors.
 */
#include "Publishing/Common/BuildMessages.h"

#include <climits>
#include <cstdlib>

#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// The origin id as a number the way the old messages read it: leading blanks and a sign
// allowed, reading stops at the first other character, 0 when no digit comes first.
int ReadOriginId(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    // Where long is wider than int, larger values are held at the limits instead of wrapping:
    // "3000000000" becomes 2147483647.
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

void ReportBuildMessage(GenerationContext* context, int kind, const std::string& text)
{
    ReportGenerationMessage(context, kind, text);
}

void RecordExpression(const std::string& expression, const CXmlNode& element,
                      const std::string& attributeName, GenerationContext* context)
{
    // Checked first, so a null element fails even when the expression is empty or there is no
    // context.
    VESK_CHECK_ARGS(!element.IsNull());
    if (expression.empty() || context == nullptr)
        return;
    context->expressionChecks.push_back({expression, CVeskElement::GetXmlElementId(element),
                                         attributeName,
                                         XmlGetAttribute(element, kOriginIdAttribute)});
}

int SetOriginIdCallback(const CXmlNode& node, void* originId)
{
    if (node.GetNodeType() == kXmlNodeElement)
        node.SetAttribute(kOriginIdAttribute, *static_cast<const std::string*>(originId));
    return 0;
}

void PropagateOriginId(const CXmlNode& node)
{
    if (node.IsNull() || node.GetNodeType() != kXmlNodeElement)
        return;
    std::string originId;
    if (!node.GetAttribute(kOriginIdAttribute, originId))
        return;
    // Origin ids that descendants already carry are overwritten. The walk gets the address of a
    // local copy, which stays alive until it ends.
    XmlWalk(node, &originId, SetOriginIdCallback);
}

void ReportExpressionFailure(GenerationContext* context, const ExpressionRecord& record)
{
    // With element id 0 and origin "57" the error names 57 and stands alone; with 12 and "57" it
    // names 12, and the second error names 57.
    const int elementId =
        record.elementId != 0 ? record.elementId : ReadOriginId(record.originId);
    ReportBuildMessage(context, kGenerationError,
                       FormatString(kInvalidExpressionMessage, record.expression.c_str(),
                                    elementId, record.attributeName.c_str()));
    if (record.elementId != 0 && !record.originId.empty())
        ReportBuildMessage(context, kGenerationError,
                           FormatString(kOriginElementMessage, record.originId.c_str()));
}
