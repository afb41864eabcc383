// The text a replacer rule shows in the Replacer dialog's list.
#pragma once

#include <string>

struct ReplaceRule;

// "Replace 'match' with 'new text'" for a fixed rule, "Replace 'match' with value of the
// content object 'id'" for one that takes a content element's value.
std::string GetReplaceRuleCaption(const ReplaceRule& rule);
