/*
 * Shows one category of templates at a time as buttons and turns a click back into an index in the
 * whole list. Create keeps the templates twice, grouped by category for display and flat for the
 * index, so the two copies have to be refilled together. ShowCategory stores each template's flat
 * index as its button's data, and OnCommand reads that data back when it builds the record for the
 * observers. Create must run before ShowCategory, which accepts only names found in the grouped
 * copy.
 */
#include "Layout/Panes/LayoutTemplatesListCtrl.h"

#include <algorithm>

#include "Shared/Paths/PathParts.h"
#include "Shared/Paths/ProgramFolder.h"
#include "Shared/Base/VeskException.h"

namespace {

bool SameTemplate(const LayoutObjectTemplate& a, const LayoutObjectTemplate& b)
{
    return a.displayName == b.displayName && a.elementName == b.elementName &&
           a.markup == b.markup && a.container == b.container && a.icon == b.icon &&
           a.elementDispAttrib == b.elementDispAttrib && a.category == b.category;
}

} // namespace

CLayoutTemplatesListCtrl::CLayoutTemplatesListCtrl(QWidget* parent) : CButtonPanel(parent)
{
    SetLayoutMetrics(10, kImageSize, 5, 40, 2);
}

CLayoutTemplatesListCtrl::~CLayoutTemplatesListCtrl() = default;

bool CLayoutTemplatesListCtrl::Create(const LayoutObjectTemplateList& templates,
                                      const QRect& rect, QWidget* parent, int controlId)
{
    setParent(parent);
    setGeometry(rect);
    setProperty("controlId", controlId);
    // The groups are filled by appending, so without this a second Create would add to the old
    // entries instead of replacing them.
    m_categories.clear();
    m_templates.clear();
    for (const LayoutObjectTemplate& entry : templates)
        m_categories[QString::fromStdString(entry.category)].push_back(entry);
    m_templates = templates;
    show();
    return true;
}

void CLayoutTemplatesListCtrl::GetCategories(std::vector<QString>* categories) const
{
    VESK_CHECK_ARGS(categories != nullptr);
    // Repeats are judged against this call's own list, not the caller's vector, so names already
    // in there stay and may appear a second time.
    std::vector<QString> seen;
    for (const LayoutObjectTemplate& entry : m_templates) {
        const QString category = QString::fromStdString(entry.category);
        if (std::find(seen.begin(), seen.end(), category) == seen.end()) {
            seen.push_back(category);
            categories->push_back(category);
        }
    }
}

void CLayoutTemplatesListCtrl::ShowCategory(const QString& category)
{
    const auto found = m_categories.find(category);
    // Checked before the buttons are removed, so a failure leaves the category on display as it
    // was.
    VESK_CHECK_ARGS(found != m_categories.end());
    RemoveAllButtons();
    const LayoutObjectTemplateList& entries = found->second;
    for (size_t i = 0; i < entries.size(); ++i) {
        const LayoutObjectTemplate& entry = entries[i];
        std::string image = entry.icon.empty() ? std::string(kDefaultTemplateIcon) : entry.icon;
        // A relative icon is looked up in the program folder, while one that starts with a slash
        // is used unchanged.
        if (image.front() != '/')
            image = JoinPath(GetProgramFolder(), image);
        const int button =
            AddButton(kFirstCommand + static_cast<unsigned>(i), QString::fromStdString(image),
                      kImageSize, QString::fromStdString(entry.displayName));
        // The entry is a copy from the same list, so the search finds a match and -1 never reaches
        // the cast. Entries equal in all compared fields share the first one's index.
        SetButtonData(button, static_cast<unsigned>(FindTemplateIndex(entry)));
    }
}

int CLayoutTemplatesListCtrl::FindTemplateIndex(const LayoutObjectTemplate& entry) const
{
    for (size_t i = 0; i < m_templates.size(); ++i) {
        if (SameTemplate(m_templates[i], entry))
            return static_cast<int>(i);
    }
    return -1;
}

void CLayoutTemplatesListCtrl::OnCommand(unsigned commandId)
{
    // Only the low 16 bits carry the id: 1106 gives button 2, while an id below 1104 gives a
    // negative number and sends no record.
    const int button = static_cast<int>(commandId & 0xFFFFu) - static_cast<int>(kFirstCommand);
    if (button >= 0 && button < GetButtonCount()) {
        TemplateChosenRecord record(static_cast<int>(GetButtonData(button)));
        Notify(&record);
    }
    CButtonPanel::OnCommand(commandId);
}
