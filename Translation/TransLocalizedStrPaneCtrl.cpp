/*
 * Loads the translation of the current cell into an editor and reports edits to its observers.
 * Update keeps the loaded text as a baseline, and CommitEdit compares the editor with it to decide
 * whether a record is due. Focus loss, Return, OK and Cancel all lead to CommitEdit, which moves
 * the baseline so that one edit is not sent twice. The original text arrives in a record of its
 * own and waits here for the copy button.
 */
#include "Translation/TransLocalizedStrPaneCtrl.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "Components/Controls/ButtonSSL.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Translation/TranslationRecords.h"

CTransLocalizedStrPaneCtrl::CTransLocalizedStrPaneCtrl(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    m_caption = new QLabel(QStringLiteral("Translated text:"), this);
    m_copyButton = new CButtonSSL(QString(), this);
    m_copyButton->SetBitmapImage(170, QColor(0, 255, 255));
    m_copyButton->SetToolTipText(QStringLiteral("Copies the original text into translated text"));
    m_copyButton->setEnabled(false);
    m_editor = new CTextEditorCtrl(this);
    m_editor->ShowSelectionMargin(false);
    // The filter sees the editor's events before the editor does, which is how Return and the loss
    // of focus are caught.
    m_editor->installEventFilter(this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_helpButton = new QPushButton(QStringLiteral("Help"), this);
    // With auto-default left on, the dialog could make one of these its default button, and Return
    // pressed elsewhere in the dialog could click it.
    for (QPushButton* button : {m_okButton, m_cancelButton, m_helpButton}) {
        button->setAutoDefault(false);
    }
    connect(m_copyButton, &CButtonSSL::clicked, this, &CTransLocalizedStrPaneCtrl::OnCopy);
    connect(m_okButton, &QPushButton::clicked, this, [this] { OnButton(kOk); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { OnButton(kCancel); });
    connect(m_helpButton, &QPushButton::clicked, this, [this] { OnButton(kHelp); });
}

void CTransLocalizedStrPaneCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_caption->adjustSize();
    m_caption->move(10, 3);
    m_copyButton->setGeometry(111, 2, 16, 16);
    // In a pane of 300 by 200 the editor gets 280 by 144 and ends at y 166, above the buttons at y
    // 172. The clamps keep a very small pane from giving negative sizes.
    m_editor->setGeometry(10, 22, std::max(0, w - 20), std::max(0, h - 56));
    m_helpButton->setGeometry(w - 85, h - 28, 75, 23);
    m_cancelButton->setGeometry(w - 85 - 78, h - 28, 75, 23);
    m_okButton->setGeometry(w - 85 - 156, h - 28, 75, 23);
}

void CTransLocalizedStrPaneCtrl::Update(NotificationRecord* record)
{
    if (auto* cell = dynamic_cast<TranslationCellRecord*>(record); cell != nullptr) {
        m_editor->setEnabled(cell->enabled != 0);
        m_editor->SetViewReadOnly(cell->readOnly != 0);
        m_editor->SetText(cell->text);
        m_editor->SetWordWrap(cell->readOnly == 0);
        m_shownText = cell->text;
        m_typed = cell->typed;
        if (cell->startTyping) {
            m_editor->setFocus(Qt::OtherFocusReason);
            if (m_editor->isEnabled() && !cell->text.empty()) {
                m_editor->MoveCaretTo(STextPos{1, 0});
            }
        }
        return;
    }
    if (auto* original = dynamic_cast<OriginalTextRecord*>(record); original != nullptr) {
        m_copyButton->setEnabled(original->copyEnabled != 0);
        m_originalText = original->text;
    }
}

bool CTransLocalizedStrPaneCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Masking with these three modifiers ignores the keypad flag, so Enter on the numeric
        // keypad counts as a plain Return.
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && held == 0) {
            // A translation is one cell: Return ends the edit instead of adding a line break.
            CommitEdit();
            NotificationRecord next(kNextRow);
            Notify(&next);
            return true;
        }
    }
    if (watched == m_editor && event->type() == QEvent::FocusOut &&
        QApplication::focusWidget() != m_copyButton) {
        // The copy button changes the text itself; the edit is committed when the editor is
        // left for anything else.
        CommitEdit();
    }
    return QWidget::eventFilter(watched, event);
}

void CTransLocalizedStrPaneCtrl::CommitEdit()
{
    const std::string text = m_editor->GetText();
    // A set m_typed sends the record even if the text equals the baseline, because the edit then
    // began with a key typed in the grid.
    if (!m_typed && text == m_shownText) {
        return;
    }
    // The state is updated before Notify, so an observer that moves the focus and triggers another
    // commit finds nothing left to send.
    m_typed = 0;
    m_shownText = text;
    TranslatedTextRecord edited(text);
    Notify(&edited);
}

void CTransLocalizedStrPaneCtrl::OnCopy()
{
    // The original is appended: "ab" in the editor and "cd" as original give "abcd". The baseline
    // stays as it was, so the next commit sees the difference and sends it.
    m_editor->SetText(m_editor->GetText() + m_originalText);
    m_editor->SetWordWrap(true);
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CTransLocalizedStrPaneCtrl::OnButton(int code)
{
    if (code != kHelp) {
        // A pending edit reaches the grid before the dialog ends.
        CommitEdit();
    }
    NotificationRecord record(code);
    Notify(&record);
}
