// The "Source" dialog of a list, grid, iterator or page: the XPath selection of the content
// elements it walks, typed or picked with the content browsers. The selection is stored
// without the "=" of other expression values (the build reads an iterator's source as an
// expression anyway).
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "Shared/Model/VeskElementPtr.h"

class QLineEdit;
class QPushButton;

class CIterTagSourceDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 196;

    // `source` is the caller's text: shown at start, written on OK; it must outlive the
    // dialog. "Relative..." is enabled only with `relativeAllowed` (a list, grid or iterator
    // inside another container; a page's source is never relative).
    CIterTagSourceDialog(CVeskElementPtr contentRoot, CVeskElementPtr layoutElement,
                         bool relativeAllowed, std::string* source, QWidget* parent);
    ~CIterTagSourceDialog() override;

    QLineEdit* GetSourceEdit() const { return m_sourceEdit; }
    QPushButton* GetAbsoluteButton() const { return m_absoluteButton; }
    QPushButton* GetRelativeButton() const { return m_relativeButton; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;

private:
    void OnAbsolute();
    void OnRelative();

    CVeskElementPtr m_contentRoot;
    CVeskElementPtr m_layoutElement;
    std::string* m_source;
    QLineEdit* m_sourceEdit = nullptr;
    QPushButton* m_absoluteButton = nullptr;
    QPushButton* m_relativeButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
