// A parsed HTML page: gumbo's tree of the file's text. All of the parser's memory is freed
// with the object, without a walk of the tree, so that no depth of nesting can exhaust the
// stack.
#pragma once

#include <memory>
#include <string>

struct GumboInternalNode;
struct GumboInternalOutput;

class CHtmlDocument {
public:
    ~CHtmlDocument();
    CHtmlDocument(const CHtmlDocument&) = delete;
    CHtmlDocument& operator=(const CHtmlDocument&) = delete;

    // The page's root element (the html element, which the parser always creates).
    const GumboInternalNode* Root() const;
    // The document's title: the text of its first title element with runs of white space
    // as one space and none at either end; empty when the page has no title.
    std::string Title() const;

private:
    class CParserMemory;
    friend std::unique_ptr<CHtmlDocument> LoadHtmlDocument(const std::string& path);

    explicit CHtmlDocument(std::string text);

    std::string m_text;  // the parser's tree points into it
    std::unique_ptr<CParserMemory> m_memory;
    GumboInternalOutput* m_output = nullptr;
};

// Reads the HTML file whole and parses its text (decoded as DecodePageBytes says). Null when
// the file cannot be read or the parser cannot build the page; throws CImportError when the
// text cannot be converted.
std::unique_ptr<CHtmlDocument> LoadHtmlDocument(const std::string& path);
