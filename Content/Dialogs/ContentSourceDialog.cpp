/*
 * Lays out the editor and buttons that the base class provides, with the editor taking all spare
 * height and the buttons at the lower right; the class adds no behaviour of its own.
 */
#include "Content/Dialogs/ContentSourceDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "Components/Editor/XmlEditorCtrl.h"

CContentSourceDialog::CContentSourceDialog(QWidget* parent) : CXmlSourceDialog(parent, kTemplateId)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(GetOkButton());
    buttons->addWidget(GetCancelButton());
    buttons->addWidget(GetHelpButton());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addWidget(GetEditor(), 1);
    layout->addLayout(buttons);
}

CContentSourceDialog::~CContentSourceDialog() = default;
