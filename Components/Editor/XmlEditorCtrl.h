// CXmlEditorCtrl: the XML source editor control. It shows the indented source of one element
// of the site document, without the program's own attributes, with XML colouring, and hands
// the edited source to its observers, which check and apply it.
#pragma once

#include <exception>
#include <memory>
#include <string>

#include "Components/Editor/CodeEditView.h"
#include "Shared/Base/Observer.h"
#include "Shared/Model/VeskElementPtr.h"

class CCodeTextBuffer;

// The notification ApplySource sends (code 0). An observer that cannot apply the source sets
// `failed` and says why in `errorText`, and where the source does not parse, the place.
struct XmlSourceRecord : NotificationRecord {
    XmlSourceRecord() : NotificationRecord(0) {}
    std::string source;
    std::string errorText;
    bool failed = false;
    CVeskElementPtr element;
    // 1-based line and column of the error in the source; 0 when the refusal names none.
    int errorLine = 0;
    int errorColumn = 0;

    // Takes the place of the error from a parse error; any other failure names none.
    void SetErrorPlace(const std::exception& error);
};

class CXmlEditorCtrl : public CCodeEditView, public CSubject {
    Q_OBJECT

public:
    explicit CXmlEditorCtrl(QWidget* parent = nullptr);
    ~CXmlEditorCtrl() override;

    void SetElement(const CVeskElementPtr& element);
    const CVeskElementPtr& GetElement() const { return m_element; }
    // Replaces the text by the bound element's indented source; nothing without an element.
    void ShowElementSource();
    // Sends the text to the observers; true when none refused it. The refusal's text goes to
    // `errorText` when given, and the caret to the place it names. Without observers the
    // source counts as applied.
    bool ApplySource(std::string* errorText);
    // Puts the caret on the 1-based line and column of the text, as a parser counts them
    // (logical lines; a place past a line's end is its end) and shows it.
    void MoveCaretToLine(int line, int column);
    std::string GetText() const;

private:
    void ReplaceBuffer(const std::string& text);

    std::unique_ptr<CCodeTextBuffer> m_ownBuffer;
    CVeskElementPtr m_element;
};
