// The modal "Resource Properties" dialog: edits one site resource of a list. OK refuses an
// empty id, one with blanks or tabs, and one that another resource of the list has, each with
// a message while the dialog stays open.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class SiteResourceList;
struct SiteResource;

class CResourcePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 160;

    // `index` is the record's place in `list`, -1 for a new record. A null record is an
    // internal error. On OK the record holds the edited values.
    CResourcePropertiesDialog(SiteResource* resource, const SiteResourceList& list, int index,
                              QWidget* parent = nullptr);

    QLineEdit* GetIdField() const { return m_idField; }
    QLineEdit* GetSourceField() const { return m_sourceField; }
    QPushButton* GetBrowseButton() const { return m_browseButton; }
    QLineEdit* GetTargetField() const { return m_targetField; }
    QRadioButton* GetBinaryRadio() const { return m_binaryRadio; }
    QRadioButton* GetTextRadio() const { return m_textRadio; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }

private:
    void OnBrowse();
    void OnOk();

    SiteResource* m_resource;
    const SiteResourceList& m_list;
    int m_index;
    QLineEdit* m_idField = nullptr;
    QLineEdit* m_sourceField = nullptr;
    QPushButton* m_browseButton = nullptr;
    QLineEdit* m_targetField = nullptr;
    QRadioButton* m_binaryRadio = nullptr;
    QRadioButton* m_textRadio = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
