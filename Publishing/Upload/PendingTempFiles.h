// The temporary files that uploads left on a server: kept in memory during an upload and in
// the settings file, per host, between uploads. A stored path leaves the list only when its
// file has been removed from the server (or renamed to its target), so that no file is ever
// forgotten on the server.
//
// The settings file holds them in the section "Ftp" + host: "TempPathcount" the number,
// "TempPath0", "TempPath1", ... the full remote paths.
#pragma once

#include <set>
#include <string>

// Full remote paths of temporary files, each held once, in byte order.
using PendingTempFiles = std::set<std::string>;

// Adds the host's stored paths to the set; the stored list stays until it is saved again. An
// empty host sets the thread's error text and gives false.
[[nodiscard]] bool LoadPendingTempFiles(const std::string& host, PendingTempFiles& files);
// Stores the set as the host's list; an empty host stores nothing.
void SavePendingTempFiles(const PendingTempFiles& files, const std::string& host);
