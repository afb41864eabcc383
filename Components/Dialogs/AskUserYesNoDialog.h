// A yes/no question with one check box (by default "Do not ask this question again") whose
// state is bound to a setting, and the function that asks it.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
struct ConfigKey;

class CAskUserYesNoDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 233;

    // An empty `checkCaption` keeps the default caption of the check box.
    CAskUserYesNoDialog(QWidget* parent, const std::string& question,
                        const std::string& checkCaption, int checkState);

    // The check box's state as read when Yes or No ended the dialog; the start value when
    // Esc or the close box ended it.
    int GetCheckState() const { return m_checkState; }

    QCheckBox* GetCheckBox() const { return m_checkBox; }
    QPushButton* GetYesButton() const { return m_yesButton; }
    QPushButton* GetNoButton() const { return m_noButton; }

private:
    void EndWith(int answer);

    int m_checkState;
    QLabel* m_question = nullptr;
    QCheckBox* m_checkBox = nullptr;
    QPushButton* m_yesButton = nullptr;
    QPushButton* m_noButton = nullptr;
};

// Asks `question`; answers true for Yes. The check box starts as the setting's number (the
// key's default when the setting is missing) and its state is written back after every
// close, also after No, Esc or the close box (which answer false).
bool AskYesNoWithOption(QWidget* parent, const std::string& question,
                        const std::string& checkCaption, const ConfigKey& key);
