/*
 * Edits one layout value, either typed or filled in by browsing for content, a resource or a page.
 * The template id picks one of three forms: it sets the wording, the kind of edit field, the help
 * topic and whether there is a page button. Each browse handler turns a choice into text and
 * replaces the whole edit through SetEditText; a cancelled browse leaves the edit as it was. The
 * edit is copied to m_value in accept, so cancelling the dialog keeps the value it was opened
 * with.
 */
#include "Layout/Dialogs/ImageSourceDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <vector>

#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Publishing/Layout/LayoutAttributes.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

namespace {

// An empty list to choose from would leave the user wondering where resources come from.
constexpr const char* kNoResourcesMessage =
    "This site has no resources yet. Resources (pictures and other files the site uses as "
    "they are) are added on the Upload tab, in its Resources list.";

// What each form calls its value and its buttons.
struct FormTexts {
    // The texts are string literals, so the pointers stay valid after TextsOf returns. An
    // ampersand marks the shortcut letter.
    const char* title;
    const char* valueLabel;  // before a single-line edit; above the multi-line one
    const char* resourceButton;
    const char* absoluteHint;
    const char* relativeHint;
    const char* resourceHint;
};

FormTexts TextsOf(unsigned templateId)
{
    // An id that is neither of the two named ones gets the image form.
    switch (templateId) {
    case CImageSourceDialog::kLinkTemplateId:
        return {"Link", "href = ", "R&esource...",
                "Click here to browse for a content element to get the link address from.",
                "Click here to browse for a content element of the enclosing "
                "list/grid/page/iterator to get the link address from.",
                "Click here to browse for a resource to link to."};
    case CImageSourceDialog::kElementTextTemplateId:
        return {"Element Text Wizard", "Element &text:", "Re&source...",
                "Click here to browse for a content element to get the text from.",
                "Click here to browse for a content element of the enclosing "
                "list/grid/page/iterator to get the text from.",
                "Click here to browse for a resource whose address becomes the text."};
    default:
        return {"Image Source", "src = ", "R&esource...",
                "Click here to browse for a content element to get the image source from.",
                "Click here to browse for a content element of the enclosing "
                "list/grid/page/iterator to get the image source from.",
                "Click here to browse for a resource to show as the image."};
    }
}

// A relative browse starts from what the enclosing container walks, so a wrong 'src' there can
// make it fail; this text points the user to it.
const char kRelativeFailurePrefix[] =
    "Possibly an error in the parent list/grid/page/iterator element 'src' attribute:\n";

// A browse that failed says why; an empty error text is a cancel, which says nothing.
void ShowBrowseFailure(const std::string& prefix = std::string())
{
    // The prefix joins the pattern in front of %s, which stands for the stored error text, so the
    // prefix itself should hold no percent sign.
    if (HasErrorText())
        ShowErrorText(prefix + "%s");
}

QLabel* MakeHint(const char* text, QWidget* parent)
{
    auto* hint = new QLabel(QString::fromUtf8(text), parent);
    // A wrapping label could otherwise be squeezed into a tall, narrow column; the minimum width
    // prevents that.
    hint->setWordWrap(true);
    hint->setMinimumWidth(300);
    return hint;
}

}  // namespace

CImageSourceDialog::CImageSourceDialog(QWidget* parent, CVeskElementPtr contentRoot,
                                       CVeskElementPtr layoutRoot, CVeskElementPtr layoutElement,
                                       const SiteResourceList* resources,
                                       const std::string& value, unsigned templateId)
    : QDialog(parent),
      m_contentRoot(std::move(contentRoot)),
      m_layoutRoot(std::move(layoutRoot)),
      m_layoutElement(std::move(layoutElement)),
      m_resources(resources),
      m_value(value)
{
    const FormTexts texts = TextsOf(templateId);
    setWindowTitle(QString::fromUtf8(texts.title));

    auto* layout = new QVBoxLayout(this);
    auto* valueLabel = new QLabel(QString::fromUtf8(texts.valueLabel), this);
    // One of the two edits is created, and the rest of the class tells which by whether m_textEdit
    // is null. SetEditText below therefore has to come after this branch.
    if (templateId == kElementTextTemplateId) {
        m_textEdit = new QPlainTextEdit(this);
        m_textEdit->setMinimumHeight(90);
        valueLabel->setBuddy(m_textEdit);
        layout->addWidget(valueLabel);
        layout->addWidget(m_textEdit, 1);
    } else {
        m_lineEdit = new QLineEdit(this);
        m_lineEdit->setMinimumWidth(320);
        auto* row = new QHBoxLayout;
        row->addWidget(valueLabel);
        row->addWidget(m_lineEdit, 1);
        layout->addLayout(row);
    }
    SetEditText(m_value);

    m_absoluteButton = new QPushButton(QStringLiteral("&Absolute..."), this);
    m_relativeButton = new QPushButton(QStringLiteral("&Relative..."), this);
    m_resourceButton = new QPushButton(QString::fromUtf8(texts.resourceButton), this);
    auto* browse = new QGridLayout;
    browse->setColumnStretch(1, 1);
    int row = 0;
    // Each pass fills one grid row, with the button in column 0 and its hint in column 1. The rows
    // are 0, 1 and 2, so row is 3 afterwards, which is where the page button goes.
    for (auto [button, hint] : {std::pair{m_absoluteButton, texts.absoluteHint},
                                std::pair{m_relativeButton, texts.relativeHint},
                                std::pair{m_resourceButton, texts.resourceHint}}) {
        browse->addWidget(button, row, 0);
        browse->addWidget(MakeHint(hint, this), row++, 1);
    }
    if (templateId == kLinkTemplateId) {
        m_pageButton = new QPushButton(QStringLiteral("&Page..."), this);
        browse->addWidget(m_pageButton, row, 0);
        browse->addWidget(MakeHint("Click here to browse for a page to link to.", this), row, 1);
        connect(m_pageButton, &QPushButton::clicked, this, &CImageSourceDialog::OnPage);
    }
    layout->addLayout(browse);
    // The multi-line edit takes the spare height itself. In the single-line forms a stretch does
    // so, keeping the controls at the top and the dialog buttons at the bottom.
    if (m_textEdit == nullptr)
        layout->addStretch(1);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    m_okButton = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImageSourceDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImageSourceDialog::reject);
    ConnectDialogHelp(this, templateId, buttons->button(QDialogButtonBox::Help));
    connect(m_absoluteButton, &QPushButton::clicked, this, &CImageSourceDialog::OnAbsolute);
    connect(m_relativeButton, &QPushButton::clicked, this, &CImageSourceDialog::OnRelative);
    connect(m_resourceButton, &QPushButton::clicked, this, &CImageSourceDialog::OnResource);

    // Relative paths start at the content a list, grid, iterator or split page walks.
    CVeskElementPtr container;
    // The null test comes first, so no container is sought for a missing element. The container
    // found is not used; what counts is that there is one.
    m_relativeButton->setEnabled(m_layoutElement.Get() != nullptr &&
                                 FindEnclosingDataContainer(m_layoutElement, &container));
}

CImageSourceDialog::~CImageSourceDialog() = default;

std::string CImageSourceDialog::GetEditText() const
{
    return (m_textEdit != nullptr ? m_textEdit->toPlainText() : m_lineEdit->text()).toStdString();
}

void CImageSourceDialog::SetEditText(const std::string& text)
{
    if (m_textEdit != nullptr)
        m_textEdit->setPlainText(QString::fromStdString(text));
    else
        m_lineEdit->setText(QString::fromStdString(text));
}

void CImageSourceDialog::accept()
{
    // Stored before the base call, which closes the dialog and emits its signals, so a handler
    // that reads the value sees the new one.
    m_value = GetEditText();
    QDialog::accept();
}

void CImageSourceDialog::OnAbsolute()
{
    std::string path;
    // The chosen path is turned into an expression value, whereas a resource address goes into the
    // edit as plain text.
    if (BrowseContentValueAbsolute(this, m_contentRoot, ContentValueKind::ElementText, &path))
        SetEditText(MakeExpressionValue(path));
    else
        ShowBrowseFailure();
}

void CImageSourceDialog::OnRelative()
{
    // The button is already disabled without a layout element; this guards the handler on its own.
    if (m_layoutElement.Get() == nullptr)
        return;
    std::string path;
    if (BrowseContentValueRelative(this, m_contentRoot, m_layoutElement,
                                   ContentValueKind::ElementText, &path))
        SetEditText(MakeExpressionValue(path));
    else
        ShowBrowseFailure(kRelativeFailurePrefix);
}

void CImageSourceDialog::OnResource()
{
    // No list and an empty list get the same message, and the return keeps the dereference below
    // from meeting a null list.
    if (m_resources == nullptr || m_resources->GetCount() == 0) {
        ShowMessageBox(kNoResourcesMessage, MB_OK | MB_ICONINFORMATION);
        return;
    }
    std::string id;
    if (BrowseResourceId(this, *m_resources, &id))
        SetEditText("res://" + id);
    else
        ShowBrowseFailure();
}

// Puts in a kx:getUrl call with the page's id as a string literal, so the text names the page
// rather than a fixed address.
void CImageSourceDialog::OnPage()
{
    // Pages with a source are split into many output pages and have no one address.
    std::vector<CVeskElementPtr> pages;
    if (!GetLayoutPages(m_layoutRoot, false, &pages)) {
        ShowErrorText("%s");
        return;
    }
    std::vector<std::string> ids;
    for (const CVeskElementPtr& page : pages) {
        if (page.Get() == nullptr)
            VESK_THROW_INTERNAL_ERROR();
        ids.push_back(page->GetProperty("id"));
    }
    int chosen = -1;
    // A cancel, no choice and an index outside the list all leave the edit unchanged. With three
    // pages the accepted indexes are 0 to 2; the upper test protects the ids[chosen] access below.
    if (!ChooseFromStringList(this, "Pages", ids, false, -1, chosen) || chosen < 0 ||
        chosen >= static_cast<int>(ids.size()))
        return;
    // An id holding an apostrophe still makes a valid literal.
    SetEditText(MakeExpressionValue("kx:getUrl(" + MakeXPathStringLiteral(ids[chosen]) + ")"));
}
