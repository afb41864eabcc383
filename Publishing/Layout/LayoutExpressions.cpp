/*
 * Compiles the computed parts of layout texts into stylesheet nodes and later finds which recorded
 * expressions fail. CompileEmbeddedText cuts a text into fixed runs, XPath blocks and script
 * templates; SplitFixedText does the walking and a callback built on ScanBlock recognises the
 * blocks. A script template becomes a JavaScript function stored in the generation context, and
 * the output gets a call to it. TextToXPathExpression cuts a text the same way but returns one
 * XPath expression instead of emitting nodes. The check comes last, since its test stylesheets use
 * the script functions and expressions that the context has collected by then.
 */
#include "Publishing/Layout/LayoutExpressions.h"

#include <functional>
#include <vector>

#include "Publishing/Common/BuildMessages.h"
#include "Publishing/Common/GenerationContext.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Layout/LayoutCompiler.h"
#include "Publishing/Layout/LayoutCompilerPriv.h"
#include "Shared/LayoutModel/ExpressionTokenizer.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// Shared by the generated function and the lines that append to it, so the declaration, the
// appends and the return must all use this one name.
constexpr const char* kResultVariable = "result__";
constexpr const char* kScriptLanguage = "JavaScript";

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A text of blanks only leaves begin equal to end and gives an empty string, which the callers
// treat as a block without content.
std::string TrimBlanks(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// One delimited block at the position; an unclosed one is reported for the element.
bool ScanBlock(const char* open, const char* close, const char* unclosedMessage,
               GenerationContext* context, int elementId, const std::string& text, int position,
               int* end, std::string* content)
{
    int blockEnd = 0;
    int unterminated = 0;
    std::string blockContent;
    // Zero means that the opening delimiter does not stand at this position. The outputs stay
    // untouched and nothing is reported, so the caller can try another kind of block.
    if (ScanDelimited(open, close, text, position, &blockEnd, &blockContent, &unterminated) == 0)
        return false;
    // Comes up at most once per walk over a text, because an unclosed block ends at the text's
    // length and the walk stops there.
    if (unterminated != 0)
        ReportBuildMessage(context, kGenerationError, FormatString(unclosedMessage, elementId));
    if (end != nullptr)
        *end = blockEnd;
    if (content != nullptr)
        *content = TrimBlanks(blockContent);
    return true;
}

// Walks the text: where `block` recognises a block at the position (and stores its end) the
// walk goes on after it; every other character is added to the pending fixed text.
void SplitFixedText(const std::string& text, std::string& pending,
                    const std::function<bool(int position, int* end)>& block)
{
    const int length = static_cast<int>(text.size());
    int position = 0;
    // The callback must store an end beyond the position when it returns true, or the loop would
    // not advance. For "a{{b}}c" it is asked at 0, 1 and 6: "a" becomes pending, the block ends at
    // 6 and "c" becomes pending.
    while (position < length) {
        int end = 0;
        // The callback shares the pending text and has to flush it before it emits its block,
        // otherwise the output would lose the order of the text.
        if (block(position, &end)) {
            position = end;
        } else {
            pending += text[static_cast<size_t>(position)];
            ++position;
        }
    }
}

// True for an empty text as well; the caller has already returned when nothing is pending.
bool IsBlanksOnly(const std::string& text)
{
    for (char c : text) {
        if (!IsBlank(c))
            return false;
    }
    return true;
}

// A run of blanks that stands next to a computed value. The stylesheet keeps it only in an
// xsl:text, and the loads of the compiled stylesheet and of the pages drop text nodes of
// blanks only: as a CDATA section, inside the kx:cdata that computed values are written in,
// it outlives both. Blanks need no escaping, so the raw switch does not matter.
void EmitBlankRun(const std::string& blanks, const CXmlNode& before, const CXmlNode& target)
{
    const CXmlNode document = target.GetOwnerDocument();
    const CXmlNode run = document.CreateElement("kx:cdata");
    run.SetAttribute("disable-output-escaping", "no");
    const CXmlNode text = document.CreateElement("xsl:text");
    text.AppendChild(document.CreateCDATASection(blanks));
    run.AppendChild(text);
    target.InsertBefore(run, before);
}

// The content of an expression block without its optional "=" marker.
std::string BlockExpression(const std::string& content)
{
    std::string expression = content;
    StripExpressionText(expression);
    return expression;
}

// Clearing the pending text here lets the caller call this before each block and once more at the
// end without writing a run twice.
void AppendFixedTextLine(std::string& pending, std::string& body)
{
    if (pending.empty())
        return;
    body += FormatString("%s += \"%s\";\n", kResultVariable,
                         EscapeJavaScriptString(pending).c_str());
    pending.clear();
}

// The expression as the value of an attribute in double quotes.
std::string EscapeForAttribute(const std::string& expression)
{
    std::string escaped;
    // One pass over the input, so the ampersands added by the escapes are not escaped again.
    for (char c : expression) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The order inside the template matters: initContent__ hands the source document to the scripts
// before the tested expression, which may call them, is evaluated. The context node is the
// document root. The scripts text goes in as it is because it is already XML, while the expression
// has to be escaped for its attribute.
std::string BuildTestStylesheet(const std::string& scriptsText, const std::string& expression)
{
    return std::string("<xsl:stylesheet ") + kProgramNamespaceDeclarations + " xmlns:msxsl=\"" +
           kMsxslNamespaceUri + "\" version=\"1.0\">" + scriptsText +
           "\n<xsl:output method=\"html\" omit-xml-declaration=\"yes\" version=\"4.0\"/>\n"
           "<xsl:template match=\"/\">\n"
           "<xsl:value-of select=\"kx:initContent__(current())\"/>\n"
           "<xsl:value-of select=\"" +
           EscapeForAttribute(expression) +
           "\"/>\n"
           "</xsl:template>\n"
           "</xsl:stylesheet>";
}

}  // namespace

std::string EscapeJavaScriptString(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Each handled character uses continue to go to the next loop step, so only characters
        // without an escape reach the append at the bottom.
        switch (c) {
        case '\\': escaped += "\\\\"; continue;
        case '"': escaped += "\\\""; continue;
        case '\n': escaped += "\\n"; continue;
        case '\r': escaped += "\\r"; continue;
        case '\t': escaped += "\\t"; continue;
        default: break;
        }
        // U+2028 and U+2029 end a line inside a script just as a line feed does.
        if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // The UTF-8 forms are E2 80 A8 and E2 80 A9. The bounds test above lets a sequence cut
            // off at the end of the text pass through as plain bytes.
            escaped += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // Skips the two trailing bytes; the loop's own increment skips the first.
            i += 2;
            continue;
        }
        escaped += c;
    }
    return escaped;
}

bool ScanXslExpression(GenerationContext* context, int elementId, const std::string& text,
                       int position, int* end, std::string* content)
{
    return ScanBlock("{{", "}}", kUnclosedExpressionMessage, context, elementId, text, position,
                     end, content);
}

bool ScanScriptExpression(GenerationContext* context, int elementId, const std::string& text,
                          int position, int* end, std::string* content)
{
    return ScanBlock("{$", "$}", kUnclosedScriptMessage, context, elementId, text, position, end,
                     content);
}

// Used only on the inside of a script template. CompileEmbeddedText does not look for this
// delimiter, so in ordinary layout text it stays fixed text.
bool ScanScriptBlock(GenerationContext* context, int elementId, const std::string& text,
                     int position, int* end, std::string* content)
{
    return ScanBlock("<$", "$>", kUnclosedScriptBlockMessage, context, elementId, text, position,
                     end, content);
}

void CompileEmbeddedText(const CXmlNode& sourceElement, const CXmlNode& before,
                         const std::string& text, bool raw, const CXmlNode& target,
                         GenerationContext* context)
{
    VESK_CHECK_ARGS(!sourceElement.IsNull() && !target.IsNull());
    const int elementId = CVeskElement::GetXmlElementId(sourceElement);
    std::string pending;
    // Stays true after the first block, because runs are separated only by blocks and each later
    // run therefore follows one. It is set before the pending run is flushed, so that the run in
    // front of the first block counts too. In "{{a}} {{b}}" the single blank goes to EmitBlankRun.
    bool nextToBlock = false;
    auto emitPending = [&] {
        if (pending.empty())
            return;
        // Blanks only would be lost, and with them the blank between two computed values.
        if (nextToBlock && IsBlanksOnly(pending))
            EmitBlankRun(pending, before, target);
        else
            EmitTextRun(raw, false, pending, sourceElement, before, target, context);
        pending.clear();
    };
    SplitFixedText(text, pending, [&](int position, int* end) {
        std::string content;
        if (ScanXslExpression(context, elementId, text, position, end, &content)) {
            nextToBlock = true;
            emitPending();
            // An empty block emits nothing but still cuts the text: "x{{}}y" gives the two runs
            // "x" and "y".
            if (!content.empty())
                EmitTextRun(raw, true, BlockExpression(content), sourceElement, before, target,
                            context);
            return true;
        }
        // The two openers differ in their second character, so at most one scanner matches at a
        // position and the order of the tests is free.
        if (ScanScriptExpression(context, elementId, text, position, end, &content)) {
            nextToBlock = true;
            emitPending();
            if (!content.empty())
                CompileScriptExpression(sourceElement, before, content, raw, target, context);
            return true;
        }
        return false;
    });
    // Emits what follows the last block, or the whole text when it has no block.
    emitPending();
}

// Turns the template inside out: its fixed text becomes string appends and its code blocks become
// the statements between them. "Hi <$= n $>!" gives three lines, which append "Hi ", the value of
// n and "!".
void CompileScriptExpression(const CXmlNode& sourceElement, const CXmlNode& before,
                             const std::string& scriptText, bool raw, const CXmlNode& target,
                             GenerationContext* context)
{
    VESK_CHECK_ARGS(!sourceElement.IsNull() && !target.IsNull() && context != nullptr);
    const int elementId = CVeskElement::GetXmlElementId(sourceElement);

    std::string body;
    std::string pending;
    SplitFixedText(scriptText, pending, [&](int position, int* end) {
        std::string content;
        if (!ScanScriptBlock(context, elementId, scriptText, position, end, &content))
            return false;
        AppendFixedTextLine(pending, body);
        if (!content.empty()) {
            // The content is already trimmed, so a marker can only be its first character, and
            // c_str() + 1 steps over it. Without the marker the content is plain code that adds
            // output only if it appends to the result variable itself.
            if (content[0] == '=')
                body += FormatString("%s += %s;\n", kResultVariable, content.c_str() + 1);
            else
                // Its own line, so that a code block ending in a "//" comment ends there.
                body += content + "\n";
        }
        return true;
    });
    AppendFixedTextLine(pending, body);

    // The counter lives in the context, so names stay distinct across the elements compiled with
    // it: at 4 this function is f4__ and the next one f5__.
    const std::string name = FormatString("f%i__", context->scriptFunctionCounter);
    ++context->scriptFunctionCounter;
    const std::string code =
        FormatString("function %s ()\n{\nvar %s = '';\n%s\nreturn %s;\n}\n", name.c_str(),
                     kResultVariable, body.c_str(), kResultVariable);
    // The element id is kept with the code, which ties the generated function to the layout
    // element it came from.
    context->scriptFunctions.push_back({kScriptLanguage, code, elementId, true});

    EmitTextRun(raw, true, FormatString("%s:%s()", kProgramPrefix, name.c_str()), sourceElement,
                before, target, context);
}

std::string TextToXPathExpression(const std::string& text, GenerationContext* context,
                                  const CXmlNode& element)
{
    // A text that is an expression as a whole is not searched for blocks.
    if (IsExpressionValue(text))
        return StripExpressionMarker(text);

    const int elementId = element.IsNull() ? 0 : CVeskElement::GetXmlElementId(element);
    std::vector<std::string> parts;
    std::string pending;
    auto takePending = [&] {
        if (!pending.empty())
            parts.push_back(MakeXPathStringLiteral(pending));
        pending.clear();
    };
    // Collects the parts in text order: "Page {{n}}" gives the quoted literal for "Page " and the
    // expression n, which are then joined by JoinXPathConcat.
    SplitFixedText(text, pending, [&](int position, int* end) {
        std::string content;
        if (!ScanXslExpression(context, elementId, text, position, end, &content))
            return false;
        takePending();
        const std::string expression = BlockExpression(content);
        // An empty expression is left out, since an empty argument would make the joined XPath
        // invalid.
        if (!expression.empty())
            parts.push_back(expression);
        return true;
    });
    takePending();
    // No parts means an empty text or nothing but empty blocks. XPath has no empty expression, so
    // the quoted empty string stands in.
    return parts.empty() ? std::string("''") : JoinXPathConcat(parts);
}

void AppendSetParam(const std::string& name, const CXmlNode& valueNode,
                    GenerationContext* context, const CXmlNode& target)
{
    VESK_CHECK_ARGS(!valueNode.IsNull() && !target.IsNull());
    // A value without children, with several children or with a single child that is not text is
    // passed over without a message, and no parameter is set.
    const CXmlNode child = valueNode.GetFirstChild();
    if (child.IsNull() || !child.GetNextSibling().IsNull() ||
        child.GetNodeType() != kXmlNodeText)
        return;
    const std::string value = TextToXPathExpression(XmlGetNodeValue(child), context, valueNode);
    AppendValueOf(target, "kx:setParam", MakeXPathStringLiteral(name) + ", " + value);
}

bool ValidateRecordedExpressions(const CXmlNode& layout, GenerationContext* context,
                                 const TRANSLATION_DATA* /*translationData*/)
{
    VESK_CHECK_ARGS(!layout.IsNull());
    return CheckExpressionsByTestStylesheet(layout, context);
}

// Tests each recorded expression in a small stylesheet of its own, so that a failure points to one
// expression. The result is true when something failed, not when all is well.
bool CheckExpressionsByTestStylesheet(const CXmlNode& layout, GenerationContext* context)
{
    VESK_CHECK_ARGS(!layout.IsNull() && context != nullptr);

    const CXmlNode fragment = XmlParseFragment(kProgramNamespaceDeclarations, "");
    // Expressions may look nodes up through this key, and without its declaration they would fail
    // here for a reason that is not their own.
    fragment.AppendChild(CreateObjectSearchKey(fragment.GetOwnerDocument()));
    AppendScriptElements(context->scriptFunctions, fragment);
    // Serialized once before the loop, because the key and the scripts are the same for each
    // tested expression.
    const std::string scriptsText = fragment.GetXml();

    bool failed = false;
    for (const ExpressionRecord& record : context->expressionChecks) {
        if (record.expression.empty())
            continue;
        // Only the status of the transform counts; the text it produces is dropped.
        std::string output;
        if (XmlApplyStylesheetSource(BuildTestStylesheet(scriptsText, record.expression),
                                     output) == 0) {
            // The loop goes on after a failure, so one run reports all the expressions that fail.
            ReportExpressionFailure(context, record);
            failed = true;
        }
    }
    return failed;
}
