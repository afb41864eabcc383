// The upload settings pane of the publish page: where a publish build puts the site (a local
// folder or an FTP server, optionally through a proxy). It edits the active version of its own
// copy of the project's set and follows the set when the active version changes (the current
// language switched): the shown version first takes the edits, then the new one is shown.
#pragma once

#include <QWidget>

#include "Components/Windows/TabFocusCycle.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Base/Observer.h"

class CComboBoxEx2;
class CEditEx;
class QCheckBox;
class QLabel;
class QPushButton;
struct TRANSLATION_DATA;

class CUploadSettingsCtrl : public QWidget, public CObserver {
    Q_OBJECT
public:
    CUploadSettingsCtrl();
    ~CUploadSettingsCtrl() override;

    // Places the pane in `parent`, creates the children with the parent's font and applies
    // the enabling rules.
    bool Create(QWidget* parent, const QRect& rect, int id);
    // Copies the set and shows its active version.
    void SetSettings(const UPLOAD_SETTINGS_SET& set);
    // Reads the controls into the active version, then copies the set out.
    void GetSettings(UPLOAD_SETTINGS_SET& set);
    // The set then adds, removes and switches versions with the site's languages.
    void SetTranslationData(TRANSLATION_DATA& data);
    void EnableAll(bool enable);
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    void Update(NotificationRecord* record) override;
    // Every row at its narrowest: below it the pane that holds the editor scrolls.
    QSize minimumSizeHint() const override;

    CEditEx* GetPathEdit() const { return m_path; }
    QPushButton* GetBrowseButton() const { return m_browse; }
    QCheckBox* GetAbsoluteCheck() const { return m_absolute; }
    CEditEx* GetHttpRootEdit() const { return m_httpRoot; }
    QCheckBox* GetFtpCheck() const { return m_ftp; }
    CEditEx* GetHostEdit() const { return m_host; }
    CEditEx* GetPortEdit() const { return m_port; }
    CEditEx* GetUserEdit() const { return m_user; }
    CEditEx* GetPasswordEdit() const { return m_password; }
    QCheckBox* GetRememberCheck() const { return m_remember; }
    QCheckBox* GetProxyCheck() const { return m_proxy; }
    CEditEx* GetProxyHostEdit() const { return m_proxyHost; }
    CEditEx* GetProxyPortEdit() const { return m_proxyPort; }
    CEditEx* GetProxyUserEdit() const { return m_proxyUser; }
    CEditEx* GetProxyPasswordEdit() const { return m_proxyPassword; }
    QCheckBox* GetProxyRememberCheck() const { return m_proxyRemember; }
    CComboBoxEx2* GetProxyTypeList() const { return m_proxyType; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool HasChildren() const { return m_proxyType != nullptr; }
    int LabelColumnWidth() const;
    void ShowEntry(const UploadSettings& entry);
    void ReadEntry(UploadSettings& entry) const;
    void ApplyEnabling();
    void OnBrowse();

    UPLOAD_SETTINGS_SET m_set;
    bool m_modified = false;
    bool m_showing = false;  // filling the controls is no edit of the user's
    CTabFocusCycle m_tabOrder;
    std::vector<QLabel*> m_labels;  // in the order of their rows
    CEditEx* m_path = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_absolute = nullptr;
    QLabel* m_httpRootLabel = nullptr;
    CEditEx* m_httpRoot = nullptr;
    QCheckBox* m_ftp = nullptr;
    std::vector<QWidget*> m_ftpControls;    // enabled with FTP on
    std::vector<QWidget*> m_proxyControls;  // enabled with FTP and proxy on
    CEditEx* m_host = nullptr;
    CEditEx* m_port = nullptr;
    CEditEx* m_user = nullptr;
    CEditEx* m_password = nullptr;
    QCheckBox* m_remember = nullptr;
    QCheckBox* m_proxy = nullptr;
    CEditEx* m_proxyHost = nullptr;
    CEditEx* m_proxyPort = nullptr;
    CEditEx* m_proxyUser = nullptr;
    CEditEx* m_proxyPassword = nullptr;
    QCheckBox* m_proxyRemember = nullptr;
    CComboBoxEx2* m_proxyType = nullptr;
    std::vector<std::pair<QWidget*, QWidget*>> m_rows;  // label (or null) and field per row
};

// A port typed in the pane: the value of its leading decimal digits, 0 without any.
int ParsePortText(const std::string& text);
