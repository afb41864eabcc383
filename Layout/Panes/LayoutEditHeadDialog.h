// CLayoutEditHeadDialog: the modal "Source" dialog of a page's head, header or footer. It is
// the page source dialog under its own help topic: the caller binds the element to the editor
// and observes the editor before running it.
#pragma once

#include "Layout/Panes/LayoutViewSourcePage.h"

class CLayoutEditHeadDialog : public CLayoutViewSourcePage {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 149;

    explicit CLayoutEditHeadDialog(QWidget* parent = nullptr);
    ~CLayoutEditHeadDialog() override;
};
