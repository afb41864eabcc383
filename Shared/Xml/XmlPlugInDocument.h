// Documents that import plug-ins hand out, taken into the XML layer.
#pragma once

class CXmlNode;

// Takes over a libxml2 document an import plug-in handed out (given as void* so that no
// libxml2 type leaves the XML layer), frees it, and puts a document of this layer holding the
// same markup, read as every loaded document is, into `document`. 1 on success; 0 for a null
// document or markup that does not read back.
int XmlTakePlugInDocument(void* plugInDocument, CXmlNode& document);
