// The launchers of the program's editing dialogs: each runs its dialog modally on its own
// stack and hands the user's choice back in the form the caller stores.
//
// Every launcher answers by the same contract, so that callers can tell the three outcomes
// apart: true with the result in the out-argument after OK; false with the thread's error
// text cleared after Cancel; false with the error text set after a failure (the
// invalid-arguments text when a required input is missing, the internal-error text when a
// dialog came back with no usable choice, both naming this source file). Callers show a
// non-empty error text.
//
// User-interface thread only.
#pragma once

#include <string>

#include "Shared/Model/VeskElementPtr.h"
#include "Shared/Xml/Xml.h"

class CVeskActiveProperties;
class QWidget;
class SiteResourceList;
struct TRANSLATION_DATA;
struct TRANSLATION_FILTERS;

// What the user chose in a content picker, from which the reference is made.
struct ContentPickerChoice {
    // A children picker: the reference selects elements and is stored as an expression.
    bool children = false;
    // The reference by id ("kx:element ('<id>')"); otherwise `path`.
    bool byId = false;
    std::string elementId;
    // The chosen element's full path, or its path relative to the element the container
    // iterates (empty for that element itself).
    std::string path;
    // Value pickers: the chosen attribute, empty for none.
    std::string attribute;
    // Children pickers: the chosen child element name, empty for all children.
    std::string childName;
    // Value pickers without an attribute: the value step of the caller's value kind.
    ContentValueKind valueKind = ContentValueKind::ThisElement;
};

// The text a content picker hands back: the reference, then "/" and the attribute step, the
// value step or the child step where there is one; a children reference gets its "=".
std::string MakeContentReference(const ContentPickerChoice& choice);

// The content pickers. Each offers the content in the browse dialog and answers by the
// contract above; a required element that is null gives the invalid-arguments text.

// One element of the content below `contentRoot` (required), into `element`.
bool BrowseContentElement(QWidget* parent, CVeskElementPtr contentRoot, CVeskElementPtr* element);

// A reference to a value of one content element: the element by its id or by its full path,
// then the attribute chosen or the value step of `valueKind`.
bool BrowseContentValueAbsolute(QWidget* parent, CVeskElementPtr contentRoot,
                                ContentValueKind valueKind, std::string* value);

// An expression ("=" in front) selecting the children of one content element, all of them or
// those of one element name.
bool BrowseContentChildrenAbsolute(QWidget* parent, CVeskElementPtr contentRoot,
                                   std::string* value);

// As BrowseContentValueAbsolute, relative to the content element that the data container
// around `layoutElement` (required) iterates; the offered elements are those it iterates.
bool BrowseContentValueRelative(QWidget* parent, CVeskElementPtr contentRoot,
                                CVeskElementPtr layoutElement, ContentValueKind valueKind,
                                std::string* value);

// As BrowseContentChildrenAbsolute, relative to the content element that the data container
// around `layoutElement` (required) iterates.
bool BrowseContentChildrenRelative(QWidget* parent, CVeskElementPtr contentRoot,
                                   CVeskElementPtr layoutElement, std::string* value);

// The string picker "Browse" over the resource ids, sorted; true with the chosen id.
bool BrowseResourceId(QWidget* parent, const SiteResourceList& resources, std::string* id);

// The source-expression editors a layout property is edited with.
enum class LayoutValueEditor { None, ImageSource, LinkTarget, ElementText };

struct LayoutValueEditorChoice {
    LayoutValueEditor editor = LayoutValueEditor::None;
    // The property the editor changes and its value now, which the editor starts from.
    std::string property;
    std::string value;
    // The one element holding the property asked for; null when none or several do.
    CVeskElementPtr element;
};

// Chooses the editor for a property of the layout selection: the element text editor for the
// CDATA content; else by the selection's element name, the image source editor on "src" for
// "img", the element text editor on the CDATA content for "kx:text", the link editor on
// "href" for "a". False with the error text cleared when no editor fits; false with the
// invalid-arguments text without properties or out-argument.
bool ChooseLayoutValueEditor(const std::string& propertyName, CVeskActiveProperties* properties,
                             LayoutValueEditorChoice* choice);

// The translation dialog on the project's translation data; true after OK, when the data holds
// the user's changes (languages added or removed were announced to its observers).
bool EditTranslations(QWidget* parent, TRANSLATION_DATA* data);

// The translation filter dialog on the project's filters; true after OK, when the filters hold
// the user's changes.
bool EditTranslationFilters(QWidget* parent, TRANSLATION_FILTERS* filters);

// --- layout value launchers ---

// The "Image Source" dialog on an image's source: true with the edited text in `value` after
// OK. The content and layout roots are required; `layoutElement` may be null (several
// elements hold the value), `resources` null for none.
bool EditImageSource(QWidget* parent, const CVeskElementPtr& contentRoot,
                     const CVeskElementPtr& layoutRoot, const CVeskElementPtr& layoutElement,
                     const SiteResourceList* resources, std::string* value);
// The "Link" dialog on a link's address, as EditImageSource; only the content root is
// required (without a layout root "&Page..." says why it offers nothing).
bool EditLinkTarget(QWidget* parent, const CVeskElementPtr& contentRoot,
                    const CVeskElementPtr& layoutRoot, const CVeskElementPtr& layoutElement,
                    const SiteResourceList* resources, std::string* value);
// The "Element Text Wizard" on an element's text, as EditLinkTarget.
bool EditElementText(QWidget* parent, const CVeskElementPtr& contentRoot,
                     const CVeskElementPtr& layoutRoot, const CVeskElementPtr& layoutElement,
                     const SiteResourceList* resources, std::string* value);

// Edits a property of the layout selection in the dialog that fits it
// (ChooseLayoutValueEditor), on the open project's content, layout and resources
// (LayoutValueSourcesSeam.h); after OK appends the edited property and its new value to
// `values`. False with the error text cleared when no dialog fits or the user cancels; the
// invalid-arguments text without properties, out-argument or either root; the internal-error
// text when no project is open.
bool EditLayoutPropertyValue(QWidget* parent, const std::string& propertyName,
                             CVeskActiveProperties* properties, std::vector<NameValuePair>* values);

// --- expression launchers ---

// The "Element Visibility" dialog on a layout element's show-when condition; true with the
// edited condition in `text`. Both elements are required.
bool EditShowWhen(QWidget* parent, CVeskElementPtr contentRoot, CVeskElementPtr layoutElement,
                  std::string* text);

// The "Source" dialog on the src of a list, grid, iterator, bulleted list or page; true with
// the edited source in `text`. `relativeAllowed` is handed to the dialog (1 for the lists,
// grids and iterators, 0 for a page).
bool EditIteratorSource(QWidget* parent, CVeskElementPtr contentRoot,
                        CVeskElementPtr layoutElement, bool relativeAllowed, std::string* text);

