// The modal "Translation" dialog: the grid pane above, the original text and the editor of the
// translation below. Everything works on the grid pane's working copy; OK writes it into the
// project's translation data, Cancel (after "Changes will be lost." when anything changed)
// drops it.
#pragma once

#include <QDialog>

#include "Shared/Base/Observer.h"

class CSplitter;
class CTransLocalizedStrPaneCtrl;
class CTransOriginalStrPaneCtrl;
class CTranslationGridPaneCtrl;
struct TRANSLATION_DATA;

class CTranslationDialog : public QDialog, public CObserver, public CSubject {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 182;
    static constexpr int kMinimumWidth = 750;
    static constexpr int kMinimumHeight = 400;

    // `siteData` must outlive the dialog; it changes only when the user confirms.
    CTranslationDialog(TRANSLATION_DATA& siteData, QWidget* parent = nullptr);
    ~CTranslationDialog() override;

    // Codes of the translated-text pane: 1 confirms, 2 cancels, 3 asks for help.
    void Update(NotificationRecord* record) override;
    void reject() override;

    int IsModified() const { return m_modified; }
    CTranslationGridPaneCtrl* GetGridPane() const { return m_gridPane; }
    CTransOriginalStrPaneCtrl* GetOriginalPane() const { return m_originalPane; }
    CTransLocalizedStrPaneCtrl* GetLocalizedPane() const { return m_localizedPane; }
    CSplitter* GetOuterSplitter() const { return m_outerSplitter; }
    CSplitter* GetInnerSplitter() const { return m_innerSplitter; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_modified = 0;
    CTranslationGridPaneCtrl* m_gridPane = nullptr;
    CSplitter* m_outerSplitter = nullptr;
    CTransOriginalStrPaneCtrl* m_originalPane = nullptr;
    CSplitter* m_innerSplitter = nullptr;
    CTransLocalizedStrPaneCtrl* m_localizedPane = nullptr;
};
