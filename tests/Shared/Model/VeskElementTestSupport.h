// Helpers shared by the element model's tests: wrapping a parsed text, and an observer that
// writes every record it gets as one short line.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Model/VeskElementRecords.h"
#include "Shared/Xml/Xml.h"

// The root element of the parsed text, wrapped; the test fails when the text does not parse.
inline CVeskElementPtr WrapText(const std::string& text)
{
    CXmlNode document;
    EXPECT_EQ(XmlCreateDocument(document), 1);
    EXPECT_TRUE(document.LoadXml(text)) << document.GetParseError().reason;
    return CVeskElementPtr(new CVeskElement(document.GetDocumentElement()));
}

// The tag of an element, "-" for none.
inline std::string TagOf(const CVeskElement* element)
{
    return element == nullptr ? "-" : element->GetTagName();
}

inline std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : ", ") + line;
    return text;
}

// Writes "<code> <sender> <element>[><following>]" for tree records, "0 <sender> <property>"
// for property records and "<code>/<depth>" for update records. It also checks what observers
// are promised: an inserted or departing element is in place, a removed one is out.
class RecordingElementObserver : public CObserver {
public:
    void Update(NotificationRecord* record) override
    {
        const auto* sender = dynamic_cast<CVeskElement*>(record->sender);
        if (const auto* property = dynamic_cast<ElementPropertyRecord*>(record)) {
            lines.push_back("0 " + TagOf(sender) + " " + property->propertyName);
        } else if (const auto* tree = dynamic_cast<ElementTreeRecord*>(record)) {
            std::string line = std::to_string(record->code) + " " + TagOf(sender) + " " +
                               TagOf(tree->element.Get());
            if (record->code == kElementInserted)
                line += ">" + TagOf(tree->following.Get());
            CheckPlacement(record->code, record->sender, tree->element.Get());
            lines.push_back(line);
        } else if (const auto* update = dynamic_cast<DocumentUpdateRecord*>(record)) {
            lines.push_back(std::to_string(record->code) + "/" + std::to_string(update->depth));
        } else {
            lines.push_back("? " + std::to_string(record->code));
        }
    }

    std::string Text() const { return JoinLines(lines); }

    std::vector<std::string> lines;
    std::vector<std::string> broken;  // promises not kept, one line each

private:
    // Inserted and departing elements are in place below the sender; removed ones are not
    // below it any more.
    void CheckPlacement(int code, const CSubject* sender, CVeskElement* element)
    {
        bool belowSender = false;
        bool inPlace = true;
        for (CVeskElement* e = element; e->GetParent().Get() != nullptr;
             e = e->GetParent().Get()) {
            CVeskElementPtr parent = e->GetParent();
            inPlace = inPlace && e->GetXmlElement().GetParentNode() == parent->GetXmlElement() &&
                      parent->GetChildById(e->GetId()).Get() == e;
            belowSender = belowSender || parent.Get() == sender;
        }
        if ((code == kElementRemoved) ? belowSender : !(inPlace && belowSender))
            broken.push_back(std::to_string(code) + " " + TagOf(element));
    }
};
