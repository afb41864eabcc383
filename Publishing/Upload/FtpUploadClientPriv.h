// Remote path handling of the FTP upload that needs no connection: temporary names, the
// folder and file parts of a target, and the folders to walk when a target folder is made.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// "kx" + the process's number + the file's position + ".tmp".
std::string MakeTemporaryName(int processNumber, int position);

// The text before the last "/" or "\" of a target ("" when it has none); "/" for a target
// whose only separator is its first character, so that "/x.htm" stays in the root folder.
std::string GetRemoteFolderPart(std::string_view target);
// The text after the last "/" or "\".
std::string GetRemoteFileNamePart(std::string_view target);

// A path beginning with "~" lies in the log-in folder ("~/x" is x in it); one beginning with
// "/" or holding "://" stays as it is; any other lies in the log-in folder. Joined with one "/".
std::string ResolveRemotePath(std::string_view path, std::string_view loginFolder);

// The folders to enter one by one, from the log-in folder for a target beginning with "~",
// else from "/", to reach the target's folder `resolvedFolder`: the parts between "/" and "\";
// a separator at the start or the end adds none, two in a row give an empty part.
std::vector<std::string> GetRemoteFolderWalk(std::string_view target, std::string_view resolvedFolder);

// True when the text holds CR, LF or NUL, which would end or split an FTP command line.
bool HasUnsafeRemoteText(std::string_view text);
