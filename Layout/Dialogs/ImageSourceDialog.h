// The value dialog of a layout attribute that names content, a resource or a page: one class
// on three forms, "Image Source" (an img's "src"), "Link" (an a's "href", with "&Page...") and
// "Element Text Wizard" (an element's text, in a multi-line edit). Each browse button puts
// its value into the edit: "=" and a content path, "res://" and a resource id, or "=" and a
// kx:getUrl call for a page. Typed values are not checked; the build reports wrong ones.
//
// User-interface thread only.
#pragma once

#include <QDialog>
#include <string>

#include "Shared/Model/VeskElementPtr.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SiteResourceList;

class CImageSourceDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kImageSourceTemplateId = 171;
    static constexpr unsigned kElementTextTemplateId = 195;
    static constexpr unsigned kLinkTemplateId = 197;

    // `layoutElement` may be null (several elements hold the value): then "&Relative..." stays
    // disabled. `resources` is not owned, may be null (no resources) and must outlive the
    // dialog. `templateId` is one of the three above.
    CImageSourceDialog(QWidget* parent, CVeskElementPtr contentRoot, CVeskElementPtr layoutRoot,
                       CVeskElementPtr layoutElement, const SiteResourceList* resources,
                       const std::string& value, unsigned templateId);
    ~CImageSourceDialog() override;

    // The edited value, as taken on OK.
    const std::string& GetValue() const { return m_value; }
    // What the edit shows now.
    std::string GetEditText() const;

    // The single-line edit of "Image Source" and "Link"; null on "Element Text Wizard".
    QLineEdit* GetLineEdit() const { return m_lineEdit; }
    // The multi-line edit of "Element Text Wizard"; null on the other forms.
    QPlainTextEdit* GetTextEdit() const { return m_textEdit; }
    QPushButton* GetAbsoluteButton() const { return m_absoluteButton; }
    QPushButton* GetRelativeButton() const { return m_relativeButton; }
    QPushButton* GetResourceButton() const { return m_resourceButton; }
    // Null but on "Link".
    QPushButton* GetPageButton() const { return m_pageButton; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;

private:
    void SetEditText(const std::string& text);
    void OnAbsolute();
    void OnRelative();
    void OnResource();
    void OnPage();

    CVeskElementPtr m_contentRoot;
    CVeskElementPtr m_layoutRoot;
    CVeskElementPtr m_layoutElement;
    const SiteResourceList* m_resources;
    std::string m_value;
    QLineEdit* m_lineEdit = nullptr;
    QPlainTextEdit* m_textEdit = nullptr;
    QPushButton* m_absoluteButton = nullptr;
    QPushButton* m_relativeButton = nullptr;
    QPushButton* m_resourceButton = nullptr;
    QPushButton* m_pageButton = nullptr;
    QPushButton* m_okButton = nullptr;
};
