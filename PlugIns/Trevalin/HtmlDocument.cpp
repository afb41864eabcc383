#include "PlugIns/Trevalin/HtmlDocument.h"

#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdlib>
#include <fcntl.h>
#include <gumbo.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "PlugIns/Trevalin/GumboTreePriv.h"
#include "PlugIns/Trevalin/HtmlTextPriv.h"

// Every block the parser allocates is kept on a list, so that the whole tree goes at once:
// the parser's own release of its tree is recursive. When an allocation fails, the parse is
// abandoned by a jump back to it, which only the parser's C frames lie under.
class CHtmlDocument::CParserMemory {
public:
    CParserMemory() = default;
    CParserMemory(const CParserMemory&) = delete;
    CParserMemory& operator=(const CParserMemory&) = delete;
    ~CParserMemory()
    {
        while (m_first != nullptr) {
            Block* next = m_first->next;
            std::free(m_first);
            m_first = next;
        }
    }

    static void* Allocate(void* userdata, std::size_t size)
    {
        auto* memory = static_cast<CParserMemory*>(userdata);
        auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
        if (block == nullptr)
            std::longjmp(memory->m_failure, 1);
        block->previous = nullptr;
        block->next = memory->m_first;
        if (memory->m_first != nullptr)
            memory->m_first->previous = block;
        memory->m_first = block;
        return block + 1;
    }

    static void Free(void* userdata, void* pointer)
    {
        if (pointer == nullptr)
            return;
        auto* memory = static_cast<CParserMemory*>(userdata);
        Block* block = static_cast<Block*>(pointer) - 1;
        if (block->previous != nullptr)
            block->previous->next = block->next;
        else
            memory->m_first = block->next;
        if (block->next != nullptr)
            block->next->previous = block->previous;
        std::free(block);
    }

    // The parser's tree of the text, or null when memory ran out.
    GumboOutput* Parse(const std::string& text)
    {
        GumboOptions options = kGumboDefaultOptions;
        options.allocator = &Allocate;
        options.deallocator = &Free;
        options.userdata = this;
        // The parser copies the open elements into every error it records, which makes deep
        // nesting quadratic in time and memory; the import reads no errors.
        options.max_errors = 0;
        if (setjmp(m_failure) != 0)
            return nullptr;
        return gumbo_parse_with_options(&options, text.data(), text.size());
    }

private:
    struct alignas(std::max_align_t) Block {
        Block* previous;
        Block* next;
    };
    static_assert(sizeof(Block) % alignof(std::max_align_t) == 0);

    Block* m_first = nullptr;
    std::jmp_buf m_failure;
};

namespace {

// The whole file, opened read-only; false when it is no regular file or cannot be read to
// its end. A FIFO or device would block or never end, so only regular files are read.
bool ReadFileText(const std::string& path, std::string& text)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status {};
    bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    text.clear();
    if (ok)
        text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[65536];
    while (ok) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0)
            break;
        if (count < 0) {
            ok = errno == EINTR;
            continue;
        }
        text.append(buffer, static_cast<std::size_t>(count));
    }
    close(fd);
    return ok;
}

// The first title element of the page in document order, or null.
const GumboNode* FindFirstTitle(const GumboNode* document)
{
    std::vector<const GumboNode*> pending{document};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (IsElementNode(node) && node->v.element.tag == GUMBO_TAG_TITLE &&
            node->v.element.tag_namespace == GUMBO_NAMESPACE_HTML) {
            return node;
        }
        if (const GumboVector* children = ChildNodes(node)) {
            for (unsigned i = children->length; i > 0; --i)
                pending.push_back(static_cast<const GumboNode*>(children->data[i - 1]));
        }
    }
    return nullptr;
}

}  // namespace

CHtmlDocument::CHtmlDocument(std::string text)
    : m_text(std::move(text)), m_memory(std::make_unique<CParserMemory>())
{
}

CHtmlDocument::~CHtmlDocument() = default;

const GumboInternalNode* CHtmlDocument::Root() const
{
    return m_output->root;
}

std::string CHtmlDocument::Title() const
{
    const GumboNode* title = FindFirstTitle(m_output->document);
    if (title == nullptr)
        return {};
    return CollapseWhitespace(RemoveXmlIllegalCharacters(ChildText(title)));
}

std::unique_ptr<CHtmlDocument> LoadHtmlDocument(const std::string& path)
{
    std::string bytes;
    if (!ReadFileText(path, bytes))
        return nullptr;
    std::unique_ptr<CHtmlDocument> document(new CHtmlDocument(DecodePageBytes(bytes)));
    bytes.clear();
    bytes.shrink_to_fit();
    document->m_output = document->m_memory->Parse(document->m_text);
    if (document->m_output == nullptr)
        return nullptr;
    return document;
}
