// CCodeEditView: the editing view. It adds every change of the text to CCodeTextView:
// typing with overwrite and automatic indentation, Enter, Delete and Backspace, Tab and
// Shift+Tab over rows, cut and paste, undo and redo, the replace command and dropping text.
// Each change goes through the buffer's InsertText and DeleteText inside undo groups; a
// read-only buffer refuses them all (QueryEditable).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Components/Editor/CodeTextView.h"

class QTimer;

class CCodeEditView : public CCodeTextView {
    Q_OBJECT

public:
    static constexpr int kCmdDelete = 37000;
    static constexpr int kCmdBackspace = 37001;
    static constexpr int kCmdTab = 37003;
    static constexpr int kCmdUntab = 37004;
    static constexpr int kCmdOverwrite = 37005;
    static constexpr int kCmdCut = 57635;
    static constexpr int kCmdPaste = 57637;
    static constexpr int kCmdReplace = 57641;
    static constexpr int kCmdUndo = 57643;
    static constexpr int kCmdRedo = 57644;

    explicit CCodeEditView(QWidget* parent = nullptr);
    ~CCodeEditView() override;

    // True when a buffer is attached and it is not read-only.
    virtual bool QueryEditable() const;

    bool DeleteCurrentSelection();
    // Replaces the selection by the text, which becomes the selection; false without one.
    bool ReplaceSelection(std::u32string_view text);
    // Inserts dropped text at the position under the client point; false when nothing was
    // inserted (a drop of this view's dragged text onto itself).
    bool DoDropText(const std::u32string& text, QPoint point);
    void ShowDropIndicator(QPoint point);
    void HideDropIndicator();

    // The view's read-only flag, handed to the attached buffer and to every new one.
    void SetViewReadOnly(bool readOnly);
    bool IsViewReadOnly() const { return m_viewReadOnly; }
    bool IsOverwrite() const { return m_overwrite; }
    void SetAutoIndent(bool on) { m_autoIndent = on; }

    void ResetViewState() override;
    Qt::DropActions GetDropEffectMask() const override;
    void OnDragSourceDone(Qt::DropAction effect) override;
    void OnBufferChanged(CCodeTextBufferView* source, CUpdateContext* context, int hint,
                         int row) override;
    void OnEditGroupDone(int action, std::u32string_view text) override;
    void UpdateActions() override;
    bool IsCommandEnabled(int id) const override;
    bool ExecuteCommand(int id) override;

protected:
    void OnChar(char32_t c) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs the replace dialog on this view.
    virtual void OnReplaceCommand();
    // Cursor and anchor at the position with an empty selection, shown.
    void PlaceCursor(STextPos position);

private:
    void DeleteForward();
    void DeleteBack();
    void Tab();
    void Untab();
    void Cut();
    void Paste();
    void UndoOrRedo(bool redo);
    // The rows a multi-row Tab or Shift+Tab works on; false when the selection is in one row.
    bool GetSelectedRows(int& first, int& last) const;
    void SelectRows(int first, int endOffset);
    void OnDropScrollTimer();
    Qt::DropAction DropActionFor(Qt::KeyboardModifiers modifiers) const;

    bool m_overwrite = false;
    bool m_dropIndicator = false;
    STextPos m_savedCursor;
    QPoint m_dropPoint;
    bool m_selectionSaved = false;
    STextPos m_savedSelStart;
    STextPos m_savedSelEnd;
    bool m_autoIndent = true;
    bool m_viewReadOnly = false;
    QTimer* m_dropScrollTimer = nullptr;
    Qt::KeyboardModifiers m_dropModifiers;
};
