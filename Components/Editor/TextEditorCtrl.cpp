/*
 * Gives an editing view a private buffer that is replaced as a whole by each new text. The view
 * has to be detached before the old buffer is released and is attached again only once the new one
 * is loaded. Mouse presses and double clicks first go to the optional callback, then to the base
 * view. The word lookup behind the callback also recognizes braced links.
 */
#include "Components/Editor/TextEditorCtrl.h"

#include <QMouseEvent>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/EditorCore/CodeTextRules.h"
#include "Components/EditorCore/CodeTextUtf8.h"
#include "Shared/Base/VeskException.h"

CTextEditorCtrl::CTextEditorCtrl(QWidget* parent) : CCodeEditView(parent) {}

CTextEditorCtrl::~CTextEditorCtrl()
{
    // The base view's destructor runs after m_ownBuffer is gone, so the view must let go of the
    // buffer here.
    DetachFromBuffer();
    if (m_ownBuffer)
        m_ownBuffer->ReleaseAll();
}

void CTextEditorCtrl::SetText(std::string_view text, bool selectAll)
{
    // In this form the text argument is ignored and the buffer stays.
    if (selectAll) {
        if (m_buffer)
            SelectAll();
        return;
    }
    DetachFromBuffer();
    if (m_ownBuffer) {
        m_ownBuffer->ReleaseAll();
        m_ownBuffer.reset();
    }
    try {
        m_ownBuffer = std::make_unique<CCodeTextBuffer>();
    } catch (const std::bad_alloc&) {
        // Only the allocation of the buffer object is covered; an exception from LoadFromText
        // below passes through unchanged.
        VESK_THROW_INTERNAL_ERROR();
    }
    m_ownBuffer->LoadFromText(text, -1);
    AttachToBuffer(m_ownBuffer.get());
    // The flag is set on every new buffer, since the old one took its own with it.
    m_ownBuffer->SetReadOnly(IsViewReadOnly());
    UpdateActions();
    viewport()->update();
}

void CTextEditorCtrl::GetText(std::string* text) const
{
    // Without a buffer the caller's string is left as it was; the overload below starts with an
    // empty one and so returns that.
    if (m_ownBuffer)
        m_ownBuffer->GetAllText(text, -1, false);
}

std::string CTextEditorCtrl::GetText() const
{
    std::string text;
    GetText(&text);
    return text;
}

void CTextEditorCtrl::SetMouseCallback(MouseCallback callback, void* context)
{
    // The context is handed back unchanged with each call and never freed here.
    m_mouseCallback = callback;
    m_mouseContext = context;
}

std::u32string CTextEditorCtrl::WordAround(STextPos position, bool link) const
{
    const std::u32string_view chars = GetRowChars(position.row);
    const int length = static_cast<int>(chars.size());
    // A position beyond the row's end counts as its end, which keeps the indexes below in range.
    int start = std::min(position.ch, length);
    int end = start;
    // In "see {AB_1} x" column 6 gives "AB_1", or "{AB_1}" as a link. The opening brace is taken
    // only to the left and the closing one only to the right.
    while (start > 0 && (IsWordChar(chars[static_cast<size_t>(start - 1)]) ||
                         (link && chars[static_cast<size_t>(start - 1)] == U'{')))
        --start;
    while (end < length && (IsWordChar(chars[static_cast<size_t>(end)]) ||
                            (link && chars[static_cast<size_t>(end)] == U'}')))
        ++end;
    return std::u32string(chars.substr(static_cast<size_t>(start),
                                       static_cast<size_t>(end - start)));
}

std::string CTextEditorCtrl::GetWordAt(QPoint point) const
{
    return EncodeUtf8(WordAround(ShiftedPosition(point), false));
}

std::string CTextEditorCtrl::GetLinkWordAt(QPoint point) const
{
    return EncodeUtf8(WordAround(ShiftedPosition(point), true));
}

bool CTextEditorCtrl::IsLinkAt(STextPos position)
{
    if (GetParseMode() != kParseModeLog)
        return false;
    const std::u32string word = WordAround(position, true);
    // The size test comes first because front() and back() need a nonempty string. Both ends are
    // checked since a brace may lie inside the word: "a{b}" is collected whole but is no link.
    return word.size() >= 2 && word.front() == U'{' && word.back() == U'}';
}

void CTextEditorCtrl::CallMouseCallback(int kind, QPoint point)
{
    if (!m_mouseCallback)
        return;
    const int offset = m_buffer ? m_buffer->PointToOffset(PointToPosition(point)) : -1;
    const std::string word = GetWordAt(point);
    // The word is a local string, so the callback must copy it to keep it.
    m_mouseCallback(kind, word.c_str(), offset, m_mouseContext);
}

void CTextEditorCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CallMouseCallback(kMouseLeftDown, event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        CallMouseCallback(kMouseRightDown, event->position().toPoint());
    // Runs for every button and after the callback, so it works on whatever text the callback left
    // in the view.
    CCodeEditView::mousePressEvent(event);
}

void CTextEditorCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        CallMouseCallback(kMouseLeftDoubleClick, event->position().toPoint());
    CCodeEditView::mouseDoubleClickEvent(event);
}
