// The user ids of content elements (attribute "id"), which must be unique within the content:
// making them unique after content was added in bulk (an edited source, pasted elements,
// database results), choosing the id of a new element and testing a typed one.
//
// Everything works on the DOM, below the element model; callers wrap the changed nodes again.
// Numbered ids are a base without its trailing digits followed by a number: the base item7
// with the number 2 gives item2.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "Shared/Xml/XmlNode.h"

// Each id and the first element, in document order, that carries it.
using IdMap = std::map<std::string, CXmlNode>;
// A numbering base and the next number to try.
using IdCounters = std::map<std::string, int>;

// Fills both tables from the elements, in order: an element without id (or with an empty
// one) enters its node name in the counters with 1, the first holder of an id enters the map,
// and a later holder enters that id in the counters with 1.
void CollectIds(const XmlNodeVector& elements, IdMap& ids, IdCounters& counters);

// "id" as text, empty when absent. A null element: argument failure.
std::string GetIdAttribute(const CXmlNode& element);
// A null element: argument failure.
void SetIdAttribute(std::string_view value, const CXmlNode& element);
std::string MakeNumberedId(std::string_view base, int number);

// MakeIdsUniqueInSubtree of the node. A null node: argument failure.
bool MakeIdsUnique(const CXmlNode& node);
// Gives every element of the subtree (its root included) an id: elements without one get a
// numbered id from their node name, later holders of a repeated id a numbered id from it;
// first holders keep theirs. True when any id was set. A null node: argument failure.
bool MakeIdsUniqueInSubtree(const CXmlNode& node);
// After `inserted` was put into the part: gives every element of the inserted subtree an id
// that no other element of the part, nor an earlier element of the subtree, carries (trimmed
// of white space; the node name for an empty one); then, when the rest of the part had
// elements without id or repeated ids, makes the whole part unique. A failure puts the node
// back in its place before the exception passes on. Null arguments, or an inserted node
// without parent: argument failure.
void MakeInsertedIdsUnique(CXmlNode partRoot, CXmlNode inserted);
// MakeInsertedIdsUnique for one of several insertions into the same part, such as the elements
// of one paste, without walking the part again for each: `ids` and `counters` are filled by
// CollectIds over the part's elements before the first insertion and carried from one
// insertion to the next; the inserted subtree's ids are entered into them. Only for a part
// without elements lacking an id and without repeated ids (counters empty after CollectIds);
// otherwise MakeInsertedIdsUnique makes the whole part unique. A null node: argument failure.
void MakeInsertedIdsUniqueAgainst(const CXmlNode& inserted, IdMap& ids, IdCounters& counters);
// An id for a new element of the part, nothing written: the base ("element" for null or
// empty) when no element has it as id, else the first free numbered id from 1. A null node:
// argument failure.
std::string MakeUniqueElementId(const CXmlNode& partRoot, const char* base);
// False when an element of the part has the id, or when the id is the node name of an
// element without id. A null node or id: argument failure.
bool IsIdUnused(const CXmlNode& partRoot, const char* id);
