// The paths a project holds relative to the folder of its project file (resource sources,
// database files of ADO queries, the side images of Bitmap Text elements), and their rewriting
// when the project is saved into another folder, so that each still names the same file.
#pragma once

#include <string>

class CXmlNode;

// The path, relative to oldFolder, as seen from newFolder: relative again when the two folders
// share a folder below the root, else absolute. An empty or absolute path, an empty folder or
// equal folders leave it as it is; "\" separators of older projects read as "/".
std::string RebaseProjectPath(const std::string& path, const std::string& oldFolder,
                              const std::string& newFolder);

// Rewrites with RebaseProjectPath every project-relative path in the element and below it:
// "source" of kx:resource, "source" of a kx:query whose table type is ADO, and the fixed
// values of "image-left", "image-middle" and "image-right" of kx:bitmap-text.
void RebaseProjectPaths(const CXmlNode& root, const std::string& oldFolder,
                        const std::string& newFolder);
