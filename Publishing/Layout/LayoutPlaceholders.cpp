// The placeholder pre-pass and the handler of kx:placeholder and kx:conditional.
#include "Publishing/Layout/LayoutPlaceholders.h"

#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Layout/LayoutCompiler.h"
#include "Publishing/Layout/LayoutExpressions.h"
#include "Shared/Xml/Xml.h"

namespace {

// Every include statement of the id gets copies of the value holder's content in its place.
void ReplaceStatements(const CXmlNode& valueHolder, const XmlNodeVector& statements)
{
    // The originals stay under the value holder, which the caller removes afterwards; each
    // statement gets its own clones because a node can stand in only one place.
    XmlNodeVector content;
    XmlGetChildNodes(valueHolder, content);
    for (const CXmlNode& statement : statements) {
        // A statement inside content that an earlier parameter removed is gone already.
        if (!statement.GetParentNode()) {
            continue;
        }
        XmlNodeVector copies;
        XmlCloneNodes(content, copies);
        XmlReplaceNodeWithNodes(statement, copies);
    }
}

}  // namespace

// Changes one placeholder in place and leaves every other node alone. Both groupings are taken
// before the tree is altered, so nodes listed there may have lost their parent by the time the
// loop reaches them.
void ApplyPlaceholderParams(const CXmlNode& node, void* walkContext)
{
    auto* walk = static_cast<const CompileWalkContext*>(walkContext);
    if (!node || !walk || node.GetNodeType() != kXmlNodeElement ||
        node.GetNodeName() != kPlaceholderElementName) {
        return;
    }
    CXmlNode document = node.GetOwnerDocument();
    if (!document) {
        return;
    }
    CXmlNode fragment = document.CreateDocumentFragment();
    if (!fragment) {
        return;
    }
    AppendValueOf(fragment, "kx:pushParams", "");

    ElementsByAttributeValue values;
    ElementsByAttributeValue statements;
    XmlGroupElementsByAttribute(node, kParamValueElementName, "id", values);
    XmlGroupElementsByAttribute(node, kParamStatementElementName, "id", statements);
    PropagateOriginId(node);

    for (const auto& [id, holders] : values) {
        // When several holders share an id, the first in the group supplies the value and the rest
        // are only removed. Statements whose id has no holder stay as they are.
        const CXmlNode& valueHolder = holders.front();
        AppendSetParam(id, valueHolder, walk->context, fragment);
        auto found = statements.find(id);
        if (found != statements.end()) {
            ReplaceStatements(valueHolder, found->second);
        }
        for (const CXmlNode& holder : holders) {
            // A holder that is already detached has no parent to be removed from.
            if (holder.GetParentNode()) {
                XmlRemoveNode(holder);
            }
        }
    }

    // The fragment goes in once the holders are gone. With one parameter x and remaining children
    // A and B, the order becomes pushParams, setParam x, A, B, popParams, so the parameter is set
    // before the content that may read it.
    node.InsertBefore(fragment, node.GetFirstChild());
    AppendValueOf(node, "kx:popParams", "");
}

void CompileConditional(ElementCompileRecord& record)
{
    // Cleared first, so that the early returns also leave no output element or continue node
    // behind.
    record.outputElement = CXmlNode();
    record.continueNode = CXmlNode();
    const CXmlNode& element = record.sourceNode;
    if (!element || !record.outputFragment) {
        return;
    }
    CXmlNode document = element.GetOwnerDocument();
    if (!document) {
        return;
    }
    std::string showWhen = XmlGetAttribute(element, "show-when");
    StripExpressionText(showWhen);

    if (!showWhen.empty()) {
        StripExpressionText(showWhen);
        RecordExpression(showWhen, element, "show-when", record.context);
        CXmlNode test = document.CreateElement("xsl:if");
        if (!test) {
            return;
        }
        record.outputFragment.AppendChild(test);
        test.SetAttribute("test", showWhen);
        XmlMoveChildren(element, test);
    } else {
        // With no test to make, the children go into the fragment unwrapped.
        XmlMoveChildren(element, record.outputFragment);
    }
    // The children have left the source element, so they are compiled from the fragment, which
    // reaches them inside the xsl:if or directly.
    CompileLayoutSubtree(record.outputFragment, record);
}
