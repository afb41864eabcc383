/*
 * Builds the one-line caption of a rule; texts go in unescaped, so empty ones leave bare quotes.
 */
#include "App/Settings/ReplacerCaption.h"

#include "Publishing/Common/ReplaceRule.h"

std::string GetReplaceRuleCaption(const ReplaceRule& rule)
{
    if (rule.fixed)
        return "Replace '" + rule.matchText + "' with '" + rule.newText + "'";
    return "Replace '" + rule.matchText + "' with value of the content object '" + rule.objectId +
           "'";
}
