// Moving libxml2 subtrees between documents, shared by the XML layer and the script bridge.
// Only files that already work on libxml2 types include it.
#pragma once

#include <libxml/tree.h>

// Adopts a node that is out of any tree (with its subtree) into `target`, as
// xmlDOMWrapAdoptNode does (`parent` is where it is going, or null), and then gives the
// target its own copy of every name and text the node still shares with the source
// document's dictionary. libxml2 2.9 leaves some there (the text of comments and the names of
// entity references that a clone interned), and the target would later free them, or read
// them after the source is gone. False when libxml2 refuses the node.
bool XmlAdoptSubtree(xmlNodePtr node, xmlDocPtr target, xmlNodePtr parent);
