// CTextEditorCtrl: the plain text editor control. An editing view that owns its buffer and
// exchanges its whole text as a string; the log panes use it in build-log mode with a mouse
// callback that turns clicks on element references into selections.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Components/Editor/CodeEditView.h"

class CCodeTextBuffer;

class CTextEditorCtrl : public CCodeEditView {
    Q_OBJECT

public:
    // Mouse callback kinds.
    static constexpr int kMouseLeftDown = 0;
    static constexpr int kMouseRightDown = 1;
    static constexpr int kMouseLeftDoubleClick = 2;
    // Called before the view handles the click, with the word under the pointer and the text
    // offset of the click (-1 without text).
    using MouseCallback = void (*)(int kind, const char* word, int offset, void* context);

    explicit CTextEditorCtrl(QWidget* parent = nullptr);
    ~CTextEditorCtrl() override;

    // Replaces the text by a new buffer (line ends detected, undo history empty, view reset,
    // the view's read-only flag passed on). With `selectAll` it only selects the whole text.
    void SetText(std::string_view text, bool selectAll = false);
    // The whole text in the buffer's own line-end style; nothing without a buffer.
    void GetText(std::string* text) const;
    std::string GetText() const;
    void SetMouseCallback(MouseCallback callback, void* context);

    // A braced link word ("{ELEMENT_ID42}") at the position; build-log mode only.
    bool IsLinkAt(STextPos position) override;
    // The word (letters, digits, "_") at a client point; the link form also takes the braces.
    std::string GetWordAt(QPoint point) const;
    std::string GetLinkWordAt(QPoint point) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::u32string WordAround(STextPos position, bool link) const;
    void CallMouseCallback(int kind, QPoint point);

    std::unique_ptr<CCodeTextBuffer> m_ownBuffer;
    MouseCallback m_mouseCallback = nullptr;
    void* m_mouseContext = nullptr;
};
