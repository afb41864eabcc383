// CLayoutTemplatesListCtrl: the layout object templates of one category as a panel of large
// image buttons, one per template labelled with its display name. A click tells the observers
// which template was chosen (code 0, TemplateChosenRecord with its index in the whole template
// list), then, as every button panel does, which command the button carries (code 0,
// ButtonPanelNotification); the add-element command refuses the second, whose number is no
// template index.
#pragma once

#include <QString>
#include <map>
#include <vector>

#include "Components/Controls/ButtonPanel.h"
#include "Shared/LayoutModel/LayoutObjectTemplate.h"

struct TemplateChosenRecord : NotificationRecord {
    explicit TemplateChosenRecord(int index) : NotificationRecord(0), templateIndex(index) {}
    int templateIndex;
};

class CLayoutTemplatesListCtrl : public CButtonPanel {
    Q_OBJECT
public:
    // The command id of the first button of a category; the others follow in order.
    static constexpr unsigned kFirstCommand = 1104;
    static constexpr int kImageSize = 32;

    explicit CLayoutTemplatesListCtrl(QWidget* parent = nullptr);
    ~CLayoutTemplatesListCtrl() override;

    // Places the panel in the parent, keeps a copy of the templates and groups them by
    // category; no category is shown yet.
    bool Create(const LayoutObjectTemplateList& templates, const QRect& rect, QWidget* parent,
                int controlId);
    // Appends each category once, in the order of first appearance. Null: argument failure.
    void GetCategories(std::vector<QString>* categories) const;
    // Shows the buttons of the category; a name that is no category: argument failure.
    void ShowCategory(const QString& category);
    // The index of the first template equal to the given one in every field but the plug-in;
    // -1 when none.
    int FindTemplateIndex(const LayoutObjectTemplate& entry) const;

protected:
    void OnCommand(unsigned commandId) override;

private:
    std::map<QString, LayoutObjectTemplateList> m_categories;
    LayoutObjectTemplateList m_templates;
};
