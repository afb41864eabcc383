// The two tree walks of the build: parents first, where a callback may hand back the node
// whose children the walk continues into, and children first.
#pragma once

#include "Shared/Xml/XmlNode.h"

// Visits one node of a parents-first walk. A non-null result replaces the node for the rest
// of the walk: its children are walked instead of the visited node's.
using NodeTreeWalkCallback = CXmlNode (*)(const CXmlNode& node, void* context);
// Visits one node of a children-first walk.
using NodeTreeVisitCallback = void (*)(const CXmlNode& node, void* context);

// callback(node, context), then each child of the node it returned (or of the node itself
// when it returned null), walked the same way in document order. The children are listed
// before the first of them is walked, so a callback may replace, move or remove nodes; the
// listed nodes are visited all the same. Exceptions of the callback pass through. A null
// node: internal failure.
void WalkNodeTree(const CXmlNode& node, NodeTreeWalkCallback callback, void* context);

// For each child of the node in document order its whole subtree, then callback(node,
// context). The children are read from the live tree as the walk goes: a child that a
// callback added is visited when it stands after the current one; when a callback took the
// current child out of the tree (or replaced it), the walk goes on with the sibling that
// followed it. A null node: internal failure.
void WalkNodeTreePostOrder(const CXmlNode& node, void* context, NodeTreeVisitCallback callback);
