// The "Font Properties" dialog over the CSS font values of a layout element, and EditCssFont,
// which runs it. The caller fills the public members before the dialog runs and reads them
// after OK; Cancel changes nothing.
#pragma once

#include <QDialog>
#include <array>
#include <string>
#include <vector>

class CColourPickerCB;
class QCheckBox;
class QComboBox;

class CHtmlFontDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 186;
    static constexpr int kFamilyBoxCount = 5;

    // A non-empty caption replaces the title "Font Properties".
    CHtmlFontDialog(QWidget* parent, const std::string& caption);

    // In: the first five are shown in the family boxes. Out: the non-empty boxes in order,
    // then the families after the fifth as they came in.
    std::vector<std::string> families;
    // Out: empty where "Default" was chosen.
    std::string size;
    std::string colour;
    int bold = 0;
    int italic = 0;
    int overline = 0;
    int strikethrough = 0;
    int underline = 0;

    QComboBox* GetFamilyBox(int index) const { return m_familyBoxes.at(index); }
    QComboBox* GetSizeBox() const { return m_sizeBox; }
    CColourPickerCB* GetColourBox() const { return m_colourBox; }

protected:
    void accept() override;
    // The first show puts the members into the controls.
    void showEvent(QShowEvent* event) override;

private:
    void ShowMembers();

    std::array<QComboBox*, kFamilyBoxCount> m_familyBoxes{};
    QComboBox* m_sizeBox = nullptr;
    CColourPickerCB* m_colourBox = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_overline = nullptr;
    QCheckBox* m_strikethrough = nullptr;
    QCheckBox* m_underline = nullptr;
    bool m_shown = false;
};

// Edits the CSS font values in the font dialog: true on OK with the six values written back
// (CssFontValues::UpdateCss: what the user left as it was keeps its text), false on Cancel
// with nothing changed. An empty title keeps the dialog's own.
bool EditCssFont(QWidget* parent, const std::string& title, std::string& families,
                 std::string& size, std::string& colour, std::string& weight, std::string& style,
                 std::string& decoration);
