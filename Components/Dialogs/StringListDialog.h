// The "Browse" dialog: the user picks one string from a list, and the function that runs it.
// The answer is the string's index in the caller's vector, also when the list is sorted.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QDialogButtonBox;
class QPushButton;
class QTreeWidget;

class CStringListDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 170;

    // `strings` is not owned and must outlive the dialog.
    CStringListDialog(QWidget* parent, const std::vector<std::string>* strings,
                      const std::string& caption, bool sort, int initialIndex);

    // The chosen string's index in the vector; -1 until OK with exactly one selected item.
    int GetChosenIndex() const { return m_chosenIndex; }

    QTreeWidget* GetList() const { return m_list; }
    QPushButton* GetOkButton() const { return m_okButton; }

protected:
    void accept() override;
    // Keeps the column as wide as the list when the list is resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Fill();
    void UpdateColumnWidth();
    void OnSelectionChanged();

    const std::vector<std::string>* m_strings;
    int m_initialIndex;
    int m_chosenIndex = -1;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_okButton = nullptr;
};

// Shows the strings; answers true with the chosen string's index in `strings`, or false with
// -1 (Cancel, or OK without exactly one selected string).
bool ChooseFromStringList(QWidget* parent, const std::string& caption,
                          const std::vector<std::string>& strings, bool sort, int initialIndex,
                          int& chosenIndex);
