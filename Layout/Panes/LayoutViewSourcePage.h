// CLayoutViewSourcePage: the modal "Source" dialog of the layout page, the XML source of one
// layout element, of a whole page or of the site style sheet in the XML editor. The page binds
// the editor to the element and observes it; OK hands the edited text to the page through the
// editor and closes only when the page applied it, else the page's reason is shown (nothing
// when it is empty) and the text stays as edited. Size and position are kept in the settings
// from one opening to the next (620 by 400 and centred the first time).
#pragma once

#include <memory>

#include "Components/Editor/XmlSourceDialog.h"

class CDialogAnchor;

class CLayoutViewSourcePage : public CXmlSourceDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 142;

    explicit CLayoutViewSourcePage(QWidget* parent = nullptr, unsigned templateId = kTemplateId);
    ~CLayoutViewSourcePage() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<CDialogAnchor> m_anchor;
};
