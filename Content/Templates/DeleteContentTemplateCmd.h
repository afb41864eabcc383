// CDeleteContentTemplateCmd: removes one template from a template list (the project's or the
// public one); Undo puts it back at the same place. The list must outlive the command.
#pragma once

#include "Content/Templates/ContentTemplates.h"
#include "Shared/Model/VeskCommand.h"

class CDeleteContentTemplateCmd : public CVeskCommand {
public:
    CDeleteContentTemplateCmd(CContentTemplates* templates, int index);
    ~CDeleteContentTemplateCmd() override = default;

    void Execute() override;
    void Undo() override;
    void Redo() override;
    // A list, and an index of one of its templates.
    bool CanExecute() override;

private:
    CContentTemplates* m_templates;
    ContentTemplateEntry m_removed;
    int m_index;
};
