// The text editor as the source panes and the output window show it.
#include <QWidget>
#include <memory>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/TextEditorCtrl.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

// Registers two pictures of one editor control, set up once as an XML source view and once as a
// read-only log view. Each maker creates the control, gives it a parse mode and one of the sample
// texts, and hands it over as a plain QWidget. The row flags and the selection are fixed positions
// in the XML sample, so adding or removing a line there means adjusting them.
const char* const kXmlSource =
    "<kx:page title=\"Home\" kx:template='main'>\n"
    "\t<!-- The welcome block:\n"
    "\t     shown on every visit -->\n"
    "\t<div class=\"welcome\" id=\"top\">\n"
    "\t\t<h1>Welcome to the garden</h1>\n"
    "\t\t<p>Open daily from <b>9</b> to <b>17</b>.</p>\n"
    "\t\t<script><![CDATA[if (a < b) show();]]></script>\n"
    "\t</div>\n"
    "\t<kx:list src=\"news\" max=\"5\"/>\n"
    "</kx:page>\n";

// Covers the mixed cases too: the sixth line holds both markers in lower case with an element id
// in mid-line, and the last has "error(s)" and "warning(s)" without a marker's colon.
const char* const kBuildLog =
    "Building \"garden.ksp\"...\n"
    "Compiling layout: 12 templates\n"
    "Warning: the image {ELEMENT_ID42} has no alternative text\n"
    "Writing index.html\n"
    "Error: unknown attribute \"colour\" in {ELEMENT_ID7}; the page was not written\n"
    "error: warning: both markers, then {ELEMENT_ID9} and the rest\n"
    "Writing news.html\n"
    "Done: 2 pages, 1 error(s), 1 warning(s).\n";

const bool registeredXml = RegisterScreenshotScene({"editor-xml", {640, 300}, [] {
    auto editor = std::make_unique<CTextEditorCtrl>();
    editor->SetText(kXmlSource);
    editor->SetParseMode(kParseModeXml);
    CCodeTextBuffer* buffer = editor->GetBuffer();
    // Counted from zero, row 3 is the opening div and row 5 the paragraph, which carries two flags
    // at once.
    buffer->SetRowFlag(3, 1u << 1, true, true);
    buffer->SetRowFlag(5, 1u << 2, true, true);
    buffer->SetRowFlag(5, CCodeTextBuffer::kPlainBookmark, true, false);
    buffer->SetRowFlag(8, CCodeTextBuffer::kPlainBookmark, true, false);
    buffer->SetRowFlag(9, 1u << 0, true, true);
    // Points are column first, then row, as the sample has no row 19. {6, 4} is the start of
    // "Welcome", after two tabs and "<h1>".
    editor->SetSelectionAnchor({6, 4});
    editor->MoveCaretTo({19, 5});
    editor->SetSelection({6, 4}, {19, 5});
    editor->SetShowInactiveSelection(true);
    return std::unique_ptr<QWidget>(std::move(editor));
}});

const bool registeredLog = RegisterScreenshotScene({"editor-log", {640, 200}, [] {
    auto editor = std::make_unique<CTextEditorCtrl>();
    editor->SetParseMode(kParseModeLog);
    editor->SetViewReadOnly(true);
    editor->SetText(kBuildLog);
    editor->ShowSelectionMargin(false);
    return std::unique_ptr<QWidget>(std::move(editor));
}});

} // namespace
