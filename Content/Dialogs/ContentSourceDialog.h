// CContentSourceDialog: the modal "Source" dialog, the XML source of the whole content or of
// one element in the XML editor. The page binds the editor to the element and observes it;
// OK hands the edited text to the page through the editor and closes only when the page
// applied it, else the page's reason is shown and the text stays as edited. The dialog's size
// and position are kept in the settings from one opening to the next.
#pragma once

#include "Components/Editor/XmlSourceDialog.h"

class CContentSourceDialog : public CXmlSourceDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 145;

    explicit CContentSourceDialog(QWidget* parent = nullptr);
    ~CContentSourceDialog() override;
};
