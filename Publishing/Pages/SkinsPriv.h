// Reading the steps of a skin file: the walk callback and the attribute readers of the two
// step kinds that take attributes.
#pragma once

#include <string>

#include "Shared/Xml/XmlNode.h"

// XmlWalk callback; the context is a std::vector<SkinStep>. An element named exactly
// "apply-xsl", "apply-script" or "apply-layout" appends a step; other nodes are skipped.
// Always 0. A null node or list: argument failure.
int ReadSkinStep(const CXmlNode& node, void* steps);

// XmlAttributeCallback of an apply-xsl step (context: SkinStep): "file". A null step:
// argument failure.
void ReadXslStepAttribute(void* step, const std::string& name, const std::string& value);
// XmlAttributeCallback of an apply-script step (context: SkinStep): "file" and "language".
void ReadScriptStepAttribute(void* step, const std::string& name, const std::string& value);
