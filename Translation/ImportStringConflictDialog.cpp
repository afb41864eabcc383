/*
 * Shows two texts read-only, one above the other, and takes one of four answers. Each answer
 * button stores its value and then accepts the dialog, so a caller reads the choice after exec has
 * returned Accepted. Cancelling stores nothing, and the choice stays at -1.
 */
#include "Translation/ImportStringConflictDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Dialogs/HelpRequest.h"
#include "Publishing/Translation/LanguageImport.h"

CImportStringConflictDialog::CImportStringConflictDialog(const std::string& existingText,
                                                         const std::string& importedText,
                                                         QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Import"));
    auto* intro = new QLabel(
        QStringLiteral("Choose whether to overwrite existing text or leave it intact."), this);
    auto* existingLabel = new QLabel(QStringLiteral("&Existing text:"), this);
    m_existingEdit = new QPlainTextEdit(QString::fromStdString(existingText), this);
    m_existingEdit->setReadOnly(true);
    existingLabel->setBuddy(m_existingEdit);
    auto* importedLabel = new QLabel(QStringLiteral("&Imported text:"), this);
    m_importedEdit = new QPlainTextEdit(QString::fromStdString(importedText), this);
    m_importedEdit->setReadOnly(true);
    importedLabel->setBuddy(m_importedEdit);

    const std::pair<int, const char*> choices[] = {
        {kImportConflictSkip, "&Skip"},
        {kImportConflictSkipAll, "S&kip All"},
        {kImportConflictOverwrite, "&Overwrite"},
        {kImportConflictOverwriteAll, "O&verwrite All"},
    };
    auto* column = new QVBoxLayout;
    // The kImportConflict values are used as array indexes, so they must be distinct and lie
    // within 0 to 3, the four slots of m_choiceButtons.
    for (const auto& [choice, text] : choices) {
        auto* button = new QPushButton(QString::fromUtf8(text), this);
        m_choiceButtons[choice] = button;
        // The handler keeps its own copy of the value, as the table of choices is gone once the
        // constructor returns.
        const int stored = choice;
        connect(button, &QPushButton::clicked, this, [this, stored] {
            // Stored before accept, so that code reacting to the accepted signal already sees the
            // new choice.
            m_choice = stored;
            accept();
        });
        column->addWidget(button);
    }
    // Has to follow the loop, since the slot is null until its button has been created.
    m_choiceButtons[kImportConflictSkip]->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("&Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    column->addWidget(m_cancelButton);
    column->addWidget(helpButton);
    column->addStretch(1);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* texts = new QVBoxLayout;
    texts->addWidget(intro);
    texts->addWidget(existingLabel);
    texts->addWidget(m_existingEdit);
    texts->addWidget(importedLabel);
    texts->addWidget(m_importedEdit);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(texts, 1);
    layout->addLayout(column);
    resize(480, 300);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

// Numbers outside the array, such as -1 or 4, give null, so the initial value of GetChoice can be
// passed without harm.
QPushButton* CImportStringConflictDialog::GetChoiceButton(int choice) const
{
    return choice >= 0 && choice < 4 ? m_choiceButtons[choice] : nullptr;
}
