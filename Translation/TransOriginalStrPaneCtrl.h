// The original-text pane of the translation dialog: shows the original text of the current
// grid row, read-only and wrapped, and tells the translated-text pane what its copy button
// inserts (OriginalTextRecord).
#pragma once

#include <QWidget>

#include "Shared/Base/Observer.h"

class CTextEditorCtrl;
class QLabel;

class CTransOriginalStrPaneCtrl : public QWidget, public CSubject, public CObserver {
    Q_OBJECT
public:
    explicit CTransOriginalStrPaneCtrl(QWidget* parent = nullptr);

    // A TranslationCellRecord from the grid pane.
    void Update(NotificationRecord* record) override;

    CTextEditorCtrl* GetEditor() const { return m_editor; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CTextEditorCtrl* m_editor = nullptr;
    QLabel* m_caption = nullptr;
};
