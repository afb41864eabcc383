// Scenes of the expression builder and the visibility rule dialogs, over a small site.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTreeWidget>

#include "Layout/Dialogs/NewShowWhenRuleDialog.h"
#include "Layout/Dialogs/ShowWhenDialog.h"
#include "Layout/Dialogs/XslExpressionPartDialog.h"
#include "Layout/Dialogs/XslWizard.h"
#include "Layout/Dialogs/XslWizardDialog.h"
#include "Screenshots/ScreenshotScene.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Xml/Xml.h"

namespace {

// The site's root; the dialogs keep elements of it for their lifetime.
CVeskElementPtr Site()
{
    // Parsed on the first call only. Every later call returns a pointer to the same root, so the
    // scenes share one tree and a change made through one dialog would show in the next.
    static const CVeskElementPtr site = [] {
        CXmlNode document;
        XmlCreateDocument(document);
        document.LoadXml(std::string("<kx:website xmlns:kx=\"") + kProgramNamespaceUri +
                         "\"><kx:content id='content'><news id='n1'><title>First</title>"
                         "</news></kx:content><kx:layout><kx:page id='index'><kx:body>"
                         "<kx:list id='list' src='=//news'><kx:text id='item'/></kx:list>"
                         "</kx:body></kx:page></kx:layout></kx:website>");
        return CVeskElementPtr(new CVeskElement(document.GetDocumentElement()));
    }();
    return site;
}

// The id must be one that the XML in Site() carries, because the callers pass the result straight
// on to a dialog without testing it.
CVeskElementPtr Element(const char* id)
{
    return Site()->FindElementByProperty("id", id);
}

std::unique_ptr<QWidget> MakeBuilder()
{
    // Static because the dialog gets its address and lives on after this function returns. It is
    // initialised once, so a second call starts from whatever the string holds by then.
    static std::string value = "=concat('Page ', kx:getPagePos())";
    auto dialog = std::make_unique<CXslWizardDialog>(Element("content"), Element("item"), &value);
    QTreeWidget* list = dialog->GetPartsList();
    // Top-level items count from zero, so this makes the second part the current one.
    list->setCurrentItem(list->topLevelItem(1));
    return dialog;
}

std::unique_ptr<QWidget> MakePart()
{
    static XslExpressionPart part;
    // Runs on each call, so the part is set to this path again before every new dialog, unlike the
    // static strings of the other makers.
    SetPathPart("kx:element ('n1')/title/text()", &part);
    return std::make_unique<CXslExpressionPartDialog>(Element("content"), Element("item"), &part);
}

std::unique_ptr<QWidget> MakeVisibility()
{
    // Two conditions joined by "and": a comparison of an attribute with a value, and a negated
    // test for a child element. The string must outlive the dialog, which holds its address.
    static std::string text = "kx:element ('n1')/@lang!=\"en\" and not (title) ";
    return std::make_unique<CShowWhenDialog>(nullptr, Element("content"), Element("item"), &text);
}

std::unique_ptr<QWidget> MakeRule()
{
    static std::string rule;
    auto dialog = std::make_unique<CNewShowWhenRuleDialog>(nullptr, Element("content"),
                                                           Element("item"), &rule);
    // click() also emits clicked(), which setChecked() would not, so handlers tied to that signal
    // run as they do for a user.
    dialog->GetRelativeRadio()->click();
    dialog->GetRelativePathEdit()->setText("title");
    dialog->GetValueRadio()->click();
    // The second entry of the operator list, as the index counts from zero.
    dialog->GetOperatorList()->setCurrentIndex(1);
    dialog->GetValueEdit()->setText("Draft");
    return dialog;
}

const bool registered[] = {
    RegisterScreenshotScene({"xpath-expression-builder", {520, 330}, MakeBuilder}),
    RegisterScreenshotScene({"xpath-expression-part", {560, 400}, MakePart}),
    RegisterScreenshotScene({"element-visibility-dialog", {600, 330}, MakeVisibility}),
    RegisterScreenshotScene({"visibility-properties-dialog", {600, 300}, MakeRule}),
};

}  // namespace
