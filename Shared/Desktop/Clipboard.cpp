/*
 * Moves elements and text to and from the clipboard as XML. CopyElementsToClipboard clones the
 * selection's subtree roots into one holder element and gives it to PutXmlOnClipboard, which sends
 * it either to the system clipboard or, for the drag format, to a store in this process.
 * GetClipboardFormatText makes the same choice when reading. The store and the clipboard are
 * separate, so what is placed in one can outlive a change to the other.
 */
#include "Shared/Desktop/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>
#include <map>
#include <optional>

#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Xml/Xml.h"

namespace {

const QString kPlainTextType = QStringLiteral("text/plain");

// The drag format's payload: kept in this process only (see the header).
std::optional<std::string>& DragStore()
{
    static std::optional<std::string> store;
    return store;
}

// Does not test for null; both callers check the name first.
bool IsDragFormat(const char* formatName)
{
    return std::strcmp(formatName, kDragDropClipboardFormat) == 0;
}

// The MIME type under which a format reaches the system clipboard.
QString MimeTypeOf(const char* formatName)
{
    VESK_CHECK_ARGS(formatName != nullptr);
    if (std::strcmp(formatName, kContentElementClipboardFormat) == 0)
        return QStringLiteral("application/x-kestrune-content-element");
    if (std::strcmp(formatName, kLayoutElementClipboardFormat) == 0)
        return QStringLiteral("application/x-kestrune-layout-element");
    // The drag format has no MIME type and would fail here too, so callers must ask IsDragFormat
    // first.
    VESK_THROW_INVALID_ARGS();
}

// Null when there is no application object to own the clipboard.
QClipboard* OpenClipboard()
{
    // The cast also gives null for an application object without a user interface, which has no
    // clipboard to offer.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
               ? QGuiApplication::clipboard()
               : nullptr;
}

QByteArray ToBytes(const std::string& text)
{
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Sets the entries as the clipboard's content in one piece. With keepOthers the formats the
// clipboard holds stay, except those the entries replace (every plain-text variant when plain
// text is among them).
void PlaceOnClipboard(QClipboard* clipboard, const std::map<QString, QByteArray>& entries,
                      bool keepOthers)
{
    // Has no parent and is not deleted here, because setMimeData takes ownership of it.
    auto* data = new QMimeData();
    const bool placesText = entries.count(kPlainTextType) != 0;
    // setMimeData replaces everything at once, so formats that are to stay must be copied into the
    // new object before that call.
    if (const QMimeData* current = keepOthers ? clipboard->mimeData() : nullptr) {
        for (const QString& format : current->formats()) {
            // The prefix test also drops variants such as "text/plain;charset=utf-8", which would
            // otherwise go on offering the old text beside the new.
            if (entries.count(format) != 0 || (placesText && format.startsWith(kPlainTextType)))
                continue;
            data->setData(format, current->data(format));
        }
    }
    for (const auto& [format, bytes] : entries)
        data->setData(format, bytes);
    clipboard->setMimeData(data);
}

}  // namespace

bool CopyElementsToClipboard(const char* formatName,
                             const CSharedPointer<CVeskSelection>& selection, bool emptyFirst,
                             bool alsoAsText)
{
    VESK_CHECK_ARGS(selection.Get() != nullptr);
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(selection, false, &roots);
    // The holder declares the program's namespaces, so prefixes used in the copies are bound when
    // the text is parsed on its own.
    const CXmlNode holder = XmlParseElement(
        "", std::string("<vesk-clipboard ") + kProgramNamespaceDeclarations + "/>");
    VESK_CHECK_INTERNAL(!holder.IsNull());
    for (const CVeskElementPtr& root : roots) {
        const CXmlNode copy = root->CloneXmlElement(true);
        VESK_CHECK_INTERNAL(!copy.IsNull());
        holder.AppendChild(copy);
    }
    return PutXmlOnClipboard(holder, formatName, emptyFirst, alsoAsText);
}

bool CanCopyElementsToClipboard(CSharedPointer<CVeskSelection> selection)
{
    if (selection.Get() == nullptr)
        return false;
    // Asks for the roots with the same arguments as CopyElementsToClipboard, so the answer matches
    // what a copy would place.
    std::vector<CVeskElementPtr> roots;
    GetSelectedSubtreeRoots(selection, false, &roots);
    return !roots.empty();
}

bool PutXmlOnClipboard(const CXmlNode& node, const char* formatName, bool emptyFirst,
                       bool alsoAsText)
{
    VESK_CHECK_ARGS(!node.IsNull() && formatName != nullptr);
    const bool drag = IsDragFormat(formatName);
    // The MIME type and the XML are worked out before the clipboard is touched, so an unknown
    // format name or an XML failure leaves the old content in place.
    const QString mimeType = drag ? QString() : MimeTypeOf(formatName);
    const std::string xml = XmlGetXml(node);
    XmlNodeVector children;
    XmlGetChildNodes(node, children);
    const std::string childrenXml = alsoAsText ? XmlNodesToXml(children) : std::string();

    QClipboard* clipboard = OpenClipboard();
    if (clipboard == nullptr)
        return false;
    // Emptying covers the drag store for every format, so a copy that empties first also discards
    // an earlier drag. It comes after the check above, so a failed open keeps the store.
    if (emptyFirst)
        DragStore().reset();
    if (drag) {
        // Only emptyFirst or child text makes a drag change the system clipboard; the payload
        // itself goes to the store.
        if (emptyFirst)
            clipboard->clear();
        DragStore() = xml;
        if (!childrenXml.empty())
            PutTextOnClipboard(childrenXml);
        return true;
    }
    std::map<QString, QByteArray> entries{{mimeType, ToBytes(xml)}};
    if (!childrenXml.empty())
        entries.emplace(kPlainTextType, ToBytes(childrenXml));
    // No separate clear is needed: without keepOthers the new data replaces all the old. Both
    // entries go in one call, so the element and its plain text appear together.
    PlaceOnClipboard(clipboard, entries, !emptyFirst);
    return true;
}

bool PutTextOnClipboard(std::string text)
{
    if (text.empty())
        return false;
    QClipboard* clipboard = OpenClipboard();
    if (clipboard == nullptr)
        return false;
    // Keeps the other formats, so an element placed earlier can still be pasted after the text is
    // added.
    PlaceOnClipboard(clipboard, {{kPlainTextType, ToBytes(text)}}, true);
    return true;
}

bool GetClipboardFormatText(const char* formatName, std::string* out)
{
    VESK_CHECK_ARGS(formatName != nullptr && out != nullptr);
    if (IsDragFormat(formatName)) {
        // The store could be read without a clipboard, but the test keeps the rule that nothing is
        // found without an application object.
        if (OpenClipboard() == nullptr || !DragStore().has_value())
            return false;
        *out = DragStore()->c_str();
        return true;
    }
    const QString mimeType = MimeTypeOf(formatName);
    QClipboard* clipboard = OpenClipboard();
    const QMimeData* data = clipboard != nullptr ? clipboard->mimeData() : nullptr;
    if (data == nullptr)
        return false;
    // A format that is absent and one that holds no bytes both come back empty and count as not
    // found. Data that begins with a zero byte is found, and gives an empty text.
    const QByteArray bytes = data->data(mimeType);
    if (bytes.isEmpty())
        return false;
    *out = std::string(bytes.constData(), strnlen(bytes.constData(), bytes.size()));
    return true;
}

bool IsClipboardFormatPresent(const char* formatName)
{
    std::string text;
    // Shares the reader's checks, so an unknown format name is an argument failure and not a plain
    // false.
    return GetClipboardFormatText(formatName, &text);
}
