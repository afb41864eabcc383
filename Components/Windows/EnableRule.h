// Enabling rules: a target is enabled only while every check box of its rule is checked.
// The user keeps its rules in a vector, in the order added; a target named by several rules
// ends in the state of the last of them.
#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <vector>

struct EnableRule {
    std::vector<QPointer<QAbstractButton>> checkBoxes; // a box that is gone counts as unchecked
    QPointer<QWidget> target;
};

// Appends a rule with one check box and its target.
void AddEnableRule(QAbstractButton* checkBox, QWidget* target, std::vector<EnableRule>& rules);
// Applies every rule in order; a rule without check boxes enables its target.
bool ApplyEnableRules(const std::vector<EnableRule>& rules);
