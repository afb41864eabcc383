// CBrowseContentDialog: the modal "Browse" dialog that picks one element below a root, shown
// collapsed as the root's children with their subtrees. OK is offered only while exactly one
// element is selected; after OK the caller reads the selection.
#pragma once

#include <QDialog>

#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"

class CContentTagsTreeCtrl;
class CVeskSelection;
class QPushButton;

class CBrowseContentDialog : public QDialog, public CObserver {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 159;

    // A null root is an argument failure.
    explicit CBrowseContentDialog(const CVeskElementPtr& root, QWidget* parent = nullptr);
    ~CBrowseContentDialog() override;

    const CSharedPointer<CVeskSelection>& GetSelection() const { return m_selection; }
    CContentTagsTreeCtrl* GetTree() const { return m_tree; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }

    void Update(NotificationRecord* record) override;

private:
    CContentTagsTreeCtrl* m_tree = nullptr;
    CSharedPointer<CVeskSelection> m_selection;
    CVeskElementPtr m_root;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
