// Every setting of the settings file, with its section, key and defaults.
//
// Text settings are read with GetConfigString, number settings with GetConfigInt; a default
// that the readers do not use is null (text) or 0 (number). Splitter ratios are stored as
// ratio x 100000; window states are show commands (5 shows the window in its stored size);
// a left or top of -32000 means "not stored", and the window is centred.
#pragma once

#include "Shared/Settings/ConfigFile.h"

// Section Build
inline constexpr ConfigKey kConfigBuildIndexPages{
    "Build", "IndexPages",
    "index.php index.htm index.html index.asp default.php default.html default.html default.asp",
    0};
inline constexpr ConfigKey kConfigBuildPreviewOutputFolder{"Build", "PreviewOutputFolder", "", 0};
// Seconds one call into a script of a build may run before the build ends with an error;
// 0 (or less) is no limit.
inline constexpr ConfigKey kConfigBuildScriptTimeLimit{"Build", "ScriptTimeLimit", "60", 60};

// Section Ftp
inline constexpr ConfigKey kConfigFtpRetryCount{"Ftp", "RetryCount", "5", 5};
inline constexpr ConfigKey kConfigFtpTimeout{"Ftp", "Timeout", "15", 15};
// Section "Ftp" + host name: key suffix "count" holds the number of temporary remote files
// still to delete on that host, key suffixes 0, 1, ... their names.
inline constexpr ConfigKey kConfigFtpHostTempPath{"Ftp", "TempPath", "", 0};

// Section ImportPlugins: the import plug-ins' names, separated by ";".
inline constexpr ConfigKey kConfigImportPlugInsPlugins{"ImportPlugins", "Plugins", "", 0};
// One section per import plug-in: pass the plug-in's name as the section suffix.
inline constexpr ConfigKey kConfigImportPlugInFilter{"", "Filter", "", 0};
inline constexpr ConfigKey kConfigImportPlugInPath{"", "Path", "", 0};
inline constexpr ConfigKey kConfigImportPlugInExtensions{"", "Extensions", "", 0};

// Section "AutoComplete" + set number (0, 1, ...); a StringCount of -1 ends the sets, and
// "String" + index (0, 1, ...) holds the strings of a set.
inline constexpr ConfigKey kConfigAutoCompleteProperty{"AutoComplete", "Property", "", 0};
inline constexpr ConfigKey kConfigAutoCompleteStringCount{"AutoComplete", "StringCount", nullptr,
                                                          -1};
inline constexpr ConfigKey kConfigAutoCompleteAddString{"AutoComplete", "AddString", nullptr, 1};
inline constexpr ConfigKey kConfigAutoCompleteString{"AutoComplete", "String", "", 0};

// Section Misc
inline constexpr ConfigKey kConfigMiscCheckForUpdates{"Misc", "CheckForUpdates", nullptr, 1};

// Section Update: where the online updater asks for updates and whose key signs them. The
// maker's host stays an ".example" name until a real one exists.
inline constexpr ConfigKey kConfigUpdateScriptUrl{
    "Update", "ScriptUrl", "https://www.dolvane.example/updates/updates.php", 0};
inline constexpr ConfigKey kConfigUpdateEdition{"Update", "Edition", "standard", 0};
inline constexpr ConfigKey kConfigUpdateEditionName{"Update", "EditionName", "Standard Edition", 0};
inline constexpr ConfigKey kConfigUpdateWebSite{"Update", "WebSite", "https://www.dolvane.example", 0};
// Base64 of the maker's Ed25519 public key, which every update file must be signed with.
inline constexpr ConfigKey kConfigUpdatePublicKey{
    "Update", "PublicKey", "jp7Bo4oBoACWuaty/BGMiWS7CPhE2Vvsq5lf8bBFpmU=", 0};

// Section Layout: the main window
inline constexpr ConfigKey kConfigLayoutLeft{"Layout", "Left", nullptr, -32000};
inline constexpr ConfigKey kConfigLayoutTop{"Layout", "Top", nullptr, -32000};
inline constexpr ConfigKey kConfigLayoutWidth{"Layout", "Width", nullptr, 620};
inline constexpr ConfigKey kConfigLayoutHeight{"Layout", "Height", nullptr, 400};
inline constexpr ConfigKey kConfigLayoutState{"Layout", "State", nullptr, 5};
inline constexpr ConfigKey kConfigLayoutSplitterPos{"Layout", "SplitterPos", nullptr, 450};

// Section Layout: the XML source dialogs
inline constexpr ConfigKey kConfigLayoutSrcDlgState{"Layout", "SrcDlgState", nullptr, 5};
inline constexpr ConfigKey kConfigLayoutSrcDlgLeft{"Layout", "SrcDlgLeft", nullptr, -32000};
inline constexpr ConfigKey kConfigLayoutSrcDlgTop{"Layout", "SrcDlgTop", nullptr, -32000};
inline constexpr ConfigKey kConfigLayoutSrcDlgWidth{"Layout", "SrcDlgWidth", nullptr, 620};
inline constexpr ConfigKey kConfigLayoutSrcDlgHeight{"Layout", "SrcDlgHeight", nullptr, 400};

// Section Layout: the add-layout-element dialog
inline constexpr ConfigKey kConfigLayoutLayoutTagDlgState{"Layout", "LayoutTagDlgState", nullptr,
                                                          5};
inline constexpr ConfigKey kConfigLayoutLayoutTagDlgLeft{"Layout", "LayoutTagDlgLeft", nullptr,
                                                         -32000};
inline constexpr ConfigKey kConfigLayoutLayoutTagDlgTop{"Layout", "LayoutTagDlgTop", nullptr,
                                                        -32000};
inline constexpr ConfigKey kConfigLayoutLayoutTagDlgWidth{"Layout", "LayoutTagDlgWidth", nullptr,
                                                          620};
inline constexpr ConfigKey kConfigLayoutLayoutTagDlgHeight{"Layout", "LayoutTagDlgHeight",
                                                           nullptr, 400};

// Section Layout: the content-template dialog
inline constexpr ConfigKey kConfigLayoutTemplateDlgState{"Layout", "TemplateDlgState", nullptr, 5};
inline constexpr ConfigKey kConfigLayoutTemplateDlgLeft{"Layout", "TemplateDlgLeft", nullptr,
                                                        -32000};
inline constexpr ConfigKey kConfigLayoutTemplateDlgTop{"Layout", "TemplateDlgTop", nullptr,
                                                       -32000};
inline constexpr ConfigKey kConfigLayoutTemplateDlgWidth{"Layout", "TemplateDlgWidth", nullptr,
                                                         620};
inline constexpr ConfigKey kConfigLayoutTemplateDlgHeight{"Layout", "TemplateDlgHeight", nullptr,
                                                          400};

// Section Layout: the help window
inline constexpr ConfigKey kConfigLayoutHelpWindowState{"Layout", "HelpWindowState", nullptr, 5};
inline constexpr ConfigKey kConfigLayoutHelpWindowLeft{"Layout", "HelpWindowLeft", nullptr,
                                                       -32000};
inline constexpr ConfigKey kConfigLayoutHelpWindowTop{"Layout", "HelpWindowTop", nullptr, -32000};
inline constexpr ConfigKey kConfigLayoutHelpWindowWidth{"Layout", "HelpWindowWidth", nullptr,
                                                        400};
inline constexpr ConfigKey kConfigLayoutHelpWindowHeight{"Layout", "HelpWindowHeight", nullptr,
                                                         600};

// Section Layout: splitter ratios of the pages
inline constexpr ConfigKey kConfigLayoutContentSplitter1Ratio{"Layout", "ContentSplitter1Ratio",
                                                              nullptr, 70000};
inline constexpr ConfigKey kConfigLayoutContentSplitter2Ratio{"Layout", "ContentSplitter2Ratio",
                                                              nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutContentSplitter3Ratio{"Layout", "ContentSplitter3Ratio",
                                                              nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutContentSplitter4Ratio{"Layout", "ContentSplitter4Ratio",
                                                              nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutLayoutPageSplitter2Ratio{
    "Layout", "LayoutPageSplitter2Ratio", nullptr, 12000};
inline constexpr ConfigKey kConfigLayoutLayoutPageSplitter3Ratio{
    "Layout", "LayoutPageSplitter3Ratio", nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutLayoutPageSplitter5Ratio{
    "Layout", "LayoutPageSplitter5Ratio", nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutPreviewPageSplitter1Ratio{
    "Layout", "PreviewPageSplitter1Ratio", nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutPreviewPageSplitter2Ratio{
    "Layout", "PreviewPageSplitter2Ratio", nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutUploadPageSplitter1Ratio{
    "Layout", "UploadPageSplitter1Ratio", nullptr, 50000};
inline constexpr ConfigKey kConfigLayoutUploadPageSubSplitterRatio{
    "Layout", "UploadPageSubSplitterRatio", nullptr, 30000};
