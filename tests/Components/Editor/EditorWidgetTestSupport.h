// Helpers of the editor's widget tests: a shown editor control with a text, positions written
// as "character,row", and events sent the way a user makes them.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <memory>
#include <string>

#include "Components/EditorCore/CodeTextBuffer.h"
#include "Components/Editor/TextEditorCtrl.h"

inline std::string PosText(STextPos position)
{
    return std::to_string(position.ch) + "," + std::to_string(position.row);
}

inline std::string SelectionText(const CCodeTextView& view)
{
    STextPos start;
    STextPos end;
    view.GetSelection(start, end);
    return PosText(start) + "-" + PosText(end);
}

// An editor control shown at a fixed size with the focus.
inline std::unique_ptr<CTextEditorCtrl> MakeEditor(const std::string& text, QSize size = {400, 240})
{
    auto editor = std::make_unique<CTextEditorCtrl>();
    editor->resize(size);
    editor->SetText(text);
    editor->show();
    QApplication::setActiveWindow(editor.get());
    editor->setFocus();
    QApplication::processEvents();
    return editor;
}

// The client point at the middle of the character cell that starts at the position.
inline QPoint CellPoint(CCodeTextView& view, STextPos position)
{
    return view.PositionToPoint(position) + QPoint(1, view.GetRowHeight() / 2);
}

inline void SendMouseMove(CCodeTextView& view, QPoint point, Qt::MouseButtons buttons)
{
    QMouseEvent move(QEvent::MouseMove, point, view.viewport()->mapToGlobal(point), Qt::NoButton,
                     buttons, Qt::NoModifier);
    QApplication::sendEvent(view.viewport(), &move);
}

inline void SendWheel(CCodeTextView& view, int delta)
{
    const QPoint point(50, 20);
    QWheelEvent wheel(point, view.viewport()->mapToGlobal(point), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
}

inline void TypeText(QWidget& widget, const std::string& text)
{
    for (char c : text) {
        if (c == '\r')
            QTest::keyClick(&widget, Qt::Key_Return);
        else
            QTest::keyClicks(&widget, QString(QChar(c)));
    }
}

// Wraps the editor's text at a fixed width, as the buffer tells its views of any change.
inline void WrapAt(CCodeTextView& view, int width)
{
    view.GetBuffer()->SetWrapWidth(width);
    view.OnBufferChanged(nullptr, nullptr,
                         CCodeTextBuffer::kHintLongestRow | CCodeTextBuffer::kHintRowCount, -1);
}
