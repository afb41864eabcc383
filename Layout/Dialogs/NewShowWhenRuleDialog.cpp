/*
 * Turns a content path and a test on it into one XPath condition and writes it to the caller's
 * string on OK. The user chooses between two path edits and three tests with radio buttons; the
 * enable rules, applied at start and after each click on a radio button, keep the controls of the
 * unchosen options disabled. The accept method reads the radio buttons, the chosen path, the
 * operator and the value, and leaves the wording of the rule to the static MakeRuleText, which
 * needs no dialog. The result ends in a blank so that the caller can append further words to it.
 */
#include "Layout/Dialogs/NewShowWhenRuleDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Content/Commands/ContentCommon.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/Xml.h"

namespace {

// Put in front of the stored error text; it ends in a line break so that the reason starts on its
// own line.
const char kRelativeBrowseFailure[] =
    "Possibly an error in the parent list/grid/page/iterator element 'src' attribute:\n";

}  // namespace

CNewShowWhenRuleDialog::CNewShowWhenRuleDialog(QWidget* parent, CVeskElementPtr contentRoot,
                                               CVeskElementPtr layoutElement, std::string* rule)
    : QDialog(parent),
      m_contentRoot(std::move(contentRoot)),
      m_layoutElement(std::move(layoutElement)),
      m_rule(rule)
{
    // Tests the member, since the parameter has already been moved from. It comes before the
    // controls are built and before the search for an enclosing container, which starts from this
    // element.
    VESK_CHECK_INTERNAL(m_layoutElement.Get() != nullptr);
    setWindowTitle(QStringLiteral("Visibility Properties"));
    auto* intro = new QLabel(QStringLiteral("Define the conditions that must be met in order for "
                                            "the element to be visible."),
                             this);
    auto* referenceLabel = new QLabel(
        QStringLiteral("Enter an XSL reference to a content element or its attribute:"), this);
    m_absoluteRadio = new QRadioButton(QStringLiteral("&Absolute"), this);
    m_absolutePath = new QLineEdit(this);
    // The absolute path can be filled only with its browse button; the relative one may be typed
    // as well, see the enable rules below.
    m_absolutePath->setReadOnly(true);
    m_absoluteBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
    m_relativeRadio = new QRadioButton(QStringLiteral("&Relative"), this);
    m_relativePath = new QLineEdit(this);
    m_relativePath->setEnabled(false);
    m_relativeBrowse = new QPushButton(QStringLiteral("Br&owse..."), this);
    auto* conditionLabel =
        new QLabel(QStringLiteral("Conditions the element or attribute must meet:"), this);
    m_existsRadio = new QRadioButton(QStringLiteral("It must &exist"), this);
    m_notExistsRadio = new QRadioButton(QStringLiteral("It must &not exist"), this);
    m_valueRadio = new QRadioButton(QStringLiteral("Its &value must be"), this);
    m_operatorList = new QComboBox(this);
    m_valueEdit = new QLineEdit(this);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);

    // All five radio buttons have the dialog as parent, so without the two groups Qt would treat
    // them as one exclusive set, and choosing a test would uncheck the chosen kind of path.
    auto* references = new QButtonGroup(this);
    references->addButton(m_absoluteRadio, 0);
    references->addButton(m_relativeRadio, 1);
    auto* conditions = new QButtonGroup(this);
    conditions->addButton(m_existsRadio, kMustExist);
    conditions->addButton(m_notExistsRadio, kMustNotExist);
    conditions->addButton(m_valueRadio, kValueMustBe);

    auto* reference = new QGridLayout;
    reference->setColumnStretch(1, 1);
    reference->addWidget(m_absoluteRadio, 0, 0);
    reference->addWidget(m_absolutePath, 0, 1);
    reference->addWidget(m_absoluteBrowse, 0, 2);
    reference->addWidget(m_relativeRadio, 1, 0);
    reference->addWidget(m_relativePath, 1, 1);
    reference->addWidget(m_relativeBrowse, 1, 2);
    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(m_valueRadio);
    valueRow->addWidget(m_operatorList);
    valueRow->addWidget(m_valueEdit, 1);
    auto* fields = new QVBoxLayout;
    fields->addWidget(intro);
    fields->addSpacing(6);
    fields->addWidget(referenceLabel);
    fields->addLayout(reference);
    fields->addSpacing(6);
    fields->addWidget(conditionLabel);
    fields->addWidget(m_existsRadio);
    fields->addWidget(m_notExistsRadio);
    fields->addLayout(valueRow);
    fields->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(helpButton);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addLayout(buttons);

    std::vector<std::string> operators;
    GetShowWhenOperators(operators);
    for (const std::string& op : operators)
        m_operatorList->addItem(QString::fromStdString(op));
    m_operatorList->setCurrentIndex(0);
    // The defaults, an absolute path that must exist, are set before the enable rules are applied
    // below, because the rules go by the checked buttons.
    m_absoluteRadio->setChecked(true);
    m_existsRadio->setChecked(true);

    CVeskElementPtr container;
    // Only the result of the search matters here; the container itself is not used further. If
    // there is one, the relative edit and button follow their radio button. If not, they get no
    // rule, so that a later ApplyEnableRules cannot enable them again.
    if (FindEnclosingDataContainer(m_layoutElement, &container)) {
        // The relative path may also be typed: it is short and readable, unlike an absolute one.
        AddEnableRule(m_relativeRadio, m_relativePath, m_enableRules);
        AddEnableRule(m_relativeRadio, m_relativeBrowse, m_enableRules);
    } else {
        // Nothing is iterated around the element: nothing to be relative to.
        m_relativeRadio->setEnabled(false);
        m_relativePath->setEnabled(false);
        m_relativeBrowse->setEnabled(false);
    }
    AddEnableRule(m_absoluteRadio, m_absoluteBrowse, m_enableRules);
    AddEnableRule(m_valueRadio, m_operatorList, m_enableRules);
    AddEnableRule(m_valueRadio, m_valueEdit, m_enableRules);
    // The setChecked calls above do not emit idClicked, so the first state has to be applied by
    // hand.
    ApplyEnableRules(m_enableRules);

    // One handler serves both groups, because the rules of both are in the same vector and are
    // applied together.
    for (QButtonGroup* group : {references, conditions})
        connect(group, &QButtonGroup::idClicked, this, [this] { ApplyEnableRules(m_enableRules); });
    connect(m_absoluteBrowse, &QPushButton::clicked, this,
            &CNewShowWhenRuleDialog::OnAbsoluteBrowse);
    connect(m_relativeBrowse, &QPushButton::clicked, this,
            &CNewShowWhenRuleDialog::OnRelativeBrowse);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
}

std::string CNewShowWhenRuleDialog::MakeRuleText(const std::string& path, Condition condition,
                                                 const std::string& op, const std::string& value)
{
    // Without a path there is nothing to test, so the rule is empty whatever the condition,
    // operator or value.
    if (path.empty())
        return std::string();
    switch (condition) {
    case kMustNotExist:
        // For the path "/a/b" this gives "not (/a/b) "; the brackets make the negation cover the
        // whole path.
        return "not (" + path + ") ";
    case kValueMustBe: {
        // With nothing to compare with, the rule falls back to the plain existence test below:
        // "/a/b" with an empty value gives "/a/b ".
        if (value.empty())
            break;
        std::string xpathOperator;
        // The list shows operators in its own wording, which has to be translated to XPath; a text
        // that has no translation is an invalid argument.
        if (!ShowWhenOperatorToXPath(op, xpathOperator))
            VESK_THROW_INVALID_ARGS();
        // An XPath 1.0 literal has no escape for its own quote character, so a value that holds a
        // double quote cannot just be wrapped in double quotes and goes through the helper.
        const std::string literal = value.find('"') == std::string::npos
                                        ? "\"" + value + "\""
                                        : MakeXPathStringLiteral(value);
        // An element is compared by its text node, an attribute directly. With the XPath operator
        // "=" and the value "x", the element path "/a/b" gives /a/b/text()="x" and the attribute
        // path "/a/@b" gives /a/@b="x", each with a blank after it.
        return path + (IsAttributeXPath(path) ? "" : "/text()") + xpathOperator + literal + " ";
    }
    case kMustExist:
        break;
    }
    // A path on its own is an existence test in XPath: as a condition, a node set is true if it
    // holds at least one node.
    return path + " ";
}

void CNewShowWhenRuleDialog::OnAbsoluteBrowse()
{
    std::string path;
    // The path is asked for as ThisElement, not as ElementText, because MakeRuleText adds
    // "/text()" itself where a comparison needs it.
    if (BrowseContentValueAbsolute(this, m_contentRoot, ContentValueKind::ThisElement, &path))
        m_absolutePath->setText(QString::fromStdString(path));
}

void CNewShowWhenRuleDialog::OnRelativeBrowse()
{
    std::string path;
    if (BrowseContentValueRelative(this, m_contentRoot, m_layoutElement,
                                   ContentValueKind::ThisElement, &path)) {
        m_relativePath->setText(QString::fromStdString(path));
    } else if (HasErrorText()) {
        // Reached when the browser gives no path and error text is stored; the edit keeps what it
        // had.
        ShowMessageBox(kRelativeBrowseFailure + GetErrorText());
    }
}

void CNewShowWhenRuleDialog::accept()
{
    // The path edit that belongs to the unchosen radio button is ignored, even if it holds text.
    // The last case of the condition is the existence test, which is also the default at start.
    if (m_rule != nullptr) {
        const QLineEdit* pathEdit = m_relativeRadio->isChecked() ? m_relativePath : m_absolutePath;
        const auto condition = m_valueRadio->isChecked()       ? kValueMustBe
                               : m_notExistsRadio->isChecked() ? kMustNotExist
                                                               : kMustExist;
        *m_rule = MakeRuleText(pathEdit->text().toStdString(), condition,
                               m_operatorList->currentText().toStdString(),
                               m_valueEdit->text().toStdString());
    }
    QDialog::accept();
}
