// Subtrees adopted into another document, raw libxml2 as the script bridge holds it: every
// string must belong to the target once the source is gone (run under AddressSanitizer).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include "Platform/XmlAdoptPriv.h"

namespace {

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using DocPtr = std::unique_ptr<xmlDoc, DocFree>;

// Entity references stay references here, as a script's loadXML may keep them.
DocPtr Parse(const std::string& text)
{
    return DocPtr(xmlReadMemory(text.data(), static_cast<int>(text.size()), "test.xml", nullptr,
                                XML_PARSE_NONET));
}

std::string Serialize(xmlNodePtr node)
{
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string text(reinterpret_cast<const char*>(xmlBufferContent(buffer)));
    xmlBufferFree(buffer);
    return text;
}

TEST(XmlAdoptTest, AdoptedSubtreesOutliveTheirSourceDocument)
{
    const std::string source =
        "<!DOCTYPE r [<!ENTITY e \"ent\">]><r xmlns:p=\"urn:p\"><a p:x=\"1\"><!-- note -->"
        "<?pi data?><![CDATA[c<d]]>&e;t<p:b/></a></r>";
    enum class Copy { None, DomWrapClone, DocCopy };
    for (Copy copy : {Copy::None, Copy::DomWrapClone, Copy::DocCopy}) {
        for (bool parsedTarget : {false, true}) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(copy) << parsedTarget);
            DocPtr target(parsedTarget ? Parse("<t/>").release() : xmlNewDoc(BAD_CAST "1.0"));
            if (!parsedTarget)
                xmlDocSetRootElement(target.get(),
                                     xmlNewDocNode(target.get(), nullptr, BAD_CAST "t", nullptr));
            {
                DocPtr document = Parse(source);
                ASSERT_NE(document, nullptr);
                xmlNodePtr a = xmlDocGetRootElement(document.get())->children;
                xmlNodePtr node = a;
                if (copy == Copy::DomWrapClone)
                    ASSERT_EQ(xmlDOMWrapCloneNode(nullptr, document.get(), a, &node, document.get(),
                                                  nullptr, 1, 0),
                              0);
                else if (copy == Copy::DocCopy)
                    node = xmlDocCopyNode(a, document.get(), 1);
                else
                    xmlUnlinkNode(a);
                xmlNodePtr root = xmlDocGetRootElement(target.get());
                ASSERT_TRUE(XmlAdoptSubtree(node, target.get(), root));
                xmlAddChild(root, node);
            }
            EXPECT_EQ(Serialize(xmlDocGetRootElement(target.get())),
                      "<t><a xmlns:p=\"urn:p\" p:x=\"1\"><!-- note --><?pi data?>"
                      "<![CDATA[c<d]]>&e;t<p:b/></a></t>");
        }
    }
}

}  // namespace
