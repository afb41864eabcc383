// Inside the XML layer: the HTML result tree of one generated page, built the way the shipped
// raw.xsl builds it, so that a page is serialised without a transform of its own.
#pragma once

#include <libxml/tree.h>

// True when the stylesheet's root element holds the very tree of the program's shipped
// raw.xsl (elements, attributes, namespace declarations, texts and comments alike).
bool XmlIsShippedPageStylesheet(xmlNodePtr stylesheetRoot);

// A new HTML document holding what the shipped raw.xsl makes of the page's children, for
// xsltSaveResultTo with that stylesheet; null when the page holds something the stylesheet
// would treat in a way not reproduced here (entity references, names it would refuse), for
// the caller to run the stylesheet itself. Reads the page only: pages of one document may
// be built on several threads at once.
xmlDocPtr XmlBuildHtmlPageResult(xmlNodePtr page);
