// What the editor's Find and Replace dialogs share: the text to find with its label, whole
// word and match case, "Find Next" (enabled only with a text to find) and "Cancel", the grid
// they sit in, and the values every closing writes to the dialog's profile section.
//
// A dialog makes its controls in the order Tab walks them: the find text, its own fields, the
// boxes, its options, "Find Next", its own buttons; LayOut then adds "Cancel" and puts them in
// place.
#pragma once

#include <QDialog>
#include <QString>
#include <initializer_list>

class CFindReplaceTarget;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CFindReplaceDlgBase : public QDialog {
    Q_OBJECT

public:
    void SetFindText(const QString& text);
    QString GetFindText() const;
    void SetMatchCase(bool matchCase);
    bool GetMatchCase() const;
    void SetWholeWord(bool wholeWord);
    bool GetWholeWord() const;

    void done(int result) override;

protected:
    // A row of a dialog's own below the find text: its label and its field.
    struct FieldRow {
        QLabel* label;
        QLineEdit* field;
    };

    // `section` is the profile section the values are kept in (not copied).
    CFindReplaceDlgBase(CFindReplaceTarget& target, const char* section, QWidget* parent);

    // Makes the find text field; the dialog's own fields follow it.
    void MakeFindText();
    // Makes the boxes, after the dialog's fields and before its options.
    void MakeBoxes();
    // Makes "Find Next", after the dialog's options and before its own buttons.
    void MakeFindNext();
    // Puts everything in place; `options` stands beside the boxes, `buttons` below "Find Next".
    void LayOut(std::initializer_list<FieldRow> rows, QGroupBox* options,
                std::initializer_list<QPushButton*> buttons);
    // Match case, whole word and the find text as last stored.
    void LoadCommonProfile();
    // Writes a dialog's own values after the shared ones, whenever it closes.
    virtual void SaveOwnProfile() {}
    void UpdateFindNextEnabled();

    CFindReplaceTarget& m_target;
    QLineEdit* m_findText = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QPushButton* m_findNext = nullptr;

private:
    const char* m_section;
};
