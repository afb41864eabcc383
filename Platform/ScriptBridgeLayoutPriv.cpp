/*
 * Answers the layout library's script functions natively, so that a transform which uses nothing
 * else needs no script engine. ClassifyLayoutBlock recognises a script block by its exact text,
 * LayoutBlockFunctions names what the block defines, and CLayoutState::Call evaluates those
 * functions on plain members. Each helper that converts an argument returns false when it cannot
 * match the script's own conversion exactly, and that false travels up through Call to the caller.
 * CopyTo can then move the state gathered so far into the heap's global variables, where
 * CallLayoutFunctionOnHeap still answers the simple getters and setters directly. Reset must run
 * before the first Call, because the parameter functions need one frame to exist.
 */
#include "Platform/ScriptBridgeLayoutPriv.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <libxml/xpathInternals.h>
#include <libxslt/xsltInternals.h>

#include "Platform/LayoutScriptLibrary.h"
#include "Platform/ScriptBridgePriv.h"

namespace {

// Library variables the heap keeps the state in.
constexpr const char* kIteratorPosVariable = "iteratorPos__";
constexpr const char* kPagePosVariable = "pagePos__";
constexpr const char* kPageCurrentVariable = "pageCurrent__";
constexpr const char* kParamFramesVariable = "paramFrames__";
constexpr const char* kContentVariable = "content__";

// Assigning a string to this property of a plain object changes nothing; the script knows
// what follows.
constexpr std::string_view kPrototypeKey = "__proto__";

// The value of a script string literal as getLanguage() is written with it; false for any
// escape the layout compiler does not write.
bool ParseLanguageLiteral(std::string_view literal, std::string* value)
{
    // After a false return this may hold the part read so far, so ClassifyLayoutBlock parses into
    // a local and hands it on only on success.
    value->clear();
    for (std::size_t i = 0; i < literal.size(); ++i) {
        const char c = literal[i];
        // A bare quote would end the literal early and make the rest code, and a raw line break
        // cannot stand inside a script string.
        if (c == '"' || c == '\n' || c == '\r')
            return false;
        // U+2028 and U+2029 end a line, as a line feed does.
        if (literal.substr(i, 3) == "\xE2\x80\xA8" || literal.substr(i, 3) == "\xE2\x80\xA9")
            return false;
        if (c != '\\') {
            *value += c;
            continue;
        }
        // Steps onto the character after the backslash. A backslash at the very end would escape
        // the closing quote, so that text is no complete literal.
        if (++i == literal.size())
            return false;
        switch (literal[i]) {
        case '\\': *value += '\\'; break;
        case '"': *value += '"'; break;
        case 'n': *value += '\n'; break;
        case 'r': *value += '\r'; break;
        case 't': *value += '\t'; break;
        case 'u':
            // Near the end of the text substr gives fewer than four characters, which match
            // neither number, so a cut-off escape is refused.
            if (literal.substr(i + 1, 4) == "2028")
                *value += "\xE2\x80\xA8";
            else if (literal.substr(i + 1, 4) == "2029")
                *value += "\xE2\x80\xA9";
            else
                return false;
            // Here i stands on the 'u'. Adding 4 puts it on the last digit, and the loop's own
            // step then moves past the whole escape.
            i += 4;
            break;
        default:
            return false;
        }
    }
    return true;
}

bool IsNodeList(xmlXPathObjectPtr value)
{
    return value != nullptr && (value->type == XPATH_NODESET || value->type == XPATH_XSLT_TREE);
}

// The first node of a node list, or null for an empty one.
xmlNodePtr FirstNode(xmlXPathObjectPtr value)
{
    const xmlNodeSetPtr set = value->nodesetval;
    return set != nullptr && set->nodeNr > 0 ? set->nodeTab[0] : nullptr;
}

// A node the script sees as an object of its own making: a namespace node becomes a snapshot,
// a node of a result-tree fragment a copy.
bool NeedsScriptObject(xmlNodePtr node)
{
    // The type test has to come first: a namespace node is really an xmlNs, a smaller structure
    // without a doc field.
    return node->type == XML_NAMESPACE_DECL || (node->doc && XSLT_IS_RES_TREE_FRAG(node->doc));
}

// String(number) of the script, for the numbers it writes as plain digits.
bool NumberText(double number, std::string* text)
{
    if (std::isnan(number)) {
        *text = "NaN";
        return true;
    }
    if (std::isinf(number)) {
        *text = number > 0 ? "Infinity" : "-Infinity";
        return true;
    }
    // Fractions and magnitudes from 2^53 up are left to the script. Below that limit a whole
    // double prints exactly: 42 gives "42", while 0.5 returns false.
    if (number != std::floor(number) || std::fabs(number) >= 9007199254740992.0)
        return false;
    char buffer[32];
    // Negative zero equals 0 and is replaced by plain 0.0, since "%.0f" would write it as "-0"
    // where the script writes "0".
    std::snprintf(buffer, sizeof buffer, "%.0f", number == 0 ? 0.0 : number);
    *text = buffer;
    return true;
}

// textOf__ of argument `index` (a missing one is undefined).
bool ArgumentText(xmlXPathObjectPtr* args, int count, int index, std::string* text)
{
    // Cleared first, so that a missing argument, a null string and an empty node list all end as
    // empty text with a true result.
    text->clear();
    if (index >= count)
        return true;
    xmlXPathObjectPtr value = args[index];
    switch (value->type) {
    case XPATH_STRING:
        if (value->stringval)
            *text = reinterpret_cast<const char*>(value->stringval);
        return true;
    case XPATH_BOOLEAN:
        *text = value->boolval ? "true" : "false";
        return true;
    case XPATH_NUMBER:
        return NumberText(value->floatval, text);
    case XPATH_NODESET:
    case XPATH_XSLT_TREE: {
        // Only the first node counts for the text of a list, however many nodes follow it.
        xmlNodePtr node = FirstNode(value);
        if (node == nullptr)
            return true;
        if (node->type == XML_NAMESPACE_DECL)
            return false;
        // A copy of a fragment node has the text of the node.
        xmlChar* content = xmlNodeGetContent(node);
        if (content)
            *text = reinterpret_cast<const char*>(content);
        xmlFree(content);
        return true;
    }
    default: {
        xmlChar* content = xmlXPathCastToString(value);
        if (content)
            *text = reinterpret_cast<const char*>(content);
        xmlFree(content);
        return true;
    }
    }
}

bool IsAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Number(text) of the script for text it reads as a plain decimal number or as no number at
// all; false for the rest (exponents, hexadecimal, Infinity, other white space, long digits).
bool TextNumber(std::string_view text, double* number)
{
    while (!text.empty() && IsAsciiBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsAsciiBlank(text.back()))
        text.remove_suffix(1);
    // Blank text is the number 0 in the script, not NaN.
    if (text.empty()) {
        *number = 0;
        return true;
    }
    const unsigned char first = static_cast<unsigned char>(text.front());
    // A leading control character or non-ASCII byte may belong to white space the script strips
    // and this code does not, such as U+00A0, so the answer is left open.
    if (first >= 0x80 || first < 0x20)
        return false;
    // Only digits, a sign, a point or "Infinity" start a number.
    const bool letter = std::isalpha(first) != 0;
    // "abc" is NaN at once, but a leading 'I' goes on to the loop below, which declines it because
    // it may be "Infinity". The control characters are gone by now, so strchr cannot match its own
    // terminator with a zero byte.
    if (letter ? first != 'I' : !std::isdigit(first) && std::strchr("+-.", first) == nullptr) {
        *number = NAN;
        return true;
    }
    std::size_t i = text.front() == '+' || text.front() == '-' ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])))
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    // Up to 15 digits convert reliably, counting those on both sides of the point: "-12.50" has
    // four and gives -12.5. A lone sign or point has none and is declined.
    if (digits == 0 || digits > 15)
        return false;
    // A string_view need not end in a zero byte, which strtod relies on to stop.
    const std::string copy(text);
    *number = std::strtod(copy.c_str(), nullptr);
    return true;
}

// positionOf__ of a number.
double NumberPosition(double number)
{
    // NaN and both infinities become position 0; other numbers round down, so 2.7 gives 2 and -0.5
    // gives -1.
    if (!std::isfinite(number))
        return 0;
    // String() writes -0 as "0".
    return number == 0 ? 0.0 : std::floor(number);
}

// Goes through TextNumber, so " 3.9 " gives 3 and "abc", being NaN, gives 0. Text that TextNumber
// declines is declined here too, with the position untouched.
bool TextPosition(const std::string& text, double* position)
{
    double number = 0;
    if (!TextNumber(text, &number))
        return false;
    *position = std::isfinite(number) ? std::floor(number) : 0;
    return true;
}

// positionOf__ of argument `index`.
bool ArgumentPosition(xmlXPathObjectPtr* args, int count, int index, double* position)
{
    // Numbers skip the detour through text, because ArgumentText declines a fraction: 2.5 is
    // answered as 2 here.
    if (index < count && args[index]->type == XPATH_NUMBER) {
        *position = NumberPosition(args[index]->floatval);
        return true;
    }
    // The texts "true" and "false" are not numbers, so a boolean has position 0.
    if (index < count && args[index]->type == XPATH_BOOLEAN) {
        *position = 0;
        return true;
    }
    std::string text;
    return ArgumentText(args, count, index, &text) && TextPosition(text, position);
}

xmlXPathObjectPtr EmptyText()
{
    return xmlXPathNewCString("");
}

xmlXPathObjectPtr Text(const std::string& text)
{
    return xmlXPathNewString(BAD_CAST text.c_str());
}

// A text between the quotes the page writer reads: apostrophes unless it holds one.
std::string PageReferenceQuoted(const std::string& text)
{
    // The text "it's" holds an apostrophe and is put between double quotes; "a.css" goes between
    // apostrophes.
    const char quote = text.find('\'') == std::string::npos ? '\'' : '"';
    return quote + text + quote;
}

bool IsDigits(const std::string& text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

// The node is written only on success, which lets CLayoutState::Call pass its own member and still
// keep the old value when the call is declined.
bool PageCurrentArgument(xmlXPathObjectPtr* args, int count, xmlNodePtr* node)
{
    xmlNodePtr first = count > 0 && IsNodeList(args[0]) ? FirstNode(args[0]) : nullptr;
    if (first && NeedsScriptObject(first))
        return false;
    *node = first;
    return true;
}

// The match is byte for byte: the library's text, the fixed start of getLanguage(), one string
// literal, then the fixed end. A single differing character makes the block Other, so an edited
// library is not answered natively.
LayoutBlock ClassifyLayoutBlock(std::string_view code, std::string* language)
{
    if (code == kInitContentCode)
        return LayoutBlock::InitContent;
    const std::string_view library = LayoutScriptLibraryText();
    const std::string_view start = kLanguageFunctionStart;
    const std::string_view end = kLanguageFunctionEnd;
    // The size test guarantees that library, start and end do not overlap, and keeps the
    // subtraction in the comparison of the end from wrapping below zero.
    if (code.size() < library.size() + start.size() + end.size() ||
        code.substr(0, library.size()) != library)
        return LayoutBlock::Other;
    code.remove_prefix(library.size());
    if (code.substr(0, start.size()) != start || code.substr(code.size() - end.size()) != end)
        return LayoutBlock::Other;
    code = code.substr(start.size(), code.size() - start.size() - end.size());
    std::string value;
    if (!ParseLanguageLiteral(code, &value))
        return LayoutBlock::Other;
    // Callers that need only the kind may pass null, and the string is left alone for the other
    // kinds.
    if (language)
        *language = std::move(value);
    return LayoutBlock::Library;
}

std::vector<std::pair<const char*, LayoutFunction>> LayoutBlockFunctions(LayoutBlock block)
{
    switch (block) {
    case LayoutBlock::Library:
        return {{"textOf__", LayoutFunction::TextOf},
                {"positionOf__", LayoutFunction::PositionOf},
                {"setIteratorPos", LayoutFunction::SetIteratorPos},
                {"getIteratorPos", LayoutFunction::GetIteratorPos},
                {"getListPos", LayoutFunction::GetListPos},
                {"getGridPos", LayoutFunction::GetGridPos},
                {"getGridColumn", LayoutFunction::GetGridColumn},
                {"setPagePos", LayoutFunction::SetPagePos},
                {"getPagePos", LayoutFunction::GetPagePos},
                {"setPageCurrent", LayoutFunction::SetPageCurrent},
                {"pushParams", LayoutFunction::PushParams},
                {"popParams", LayoutFunction::PopParams},
                {"setParam", LayoutFunction::SetParam},
                {"getParam", LayoutFunction::GetParam},
                {"getLanguage", LayoutFunction::GetLanguage},
                {"getUrl", LayoutFunction::GetUrl}};
    case LayoutBlock::InitContent:
        return {{"initContent__", LayoutFunction::InitContent},
                {"getCurrentDoc", LayoutFunction::GetCurrentDoc}};
    case LayoutBlock::Other:
        break;
    }
    return {};
}

void CLayoutState::Reset(const std::string& language)
{
    m_iteratorPos = 0;
    m_pagePos = 0;
    m_pageCurrent = nullptr;
    // One frame is there from the start, so setParam outside any pushParams has a place to write
    // and back() is valid. A state that was never reset has no frame.
    m_paramFrames.assign(1, {});
    m_contentSet = false;
    m_content = nullptr;
    m_language = language;
}

// Searches from the innermost frame outwards, so a parameter hides one of the same name further
// out, even when its own text is empty. An unknown name gives empty text and still counts as
// answered.
bool CLayoutState::ParamText(const std::string& name, std::string* value) const
{
    for (auto frame = m_paramFrames.rbegin(); frame != m_paramFrames.rend(); ++frame) {
        const auto found = frame->find(name);
        if (found != frame->end()) {
            *value = found->second;
            return true;
        }
    }
    value->clear();
    return true;
}

// Each case converts and checks its arguments before it changes a member. A declined call
// therefore leaves the state as it was, ready for CopyTo and for the same call to be repeated in
// the script.
bool CLayoutState::Call(LayoutFunction function, xmlXPathObjectPtr* args, int count,
                        xmlXPathObjectPtr* result)
{
    std::string text;
    double number = 0;
    switch (function) {
    case LayoutFunction::TextOf:
        if (!ArgumentText(args, count, 0, &text))
            return false;
        *result = Text(text);
        return true;
    case LayoutFunction::PositionOf:
        if (!ArgumentPosition(args, count, 0, &number))
            return false;
        *result = xmlXPathNewFloat(number);
        return true;
    case LayoutFunction::SetIteratorPos:
    case LayoutFunction::SetPagePos:
        if (!ArgumentPosition(args, count, 0, &number))
            return false;
        (function == LayoutFunction::SetIteratorPos ? m_iteratorPos : m_pagePos) = number;
        *result = EmptyText();
        return true;
    // The iterator, list and grid positions are one and the same number.
    case LayoutFunction::GetIteratorPos:
    case LayoutFunction::GetListPos:
    case LayoutFunction::GetGridPos:
        *result = xmlXPathNewFloat(m_iteratorPos);
        return true;
    case LayoutFunction::GetPagePos:
        *result = xmlXPathNewFloat(m_pagePos);
        return true;
    case LayoutFunction::GetGridColumn: {
        // Without an argument the "columns" parameter decides. When that is not set its text is
        // empty, the number is 0 and the column below becomes 1.
        if (count == 0) {
            if (!ParamText("columns", &text) || !TextPosition(text, &number))
                return false;
        } else if (!ArgumentPosition(args, count, 0, &number)) {
            return false;
        }
        // Positions count from 1, so the remainder is taken one lower and raised again: with 3
        // columns, position 5 gives fmod(4, 3) + 1 = 2 and position 3 gives 3, not 0. Values below
        // 1 give the first column.
        if (number < 1 || m_iteratorPos < 1)
            *result = xmlXPathNewFloat(1);
        else
            *result = xmlXPathNewFloat(std::fmod(m_iteratorPos - 1, number) + 1);
        return true;
    }
    case LayoutFunction::SetPageCurrent:
        if (!PageCurrentArgument(args, count, &m_pageCurrent))
            return false;
        *result = EmptyText();
        return true;
    case LayoutFunction::PushParams:
        m_paramFrames.emplace_back();
        *result = EmptyText();
        return true;
    case LayoutFunction::PopParams:
        // The bottom frame stays even when there are more pops than pushes, since SetParam writes
        // to back().
        if (m_paramFrames.size() > 1)
            m_paramFrames.pop_back();
        *result = EmptyText();
        return true;
    case LayoutFunction::SetParam: {
        std::string value;
        if (!ArgumentText(args, count, 0, &text) || !ArgumentText(args, count, 1, &value) ||
            text == kPrototypeKey)
            return false;
        // Writes to the innermost frame alone: a value of the same name there is replaced, one
        // further out shows again after popParams.
        m_paramFrames.back()[text] = std::move(value);
        *result = EmptyText();
        return true;
    }
    case LayoutFunction::GetParam: {
        std::string value;
        if (!ArgumentText(args, count, 0, &text) || text == kPrototypeKey ||
            !ParamText(text, &value))
            return false;
        *result = Text(value);
        return true;
    }
    case LayoutFunction::GetLanguage:
        *result = Text(m_language);
        return true;
    case LayoutFunction::GetUrl: {
        std::string part;
        if (!ArgumentText(args, count, 0, &text) ||
            (count > 1 && !ArgumentText(args, count, 1, &part)))
            return false;
        // Builds the reference as text for the page writer and resolves nothing: "a.css" and the
        // number 2 give kx:getUrl('a.css', 2).
        std::string reference = "kx:getUrl(" + PageReferenceQuoted(text);
        // The second part stays bare only when it was passed as a number and is all digits. The
        // string "2" and the number -1 are both quoted.
        if (count > 1)
            reference += ", " + (args[1]->type == XPATH_NUMBER && IsDigits(part)
                                     ? part
                                     : PageReferenceQuoted(part));
        *result = Text(reference + ")");
        return true;
    }
    case LayoutFunction::InitContent: {
        // Anything but a node list fails in the script, with the engine's message.
        if (count == 0 || !IsNodeList(args[0]))
            return false;
        xmlNodePtr node = FirstNode(args[0]);
        if (node && NeedsScriptObject(node))
            return false;
        m_content = node;
        // Set for an empty list too, so that CopyTo can tell "initContent__ ran and kept null"
        // from "never ran".
        m_contentSet = true;
        *result = EmptyText();
        return true;
    }
    case LayoutFunction::GetCurrentDoc:
        *result = m_content ? xmlXPathNewNodeSet(m_content) : EmptyText();
        return true;
    }
    return false;
}

bool SetPageCurrentVariable(CScriptHeap& heap, xmlNodePtr node)
{
    return heap.SetGlobalNodeValue(kPageCurrentVariable, node);
}

// Stops at the first value the heap refuses. The content variable is written only if initContent__
// ran here, and the language is not copied because the library's own getLanguage() carries it as a
// literal.
bool CLayoutState::CopyTo(CScriptHeap& heap) const
{
    return heap.SetGlobalNumber(kIteratorPosVariable, m_iteratorPos) &&
           heap.SetGlobalNumber(kPagePosVariable, m_pagePos) &&
           SetPageCurrentVariable(heap, m_pageCurrent) &&
           heap.SetGlobalStringTables(kParamFramesVariable, m_paramFrames) &&
           (!m_contentSet || heap.SetGlobalNodeValue(kContentVariable, m_content));
}

bool CallLayoutFunctionOnHeap(LayoutFunction function, CScriptHeap& heap,
                              xmlXPathObjectPtr* args, int count, xmlXPathObjectPtr* result)
{
    switch (function) {
    case LayoutFunction::SetIteratorPos:
    case LayoutFunction::SetPagePos: {
        double position = 0;
        // Only a number or a missing argument is answered here, the latter as 0. Text, booleans
        // and node lists go to the script.
        if (count > 0 && args[0]->type == XPATH_NUMBER)
            position = NumberPosition(args[0]->floatval);
        else if (count > 0)
            return false;
        const char* variable =
            function == LayoutFunction::SetIteratorPos ? kIteratorPosVariable : kPagePosVariable;
        if (!heap.SetGlobalNumber(variable, position))
            return false;
        *result = EmptyText();
        return true;
    }
    case LayoutFunction::GetIteratorPos:
    case LayoutFunction::GetListPos:
    case LayoutFunction::GetGridPos:
        // Reads the variable as it stands, whatever a script has put there, and converts it as a
        // function result would be.
        return heap.GetGlobalXPathValue(kIteratorPosVariable, result);
    case LayoutFunction::GetPagePos:
        return heap.GetGlobalXPathValue(kPagePosVariable, result);
    case LayoutFunction::SetPageCurrent:
        // An argument that is no node list, or an empty one, stores null.
        if (!heap.SetGlobalFirstNode(kPageCurrentVariable, count > 0 ? args[0] : nullptr))
            return false;
        *result = EmptyText();
        return true;
    default:
        return false;
    }
}
