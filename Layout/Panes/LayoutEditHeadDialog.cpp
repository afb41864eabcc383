/*
 * Builds the page source dialog from this class's own template.
 */
#include "Layout/Panes/LayoutEditHeadDialog.h"

CLayoutEditHeadDialog::CLayoutEditHeadDialog(QWidget* parent)
    : CLayoutViewSourcePage(parent, kTemplateId)
{
}

CLayoutEditHeadDialog::~CLayoutEditHeadDialog() = default;
