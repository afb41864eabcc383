/*
 * Stores rules that tie check boxes to a target widget and sets the targets' enabled state from
 * them on request.
 */
#include "Components/Windows/EnableRule.h"

void AddEnableRule(QAbstractButton* checkBox, QWidget* target, std::vector<EnableRule>& rules)
{
    rules.push_back({{checkBox}, target});
}

bool ApplyEnableRules(const std::vector<EnableRule>& rules)
{
    for (const EnableRule& rule : rules) {
        if (rule.target == nullptr) {
            // A target that is gone is skipped; later rules still apply.
            continue;
        }
        bool enable = true;
        for (const QPointer<QAbstractButton>& box : rule.checkBoxes) {
            if (box == nullptr || !box->isChecked()) {
                enable = false;
                break;
            }
        }
        rule.target->setEnabled(enable);
    }
    return true;
}
