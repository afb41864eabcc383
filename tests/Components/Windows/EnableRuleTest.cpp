/*
 * Checks how a list of EnableRule entries turns checkbox states into enabled or disabled widgets.
 * Rules tie boxes to a target, and ApplyEnableRules has to be called again after a box changes,
 * since the tests read the target's state after that call.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "Components/Windows/EnableRule.h"

TEST(EnableRuleTest, TheLastRuleNamingATargetWins)
{
    QWidget window;
    auto* boxA = new QCheckBox(QStringLiteral("A"), &window);
    auto* boxB = new QCheckBox(QStringLiteral("B"), &window);
    boxB->move(0, 30);
    auto* target = new QLineEdit(&window);
    auto* free = new QLineEdit(&window);
    // Disabled beforehand, so that the rule without boxes has something to change.
    free->setEnabled(false);
    std::vector<EnableRule> rules;
    AddEnableRule(boxA, target, rules);
    AddEnableRule(boxB, target, rules);
    rules.push_back({{}, free}); // a rule without boxes enables
    window.show();

    struct Case {
        bool a;
        bool b;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        // A click toggles the box, so it is sent just when the state differs from the wanted one.
        if (boxA->isChecked() != c.a) {
            QTest::mouseClick(boxA, Qt::LeftButton, {}, QPoint(8, boxA->height() / 2));
        }
        if (boxB->isChecked() != c.b) {
            QTest::mouseClick(boxB, Qt::LeftButton, {}, QPoint(8, boxB->height() / 2));
        }
        ASSERT_EQ(boxA->isChecked(), c.a);
        ASSERT_EQ(boxB->isChecked(), c.b);
        EXPECT_TRUE(ApplyEnableRules(rules));
        // Box A has no say, as its rule comes first in the list: with A checked and B unchecked
        // the second rule leaves the target disabled.
        EXPECT_EQ(target->isEnabled(), c.b) << c.a << c.b;
        EXPECT_TRUE(free->isEnabled());
    }
}

TEST(EnableRuleTest, EveryBoxOfARuleMustBeChecked)
{
    QWidget window;
    auto* boxA = new QCheckBox(&window);
    auto* boxB = new QCheckBox(&window);
    auto* target = new QLineEdit(&window);
    std::vector<EnableRule> rules{{{boxA, boxB}, target}};
    boxA->setChecked(true);
    ApplyEnableRules(rules);
    EXPECT_FALSE(target->isEnabled());
    boxB->setChecked(true);
    ApplyEnableRules(rules);
    EXPECT_TRUE(target->isEnabled());
    // The rule still lists the deleted box when it is applied again.
    delete boxB; // a box that is gone counts as unchecked
    ApplyEnableRules(rules);
    EXPECT_FALSE(target->isEnabled());
}
