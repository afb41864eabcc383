/*
 * Edits a condition as free text and writes it back to the caller's string on OK. The buttons
 * change the text in two ways: the logical words and the rules from the rule dialog are appended
 * through Append, while Clear and the two "always" buttons replace the whole text. Appended pieces
 * end in a blank, so a condition can be put together click by click without typing separators. The
 * expression is not checked here; accept stores whatever the editor holds.
 */
#include "Layout/Dialogs/ShowWhenDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Controls/PlaceHolderWnd.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Layout/Dialogs/NewShowWhenRuleDialog.h"
#include "Shared/Base/VeskException.h"

namespace {

constexpr int kEditorControlId = 1000;

}  // namespace

CShowWhenDialog::CShowWhenDialog(QWidget* parent, CVeskElementPtr contentRoot,
                                 CVeskElementPtr layoutElement, std::string* text)
    : QDialog(parent),
      m_contentRoot(std::move(contentRoot)),
      m_layoutElement(std::move(layoutElement)),
      m_text(text)
{
    setWindowTitle(QStringLiteral("Element Visibility"));
    auto* label = new QLabel(QStringLiteral("&Show-when expression:"), this);
    m_placeHolder = new CPlaceHolderWnd(this);
    m_placeHolder->setMinimumSize(300, 90);
    // Created without a parent, unlike the other controls: the placeholder receives it as its
    // hosted window, and the layout below holds the placeholder rather than the editor.
    m_editor = new CTextEditorCtrl;
    m_editor->setFocusPolicy(Qt::StrongFocus);
    m_editor->ShowSelectionMargin(false);
    m_placeHolder->SetHostedWindow(m_editor, true, kEditorControlId);
    label->setBuddy(m_editor);
    m_andButton = new QPushButton(QStringLiteral("&and"), this);
    m_orButton = new QPushButton(QStringLiteral("&or"), this);
    m_notButton = new QPushButton(QStringLiteral("&not"), this);
    m_addRuleButton = new QPushButton(QStringLiteral("Add &Rule"), this);
    m_clearButton = new QPushButton(QStringLiteral("&Clear"), this);
    auto* help = new QGroupBox(QStringLiteral("Need help filling out the dialog?"), this);
    auto* hideText =
        new QLabel(QStringLiteral("Click here if you want the element to be always hidden"), help);
    auto* showText = new QLabel(
        QStringLiteral("Click here if you want the element to be always visible"), help);
    m_hideButton = new QPushButton(QStringLiteral("&Hide Always..."), help);
    m_showButton = new QPushButton(QStringLiteral("&Show Always..."), help);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);
    // Push buttons in a QDialog are auto-default at first, so the one with the focus would take
    // over the Enter key. Switching this off leaves OK as the default button.
    for (QPushButton* button : {m_andButton, m_orButton, m_notButton, m_addRuleButton,
                                m_clearButton, m_hideButton, m_showButton, cancelButton,
                                helpButton})
        button->setAutoDefault(false);

    auto* helpLayout = new QGridLayout(help);
    helpLayout->setColumnStretch(0, 1);
    helpLayout->addWidget(hideText, 0, 0);
    helpLayout->addWidget(m_hideButton, 0, 1);
    helpLayout->addWidget(showText, 1, 0);
    helpLayout->addWidget(m_showButton, 1, 1);
    auto* words = new QHBoxLayout;
    for (QPushButton* button : {m_andButton, m_orButton, m_notButton})
        words->addWidget(button);
    words->addStretch(1);
    words->addWidget(m_addRuleButton);
    words->addWidget(m_clearButton);
    auto* fields = new QVBoxLayout;
    fields->addWidget(label);
    fields->addWidget(m_placeHolder, 1);
    fields->addLayout(words);
    fields->addWidget(help);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    // With a null m_text the editor starts empty, and accept stores nothing.
    if (m_text != nullptr)
        m_editor->SetText(*m_text);

    // The trailing blank keeps the pieces apart: "/a/b ", then "and ", then "/a/c " add up to
    // "/a/b and /a/c ".
    connect(m_andButton, &QPushButton::clicked, this, [this] { Append("and "); });
    connect(m_orButton, &QPushButton::clicked, this, [this] { Append("or "); });
    // The dots stand for the condition the user types in their place.
    connect(m_notButton, &QPushButton::clicked, this, [this] { Append("not (...) "); });
    connect(m_addRuleButton, &QPushButton::clicked, this, &CShowWhenDialog::OnAddRule);
    // Gives the focus back to the editor, since the user is likely to type a new expression next;
    // the two "always" buttons leave the focus where it is.
    connect(m_clearButton, &QPushButton::clicked, this, [this] {
        m_editor->SetText("");
        m_editor->setFocus(Qt::OtherFocusReason);
    });
    // Replaces the whole text, so conditions entered before are dropped. The value carries a
    // leading "=", which the appended words and rules do not have.
    connect(m_hideButton, &QPushButton::clicked, this, [this] { m_editor->SetText("=false()"); });
    // An empty expression is the value for an element that is always visible, so this sets the
    // same text as Clear.
    connect(m_showButton, &QPushButton::clicked, this, [this] { m_editor->SetText(""); });
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

void CShowWhenDialog::Append(const std::string& text)
{
    // Through the buffer, so that the user can undo the appended words.
    CCodeTextBuffer* buffer = m_editor->GetBuffer();
    // Rows count from 0, so the last one is the count less one, and its length is the column just
    // after its last character. For a text of two rows, "ab" and "cde", the insertion point is row
    // 1, column 3.
    const int row = buffer->GetRowCount() - 1;
    int endRow = row;
    int endCh = buffer->GetRowLength(row);
    buffer->InsertText(m_editor, row, endCh, text, &endRow, &endCh,
                       CCodeTextBuffer::kActionTyping);
    // The insertion gets endRow and endCh by address to report where the new text ends; they start
    // out as the insertion point. Note the order: this position takes the column first, while
    // InsertText takes the row first. After "and " is added to a single row of 3 characters, the
    // caret goes to column 7 of row 0.
    m_editor->MoveCaretTo({endCh, endRow});
    m_editor->setFocus(Qt::OtherFocusReason);
}

void CShowWhenDialog::OnAddRule()
{
    std::string rule;
    // The rule dialog checks its layout element while it is being constructed, so the construction
    // has to be inside the try block. On an exception the error is reported and the editor's text
    // stays as it was.
    try {
        CNewShowWhenRuleDialog dialog(this, m_contentRoot, m_layoutElement, &rule);
        // Cancel returns before Append, so neither the text nor the caret changes.
        if (dialog.exec() != QDialog::Accepted)
            return;
    } catch (const CVeskException& e) {
        e.ReportError();
        return;
    }
    // The rule already ends in a blank. It is empty if the user pressed OK without a path; then no
    // text is added, but the editor still gets the focus.
    Append(rule);
}

void CShowWhenDialog::accept()
{
    // The caller's string is written here only, so Cancel discards all edits.
    if (m_text != nullptr)
        *m_text = m_editor->GetText();
    QDialog::accept();
}
