// The parts an attribute expression is built from in the XPath expression builder, their
// text in XPath, and the reading of an existing expression back into parts.
//
// A value is a list of parts, each a fixed text, one of the built-in functions of the kx
// namespace or a location path; several parts are joined in one concat call. Plain C++,
// any thread.
#pragma once

#include <string>
#include <vector>

struct XslExpressionPart {
    // 0 fixed text, 1 built-in function, 2 custom location path.
    int type = 0;
    // Type 0: the text as typed; type 1: the function's qualified name; type 2: the path as
    // written.
    std::string value;
};

constexpr int kXslPartFixedText = 0;
constexpr int kXslPartFunction = 1;
constexpr int kXslPartPath = 2;
constexpr int kBuiltinFunctionCount = 6;

void SetFixedTextPart(const std::string& text, XslExpressionPart* part);
// An index outside the table: the invalid-arguments exception.
void SetFunctionPart(int index, XslExpressionPart* part);
void SetPathPart(const std::string& path, XslExpressionPart* part);
// Type 0, empty text.
void ClearPart(XslExpressionPart* part);

// Lookups in the table of built-in functions; names and descriptions compare exactly. A name,
// description or index that is not in the table is the invalid-arguments exception.
std::string GetBuiltinFunctionName(int index);
int GetBuiltinFunctionIndex(const std::string& name);
std::string GetBuiltinFunctionDescription(int index);
int GetBuiltinFunctionIndexByDescription(const std::string& description);

// The part in XPath: a fixed text as a string literal (quotes in it kept valid), a function
// as its call without arguments, a path as written. Another type: invalid arguments.
std::string PartToText(const XslExpressionPart& part);
// "" for no parts, the one part's text, or a concat call of all of them.
std::string JoinParts(const std::vector<XslExpressionPart>& parts);
// Reads an expression (without its "=") into parts. "concat" without an opening parenthesis
// gives no parts; text after concat's closing parenthesis is ignored. Text it cannot read is
// the exception "Syntax error.".
void ParseExpression(const std::string& text, std::vector<XslExpressionPart>* parts);

// The value the builder stores for the parts: one fixed-text part as a value that reads back
// as that text (MakeFixedTextValue); else "=" and the joined parts; nothing for no parts.
std::string MakeValueFromParts(const std::vector<XslExpressionPart>& parts);
// The parts of a stored value: an expression value parsed (may throw "Syntax error."),
// other non-empty text one fixed-text part.
std::vector<XslExpressionPart> ReadPartsFromValue(const std::string& value);
