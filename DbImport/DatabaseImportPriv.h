// The parts of the database import: the syntax check of kx:database, one kx:query's run,
// its attributes, the row copies and the placeholder substitution. In a namespace of their
// own: the content import has a ContainsReservedElements of another meaning.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "DbImport/DbTable.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Xml/Xml.h"

namespace DatabaseImport {

inline constexpr int kAdoTableType = 0;
inline constexpr int kOdbcTableType = 1;

// --- Syntax check (a null element throws the argument failure) ---

// Whether the element's name equals the reserved name ignoring letter case, as the check
// compares them.
bool HasReservedName(const CVeskElementPtr& element, std::string_view name);

// A kx:database (any letter case) with exactly two child elements: one result template and
// one result, in either order.
int IsDatabaseElement(const CVeskElementPtr& element);
// Whether the kx:database's "refresh" is "always" (any letter case): Requery All takes it.
bool IsRefreshedAlways(const CVeskElementPtr& database);
int IsResultElement(const CVeskElementPtr& element);
// A kx:result-template (any letter case) with no reserved element below it.
int IsResultTemplateElement(const CVeskElementPtr& element);
// 1 when an element named exactly kx:result, kx:result-template or kx:database lies below.
int ContainsReservedElements(const CVeskElementPtr& element);

// --- Running queries (failures: 0 with the thread's error text) ---

// Runs one kx:query and appends the row copies it gives to `nodes`.
int RunDatabaseQuery(const CXmlNode& query, const std::string& projectFolder,
                     XmlNodeVector& nodes);
// "source", "sql-query" and "table-type", checked in that order. A relative database file is
// joined to the project folder; a data source name is used as written.
int ReadQueryAttributes(const CXmlNode& query, const std::string& projectFolder,
                        std::string& source, std::string& statement, int& tableType);
// "ADO" or "ODBC", in any letter case.
int ParseTableType(const std::string& text, int& tableType);
// Null for an unknown type.
std::unique_ptr<CDbTable> CreateDbTable(int tableType);
// A deep copy of the row-template element with the current row's values put in.
int InstantiateRowTemplate(const CXmlNode& rowTemplate, CDbTable* table, CXmlNode& copy);

// What a walk over a row copy substitutes with.
struct SubstitutionContext {
    CDbTable* table = nullptr;
    // Set when a value could not go into a nested statement; the walk stops then.
    bool refused = false;
};
// The walk callback: substitutes in an element's attributes, a text node or a CDATA section;
// comments and processing instructions stay. 0 to go on, 1 (refused set) to stop.
int SubstituteNodePlaceholders(const CXmlNode& node, void* context);

// How a value goes into the text.
enum class SubstitutionMode {
    Plain,
    // The text is an SQL statement: inside a single-quoted literal the value's quotes are
    // doubled; outside one only a plain number may go in.
    SqlStatement,
};
// 1: the text may be written back; 0: a value could not be read, keep the template's text;
// -1: a value may not go into the statement (the thread's error text says so).
int SubstitutePlaceholders(CDbTable* table, std::string& text,
                           SubstitutionMode mode = SubstitutionMode::Plain);
// The next "$[" from `start` and the first "]" after it; the name between them trimmed.
// 0 when there is none.
int FindPlaceholder(const std::string& text, size_t start, size_t& begin, size_t& end,
                    std::string& name);

} // namespace DatabaseImport
