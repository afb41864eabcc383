/*
 * Takes the original text out of each cell record, displays it and forwards it with an enable flag
 * to its own observers. The source of the copy button thus follows the current cell without the
 * grid having to send it separately.
 */
#include "Translation/TransOriginalStrPaneCtrl.h"

#include <QLabel>

#include "Components/Editor/TextEditorCtrl.h"
#include "Translation/TranslationRecords.h"

CTransOriginalStrPaneCtrl::CTransOriginalStrPaneCtrl(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_caption = new QLabel(QStringLiteral("Original text:"), this);
    m_editor = new CTextEditorCtrl(this);
    m_editor->ShowSelectionMargin(false);
    m_editor->SetViewReadOnly(true);
    m_editor->SetWordWrap(true);
}

void CTransOriginalStrPaneCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_caption->setGeometry(10, 3, 60, 15);
    m_caption->adjustSize();
    m_caption->move(10, 3);
    m_editor->setGeometry(10, 20, std::max(0, width() - 20), std::max(0, height() - 25));
}

void CTransOriginalStrPaneCtrl::Update(NotificationRecord* record)
{
    auto* cell = dynamic_cast<TranslationCellRecord*>(record);
    if (cell == nullptr || cell->code != 0) {
        return;
    }
    m_editor->SetText(cell->original);
    m_editor->SetWordWrap(true);
    // Copying needs a translation cell and some text. Otherwise an empty text goes out with flag
    // 0, which replaces the original that an observer still holds from the previous cell.
    const bool copyable = cell->isTranslationCell && !cell->original.empty();
    OriginalTextRecord original(copyable ? cell->original : std::string(), copyable ? 1 : 0);
    Notify(&original);
}
