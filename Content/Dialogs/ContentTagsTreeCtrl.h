// CContentTagsTreeCtrl: the element tree of the content: one item per element below the
// content root, each labelled "<tag> text" with the element icon. It is the tree of the
// "Elements Tree" pane and of the content browse dialogs. While the content document has an
// update open, the tree does not repaint; it repaints once when the outermost update closes.
#pragma once

#include <vector>

#include "Components/Trees/VeskElementsTreeCtrl.h"
#include "Shared/Selection/FocusTarget.h"
#include "Shared/Selection/VeskSelection.h"

class CContentTagsTreeCtrl : public CVeskElementsTreeCtrl, public CFocusTarget {
    Q_OBJECT
public:
    // The element icon, found by id among the program's images.
    static constexpr int kElementIconId = 1174;

    explicit CContentTagsTreeCtrl(QWidget* parent = nullptr);
    ~CContentTagsTreeCtrl() override;

    // Binds the tree to the selection, watches the root and every element below it, and shows
    // the root's children. A null root: argument failure.
    void SetContent(const CVeskElementPtr& root, CSharedPointer<CVeskSelection> selection);
    // The same for several roots, each shown with its subtree. A null element: argument
    // failure.
    void SetContentList(const std::vector<CVeskElementPtr>& elements,
                        CSharedPointer<CVeskSelection> selection);
    // Watches the element and every element below it; nothing for a null element.
    void AttachToSubtree(const CVeskElementPtr& element);

    bool InitializeImages() override;
    QString GetItemText(CVeskElement* element) override;
    int GetItemImage(CVeskElement* element) override;
    // The tag name and the text are what the label shows.
    bool IsLabelProperty(const std::string& name, CVeskElement* element) override;
    void Update(NotificationRecord* record) override;
    // Commands that select what they inserted give the tree the keyboard focus.
    void TakeKeyboardFocus() override;
};
