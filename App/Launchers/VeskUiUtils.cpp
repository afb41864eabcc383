/*
 * Opens the dialogs in which the user picks or edits content references, resource ids, layout
 * values, translations and expressions, and hands the result back through the caller's pointer.
 * Launchers check their required pointers first, and most run their dialog through
 * RunLauncherDialog, which turns exceptions into error text. After false, an empty error text
 * means the user cancelled and a filled one means an error. The content browsers collect a
 * ContentPick and let MakeContentReference write it as text. EditLayoutPropertyValue chains the
 * rest: it gets the project's parts, chooses an editor, runs it and appends the new value.
 */
#include "App/Pages/VeskUiUtils.h"

#include <exception>
#include <vector>

#include "App/Services/FileDialogFilter.h"
#include "App/Pages/LayoutValueSourcesSeam.h"
#include "Components/Dialogs/StringListDialog.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Content/Dialogs/BrowseContentDialog.h"
#include "Content/Dialogs/BrowseContentExDialog.h"
#include "Content/Commands/ContentCommon.h"
#include "Layout/Dialogs/ImageSourceDialog.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Base/StringFormat.h"
#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Translation/EditTranslationFilterDialog.h"
#include "Translation/TranslationDialog.h"
#include "Translation/TranslationGridPaneCtrl.h"

namespace {

// The outcomes of the launchers' contract other than OK.
bool Cancelled()
{
    // Clearing matters: a text left from an earlier failure would make this cancel look like an
    // error.
    ClearErrorText();
    return false;
}

// The line comes from the caller's __LINE__, so the message points to the check that failed and
// not to this helper.
bool InvalidArguments(int line)
{
    // The message goes in as an argument, not as the format, so a percent sign in it does no harm.
    SetErrorText("%s", InvalidArgumentsMessage(__FILE__, line).c_str());
    return false;
}

// "a/b", or whichever of the two is not empty.
std::string JoinSteps(const std::string& first, const std::string& second)
{
    // Without the two checks an empty first step would turn "@src" into "/@src", which XPath reads
    // from the document root, and an empty second step would leave a slash at the end.
    if (first.empty())
        return second;
    if (second.empty())
        return first;
    return first + "/" + second;
}

// Runs a launcher's dialog under the contract: `run` answers whether the user confirmed; an
// exception becomes the thread's error text.
template <typename Run>
bool RunLauncherDialog(Run run)
{
    // The launchers construct their dialog inside run, so an exception from the constructor is
    // caught here just like one from exec.
    try {
        if (!run())
            return Cancelled();
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return false;
    }
    // Removes what an earlier call may have left, so that success goes with an empty error text.
    ClearErrorText();
    return true;
}

// What the user picked in the content browser.
struct ContentPick {
    // Filled by the dialog through a pointer; RunContentPicker makes sure it is not null after OK.
    CVeskElementPtr element;
    std::string name;  // the attribute or child type; empty for the first row or none
    int storage = 0;   // 0 by id, 1 by full path
    // Completed by the launcher after the dialog has closed: first the id or path, then the
    // attribute or child type taken from name.
    ContentPickerChoice choice;
};

// Runs the content browser: relative pickers merge the offered elements (which the list then
// holds) and hide the storage choice. After OK a picked element must exist.
bool RunContentPicker(QWidget* parent, unsigned templateId, std::vector<CVeskElementPtr>* offered,
                      ContentValueKind valueKind, bool relative, ContentPick* pick)
{
    return RunLauncherDialog([&] {
        // The one flag relative drives two dialog arguments, directly and negated, so a relative
        // picker cannot end up offering the choice between id and full path.
        CBrowseContentExDialog dialog(parent, templateId, offered, valueKind, relative,
                                      templateId == CBrowseContentExDialog::kChildrenTemplateId,
                                      !relative, &pick->element, &pick->name);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Stands inside the lambda so that an exception from the check becomes error text. The
        // launchers use the element afterwards without testing it again.
        VESK_CHECK_INTERNAL(pick->element.Get() != nullptr);
        pick->storage = dialog.GetStorageChoice();
        return true;
    });
}

// The absolute reference to the picked element: by its id, or by its full path as chosen.
bool MakeAbsoluteChoice(const ContentPick& pick, ContentPickerChoice* choice)
{
    // Only storage 0 means by id. An element with id 17 then gives elementId "17", which
    // MakeContentReference writes as kx:element ('17'); any other storage value takes the full
    // path.
    choice->byId = pick.storage == 0;
    if (choice->byId) {
        choice->elementId = pick.element->GetProperty("id");
        return true;
    }
    // When no path can be made, the false goes up through the launcher, which then leaves the
    // caller's value as it was.
    return GetContentElementXPath(pick.element, &choice->path);
}

// A property that is not found reads as empty, and whatever the lookup left in value is dropped,
// so callers can compare the result directly.
std::string LookUp(CVeskActiveProperties& properties, const std::string& name)
{
    std::string value;
    return properties.LookupProperty(name, value) ? value : std::string();
}

}  // namespace

// Builds the text in two steps: the element, by id or path, then what is taken from it. Id 17 with
// attribute title gives kx:element ('17')/@title; the path a/b with the same attribute gives
// a/b/@title.
std::string MakeContentReference(const ContentPickerChoice& choice)
{
    // The blank before the parenthesis is what stored projects hold.
    const std::string reference =
        choice.byId ? FormatString("kx:element ('%s')", choice.elementId.c_str()) : choice.path;
    if (choice.children)
        return MakeExpressionValue(
            JoinSteps(reference, choice.childName.empty() ? "*" : choice.childName));
    // valueKind counts only without an attribute. If its XPath is empty, JoinSteps returns the
    // element reference alone.
    return JoinSteps(reference, choice.attribute.empty()
                                    ? GetContentValueKindXPath(choice.valueKind)
                                    : "@" + choice.attribute);
}

bool BrowseContentElement(QWidget* parent, CVeskElementPtr contentRoot, CVeskElementPtr* element)
{
    if (contentRoot.Get() == nullptr || element == nullptr)
        return InvalidArguments(__LINE__);
    // Collected in a local, so that the caller's element stays unchanged after a cancel or an
    // error.
    CVeskElementPtr picked;
    if (!RunLauncherDialog([&] {
            CBrowseContentDialog dialog(contentRoot, parent);
            if (dialog.exec() != QDialog::Accepted)
                return false;
            const CSharedPointer<CVeskSelection>& selection = dialog.GetSelection();
            // Begin is dereferenced next, so the selection must not be empty; more than one
            // element would leave open which was meant.
            VESK_CHECK_INTERNAL(selection.Get() != nullptr && selection->GetCount() == 1);
            picked = *selection->Begin();
            return true;
        }))
        return false;
    *element = picked;
    return true;
}

bool BrowseContentValueAbsolute(QWidget* parent, CVeskElementPtr contentRoot,
                                ContentValueKind valueKind, std::string* value)
{
    if (contentRoot.Get() == nullptr || value == nullptr)
        return InvalidArguments(__LINE__);
    // The root is the only element offered, so the pick is made from the whole content tree.
    std::vector<CVeskElementPtr> offered{contentRoot};
    ContentPick pick;
    if (!RunContentPicker(parent, CBrowseContentExDialog::kValueTemplateId, &offered, valueKind,
                          false, &pick) ||
        !MakeAbsoluteChoice(pick, &pick.choice))
        return false;
    // An empty name, from the first row, leaves attribute empty, and valueKind then decides what
    // the reference takes from the element.
    pick.choice.attribute = pick.name;
    pick.choice.valueKind = valueKind;
    *value = MakeContentReference(pick.choice);
    return true;
}

bool BrowseContentChildrenAbsolute(QWidget* parent, CVeskElementPtr contentRoot,
                                   std::string* value)
{
    if (contentRoot.Get() == nullptr || value == nullptr)
        return InvalidArguments(__LINE__);
    std::vector<CVeskElementPtr> offered{contentRoot};
    ContentPick pick;
    if (!RunContentPicker(parent, CBrowseContentExDialog::kChildrenTemplateId, &offered,
                          ContentValueKind::ThisElement, false, &pick) ||
        !MakeAbsoluteChoice(pick, &pick.choice))
        return false;
    // This flag makes MakeContentReference read childName and skip the value kind, which is why
    // the picker above gets the fixed ThisElement.
    pick.choice.children = true;
    pick.choice.childName = pick.name;
    *value = MakeContentReference(pick.choice);
    return true;
}

bool BrowseContentValueRelative(QWidget* parent, CVeskElementPtr contentRoot,
                                CVeskElementPtr layoutElement, ContentValueKind valueKind,
                                std::string* value)
{
    if (contentRoot.Get() == nullptr || layoutElement.Get() == nullptr || value == nullptr)
        return InvalidArguments(__LINE__);
    std::vector<CVeskElementPtr> offered;
    ContentPick pick;
    // The order is binding: the container sources fill offered, the picker merges that list, and
    // the relative path is then worked out against the merged list. A failure at any step skips
    // the later ones and leaves the caller's value alone.
    if (!GetContainerSourceElements(layoutElement, contentRoot, &offered) ||
        !RunContentPicker(parent, CBrowseContentExDialog::kValueTemplateId, &offered, valueKind,
                          true, &pick) ||
        !GetRelativeContentElementXPath(pick.element, offered, &pick.choice.path))
        return false;
    // byId is not set on this way, so the path is used only as long as a new ContentPickerChoice
    // starts with byId false.
    pick.choice.attribute = pick.name;
    pick.choice.valueKind = valueKind;
    *value = MakeContentReference(pick.choice);
    return true;
}

bool BrowseContentChildrenRelative(QWidget* parent, CVeskElementPtr contentRoot,
                                   CVeskElementPtr layoutElement, std::string* value)
{
    if (contentRoot.Get() == nullptr || layoutElement.Get() == nullptr || value == nullptr)
        return InvalidArguments(__LINE__);
    std::vector<CVeskElementPtr> offered;
    ContentPick pick;
    // Same order as in BrowseContentValueRelative, as the path must be built against the list the
    // picker has merged.
    if (!GetContainerSourceElements(layoutElement, contentRoot, &offered) ||
        !RunContentPicker(parent, CBrowseContentExDialog::kChildrenTemplateId, &offered,
                          ContentValueKind::ThisElement, true, &pick) ||
        !GetRelativeContentElementXPath(pick.element, offered, &pick.choice.path))
        return false;
    pick.choice.children = true;
    pick.choice.childName = pick.name;
    *value = MakeContentReference(pick.choice);
    return true;
}

bool BrowseResourceId(QWidget* parent, const SiteResourceList& resources, std::string* id)
{
    if (id == nullptr)
        return InvalidArguments(__LINE__);
    std::vector<std::string> ids;
    resources.GetSortedIds(ids);
    // Stays -1 when no row is chosen. With three ids, 0 to 2 are accepted, while -1 or 3 counts as
    // a cancel, so ids is never read outside its range.
    int chosen = -1;
    if (!ChooseFromStringList(parent, "Browse", ids, false, -1, chosen) || chosen < 0 ||
        chosen >= static_cast<int>(ids.size()))
        return Cancelled();
    *id = ids[chosen];
    return true;
}

// Picks the editor from the kind of the selected element more than from the property asked for,
// and may answer with another property: width asked for on an img gives the image editor and src.
bool ChooseLayoutValueEditor(const std::string& propertyName, CVeskActiveProperties* properties,
                             LayoutValueEditorChoice* choice)
{
    if (properties == nullptr || choice == nullptr)
        return InvalidArguments(__LINE__);
    LayoutValueEditorChoice made;
    if (properties->HasProperty(propertyName)) {
        std::vector<CVeskElementPtr> holders;
        properties->GetPropertyElements(propertyName, &holders);
        // Only a single holder gives the dialog a definite element. With none or several, element
        // stays unset, which the three value launchers accept.
        if (holders.size() == 1)
            made.element = holders.front();
    }
    const std::string kind = LookUp(*properties, kElementNamePropertyName);
    // Comes before the tests for img and a, so that the text property opens the text editor
    // whatever the element is. A kx:text element goes there for any property.
    if (propertyName == kCDataPropertyName || kind == "kx:text") {
        made.editor = LayoutValueEditor::ElementText;
        made.property = kCDataPropertyName;
    } else if (kind == "img") {
        made.editor = LayoutValueEditor::ImageSource;
        made.property = "src";
    } else if (kind == "a") {
        made.editor = LayoutValueEditor::LinkTarget;
        made.property = "href";
    } else {
        // A kind without an editor is no error: the caller sees the same outcome as after a
        // cancel, and choice stays untouched.
        return Cancelled();
    }
    // Read only now, because the branches above decide which property counts. A missing one gives
    // an empty starting value.
    made.value = LookUp(*properties, made.property);
    *choice = std::move(made);
    return true;
}

bool EditTranslations(QWidget* parent, TRANSLATION_DATA* data)
{
    if (data == nullptr)
        return InvalidArguments(__LINE__);
    return RunLauncherDialog([&] {
        // The dialog is given the caller's data itself; no working copy is made here that a cancel
        // could throw away.
        CTranslationDialog dialog(*data, parent);
        CTranslationGridPaneCtrl* pane = dialog.GetGridPane();
        // Taken as a copy, changed in one member and set back, so the pane keeps its other import
        // dialogs.
        LanguageImportDialogs importDialogs = pane->GetImportDialogs();
        // Adapts the yes-or-no answer of the file dialog to the IDOK or IDCANCEL expected here.
        // The captured pane is also the file dialog's parent, so the callback must not be used
        // after the pane is gone.
        importDialogs.chooseFile = [pane](const OpenFileDialogRequest& request, std::string& path) {
            return ChooseFileToOpen(request.title,
                                    ConvertFileDialogFilter(request.filter).toStdString(), pane,
                                    path)
                       ? IDOK
                       : IDCANCEL;
        };
        pane->SetImportDialogs(std::move(importDialogs));
        return dialog.exec() == QDialog::Accepted;
    });
}

bool EditTranslationFilters(QWidget* parent, TRANSLATION_FILTERS* filters)
{
    if (filters == nullptr)
        return InvalidArguments(__LINE__);
    return RunLauncherDialog([&] {
        CEditTranslationFilterDialog dialog(filters, parent);
        return dialog.exec() == QDialog::Accepted;
    });
}

// --- layout value launchers ---

namespace {

// Without a main window there is no project whose parts could be browsed.
bool NoProjectOpen(int line)
{
    // Sets an error text, unlike Cancelled, so that the caller does not take this for a choice of
    // the user.
    SetErrorText("%s", InternalErrorMessage(__FILE__, line).c_str());
    return false;
}

// The value dialog on one of its forms; the value changes only after OK.
bool RunLayoutValueDialog(QWidget* parent, const CVeskElementPtr& contentRoot,
                          const CVeskElementPtr& layoutRoot, const CVeskElementPtr& layoutElement,
                          const SiteResourceList* resources, std::string* value,
                          unsigned templateId)
{
    return RunLauncherDialog([&] {
        // The present value is what the dialog starts from; templateId alone makes the difference
        // between the image, link and text forms.
        CImageSourceDialog dialog(parent, contentRoot, layoutRoot, layoutElement, resources,
                                  *value, templateId);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *value = dialog.GetValue();
        return true;
    });
}

}  // namespace

bool EditImageSource(QWidget* parent, const CVeskElementPtr& contentRoot,
                     const CVeskElementPtr& layoutRoot, const CVeskElementPtr& layoutElement,
                     const SiteResourceList* resources, std::string* value)
{
    // The image form also insists on the layout root, which the link and text launchers do not
    // check. layoutElement and resources are passed on as they are.
    if (contentRoot.Get() == nullptr || layoutRoot.Get() == nullptr || value == nullptr)
        return InvalidArguments(__LINE__);
    return RunLayoutValueDialog(parent, contentRoot, layoutRoot, layoutElement, resources, value,
                                CImageSourceDialog::kImageSourceTemplateId);
}

bool EditLinkTarget(QWidget* parent, const CVeskElementPtr& contentRoot,
                    const CVeskElementPtr& layoutRoot, const CVeskElementPtr& layoutElement,
                    const SiteResourceList* resources, std::string* value)
{
    if (contentRoot.Get() == nullptr || value == nullptr)
        return InvalidArguments(__LINE__);
    return RunLayoutValueDialog(parent, contentRoot, layoutRoot, layoutElement, resources, value,
                                CImageSourceDialog::kLinkTemplateId);
}

bool EditElementText(QWidget* parent, const CVeskElementPtr& contentRoot,
                     const CVeskElementPtr& layoutRoot, const CVeskElementPtr& layoutElement,
                     const SiteResourceList* resources, std::string* value)
{
    if (contentRoot.Get() == nullptr || value == nullptr)
        return InvalidArguments(__LINE__);
    return RunLayoutValueDialog(parent, contentRoot, layoutRoot, layoutElement, resources, value,
                                CImageSourceDialog::kElementTextTemplateId);
}

// Adds at most one name and value pair to values and keeps the entries already there; after false
// nothing has been added.
bool EditLayoutPropertyValue(QWidget* parent, const std::string& propertyName,
                             CVeskActiveProperties* properties, std::vector<NameValuePair>* values)
{
    if (properties == nullptr || values == nullptr)
        return InvalidArguments(__LINE__);
    LayoutValueSources sources;
    // This call runs outside RunLauncherDialog, so its exceptions need their own conversion into
    // error text.
    try {
        if (!GetLayoutValueSources(&sources))
            return NoProjectOpen(__LINE__);
    } catch (const std::exception& e) {
        SetErrorTextFromException(&e);
        return false;
    }
    // Both roots are required before an editor is chosen, so the link and text editors also get a
    // layout root when started from here.
    if (sources.contentRoot.Get() == nullptr || sources.layoutRoot.Get() == nullptr)
        return InvalidArguments(__LINE__);
    LayoutValueEditorChoice choice;
    if (!ChooseLayoutValueEditor(propertyName, properties, &choice))
        return false;
    // The editor works on this copy, which serves as its starting value and takes its result.
    std::string value = choice.value;
    bool edited = false;
    switch (choice.editor) {
    case LayoutValueEditor::ImageSource:
        edited = EditImageSource(parent, sources.contentRoot, sources.layoutRoot, choice.element,
                                 &sources.resources, &value);
        break;
    case LayoutValueEditor::LinkTarget:
        edited = EditLinkTarget(parent, sources.contentRoot, sources.layoutRoot, choice.element,
                                &sources.resources, &value);
        break;
    case LayoutValueEditor::ElementText:
        edited = EditElementText(parent, sources.contentRoot, sources.layoutRoot, choice.element,
                                 &sources.resources, &value);
        break;
    // ChooseLayoutValueEditor sets an editor whenever it returns true, so this case only completes
    // the switch.
    case LayoutValueEditor::None:
        return Cancelled();
    }
    // The launcher has already set or cleared the error text, so the outcome is passed on without
    // touching it.
    if (!edited)
        return false;
    // The name is that of the edited property, not of propertyName: a request for width on an img
    // adds src.
    values->push_back({choice.property, value});
    return true;
}

// --- expression launchers ---

#include "Layout/Dialogs/IterTagSourceDialog.h"
#include "Layout/Dialogs/ShowWhenDialog.h"

bool EditShowWhen(QWidget* parent, CVeskElementPtr contentRoot, CVeskElementPtr layoutElement,
                  std::string* text)
{
    if (contentRoot.Get() == nullptr || layoutElement.Get() == nullptr || text == nullptr)
        return InvalidArguments(__LINE__);
    return RunLauncherDialog([&] {
        // The dialog gets the caller's string itself, so it is the dialog that writes the new
        // expression, not this launcher.
        CShowWhenDialog dialog(parent, contentRoot, layoutElement, text);
        return dialog.exec() == QDialog::Accepted;
    });
}

bool EditIteratorSource(QWidget* parent, CVeskElementPtr contentRoot,
                        CVeskElementPtr layoutElement, bool relativeAllowed, std::string* text)
{
    // Only text is required. The content root and layout element go to the dialog unchecked,
    // unlike in EditShowWhen, so the dialog has to cope with null ones.
    if (text == nullptr)
        return InvalidArguments(__LINE__);
    return RunLauncherDialog([&] {
        CIterTagSourceDialog dialog(contentRoot, layoutElement, relativeAllowed, text, parent);
        return dialog.exec() == QDialog::Accepted;
    });
}

