// The temporary files that an upload left on a server: kept in memory during an upload and in
// the settings file, per host, between a failed upload and the next one to that host.
//
// The settings file holds them in the section "Ftp" + host: "TempPathcount" the number,
// "TempPath0", "TempPath1", ... the full remote paths.
#pragma once

#include <set>
#include <string>

// Full remote paths of temporary files, each held once, in byte order.
using PendingTempFiles = std::set<std::string>;

// Adds the host's stored paths to the set and resets the stored number to 0, so that each
// stored list is read once. An empty host sets the thread's error text and gives false.
[[nodiscard]] bool LoadPendingTempFiles(const std::string& host, PendingTempFiles& files);
// Stores the set as the host's list; an empty host stores nothing.
void SavePendingTempFiles(const PendingTempFiles& files, const std::string& host);
