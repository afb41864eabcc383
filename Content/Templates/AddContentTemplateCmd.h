// CAddContentTemplateCmd: makes a content template of the selected subtrees (each subtree
// once, without the program's own attributes) and appends it to a template list. Without
// "copy values" every text and attribute value of the copies is emptied; the names stay.
// Undo removes the list's last template, which the undo order makes this command's; Redo
// appends the same template again. No element and no selection changes. The list must
// outlive the command.
#pragma once

#include <string>

#include "Content/Templates/ContentTemplates.h"
#include "Shared/Base/SharedPointer.h"
#include "Shared/Model/VeskCommand.h"
#include "Shared/Selection/VeskSelection.h"

class CAddContentTemplateCmd : public CVeskCommand {
public:
    CAddContentTemplateCmd(CContentTemplates* templates, CSharedPointer<CVeskSelection> selection,
                           const std::string& title, bool copyValues);
    ~CAddContentTemplateCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // A list, and a selection holding at least one element.
    bool CanExecute() override;

    // The template as Execute made it; empty before.
    const ContentTemplateEntry& GetTemplate() const { return m_template; }

private:
    std::string m_title;
    CSharedPointer<CVeskSelection> m_selection;
    CContentTemplates* m_templates;
    bool m_copyValues;
    ContentTemplateEntry m_template;
};
