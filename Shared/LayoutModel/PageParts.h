// The parts of a layout page (kx:head, kx:header, kx:footer, kx:body: direct children of the
// kx:page) reached through the element model: found by exact tag name, created where they are
// missing, told apart; and taking an element out of its parent.
//
// A part created on demand goes before the page's kx:body, so kx:body stays the last part; a
// missing kx:body is appended.
#pragma once

#include "Shared/Model/VeskElementPtr.h"

CVeskElementPtr GetOrCreatePageHead(const CVeskElementPtr& page);
CVeskElementPtr GetOrCreatePageHeader(const CVeskElementPtr& page);
CVeskElementPtr GetOrCreatePageFooter(const CVeskElementPtr& page);
CVeskElementPtr GetOrCreatePageBody(const CVeskElementPtr& page);

bool IsHeadElement(const CVeskElementPtr& element);
bool IsHeaderElement(const CVeskElementPtr& element);
bool IsFooterElement(const CVeskElementPtr& element);
bool IsBodyElement(const CVeskElementPtr& element);

// The element's parent removes it (with notifications). No parent: internal failure.
void RemoveElementFromParent(const CVeskElementPtr& element);
