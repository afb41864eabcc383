/*
 * Asks for an element name and an attribute name that together form one filter pair. Both fields
 * can be typed in or filled by helper buttons, which write the special filter constants into them.
 * Each text change re-evaluates the OK button, and the caller reads the two names from the dialog
 * after it was accepted.
 */
#include "Translation/NewFilterPairDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "Components/Dialogs/HelpRequest.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Publishing/Translation/TranslationFilters.h"

CNewFilterPairDialog::CNewFilterPairDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Filter Properties"));
    auto* elementLabel = new QLabel(QStringLiteral("&Element name:"), this);
    m_elementEdit = new QLineEdit(this);
    elementLabel->setBuddy(m_elementEdit);
    m_allElementsButton = new QPushButton(QStringLiteral("<- All e&lements"), this);
    // As with the other helper button, Enter should not land here when it has the focus, but on
    // OK.
    m_allElementsButton->setAutoDefault(false);
    auto* attributeLabel = new QLabel(QStringLiteral("&Attribute name:"), this);
    m_attributeEdit = new QLineEdit(this);
    attributeLabel->setBuddy(m_attributeEdit);
    m_helpChoiceButton = new QPushButton(QStringLiteral("Need help..."), this);
    m_helpChoiceButton->setAutoDefault(false);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(elementLabel, 0, 0);
    grid->addWidget(m_elementEdit, 0, 1);
    grid->addWidget(m_allElementsButton, 0, 2);
    grid->addWidget(attributeLabel, 1, 0);
    grid->addWidget(m_attributeEdit, 1, 1);
    grid->addWidget(m_helpChoiceButton, 1, 2);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(400);

    connect(m_elementEdit, &QLineEdit::textChanged, this, &CNewFilterPairDialog::UpdateOk);
    connect(m_attributeEdit, &QLineEdit::textChanged, this, &CNewFilterPairDialog::UpdateOk);
    // Replaces whatever was typed with the wildcard. The resulting textChanged signal updates OK,
    // so the handler need not do so.
    connect(m_allElementsButton, &QPushButton::clicked, this,
            [this] { m_elementEdit->setText(QString::fromUtf8(kTranslationFilterAny)); });
    connect(m_helpChoiceButton, &QPushButton::clicked, this, &CNewFilterPairDialog::OnHelpChoice);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Both fields start empty and no signal has been emitted yet, so this call is what disables OK
    // at the start.
    UpdateOk();
    ConnectDialogHelp(this, kTemplateId);
}

std::string CNewFilterPairDialog::GetElementName() const
{
    return m_elementEdit->text().toStdString();
}

// Returns the field as it stands, whether typed or filled in by a helper, so a caller cannot tell
// a typed constant from a chosen one.
std::string CNewFilterPairDialog::GetAttributeName() const
{
    return m_attributeEdit->text().toStdString();
}

// Requires both names: an element name alone leaves OK disabled until an attribute is there too,
// and clearing either field disables it again.
void CNewFilterPairDialog::UpdateOk()
{
    m_okButton->setEnabled(!m_elementEdit->text().isEmpty() &&
                           !m_attributeEdit->text().isEmpty());
}

void CNewFilterPairDialog::OnHelpChoice()
{
    // The order matters, because the answer comes back as a position in this list and is matched
    // by number below.
    const std::vector<std::string> choices{"Include all element attributes",
                                           "Include element text"};
    int chosen = -1;
    // Cancelling the list keeps the attribute name already in the field.
    if (!ChooseFromStringList(this, "Attribute", choices, false, -1, chosen)) {
        return;
    }
    // Position 0 writes the wildcard and position 1 the text constant, which on OK in the filter
    // dialog leads to a CDATA companion. With any other value the field stays as it is.
    if (chosen == 0) {
        m_attributeEdit->setText(QString::fromUtf8(kTranslationFilterAny));
    } else if (chosen == 1) {
        m_attributeEdit->setText(QString::fromUtf8(kTranslationFilterText));
    }
}
