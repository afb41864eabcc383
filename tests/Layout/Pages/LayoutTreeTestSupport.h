// The layout page in a shown window over a project written as text, and its elements pane.
#pragma once

#include <QTest>
#include <QTreeWidgetItem>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Layout/Page/LayoutPageEditorCtrl.h"
#include "Layout/Page/LayoutTagsCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Publishing/Build/SiteTestSupport.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskDoc.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

// Test fixture that owns a shown window with a built layout page. SetUp has to succeed before the
// helpers are used: Tree needs m_pane, and mouse clicks need an exposed window. Open must come
// before the helpers that look up elements, because they search the page's current document.
class LayoutTreeStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Message boxes are answered with OK and their texts collected, so that a test does not
        // wait for a user.
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            m_messages.push_back(text);
            return IDOK;
        });
        // The panes are asked for only after Create has built the page. A failed assertion here
        // ends SetUp, and the test body is then skipped.
        ASSERT_TRUE(m_page->Create(CLayoutView::kTemplateId, &m_window));
        m_window.resize(1000, 640);
        m_page->setGeometry(0, 0, 1000, 640);
        CLayoutPageEditorCtrl* editor = m_page->GetPageEditorPane();
        ASSERT_NE(editor, nullptr);
        m_pane = dynamic_cast<CLayoutTagsCtrl*>(editor->GetElementsPane());
        ASSERT_NE(m_pane, nullptr);
        m_page->show();
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // The hook captures this fixture, so it has to be removed before the fixture is destroyed.
    void TearDown() override { SetMessageBoxHook(nullptr); }

    // Wraps the layout in a whole project with an empty content and style sheet. The namespace
    // declarations on the root are needed for the kx prefix in the layout to resolve. Each call
    // overwrites the same file and loads it anew.
    void Open(const std::string& layout)
    {
        const std::string path = m_dir / "site.ksp";
        WriteFileBytes(path, "<?xml version=\"1.0\"?>\n<kx:website " +
                                 std::string(kProgramNamespaceDeclarations) +
                                 "><kx:content id=\"content\"/>" + layout +
                                 "<kx:stylesheet/></kx:website>\n");
        m_page->SetDocument(LoadProject(path));
    }

    CLayoutTagsTreeCtrl2* Tree() const { return m_pane->GetTree(); }

    // A missing element is recorded as a failure but does not stop the test; the caller then gets
    // a null pointer.
    CVeskElementPtr Named(const std::string& id) const
    {
        const CVeskElementPtr element = m_page->GetDocument()->FindElementByProperty("id", id);
        EXPECT_NE(element.Get(), nullptr) << id;
        return element;
    }

    // Selects the pages with these ids, as the pages list does.
    void SelectPages(const std::vector<std::string>& ids)
    {
        // Select with false as its last argument adds to the selection, so pages chosen earlier
        // would otherwise stay in it.
        m_page->GetPagesSelection()->Clear();
        for (const std::string& id : ids)
            m_page->GetPagesSelection()->Select(Named(id), true, false);
    }

    // Goes from the "id" attribute to the element's numeric id, which is the data the tree stores
    // with its items.
    QTreeWidgetItem* ItemOf(const std::string& id) const
    {
        const CVeskElementPtr element = Named(id);
        return element.Get() == nullptr
                   ? nullptr
                   : Tree()->FindItemByData(static_cast<quint32>(element->GetId()));
    }

    // Sends a real mouse click to the viewport. The item is scrolled into view before its label
    // rectangle is read, because scrolling moves that rectangle. A failed assertion leaves only
    // this helper, not the calling test.
    void Click(const std::string& id, Qt::KeyboardModifiers modifiers = {})
    {
        QTreeWidgetItem* item = ItemOf(id);
        ASSERT_NE(item, nullptr) << id;
        Tree()->scrollToItem(item);
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, modifiers,
                          Tree()->GetLabelRect(item).center());
    }

    // The labels of the tree's items, depth first, children indented by two blanks.
    std::string Labels() const
    {
        std::string text;
        std::vector<std::pair<QTreeWidgetItem*, int>> stack;
        // Items are pushed last to first, so the first one is popped first. For a menu holding a
        // logo, followed by a banner, the stack gives menu, then its child logo at depth 1, then
        // banner.
        for (int i = Tree()->topLevelItemCount() - 1; i >= 0; --i)
            stack.emplace_back(Tree()->topLevelItem(i), 0);
        while (!stack.empty()) {
            const auto [item, depth] = stack.back();
            stack.pop_back();
            text += std::string(static_cast<size_t>(depth) * 2, ' ') +
                    item->text(0).toStdString() + "\n";
            for (int i = item->childCount() - 1; i >= 0; --i)
                stack.emplace_back(item->child(i), depth + 1);
        }
        return text;
    }

    std::string SelectedIds() const
    {
        std::string ids;
        const CSharedPointer<CVeskSelection> selection = m_page->GetElementsSelection();
        for (auto it = selection->Begin(); it != selection->End(); ++it)
            ids += (ids.empty() ? "" : ",") + (*it)->GetProperty("id");
        return ids;
    }

    // The page's layout as saved, without the namespace declarations.
    std::string Layout() const
    {
        // The layout is stored into a fresh project, so the text comes from what the page writes
        // and not from the file that Open wrote.
        const CXmlNode assembled = NewProject();
        EXPECT_TRUE(m_page->StoreToDocument(assembled, true));
        return WithoutNamespaceDeclarations(XmlGetXml(XmlFindDescendant(assembled, "kx:layout")));
    }

    std::vector<std::string> m_messages;
    ScopedTempDir m_dir;
    QWidget m_window;
    // The window is the page's Qt parent and deletes it, so the fixture must not. The window also
    // has to be declared first, since it is used here.
    CLayoutView* m_page = new CLayoutView(&m_window);
    CLayoutTagsCtrl* m_pane = nullptr;
};
