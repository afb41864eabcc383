/*
 * Edits one part of an expression, which is either fixed text, a built-in function or an XPath
 * location path. ShowPart loads the caller's part into the control for its type,
 * UpdateControlStates enables just the controls of the checked radio button, and accept turns that
 * control's content back into a part. The part is read during construction and written on OK, so
 * it must outlive the dialog. Functions are shown by description but stored in the part by name,
 * so both directions go through the lookup functions for built-ins.
 */
#include "Layout/Dialogs/XslExpressionPartDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Layout/Dialogs/XslWizard.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"

namespace {

// Shown before the reason a relative content browser gives: that browser reads the content
// the enclosing container walks from the container's "src".
const char kRelativeBrowseFailure[] =
    "Possibly an error in the parent list/grid/page/iterator element 'src' attribute:\n";

}  // namespace

CXslExpressionPartDialog::CXslExpressionPartDialog(CVeskElementPtr contentRoot,
                                                   CVeskElementPtr layoutElement,
                                                   XslExpressionPart* part, QWidget* parent)
    : QDialog(parent),
      m_contentRoot(std::move(contentRoot)),
      m_layoutElement(std::move(layoutElement)),
      m_part(part)
{
    setWindowTitle(QStringLiteral("XPath Expression "));
    m_fixedRadio = new QRadioButton(QStringLiteral("&Fixed text"), this);
    m_fixedEdit = new QLineEdit(this);
    m_functionRadio = new QRadioButton(QStringLiteral("&Kestrune built-in function"), this);
    m_functionList = new QListWidget(this);
    // Sorted by description, so a row number in the list is not a function index. The code below
    // therefore finds entries by their description and never by row.
    m_functionList->setSortingEnabled(true);
    m_pathRadio = new QRadioButton(QStringLiteral("Custom &XPath location path"), this);
    m_pathEdit = new QLineEdit(this);
    m_absoluteText = new QLabel(
        QStringLiteral("Click here to browse for a content element to get the text or attribute "
                       "value from."),
        this);
    m_relativeText = new QLabel(
        QStringLiteral("Click here to browse for a content element relative to element being "
                       "iterated over by this element's parent list/grid/page."),
        this);
    m_absoluteText->setWordWrap(true);
    m_relativeText->setWordWrap(true);
    m_absoluteButton = new QPushButton(QStringLiteral("&Absolute..."), this);
    m_relativeButton = new QPushButton(QStringLiteral("&Relative..."), this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);

    // The button ids are the part types. The group also supplies the one signal that tells of a
    // click on any of the three buttons.
    auto* group = new QButtonGroup(this);
    group->addButton(m_fixedRadio, kXslPartFixedText);
    group->addButton(m_functionRadio, kXslPartFunction);
    group->addButton(m_pathRadio, kXslPartPath);

    auto* browse = new QGridLayout;
    browse->setColumnStretch(0, 1);
    browse->addWidget(m_absoluteText, 0, 0);
    browse->addWidget(m_absoluteButton, 0, 1, Qt::AlignTop);
    browse->addWidget(m_relativeText, 1, 0);
    browse->addWidget(m_relativeButton, 1, 1, Qt::AlignTop);
    auto* fields = new QVBoxLayout;
    fields->addWidget(m_fixedRadio);
    fields->addWidget(m_fixedEdit);
    fields->addWidget(m_functionRadio);
    fields->addWidget(m_functionList, 1);
    fields->addWidget(m_pathRadio);
    fields->addWidget(m_pathEdit);
    fields->addLayout(browse);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    // The list must be filled before ShowPart, which searches it for the entry of the part's
    // function.
    for (int i = 0; i < kBuiltinFunctionCount; ++i)
        m_functionList->addItem(QString::fromStdString(GetBuiltinFunctionDescription(i)));
    ShowPart();
    // Comes after ShowPart because it goes by the checked radio button. The call is needed since
    // setChecked does not emit idClicked, the signal that runs it later.
    UpdateControlStates();

    connect(group, &QButtonGroup::idClicked, this, [this] { UpdateControlStates(); });
    connect(m_absoluteButton, &QPushButton::clicked, this, &CXslExpressionPartDialog::OnAbsolute);
    connect(m_relativeButton, &QPushButton::clicked, this, &CXslExpressionPartDialog::OnRelative);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

void CXslExpressionPartDialog::ShowPart()
{
    // Without a part no radio button is checked, so UpdateControlStates leaves the edits, the list
    // and the browse buttons disabled until the user picks a kind. A part of a type not handled
    // below has the same effect.
    if (m_part == nullptr)
        return;
    switch (m_part->type) {
    case kXslPartFixedText:
        m_fixedRadio->setChecked(true);
        m_fixedEdit->setText(QString::fromStdString(m_part->value));
        break;
    case kXslPartFunction: {
        m_functionRadio->setChecked(true);
        // Stays -1 if the lookup throws, which the test below takes as "no such function"; the
        // function radio button is checked all the same.
        int index = -1;
        try {
            index = GetBuiltinFunctionIndex(m_part->value);
        } catch (const CVeskException&) {
            // A name of no function of ours selects nothing.
        }
        if (index >= 0) {
            // Goes from the name by way of the index to the description, the text that the list
            // entries were made from, so an exact match finds the row wherever sorting has put it.
            const QList<QListWidgetItem*> found = m_functionList->findItems(
                QString::fromStdString(GetBuiltinFunctionDescription(index)), Qt::MatchExactly);
            if (!found.isEmpty())
                m_functionList->setCurrentItem(found.front());
        }
        break;
    }
    case kXslPartPath:
        m_pathRadio->setChecked(true);
        m_pathEdit->setText(QString::fromStdString(m_part->value));
        break;
    default:
        break;
    }
}

void CXslExpressionPartDialog::UpdateControlStates()
{
    const bool path = m_pathRadio->isChecked();
    m_fixedEdit->setEnabled(m_fixedRadio->isChecked());
    m_functionList->setEnabled(m_functionRadio->isChecked());
    m_pathEdit->setEnabled(path);
    m_absoluteText->setEnabled(path);
    m_relativeText->setEnabled(path);
    m_absoluteButton->setEnabled(path);
    // Relative browsing starts from the layout element, so the button needs one besides the path
    // choice. With a null element it stays disabled, while the absolute button still works.
    m_relativeButton->setEnabled(path && m_layoutElement.Get() != nullptr);
}

void CXslExpressionPartDialog::OnAbsolute()
{
    std::string path;
    // Asks for the ElementText kind, since the path found here supplies a value for the expression
    // and nothing is added to it afterwards.
    if (BrowseContentValueAbsolute(this, m_contentRoot, ContentValueKind::ElementText, &path)) {
        m_pathEdit->setText(QString::fromStdString(path));
    } else if (HasErrorText()) {
        // A browse that gives no path is reported only if error text is stored; the path edit is
        // left alone in both cases.
        ShowErrorText("%s");
    }
}

void CXslExpressionPartDialog::OnRelative()
{
    std::string path;
    if (BrowseContentValueRelative(this, m_contentRoot, m_layoutElement,
                                   ContentValueKind::ElementText, &path)) {
        m_pathEdit->setText(QString::fromStdString(path));
    } else if (HasErrorText()) {
        // Puts the hint about the parent's "src" before the stored reason, as the cause may lie in
        // that attribute and not in this dialog.
        ShowMessageBox(kRelativeBrowseFailure + GetErrorText());
    }
}

void CXslExpressionPartDialog::accept()
{
    if (m_part != nullptr) {
        // The setters work on a copy that is assigned back only after they succeed. If one throws,
        // the caller's part keeps its old type and value. If no radio button is checked, the copy
        // is unchanged and so is the part.
        XslExpressionPart chosen = *m_part;
        try {
            if (m_fixedRadio->isChecked()) {
                SetFixedTextPart(m_fixedEdit->text().toStdString(), &chosen);
            } else if (m_functionRadio->isChecked()) {
                // The current item of a list widget need not be selected: it can merely hold the
                // keyboard position. Checking both keeps an entry that the user has not chosen
                // from being taken.
                const QListWidgetItem* item = m_functionList->currentItem();
                const std::string description =
                    item != nullptr && item->isSelected() ? item->text().toStdString() : "";
                // The index comes from the description because the list is sorted; currentRow()
                // would give the position on screen, which can belong to another function.
                SetFunctionPart(GetBuiltinFunctionIndexByDescription(description), &chosen);
            } else if (m_pathRadio->isChecked()) {
                SetPathPart(m_pathEdit->text().toStdString(), &chosen);
            }
            *m_part = chosen;
        } catch (const std::exception& e) {
            // Failures of the setters and of the description lookup end up here, and the message
            // shows the reason that the exception carries.
            ShowMessageBox(GetExceptionText(&e), MB_OK | MB_ICONWARNING);
        }
    }
    QDialog::accept();
}
