// The skin: the list of steps, read from skin.xml beside the program, that turns the site
// document into the html-pages document the page writer reads (XSL transforms, scripts and
// the layout step, which compiles the layout, applies it and lets the element plug-ins
// render their elements).
//
// Threads: runs on the build worker; the step list and every intermediate document live for
// one ApplySkin call.
#pragma once

#include <string>
#include <vector>

#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Xml/XmlNode.h"

struct GenerationContext;
struct TRANSLATION_DATA;

inline constexpr int kSkinStepXsl = 0;
inline constexpr int kSkinStepScript = 1;
inline constexpr int kSkinStepLayout = 2;

inline constexpr const char* kSkinXslStepName = "apply-xsl";
inline constexpr const char* kSkinScriptStepName = "apply-script";
inline constexpr const char* kSkinLayoutStepName = "apply-layout";
inline constexpr const char* kSkinDefaultScriptLanguage = "VBScript";

// Logged when a skin yields no step; the build still goes on (and writes no page).
inline constexpr const char* kSkinWithoutStepsMessage =
    "The skin \"%s\" has no recognised step: no page is generated.";

// A script that ran past the build's time limit (the last %d: the limit in seconds): a
// function of a kx:xsl-script element, the code of such an element itself, an XSL script
// ("{$ ... $}") of a layout element, a function of the program's own scripts or of an external
// XSL file, and a skin's script file.
inline constexpr const char* kScriptFunctionTimeLimitMessage =
    "The script function \"%s\" of layout element {ELEMENT_ID%d} ran longer than the time "
    "limit of %d second(s).";
inline constexpr const char* kScriptElementTimeLimitMessage =
    "The script of layout element {ELEMENT_ID%d} ran longer than the time limit of %d second(s).";
inline constexpr const char* kXslScriptTimeLimitMessage =
    "The XSL script of layout element {ELEMENT_ID%d} ran longer than the time limit of %d "
    "second(s).";
inline constexpr const char* kStylesheetScriptTimeLimitMessage =
    "The script function \"%s\" of \"%s\" ran longer than the time limit of %d second(s).";
inline constexpr const char* kScriptFileTimeLimitMessage =
    "The script file \"%s\" ran longer than the time limit of %d second(s).";

struct SkinStep {
    std::string file;      // relative to the skin file's folder; empty when not given
    int kind = kSkinStepXsl;
    std::string language;  // script steps only ("VBScript" unless the step names one)
};

// Appends the skin's steps in file order. An empty path or a null list: argument failure; a
// missing or unreadable file and a file that does not parse throw.
void LoadSkin(const std::string& skinPath, std::vector<SkinStep>* steps);

// Runs the skin's steps over the site document. On return the output holds the document of
// the last step; it stays as it was when the skin has no step (a warning is reported). A
// failed transform or script is reported once and then thrown with the step's message; a
// script that ran past the time limit is reported by name the same way. A stop request ends
// it between steps and inside a running transform or script (CBuildStopped).
void ApplySkin(const CXmlNode& siteDocument, const std::string& skinPath,
               const TRANSLATION_DATA* translationData, GenerationContext* context,
               const LayoutObjectTemplateList& layoutObjectTemplates, CXmlNode* output);

// The plug-in pass over a pages document: every plug-in element is rendered by its plug-in.
// A failed plug-in run passes through.
void RunPlugInsOverPages(GenerationContext* context, const CXmlNode& document,
                         const LayoutObjectTemplateList& layoutObjectTemplates);
