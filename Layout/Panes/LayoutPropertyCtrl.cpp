/*
 * Splits the attribute names of the active property set into four lists, shows one as rows and
 * opens the editor that suits a row. Refill has RebuildNameLists fill the lists and then sizes the
 * control to the list m_shown points at, so a row number holds only until the next rebuild or tab
 * change. Applies decides which editor family fits a name; HasBrowseButton and Browse both ask it,
 * so button and editor agree. The static callbacks handed to the base find their object through
 * Self, and editor results leave through SendPairs.
 */
#include "Layout/Panes/LayoutPropertyCtrl.h"

#include <QHeaderView>
#include <algorithm>
#include <array>
#include <cstdio>

#include "App/Pages/LayoutValueSourcesSeam.h"
#include "App/Pages/VeskUiUtils.h"
#include "Components/Dialogs/HtmlColor.h"
#include "Components/Properties/HtmlFontDialog.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Layout/Panes/LayoutPageRecords.h"
#include "Layout/Dialogs/XslWizardDialog.h"
#include "Shared/Base/ErrorTextStore.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Selection/VeskActiveProperties.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"

namespace {

// Also the width of a tab for which the user set none, besides being the starting width and the
// lower limit in Refill.
constexpr int kFirstNameWidth = 80;

// The font dialog's values, in the order they are read and sent.
constexpr std::array<const char*, 6> kFontNames = {
    "style-font-family", "style-font-size", "style-color",
    "style-font-weight", "style-font-style", "style-text-decoration",
};

bool IsFontName(const std::string& name)
{
    return std::find(kFontNames.begin(), kFontNames.end(), name) != kFontNames.end();
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // Searching backwards from position 0 can match only at the very start, so the rest of the
    // text is not scanned.
    return text.rfind(prefix, 0) == 0;
}

std::string ElementNameOf(const CVeskElementPtr& element)
{
    return element->GetProperty("element-name");
}

// Lists, grids and iterators take their source from the content; a bulleted list as well.
bool IsContainerName(const std::string& name, bool withBulletedList)
{
    return name == "kx:list" || name == "kx:grid" || name == "kx:iterator" ||
           (withBulletedList && name == "kx:bulleted-list");
}

}  // namespace

CLayoutPropertyCtrl::CLayoutPropertyCtrl(QWidget* parent)
    : CAttributeListCtrl(&OnBrowse, &OnWizard, &OnDoubleClick, parent)
{
}

CLayoutPropertyCtrl::~CLayoutPropertyCtrl() = default;

bool CLayoutPropertyCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    Place(parent, rect, id, kFirstNameWidth);
    return true;
}

void CLayoutPropertyCtrl::RebuildNameLists()
{
    // The vectors are emptied in place and never replaced, because m_shown points at one of them.
    // Without an active set they stay empty, and Refill then disables the list.
    m_allNames.clear();
    m_styleNames.clear();
    m_basicNames.clear();
    m_eventNames.clear();
    if (GetActiveProperties() != nullptr)
        GetActiveProperties()->GetPropertyNames(&m_allNames, false);
    // Byte order: upper-case initials come before lower-case ones.
    std::sort(m_allNames.begin(), m_allNames.end());
    // Going through the sorted list once leaves each group sorted too. For example "onclick" goes
    // to the events, "style-color" to the styles and "src" to the basic names.
    for (const std::string& name : m_allNames) {
        if (StartsWith(name, "style-"))
            m_styleNames.push_back(name);
        else if (StartsWith(name, "on"))
            m_eventNames.push_back(name);
        else
            m_basicNames.push_back(name);
    }
}

void CLayoutPropertyCtrl::Refill()
{
    RebuildNameLists();
    SetPropertyCount(static_cast<int>(m_shown->size()));
    // 80 pixels at least, and room for the longest name ("disable-escaping") in the font used.
    FitNameColumn(kFirstNameWidth);
    setEnabled(!m_shown->empty());
}

void CLayoutPropertyCtrl::SetTab(LayoutAttributeTab tab)
{
    // The edit is committed while m_shown still points at the old names; after the switch its row
    // would stand for another name.
    CommitEdit();
    // A width the user gave a tab is kept for it; the others follow their names.
    if (IsNameWidthSetByUser())
        m_nameWidths[static_cast<int>(m_tab)] = header()->sectionSize(0);
    switch (tab) {
    case LayoutAttributeTab::Basic:
        m_shown = &m_basicNames;
        break;
    case LayoutAttributeTab::Styles:
        m_shown = &m_styleNames;
        break;
    case LayoutAttributeTab::Events:
        m_shown = &m_eventNames;
        break;
    // An unknown value is turned into All, so m_tab and the key used for m_nameWidths are always
    // one of the declared tabs.
    default:
        tab = LayoutAttributeTab::All;
        m_shown = &m_allNames;
        break;
    }
    m_tab = tab;
    const auto width = m_nameWidths.find(static_cast<int>(tab));
    // The flag is set for the new tab before Refill fits the column. A tab without a kept width
    // starts again at 80, whatever the width of the tab just left.
    SetNameWidthSetByUser(width != m_nameWidths.end());
    header()->resizeSection(0, width != m_nameWidths.end() ? width->second : kFirstNameWidth);
    Refill();
}

std::vector<CVeskElementPtr> CLayoutPropertyCtrl::Holders(const std::string& name) const
{
    std::vector<CVeskElementPtr> holders;
    RequireActiveProperties()->GetPropertyElements(name, &holders);
    return holders;
}

CLayoutPropertyCtrl* CLayoutPropertyCtrl::Self(void* context)
{
    // A void pointer may only be cast back to the type it was made from, hence the step through
    // the base class before going down to this one.
    VESK_CHECK_INTERNAL(context != nullptr);
    // The base hands itself as the context.
    return static_cast<CLayoutPropertyCtrl*>(static_cast<CAttributeListCtrl*>(context));
}

void CLayoutPropertyCtrl::SendValue(const std::string& name, const std::string& value)
{
    // The record lives on the stack, so an observer must be done with it, or have copied it, when
    // NotifyStoring returns.
    LayoutPropertyValueRecord record;
    record.name = name;
    record.value = value;
    NotifyStoring(&record);
}

void CLayoutPropertyCtrl::SendPairs(std::vector<NameValuePair> pairs)
{
    LayoutPropertyPairsRecord record;
    record.pairs = std::move(pairs);
    NotifyStoring(&record);
}

// Tells whether an editor family fits the name, given the elements that hold it. Colour needs at
// least one holder, Font looks at the name alone, and the others need exactly one. Several can fit
// at once: "style-color" with a holder suits both Colour and Font, so the caller's order decides.
bool CLayoutPropertyCtrl::Applies(Family family, const std::string& name,
                                  const std::vector<CVeskElementPtr>& holders)
{
    const bool one = holders.size() == 1;
    switch (family) {
    case Family::Colour:
        return !holders.empty() && name.find("color") != std::string::npos;
    case Family::ValueDialog: {
        if (!one)
            return false;
        std::string elementName;
        RequireActiveProperties()->LookupProperty("element-name", elementName);
        return (elementName == "img" && name == "src") ||
               (elementName == "kx:text" && name == "text-type") ||
               (elementName == "a" && (name == "href-type" || name == "href"));
    }
    case Family::Font:
        return IsFontName(name);
    case Family::ContainerSource:
        return one && name == "src" && IsContainerName(ElementNameOf(holders.front()), true);
    case Family::Visibility:
        return one && name == "show-when";
    case Family::PageSource:
        return one && name == "src" && ElementNameOf(holders.front()) == "kx:page";
    case Family::None:
        break;
    }
    return false;
}

// The base can refuse the button first, which also spares the search for holders. The order of the
// families does not matter here, as one match is enough.
bool CLayoutPropertyCtrl::HasBrowseButton(int row)
{
    if (!CPropertiesCtrl::HasBrowseButton(row))
        return false;
    const std::string& name = NameAt(row);
    const std::vector<CVeskElementPtr> holders = Holders(name);
    for (Family family : {Family::Colour, Family::ValueDialog, Family::Font, Family::PageSource,
                          Family::ContainerSource, Family::Visibility}) {
        if (Applies(family, name, holders))
            return true;
    }
    return false;
}

// Refused for "show-when", and for "src" as soon as one holder is a page, list, grid or iterator.
// A bulleted list is left out of that test, so its "src" can have both the wizard and the browse
// button.
bool CLayoutPropertyCtrl::HasWizardButton(int row)
{
    const std::string& name = NameAt(row);
    if (name == "show-when")
        return false;
    if (name != "src")
        return true;
    for (const CVeskElementPtr& holder : Holders(name)) {
        if (GetLayoutElementKind(holder) == LayoutElementKind::Page ||
            IsContainerName(ElementNameOf(holder), false))
            return false;
    }
    return true;
}

void CLayoutPropertyCtrl::OnBrowse(int row, QWidget* /*list*/, void* context)
{
    Self(context)->Browse(row);
}

void CLayoutPropertyCtrl::OnDoubleClick(int row, void* context)
{
    Self(context)->Browse(row);
}

void CLayoutPropertyCtrl::OnWizard(int row, QWidget* /*list*/, void* context)
{
    Self(context)->Wizard(row);
}

void CLayoutPropertyCtrl::Browse(int row)
{
    // The name is copied, so it stays valid if the name lists are rebuilt while the modal editor
    // is open.
    const std::string name = NameAt(row);
    const std::vector<CVeskElementPtr> holders = Holders(name);
    // "style-color" names a colour before it names a font value: the colour dialog wins.
    for (Family family : {Family::Colour, Family::ValueDialog, Family::Font,
                          Family::ContainerSource, Family::Visibility, Family::PageSource}) {
        if (!Applies(family, name, holders))
            continue;
        switch (family) {
        case Family::Colour:
            EditColour(name);
            break;
        case Family::ValueDialog:
            EditValue(name);
            break;
        case Family::Font:
            EditFont();
            break;
        // ContainerSource, Visibility and PageSource end here; EditSource tells them apart by the
        // family.
        default:
            EditSource(name, holders, family);
            break;
        }
        return;
    }
}

std::string CLayoutPropertyCtrl::StartText(const std::string& name)
{
    if (IsEditing() && GetEditedPropertyName() == name)
        return GetEditorText();
    std::string value;
    RequireActiveProperties()->LookupProperty(name, value);
    return value;
}

// Starts from the text being typed when this row is in edit, otherwise from the first holder's
// value, even when several holders differ. Cancelling the dialog sends nothing.
void CLayoutPropertyCtrl::EditColour(const std::string& name)
{
    std::string start;
    if (IsEditing() && GetEditedPropertyName() == name) {
        start = GetEditorText();
    } else {
        const std::vector<CVeskElementPtr> holders = Holders(name);
        if (!holders.empty())
            start = holders.front()->GetProperty(name);
    }
    // An empty value starts from white.
    COLORREF colour = MakeColorRef(255, 255, 255);
    if (!start.empty())
        ParseHtmlColor(start, colour);
    COLORREF chosen = colour;
    if (!ChooseSystemColour(this, colour, chosen))
        return;
    // Room for "#", six hex digits and the closing zero. Red 255, green 128 and blue 0 give
    // "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<int>(GetRedValue(chosen)),
                  static_cast<int>(GetGreenValue(chosen)), static_cast<int>(GetBlueValue(chosen)));
    SendPairs({{name, text}});
}

void CLayoutPropertyCtrl::EditValue(const std::string& name)
{
    std::vector<NameValuePair> pairs;
    if (EditLayoutPropertyValue(this, name, RequireActiveProperties(), &pairs)) {
        SendPairs(std::move(pairs));
        return;
    }
    // A false result does not say why; a message is shown only when an error text was left behind.
    if (HasErrorText())
        ShowErrorText("%s");
}

// Values are matched to names by index, so the order of kFontNames must stay that of the arguments
// of EditCssFont. Once accepted, all six pairs are sent, including those the user left alone.
void CLayoutPropertyCtrl::EditFont()
{
    CVeskActiveProperties* properties = RequireActiveProperties();
    std::array<std::string, kFontNames.size()> values;
    for (std::size_t i = 0; i < kFontNames.size(); ++i)
        properties->LookupProperty(kFontNames[i], values[i]);
    if (!EditCssFont(this, std::string(), values[0], values[1], values[2], values[3], values[4],
                     values[5]))
        return;
    std::vector<NameValuePair> pairs;
    for (std::size_t i = 0; i < kFontNames.size(); ++i)
        pairs.push_back({kFontNames[i], values[i]});
    SendPairs(std::move(pairs));
}

void CLayoutPropertyCtrl::EditSource(const std::string& name,
                                     const std::vector<CVeskElementPtr>& holders, Family family)
{
    // Browse meets this condition because the three families that lead here apply to a single
    // holder only.
    VESK_CHECK_ARGS(holders.size() == 1);
    LayoutValueSources sources;
    if (GetActiveProperties() == nullptr || holders.front().Get() == nullptr ||
        !GetLayoutValueSources(&sources) || sources.contentRoot.Get() == nullptr)
        return;
    std::string text = StartText(name);
    bool accepted = false;
    if (family == Family::Visibility) {
        // Cleared first, so that an error text left by an earlier action is not shown as the
        // result of this dialog.
        ClearErrorText();
        accepted = EditShowWhen(this, sources.contentRoot, holders.front(), &text);
        if (!accepted && HasErrorText())
            ShowErrorText("%s");
    } else {
        accepted = EditIteratorSource(this, sources.contentRoot, holders.front(),
                                      family == Family::ContainerSource, &text);
    }
    if (accepted)
        SendPairs({{name, text}});
}

// The starting text comes from the open editor and not from the property set, so what the user has
// typed so far is carried into the dialog.
void CLayoutPropertyCtrl::Wizard(int row)
{
    if (GetActiveProperties() == nullptr)
        return;
    const std::string name = NameAt(row);
    std::string text = GetEditorText();
    LayoutValueSources sources;
    VESK_CHECK_INTERNAL(GetLayoutValueSources(&sources) && sources.contentRoot.Get() != nullptr);
    const std::vector<CVeskElementPtr> holders = Holders(name);
    // With no holder or several there is no single element to work on, and the dialog gets a null
    // one.
    const CVeskElementPtr element = holders.size() == 1 ? holders.front() : CVeskElementPtr();
    CXslWizardDialog dialog(sources.contentRoot, element, &text, this);
    if (dialog.exec() == QDialog::Accepted)
        SendPairs({{name, text}});
}
