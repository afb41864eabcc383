/*
 * Edits one string that belongs to the caller: the constructor copies it into a line edit, either
 * browse button can replace the edit's whole text, and OK copies the edit back. Between start and
 * OK the line edit alone holds the working value, so Cancel leaves the caller's string as it was.
 * The browsers return paths in the form of an expression value, and both handlers pass them
 * through the same helper before they reach the edit. Typed text is taken as it stands.
 */
#include "Layout/Dialogs/IterTagSourceDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Shared/Base/ErrorTextStore.h"

namespace {

// The children browsers hand back an expression value; a source is stored without its "=".
std::string WithoutExpressionMarker(const std::string& path)
{
    // Drops at most one leading "=": "=/site/page" becomes "/site/page", while "/site/page" and an
    // empty path come back unchanged.
    return path.starts_with('=') ? path.substr(1) : path;
}

QLabel* MakeHint(const QString& text, QWidget* parent)
{
    auto* hint = new QLabel(text, parent);
    hint->setWordWrap(true);
    // A word-wrapped label can shrink to a narrow, tall column; the minimum width keeps the hint
    // to a few lines.
    hint->setMinimumWidth(300);
    return hint;
}

}  // namespace

CIterTagSourceDialog::CIterTagSourceDialog(CVeskElementPtr contentRoot,
                                           CVeskElementPtr layoutElement, bool relativeAllowed,
                                           std::string* source, QWidget* parent)
    : QDialog(parent),
      m_contentRoot(std::move(contentRoot)),
      m_layoutElement(std::move(layoutElement)),
      m_source(source)
{
    setWindowTitle(QStringLiteral("Source"));
    auto* layout = new QVBoxLayout(this);
    m_sourceEdit = new QLineEdit(this);
    m_sourceEdit->setMinimumWidth(320);
    if (m_source != nullptr)
        m_sourceEdit->setText(QString::fromStdString(*m_source));
    auto* label = new QLabel(QStringLiteral("Element &source:"), this);
    label->setBuddy(m_sourceEdit);
    layout->addWidget(label);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("src = "), this));
    row->addWidget(m_sourceEdit, 1);
    layout->addLayout(row);

    m_absoluteButton = new QPushButton(QStringLiteral("Absolute..."), this);
    m_relativeButton = new QPushButton(QStringLiteral("Relative..."), this);
    auto* browse = new QGridLayout;
    browse->setColumnStretch(1, 1);
    browse->addWidget(m_absoluteButton, 0, 0);
    browse->addWidget(MakeHint(QStringLiteral("Click here to browse for the content elements to "
                                              "walk, anywhere in the content."),
                               this),
                      0, 1);
    browse->addWidget(m_relativeButton, 1, 0);
    browse->addWidget(MakeHint(QStringLiteral("Click here to browse for the content elements to "
                                              "walk, below the elements the enclosing "
                                              "list/grid/page/iterator walks."),
                               this),
                      1, 1);
    layout->addLayout(browse);
    layout->addStretch(1);
    // Set once from the caller's flag; the dialog does not work it out from m_layoutElement.
    m_relativeButton->setEnabled(relativeAllowed);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIterTagSourceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIterTagSourceDialog::reject);
    ConnectDialogHelp(this, kTemplateId, buttons->button(QDialogButtonBox::Help));
    connect(m_absoluteButton, &QPushButton::clicked, this, &CIterTagSourceDialog::OnAbsolute);
    connect(m_relativeButton, &QPushButton::clicked, this, &CIterTagSourceDialog::OnRelative);
}

CIterTagSourceDialog::~CIterTagSourceDialog() = default;

void CIterTagSourceDialog::accept()
{
    // Written before the base call ends the dialog, so a caller that sees exec() return Accepted
    // finds the new text in place. With a null m_source the dialog opens empty and OK stores
    // nothing.
    if (m_source != nullptr)
        *m_source = m_sourceEdit->text().toStdString();
    QDialog::accept();
}

void CIterTagSourceDialog::OnAbsolute()
{
    std::string path;
    // A false result alone is not reported: a message appears only if error text is stored. Either
    // way the edit keeps its text.
    if (BrowseContentChildrenAbsolute(this, m_contentRoot, &path))
        m_sourceEdit->setText(QString::fromStdString(WithoutExpressionMarker(path)));
    else if (HasErrorText())
        ShowErrorText("%s");
}

void CIterTagSourceDialog::OnRelative()
{
    std::string path;
    // The layout element goes along because the path is relative to what its enclosing container
    // walks, which is why the message points to the parent's "src".
    if (BrowseContentChildrenRelative(this, m_contentRoot, m_layoutElement, &path))
        m_sourceEdit->setText(QString::fromStdString(WithoutExpressionMarker(path)));
    else if (HasErrorText())
        ShowErrorText("Possibly an error in the parent list/grid/page/iterator element 'src' "
                      "attribute:\n %s");
}
