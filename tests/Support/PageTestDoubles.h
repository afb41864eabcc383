// Stand-ins the editing pages' tests share: a command that changes nothing and always runs,
// and an observer that keeps the codes it is sent.
#pragma once

#include <vector>

#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskCommand.h"

class NoOpCommand : public CVeskCommand {
public:
    void Execute() override {}
    void Undo() override {}
    void Redo() override {}
    bool CanExecute() override { return true; }
};

class CodeRecorder : public CObserver {
public:
    void Update(NotificationRecord* record) override { codes.push_back(record->code); }
    std::vector<int> codes;
};
