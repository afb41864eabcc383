// The content page's arrangement without a page: a content document parsed from text, a tree
// selection whose source stands in for the element tree (it records focus requests), and the
// selection info in which that source has the focus of the content group.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Content/Commands/ContentCommon.h"
#include "Shared/Model/ContentDocument.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/Base/Observer.h"
#include "Shared/Model/Undo.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

using SelectionPtr = CSharedPointer<CVeskSelection>;

class FakeTreeSource : public CSubject, public CFocusTarget {
public:
    void TakeKeyboardFocus() override { ++focusRequests; }

    int focusRequests = 0;
};

struct ContentFixture {
    // `body` is the content's inner text; elements are named by their "id" attribute.
    explicit ContentFixture(const std::string& body)
    {
        const CXmlNode xmlContent =
            XmlParseElement(kProgramNamespaceDeclarations, "<kx:content>" + body + "</kx:content>");
        static_cast<CContentDocument*>(content.Get())->AttachRootNode(xmlContent);
        tree->SetSource(content, &source);
        info.AddSelection(&source, tree, SelectionPtr());
        info.GetFocus().AddSource(&source, kContentFocusGroup);
        ElementIdRecord focused(kSourceFocusGained, -1);
        source.Notify(&focused);
    }

    // The element whose "id" is the text; the content itself for "content".
    CVeskElementPtr operator[](const std::string& id) const
    {
        if (id == "content")
            return content;
        CVeskElementPtr element = content->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    // Selects the elements of the blank-separated ids, in that order, in the tree selection.
    void Select(const std::string& ids)
    {
        std::vector<CVeskElementPtr> elements;
        size_t start = 0;
        while (start < ids.size()) {
            size_t end = ids.find(' ', start);
            if (end == std::string::npos)
                end = ids.size();
            if (end > start)
                elements.push_back((*this)[ids.substr(start, end - start)]);
            start = end + 1;
        }
        tree->SetElements(elements);
    }

    // The content's inner XML without the program's own attributes.
    std::string Xml() const
    {
        const CXmlNode copy = content->CloneXmlElement(true);
        std::string text;
        for (CXmlNode child = copy.GetFirstChild(); !child.IsNull(); child = child.GetNextSibling())
            text += child.GetXml();
        return text;
    }

    // The "id"s of the selected elements, blank-separated, in selection order.
    static std::string Ids(const SelectionPtr& selection)
    {
        std::string text;
        for (auto it = selection->Begin(); it != selection->End(); ++it)
            text += (text.empty() ? "" : " ") + (*it)->GetProperty("id");
        return text;
    }
    std::string SelectedIds() const { return Ids(tree); }

    // What the page's execute routine does: refuses what cannot execute, executes, records.
    // False when the command was refused or failed.
    bool Run(std::unique_ptr<CVeskCommand> command)
    {
        if (!command->CanExecute())
            return false;
        if (!command->TryExecute())
            return false;
        return stack.Add(std::move(command));
    }

    CVeskElementPtr content{new CContentDocument()};
    SelectionPtr tree{new CVeskSelection()};
    FakeTreeSource source;
    CVeskSelectionInfo info;
    CUndoStack stack;  // destroyed first: its commands hold selections and elements
};
