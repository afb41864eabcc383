// Paths, whole files, folder trees and the program's temporary and data folders; the path
// text functions and the program folder it includes come from the small path library.
//
// Local paths, remote (FTP) paths and URLs all use "/"; the text functions also accept "\"
// as a separator on input, as paths read from older project files may hold it. Path
// comparisons are case-sensitive. The temporary, application-data and instance folders are
// computed once and kept until the process ends.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"

// The text after the last dot of the last part ("x.tar.gz" gives "gz"); empty without one.
std::string GetFileExtension(std::string_view path);
// The file-name part without its extension (a dot that a blank follows starts none).
std::string GetFileNameWithoutExtension(std::string_view path);
// The parts between separators. A null vector sets the error text and gives false.
bool SplitPath(std::string_view path, std::vector<std::string>* parts);
// The way from a folder to a path: "../" per remaining part of the folder, then each
// remaining part of the path followed by "/". The URL form skips a leading "~" part.
std::string GetRelativePath(std::string_view fromFolder, std::string_view toPath);
std::string GetRelativeUrlPath(std::string_view fromFolder, std::string_view toPath);
// Equal after "." and ".." parts are resolved; a trailing separator counts.
bool IsSamePath(std::string_view a, std::string_view b);
// False for a path that begins with "/".
bool IsRelativePath(std::string_view path);
// True for a path that begins with "/" or holds "://".
bool IsAbsoluteUrl(std::string_view path);
bool EndsWithSlash(std::string_view text);
bool IsNonEmptyString(const char* text);

// Remote paths relative to the FTP account's home folder begin with "~".
bool IsHomePath(std::string_view path);
std::string StripHomePrefix(std::string_view path);
// ("~/a/b", "/home/u") gives "/home/u/a/b". A path without "~" is an argument failure.
std::string ExpandHomePath(std::string_view path, std::string_view homeFolder);

// True for a regular file that opens for reading.
bool IsFileReadable(std::string_view path);
// The size of a regular file in bytes; 0 for anything else or nothing.
std::uint64_t GetFileSizeOrZero(std::string_view path);
// The file's bytes. Only regular files are read: a folder, FIFO or device is refused, as
// reading one could block or never end. Throws CFileException.
std::string ReadWholeFile(std::string_view path);
// The whole file; "\r\n" becomes "\n" and a Ctrl-Z byte ends the text.
std::string ReadTextFile(std::string_view path);
// Creates or truncates the file and writes the text; the program writes "\n" line ends.
void WriteTextFile(std::string_view text, std::string_view path);
void WriteTextFileBinary(std::string_view text, std::string_view path);
// CRC-32 of the file's bytes; 0 for an empty file. A file that does not open throws
// CFileException.
std::uint32_t ComputeFileCrc(std::string_view path);
bool TryDeleteFile(std::string_view path);
// Linux has no short form: the path itself.
std::string GetShortPath(std::string_view path);

// Creates the folder and its missing parents. An entry in the way is accepted, or replaced
// when it is a file and `deleteFileInTheWay` is set.
void CreateFolderTree(std::string_view path, bool deleteFileInTheWay);
// Deletes the folder with everything in it; never follows a symbolic link. False on the
// first failure, with what was deleted so far gone.
bool DeleteFolderTree(std::string_view path);
// An empty file, or a folder, of a fresh name in the folder; returns its path.
std::string CreateUniqueTempFile(std::string_view folder);
std::string CreateUniqueTempFolder(std::string_view folder);

// The system temporary folder ($TMPDIR, else /tmp).
std::string GetTempFolder();
// The user's shared temporary folder "$kestrune-<uid>" in it (not created by this call).
std::string GetSharedTempFolder();
// This running program's own folder inside the shared one, created on first use.
std::string GetInstanceTempFolder();
// <config home>/Dolvane/Kestrune/1.0/, created when missing.
std::string GetAppDataFolder();
// The lock file of a named lock shared by the user's processes: "<name>.lock" in the private
// folder "locks" of the application-data folder, which no clean-up of temporary files
// touches. The folder is created when missing.
std::string GetNamedLockPath(std::string_view name);
