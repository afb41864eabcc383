// CLayoutTagsTreeCtrl2: the element tree of the layout page. It shows the children of the
// kx:body of the one selected page and follows the pages selection: no page or several pages
// selected empty it, and each page keeps its scroll position and expanded items while another
// is shown. An item is labelled by its element's template display attribute and shows the
// template's icon; an element without template gets the program's own element icon.
//
// While the layout document has an update open, the tree does not repaint; it repaints once
// when the outermost update closes.
#pragma once

#include <string>

#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Selection/VeskSelection.h"

class CLayoutTagsTreeCtrl2 : public CVeskElementsTreeCtrl, public CFocusTarget {
    Q_OBJECT
public:
    // The image of an element without template, found by id among the program's images.
    static constexpr int kNoTemplateIconId = 139;
    static constexpr int kMaxLabelLength = 15;
    static constexpr int kIndent = 15;

    explicit CLayoutTagsTreeCtrl2(QWidget* parent = nullptr);
    ~CLayoutTagsTreeCtrl2() override;

    // Keeps the templates (not owned; they must outlive the tree), then creates the tree.
    bool Create(const LayoutObjectTemplateList* templates, const QRect& rect, QWidget* parent,
                int controlId);
    // Follows the pages selection and the layout document and reports its items through the
    // elements selection. A missing pages selection or document: internal failure.
    void Bind(CSharedPointer<CVeskSelection> pageSelection, const CVeskElementPtr& layoutDocument,
              CSharedPointer<CVeskSelection> elementSelection);

    // The page whose body is shown; null when none is.
    CVeskElementPtr GetShownPage() const { return m_shownPage; }
    // The template's display attribute of the element; empty without template. A null
    // element: argument failure.
    std::string GetDisplayAttribute(CVeskElement* element) const;

    int GetMaxLabelLength() override;
    bool InitializeWindow() override;
    bool InitializeImages() override;
    QString GetItemText(CVeskElement* element) override;
    int GetItemImage(CVeskElement* element) override;
    bool IsLabelProperty(const std::string& name, CVeskElement* element) override;
    void Update(NotificationRecord* record) override;
    void TakeKeyboardFocus() override;

private:
    void FollowPageSelection();
    void AttachToSubtree(const CVeskElementPtr& root);
    void DetachFromSubtree(const CVeskElementPtr& root);

    CVeskElementPtr m_shownPage;
    CSharedPointer<CVeskSelection> m_pageSelection;
    const LayoutObjectTemplateList* m_templates = nullptr;
    CVeskElementPtr m_layoutDocument;
    CSharedPointer<CVeskSelection> m_elementSelection;
};
