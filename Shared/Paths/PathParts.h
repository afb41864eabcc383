// The text of local paths: joining, splitting off the last part, separators. Part of the
// small path library that programs without the XML libraries (the component checker) share
// with the core.
//
// Local paths use "/"; these functions also accept "\" as a separator on input, as paths
// read from older project files may hold it.
#pragma once

#include <string>
#include <string_view>

// Joins with one "/": an empty part gives the other, a separator on both sides is kept once.
std::string JoinPath(std::string_view a, std::string_view b);
std::string JoinUrlPath(std::string_view a, std::string_view b);

// The text after the last separator; empty when the path is empty or ends with a separator.
std::string GetFileNamePart(std::string_view path);
// The path without its file-name part and the separator before it ("a/b.txt" gives "a").
std::string GetFolderPart(std::string_view path);
std::string ConvertToBackslashes(std::string_view path);
std::string ConvertToForwardSlashes(std::string_view path);

bool PathExists(std::string_view path);
