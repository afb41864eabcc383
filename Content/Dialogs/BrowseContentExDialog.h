// CBrowseContentExDialog: the modal "Browse" dialog that picks one element among offered ones
// and, in the same dialog, what to take from it: one of its attributes or its text (value
// mode), or one type of its children (children mode); optionally also how the reference is to
// be stored, by the element's id or by its full path.
//
// The picked element and name are written to the caller's holders while the user works: the
// element while exactly one is selected (null otherwise, and OK is then disabled), the name
// while exactly one row other than the first is chosen (empty otherwise).
//
// With the merge flag, offered elements of one name (the elements a list or page iterates
// often repeat a name) are shown as one element outside the document that carries the
// attributes and the child structure of them all; the caller's list is replaced by those
// merged elements, in ascending order of name.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "Shared/Base/Observer.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Xml/Xml.h"

class CContentTagsTreeCtrl;
class CVeskSelection;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

class CBrowseContentExDialog : public QDialog, public CObserver {
    Q_OBJECT
public:
    // The value form and the children form of the dialog.
    static constexpr unsigned kValueTemplateId = 173;
    static constexpr unsigned kChildrenTemplateId = 218;
    // The height of the storage choice, which a dialog without it lacks.
    static constexpr int kStorageChoiceHeight = 70;
    // The item data of the list's rows: the first row of each mode, any other row.
    static constexpr int kValueKindRow = 1;
    static constexpr int kAllChildrenRow = 2;
    static constexpr int kNamedRow = 0;

    // A null element among the offered ones, an offered element without a name in merge mode,
    // or a null holder: argument failure.
    CBrowseContentExDialog(QWidget* parent, unsigned templateId,
                           std::vector<CVeskElementPtr>* elements, ContentValueKind valueKind,
                           bool merge, bool childrenMode, bool showStorage,
                           CVeskElementPtr* pickedElement, std::string* pickedName);
    ~CBrowseContentExDialog() override;

    // 0 by the element's unique id (the preselected choice), 1 by its full path.
    int GetStorageChoice() const;

    CContentTagsTreeCtrl* GetTree() const { return m_tree; }
    QListWidget* GetList() const { return m_list; }
    QLabel* GetStorageLabel() const { return m_storageLabel; }
    QRadioButton* GetIdRadio() const { return m_idRadio; }
    QRadioButton* GetPathRadio() const { return m_pathRadio; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }
    QPushButton* GetHelpButton() const { return m_helpButton; }

    void Update(NotificationRecord* record) override;

private:
    void UpdatePickedElement();
    void RefillList();
    void UpdatePickedName();

    std::vector<CVeskElementPtr>* m_elements;
    ContentValueKind m_valueKind;
    bool m_childrenMode;
    CVeskElementPtr* m_pickedElement;
    std::string* m_pickedName;
    CSharedPointer<CVeskSelection> m_selection;
    CContentTagsTreeCtrl* m_tree = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_storageLabel = nullptr;
    QRadioButton* m_idRadio = nullptr;
    QRadioButton* m_pathRadio = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_helpButton = nullptr;
};
