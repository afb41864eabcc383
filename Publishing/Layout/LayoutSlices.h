// The pages of a compiled layout made in slices on several threads: each page of the layout,
// and each run of a split page's pages, is made by a transform of its own over the one
// compiled stylesheet, and the results are joined in page order into the pages document.
//
// Only layouts whose pages cannot tell how they were made are sliced: the stylesheet is the
// compiler's (its pages, split pages and the templates' element at the top, the program's own
// scripts only), and every kx: function a page calls that reads what an earlier page may have
// left (a page number, an iterator's position, a placeholder's parameters) reads what the page
// itself set first. Any other layout is transformed at once, as before.
//
// Threads: called on the build worker; the transforms run on threads of their own, each under
// the calling thread's script watch, so a stop or a script past the time limit reaches each.
#pragma once

#include <vector>

#include "Shared/Xml/XmlNode.h"

struct GenerationContext;

// A slice of a split page holds at least this many pages; a layout with fewer pages in its
// split pages is transformed at once.
inline constexpr int kLayoutSliceMinimumPages = 64;

// Puts into `target` what XmlTransformToDocument(source, stylesheet, target) gives, made in
// slices on up to `threads` threads; true when it did. False when the layout is not one to
// slice, or threads is below 2, or a slice failed with an error (the caller then transforms
// at once, which reports the same error as before). A stop or a script past the time limit
// throws CScriptInterruptError as the whole transform would.
bool MakeLayoutPagesInSlices(const CXmlNode& source, const CXmlNode& stylesheet,
                             const GenerationContext& context, unsigned threads,
                             const CXmlNode& target);

// The stylesheet's copy that makes one slice at a time (top-level parameters
// "kestrune-slice-unit", "-first" and "-last"; unit -1 counts the pages of each split page
// instead), and for each of its units (the pages, split pages and other elements of the pages
// element, numbered from 1) whether it is a split page; null when the layout is not one to
// slice.
CXmlNode MakeSlicedLayoutStylesheet(const CXmlNode& stylesheet, const GenerationContext& context,
                                    std::vector<bool>* splitUnits);
