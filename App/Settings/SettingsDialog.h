// The modal "Settings" dialog: the program settings of uploads and builds as name and value
// rows, written to the settings file on OK. The program reads them when it next needs them.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "Shared/Settings/ConfigFile.h"

class CPropertiesCtrl;
class QPushButton;

class CSettingsDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr unsigned kTemplateId = 200;

    explicit CSettingsDialog(QWidget* parent = nullptr);

    CPropertiesCtrl* GetPropertyList() const { return m_list; }
    QPushButton* GetOkButton() const { return m_okButton; }
    QPushButton* GetCancelButton() const { return m_cancelButton; }

private:
    struct Row {
        const ConfigKey* key;
        std::string value;
    };

    static std::string RowName(int row, void* context);
    static std::string RowValue(int row, void* context);
    static void StoreRow(int row, const std::string& value, void* context);
    void OnOk();

    std::vector<Row> m_rows;
    CPropertiesCtrl* m_list = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
