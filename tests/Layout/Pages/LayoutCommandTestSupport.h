// The layout page's arrangement without a page: a layout parsed from text, the pages and
// elements selections with stand-ins for the pages list and the element tree as their sources
// (they count focus requests), registered with a selection info as the page registers them,
// the program folder's layout object templates and an undo stack.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Content/Commands/ContentOutline.h"
#include "Layout/Commands/DeleteElementLayoutCmd.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/Model/LayoutDocument.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/Observer.h"
#include "Shared/Model/Undo.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionInfo.h"
#include "Shared/Selection/VeskSelectionRecords.h"
#include "Shared/Xml/Xml.h"

using SelectionPtr = CSharedPointer<CVeskSelection>;

class FakePaneSource : public CSubject, public CFocusTarget {
public:
    void TakeKeyboardFocus() override { ++focusRequests; }
    void GainFocus()
    {
        ElementIdRecord focused(kSourceFocusGained, -1);
        Notify(&focused);
    }

    int focusRequests = 0;
};

struct LayoutFixture {
    // `pages` is the layout's inner XML; elements are named by their "id" attribute.
    explicit LayoutFixture(const std::string& pagesXml)
    {
        EXPECT_TRUE(LoadLayoutObjectTemplates(templates));
        const CXmlNode xml =
            XmlParseElement(kProgramNamespaceDeclarations, "<kx:layout>" + pagesXml + "</kx:layout>");
        Document()->AttachRootNode(xml);
        pages->SetSource(layout, &pagesList);
        elements->SetSource(layout, &tree);
        info.AddSelection(&pagesList, pages, SelectionPtr());
        info.AddSelection(&tree, elements, pages);
        info.GetFocus().AddSource(&pagesList, 1);
        info.GetFocus().AddSource(&pagesList, kLayoutFocusGroup);
        info.GetFocus().AddSource(&tree, kLayoutFocusGroup);
        tree.GainFocus();
    }

    CLayoutDocument* Document() const { return static_cast<CLayoutDocument*>(layout.Get()); }

    CVeskElementPtr operator[](const std::string& id) const
    {
        CVeskElementPtr element = layout->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    static void SelectIds(const SelectionPtr& selection, const LayoutFixture& fixture,
                          const std::string& ids)
    {
        std::vector<CVeskElementPtr> chosen;
        size_t start = 0;
        while (start < ids.size()) {
            size_t end = ids.find(' ', start);
            if (end == std::string::npos)
                end = ids.size();
            if (end > start)
                chosen.push_back(fixture[ids.substr(start, end - start)]);
            start = end + 1;
        }
        selection->SetElements(chosen);
    }
    // Blank-separated "id"s, as the user picks them: the pages first, then the elements.
    void Select(const std::string& pageIds, const std::string& elementIds)
    {
        SelectIds(pages, *this, pageIds);
        SelectIds(elements, *this, elementIds);
    }

    static std::string Ids(const SelectionPtr& selection)
    {
        std::string text;
        for (auto it = selection->Begin(); it != selection->End(); ++it)
            text += (text.empty() ? "" : " ") + (*it)->GetProperty("id");
        return text;
    }

    // The layout as an outline: "id" or tag name, children in parentheses.
    std::string Outline() const { return OutlineOf(layout->GetXmlElement()); }

    int TemplateIndex(const char* elementName) const
    {
        const int index = FindLayoutObjectTemplate(templates, elementName);
        EXPECT_GE(index, 0) << elementName;
        return index;
    }

    // What the page's execute routine does: refuses what cannot execute, executes, records.
    bool Run(std::unique_ptr<CVeskCommand> command)
    {
        if (!command->CanExecute())
            return false;
        if (!command->TryExecute())
            return false;
        return stack.Add(std::move(command));
    }

    LayoutObjectTemplateList templates;
    CVeskElementPtr layout{new CLayoutDocument()};
    SelectionPtr pages{new CVeskSelection()};
    SelectionPtr elements{new CVeskSelection()};
    FakePaneSource pagesList;
    FakePaneSource tree;
    CVeskSelectionInfo info;
    CUndoStack stack;  // destroyed first: its commands hold selections and elements
};
