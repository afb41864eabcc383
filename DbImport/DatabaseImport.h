// The database import: builds the content of a kx:result from a kx:result-template. The
// template's children are copied into the result, and every kx:query in the copy is run and
// replaced by one copy of its row template per row of its result, the row's values put in
// for the placeholders "$[column]". Outer queries run before the queries in their rows, one
// connection at a time. The import works on detached DOM nodes only.
#pragma once

#include <string>

#include "Shared/Xml/XmlNode.h"

// 1 when every query ran; 0 with the reason in the thread's error text (the result then
// holds what was built so far, for the caller to throw away). `projectFolder` resolves
// relative database files; empty for an untitled project.
int ImportDatabaseQuery(const CXmlNode& templateCopy, const std::string& projectFolder,
                        const CXmlNode& result);
