/*
 * Runs one query element against an external table and turns each result row into filled-in copies
 * of the query's child elements. RunDatabaseQuery reads the attributes, opens the table and loops
 * over its rows; InstantiateRowTemplate clones a child and walks the clone, and the walk hands
 * attribute, text and CDATA values to SubstitutePlaceholders. A refused value comes back as a
 * return code as far as the walk callback and from there as a flag in the context that the whole
 * walk shares. The syntax check functions stand apart from this path and look only at element
 * names, properties and child counts.
 */
#include "DbImport/DatabaseImportPriv.h"

#include <cctype>
#include <exception>

#include "DbImport/AdoTable.h"
#include "DbImport/OdbcTable.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/TextTrimPriv.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

// These have to be macros: __FILE__ and __LINE__ then expand where the check failed, not inside a
// helper.
#define SET_INVALID_ARGS() SetErrorText("%s", InvalidArgumentsMessage(__FILE__, __LINE__).c_str())
#define SET_INTERNAL_ERROR() SetErrorText("%s", InternalErrorMessage(__FILE__, __LINE__).c_str())

namespace DatabaseImport {

namespace {

constexpr const char* kMissingAttribute = "Query error. %s attribute is missing.";
constexpr const char* kIncorrectAttribute = "Query error. %s attribute is incorrect.";
constexpr const char* kQueryElementName = "kx:query";
// Used both to read the statement and to choose the substitution mode in nested queries, so the
// two cannot drift apart.
constexpr const char* kStatementAttribute = "sql-query";

// Equal sizes are checked first, which keeps b[i] in range. The casts matter because std::tolower
// is undefined for negative char values.
bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// An optional sign, digits, and an optional decimal part.
bool IsPlainNumber(std::string_view text)
{
    // The text must be used up to its last character: "-12.50" passes, while "5.", ".5", "1e5", "
    // 5" and the empty text fail. An accepted text is therefore never empty, which
    // SubstitutePlaceholders relies on when it takes the value's first and last character.
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digitsStart = i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        ++i;
    if (i == digitsStart)
        return false;
    if (i < text.size() && text[i] == '.') {
        const size_t decimalsStart = ++i;
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            ++i;
        if (i == decimalsStart)
            return false;
    }
    return i == text.size();
}

// Whether two characters written side by side run into one token (a name or a number) or
// start a comment.
bool WouldJoin(char left, char right)
{
    // Bytes from 0x80 up count as word characters, so parts of multi-byte letters join too. "$"
    // counts both as part of a name and as the start of a placeholder that follows directly.
    const auto word = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return std::isalnum(byte) || c == '_' || c == '.' || c == '$' || byte >= 0x80;
    };
    return (word(left) && word(right)) || (left == '-' && right == '-');
}

// Whether the position lies inside a single-quoted SQL literal. A doubled quote inside a
// literal counts twice, so the parity of the quotes before the position tells.
bool IsInsideLiteral(const std::string& text, size_t position)
{
    // In "a='it''s $[x]'" three quotes stand before the placeholder, an odd number, so it is
    // inside. Values put in earlier do not upset the count: inside a literal their quotes were
    // doubled, and outside one only numbers went in.
    size_t quotes = 0;
    for (size_t i = 0; i < position; ++i) {
        if (text[i] == '\'')
            ++quotes;
    }
    return quotes % 2 == 1;
}

// Turns "it's" into "it''s", which SQL reads inside a literal as one quote character.
std::string DoubleQuotes(const std::string& value)
{
    std::string doubled;
    doubled.reserve(value.size());
    for (char c : value) {
        doubled += c;
        if (c == '\'')
            doubled += '\'';
    }
    return doubled;
}

// Substitutes in one attribute, text or CDATA node; false when the value was refused.
bool SubstituteValueNode(const CXmlNode& node, CDbTable* table, SubstitutionMode mode)
{
    std::string value;
    // A node that gives no value has nothing to substitute and counts as done.
    if (!node.GetNodeValue(value))
        return true;
    if (value.find("$[") == std::string::npos)
        return true;
    // On 0 the local text may already hold some values of the row, so it is dropped and the node
    // keeps its template text whole.
    const int substituted = SubstitutePlaceholders(table, value, mode);
    if (substituted < 0)
        return false;
    if (substituted == 1)
        node.SetNodeValue(value);
    return true;
}

} // namespace

// --- Syntax check ---

bool HasReservedName(const CVeskElementPtr& element, std::string_view name)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    return EqualIgnoringCase(element->GetProperty(kElementNamePropertyName), name);
}

int IsDatabaseElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    // With exactly two children, and each of them either a template or a result, the final test
    // only has to rule out two of the same kind.
    if (!HasReservedName(element, "kx:database") || element->GetChildCount() != 2)
        return 0;
    std::vector<CVeskElementPtr> children;
    element->GetChildren(&children);
    int templates = 0;
    int results = 0;
    for (const CVeskElementPtr& child : children) {
        // A template with a reserved element below it fails this test, and since its name is not
        // that of a result either, it ends in the return of 0.
        if (IsResultTemplateElement(child))
            ++templates;
        else if (IsResultElement(child))
            ++results;
        else
            return 0;
    }
    return templates == 1 && results == 1 ? 1 : 0;
}

// Looks at the property alone; the caller has to know already that the element is a database.
bool IsRefreshedAlways(const CVeskElementPtr& database)
{
    VESK_CHECK_ARGS(database.Get() != nullptr);
    return EqualIgnoringCase(database->GetProperty("refresh"), "always");
}

int IsResultElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    return HasReservedName(element, "kx:result") ? 1 : 0;
}

int IsResultTemplateElement(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    return HasReservedName(element, "kx:result-template") && !ContainsReservedElements(element) ? 1 : 0;
}

int ContainsReservedElements(const CVeskElementPtr& element)
{
    VESK_CHECK_ARGS(element.Get() != nullptr);
    for (const char* name : {"kx:result", "kx:result-template", "kx:database"}) {
        if (element->FindElementByProperty(kElementNamePropertyName, name).Get() != nullptr)
            return 1;
    }
    return 0;
}

// --- Running queries ---

int ParseTableType(const std::string& text, int& tableType)
{
    // The output is left untouched when neither name matches.
    if (EqualIgnoringCase(text, "ADO")) {
        tableType = kAdoTableType;
        return 1;
    }
    if (EqualIgnoringCase(text, "ODBC")) {
        tableType = kOdbcTableType;
        return 1;
    }
    return 0;
}

// A new table type needs a case here as well as a name in ParseTableType; with only the latter,
// RunDatabaseQuery reports an internal error.
std::unique_ptr<CDbTable> CreateDbTable(int tableType)
{
    switch (tableType) {
    case kAdoTableType:
        return std::make_unique<CAdoTable>();
    case kOdbcTableType:
        return std::make_unique<COdbcTable>();
    default:
        return nullptr;
    }
}

int ReadQueryAttributes(const CXmlNode& query, const std::string& projectFolder,
                        std::string& source, std::string& statement, int& tableType)
{
    if (query.IsNull()) {
        SET_INVALID_ARGS();
        return 0;
    }
    // Runs parallel to the names below: 0 is the source, 1 the statement, 2 the table type.
    std::string texts[3];
    const char* names[3] = {"source", kStatementAttribute, "table-type"};
    for (int i = 0; i < 3; ++i) {
        // Only an absent attribute is reported as missing. An empty source or statement passes
        // here and is left to the table to judge.
        const CXmlNode attribute = XmlGetAttributeNode(query, names[i]);
        if (attribute.IsNull()) {
            SetErrorText(kMissingAttribute, names[i]);
            return 0;
        }
        texts[i] = XmlGetAttributeNodeValue(attribute);
    }
    int type = 0;
    // The outputs are written only after this last check, so a failure leaves the caller's
    // variables as they were.
    if (!ParseTableType(texts[2], type)) {
        SetErrorText(kIncorrectAttribute, "table-type");
        return 0;
    }
    source = texts[0];
    // A database file of an older project may be written with backslashes; a data source
    // name is a name, not a path.
    if (type == kAdoTableType) {
        // The slashes are converted first, so that the test for a relative path and the join both
        // see one kind of separator.
        source = ConvertToForwardSlashes(source);
        if (IsRelativePath(source) && !projectFolder.empty())
            source = JoinPath(projectFolder, source);
    }
    statement = texts[1];
    tableType = type;
    return 1;
}

int RunDatabaseQuery(const CXmlNode& query, const std::string& projectFolder,
                     XmlNodeVector& nodes)
{
    if (query.IsNull()) {
        SET_INVALID_ARGS();
        return 0;
    }
    try {
        std::string source;
        std::string statement;
        int tableType = 0;
        if (!ReadQueryAttributes(query, projectFolder, source, statement, tableType))
            return 0;
        // Owned by this call, so every way out closes the connection before the next query is run.
        std::unique_ptr<CDbTable> table = CreateDbTable(tableType);
        if (table == nullptr) {
            SET_INTERNAL_ERROR();
            return 0;
        }
        if (!table->Open(source) || !table->Query(statement))
            return 0;
        XmlNodeVector rowTemplates;
        // Collected once for all rows. Only elements are taken, so text directly inside the query
        // does not reach the result.
        XmlGetChildElements(query, rowTemplates);
        for (;;) {
            // Asked before any row is used: an empty result stands at its end right after Query
            // and succeeds with no nodes. The error text is tested only after this call, because
            // IsEof clears it on entry; what an unreadable value left there in the previous row
            // then does not end the run.
            if (table->IsEof())
                return 1;
            if (HasErrorText())
                return 0;
            for (const CXmlNode& rowTemplate : rowTemplates) {
                CXmlNode copy;
                if (!InstantiateRowTemplate(rowTemplate, table.get(), copy))
                    return 0;
                if (copy.IsNull()) {
                    SET_INTERNAL_ERROR();
                    return 0;
                }
                // Copies made before a later row fails stay in the vector; ImportDatabaseQuery
                // drops them by returning without using it.
                nodes.push_back(copy);
            }
            // Every row-template element is copied for every row.
            if (!table->MoveNext())
                return 0;
        }
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return 0;
    } catch (...) {
        // ImportDatabaseQuery catches only std::exception, so anything else has to be stopped
        // here.
        SET_INTERNAL_ERROR();
        return 0;
    }
}

int InstantiateRowTemplate(const CXmlNode& rowTemplate, CDbTable* table, CXmlNode& copy)
{
    if (rowTemplate.IsNull() || table == nullptr) {
        SET_INVALID_ARGS();
        return 0;
    }
    // The values go into a clone because the template must keep its placeholders for the next row.
    CXmlNode clone = rowTemplate.CloneNode(true);
    SubstitutionContext context;
    context.table = table;
    XmlWalk(clone, &context, SubstituteNodePlaceholders);
    // The output is set only when nothing was refused, so a half-filled clone never reaches the
    // caller.
    if (context.refused)
        return 0;
    copy = clone;
    return 1;
}

int SubstituteNodePlaceholders(const CXmlNode& node, void* context)
{
    auto* substitution = static_cast<SubstitutionContext*>(context);
    VESK_CHECK_ARGS(!node.IsNull() && substitution != nullptr && substitution->table != nullptr);
    switch (node.GetNodeType()) {
    case kXmlNodeElement: {
        // Only the statement of a nested query is treated as SQL; an attribute of the same name on
        // another element is plain text.
        const bool isQuery = node.GetNodeName() == kQueryElementName;
        XmlNodeVector attributes;
        XmlGetAttributeNodes(node, attributes);
        for (const CXmlNode& attribute : attributes) {
            const std::string name = attribute.GetNodeName();
            if (name == "xmlns" || IsXmlnsAttributeName(name))
                continue;  // namespace declarations are no data
            const SubstitutionMode mode = isQuery && name == kStatementAttribute
                                              ? SubstitutionMode::SqlStatement
                                              : SubstitutionMode::Plain;
            if (!SubstituteValueNode(attribute, substitution->table, mode)) {
                substitution->refused = true;
                return 1;
            }
        }
        return 0;
    }
    case kXmlNodeText:
    case kXmlNodeCData:
        // The answer can be ignored: a value is refused only in SQL mode, and this call uses plain
        // mode.
        SubstituteValueNode(node, substitution->table, SubstitutionMode::Plain);
        return 0;
    default:
        return 0;
    }
}

int SubstitutePlaceholders(CDbTable* table, std::string& text, SubstitutionMode mode)
{
    if (table == nullptr) {
        SET_INVALID_ARGS();
        return 0;
    }
    size_t position = 0;
    size_t begin = 0;
    size_t end = 0;
    std::string name;
    while (FindPlaceholder(text, position, begin, end, name)) {
        // A name the table lacks stays as written. That lets a nested query keep the placeholders
        // for its own columns until it runs itself; a name that both tables have is filled in by
        // the outer one.
        if (!table->HasField(name)) {
            position = end + 1;
            continue;
        }
        std::string value;
        // The text may be partly substituted at this point, so a caller must not use it after a 0.
        if (!table->GetValue(name, value))
            return 0;
        if (mode == SubstitutionMode::SqlStatement) {
            if (IsInsideLiteral(text, begin)) {
                value = DoubleQuotes(value);
            } else if (!IsPlainNumber(value)) {
                SetErrorText(kIncorrectAttribute, kStatementAttribute);
                return -1;
            } else {
                // A number stays a token of its own: "10-$[x]" with -1 must not become the
                // comment "--1", nor "a$[x]" the name "a1".
                if (begin > 0 && WouldJoin(text[begin - 1], value.front()))
                    value.insert(value.begin(), ' ');
                // With a = 1 and b = 2, "$[a]$[b]" first becomes "1 $[b]", because "$" counts as a
                // word character, and then "1 2" instead of the single number 12.
                if (end + 1 < text.size() && WouldJoin(value.back(), text[end + 1]))
                    value.push_back(' ');
            }
        }
        // The end is the index of the "]" itself, hence the + 1: in "x=$[id]" begin is 2 and end
        // is 6, and five characters are replaced.
        text.replace(begin, end + 1 - begin, value);
        // Values are never searched for placeholders.
        position = begin + value.size();
    }
    return 1;
}

int FindPlaceholder(const std::string& text, size_t start, size_t& begin, size_t& end,
                    std::string& name)
{
    // A start equal to the size is normal, when the last placeholder closed the text; the search
    // then finds nothing.
    if (start > text.size())
        return 0;
    const size_t open = text.find("$[", start);
    if (open == std::string::npos)
        return 0;
    const size_t close = text.find(']', open);
    if (close == std::string::npos)
        return 0;
    begin = open;
    end = close;
    // For "$[ name ]" open is 0 and close is 8, so the six characters from index 2 are taken and
    // trimmed to "name". A column name that contains "]" cannot be written this way.
    name = TrimWhiteSpace(std::string_view(text).substr(open + 2, close - open - 2));
    return 1;
}

} // namespace DatabaseImport
