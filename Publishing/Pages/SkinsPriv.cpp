// Reading the steps of a skin file.
#include "Publishing/Pages/SkinsPriv.h"

#include <vector>

#include "Publishing/Pages/Skins.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

// Rows of the step list keep the order in which the walk hands over the elements.
int ReadSkinStep(const CXmlNode& node, void* steps)
{
    VESK_CHECK_ARGS(!node.IsNull() && steps != nullptr);
    if (node.GetNodeType() != kXmlNodeElement)
        return 0;
    auto* list = static_cast<std::vector<SkinStep>*>(steps);
    const std::string name = node.GetNodeName();
    SkinStep step;
    // The comparison is case-sensitive, so "Apply-Xsl" adds no step.
    if (name == kSkinXslStepName) {
        step.kind = kSkinStepXsl;
        XmlForEachAttribute(node, &step, ReadXslStepAttribute);
    } else if (name == kSkinScriptStepName) {
        step.kind = kSkinStepScript;
        // The default goes in before the attributes are read, so that a "language" attribute
        // replaces it; set afterwards, it would overwrite the skin's choice.
        step.language = kSkinDefaultScriptLanguage;
        XmlForEachAttribute(node, &step, ReadScriptStepAttribute);
    } else if (name == kSkinLayoutStepName) {
        // No attributes are read for a layout step, so its file and language stay empty.
        step.kind = kSkinStepLayout;
    } else {
        return 0;
    }
    list->push_back(step);
    return 0;
}

void ReadXslStepAttribute(void* step, const std::string& name, const std::string& value)
{
    VESK_CHECK_ARGS(step != nullptr);
    // Other attribute names are ignored without an error, and the path is stored as written.
    if (name == "file")
        static_cast<SkinStep*>(step)->file = value;
}

void ReadScriptStepAttribute(void* step, const std::string& name, const std::string& value)
{
    VESK_CHECK_ARGS(step != nullptr);
    auto* skinStep = static_cast<SkinStep*>(step);
    if (name == "file")
        skinStep->file = value;
    else if (name == "language")
        skinStep->language = value;
}
