/*
 * Edits one entry at a time of a set that holds upload settings per version. m_set is the editor's
 * own copy; ShowEntry fills the controls from an entry and ReadEntry writes them back, so between
 * the two the controls hold the newest values of the active entry. GetSettings and a change of the
 * active version, reported to Update, are what bring them into m_set. m_showing separates values
 * filled in by code from the user's edits. Create lays down the row table and control groups that
 * enabling and layout later run on.
 */
#include "App/Upload/UploadSettingsCtrl.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>

#include "Components/Controls/ComboBoxEx2.h"
#include "Components/Controls/EditEx.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Publishing/Translation/TranslationTable.h"

namespace {

constexpr int kRowHeight = 20;
constexpr int kRowGap = 2;
// The label column is at least this wide, and wider when a label and the gap after it need
// it in the font used.
constexpr int kLabelWidth = 100;
constexpr int kLabelGap = 6;
constexpr int kLeft = 5;
// The narrowest a field is drawn before the pane scrolls sideways.
constexpr int kFieldMinWidth = 120;
// The button takes this width out of the path's room, so the path field itself grows to 376 at
// most.
constexpr int kBrowseWidth = 24;
constexpr int kPathMaxWidth = 400;  // the path with its "..."

// The widest each kind of field grows.
constexpr int kTextMaxWidth = 250;
constexpr int kPortMaxWidth = 60;
constexpr int kListMaxWidth = 120;

QString ToText(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Reads the leading number and ignores what follows: "8080" gives 8080, "21abc" gives 21, and
// empty text or "abc" gives 0.
int ParsePortText(const std::string& text)
{
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

CUploadSettingsCtrl::CUploadSettingsCtrl() = default;

CUploadSettingsCtrl::~CUploadSettingsCtrl()
{
    // m_set is destroyed only after this body, so the editor first takes itself off the set's
    // observers and gets no notice while it is being torn down.
    m_set.Detach(this);
}

bool CUploadSettingsCtrl::Create(QWidget* parent, const QRect& rect, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    setFont(parent != nullptr ? parent->font() : font());
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    auto label = [this](const char* text) {
        auto* made = new QLabel(QString::fromUtf8(text), this);
        // Collected so that LabelColumnWidth can measure every label.
        m_labels.push_back(made);
        return made;
    };
    auto edit = [this](int controlId, bool masked = false) {
        auto* made = new CEditEx(this);
        made->setProperty("controlId", controlId);
        if (masked)
            made->setEchoMode(QLineEdit::Password);
        return made;
    };
    auto check = [this](const char* text, int controlId) {
        auto* made = new QCheckBox(QString::fromUtf8(text), this);
        made->setProperty("controlId", controlId);
        return made;
    };

    QLabel* pathLabel = label("Output path:");
    m_path = edit(149);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setProperty("controlId", 171);
    m_absolute = check("Use absolute URLs", 162);
    m_httpRootLabel = label("Http output path:");
    m_httpRoot = edit(151);
    m_ftp = check("Upload to an FTP server", 150);
    QLabel* hostLabel = label("Host name:");
    m_host = edit(139);
    QLabel* portLabel = label("Port:");
    m_port = edit(140);
    QLabel* userLabel = label("User:");
    m_user = edit(141);
    QLabel* passwordLabel = label("Password:");
    m_password = edit(142, true);
    m_remember = check("Remember password", 177);
    m_proxy = check("Use proxy", 143);
    QLabel* proxyHostLabel = label("Proxy host name:");
    m_proxyHost = edit(144);
    QLabel* proxyPortLabel = label("Port:");
    m_proxyPort = edit(145);
    QLabel* proxyUserLabel = label("User:");
    m_proxyUser = edit(147);
    QLabel* proxyPasswordLabel = label("Password:");
    m_proxyPassword = edit(148, true);
    m_proxyRemember = check("Remember password", 178);
    QLabel* proxyTypeLabel = label("Proxy type:");
    m_proxyType = new CComboBoxEx2(this);
    m_proxyType->setProperty("controlId", 146);
    m_proxyType->addItems({QStringLiteral("User"), QStringLiteral("Login"), QStringLiteral("Open"),
                           QStringLiteral("Site")});

    // The rows from top to bottom. A null label marks a check box that starts at the left edge.
    // The browse button shares the path's row and is not listed, so EnableAll and resizeEvent
    // handle it separately.
    m_rows = {{pathLabel, m_path},
              {nullptr, m_absolute},
              {m_httpRootLabel, m_httpRoot},
              {nullptr, m_ftp},
              {hostLabel, m_host},
              {portLabel, m_port},
              {userLabel, m_user},
              {passwordLabel, m_password},
              {nullptr, m_remember},
              {nullptr, m_proxy},
              {proxyHostLabel, m_proxyHost},
              {proxyPortLabel, m_proxyPort},
              {proxyUserLabel, m_proxyUser},
              {proxyPasswordLabel, m_proxyPassword},
              {nullptr, m_proxyRemember},
              {proxyTypeLabel, m_proxyType}};
    // The proxy check box belongs to the FTP group and not to the proxy group: there it would
    // disable itself when cleared and could not be checked again.
    m_ftpControls = {hostLabel, m_host, portLabel, m_port, userLabel, m_user,
                     passwordLabel, m_password, m_remember, m_proxy};
    m_proxyControls = {proxyHostLabel, m_proxyHost, proxyPortLabel, m_proxyPort,
                       proxyUserLabel, m_proxyUser, proxyPasswordLabel, m_proxyPassword,
                       m_proxyRemember, proxyTypeLabel, m_proxyType};

    // The order of this list is the order in which the controls are handed to m_tabOrder, with the
    // browse button right after the path. A new control has to be added here to take part in it
    // and to be watched by eventFilter.
    for (QWidget* control : std::initializer_list<QWidget*>{
             m_path, m_browse, m_absolute, m_httpRoot, m_ftp, m_host, m_port, m_user,
             m_password, m_remember, m_proxy, m_proxyHost, m_proxyPort, m_proxyUser,
             m_proxyPassword, m_proxyRemember, m_proxyType}) {
        m_tabOrder.AddControl(control);
        control->installEventFilter(this);
    }

    // textChanged and currentIndexChanged also fire when code sets a value, so changes made while
    // ShowEntry runs are not counted as edits.
    auto markModified = [this] {
        if (!m_showing)
            m_modified = true;
    };
    for (CEditEx* field : {m_path, m_host, m_port, m_user, m_password, m_proxyHost, m_proxyPort,
                           m_proxyUser, m_proxyPassword})
        connect(field, &QLineEdit::textChanged, this, markModified);
    connect(m_httpRoot, &QLineEdit::textChanged, this, [this, markModified] {
        markModified();
        ApplyEnabling();
    });
    connect(m_proxyType, &QComboBox::currentIndexChanged, this, markModified);
    for (QCheckBox* box : {m_absolute, m_ftp, m_remember, m_proxy, m_proxyRemember}) {
        // clicked, unlike toggled, does not fire for setChecked. Only the user's clicks come here,
        // and ShowEntry has to apply the enabling itself.
        connect(box, &QCheckBox::clicked, this, [this, markModified] {
            markModified();
            ApplyEnabling();
        });
    }
    connect(m_browse, &QPushButton::clicked, this, &CUploadSettingsCtrl::OnBrowse);

    setGeometry(rect);
    ApplyEnabling();
    show();
    return true;
}

void CUploadSettingsCtrl::SetSettings(const UPLOAD_SETTINGS_SET& set)
{
    if (!HasChildren())
        return;
    // The entry shown is taken from the copy, never from the caller's set, so later reads cannot
    // change the caller's data. Without an entry the controls keep what they showed.
    m_set = set;
    if (UploadSettings* entry = UPLOAD_SETTINGS_SET::GetEntry(m_set))
        ShowEntry(*entry);
    m_set.Attach(this);
}

void CUploadSettingsCtrl::GetSettings(UPLOAD_SETTINGS_SET& set)
{
    if (!HasChildren())
        return;
    // The controls are read into m_set before it is copied out, so the caller gets text typed a
    // moment ago and m_set is brought up to date as well.
    if (UploadSettings* entry = UPLOAD_SETTINGS_SET::GetEntry(m_set))
        ReadEntry(*entry);
    set = m_set;
}

void CUploadSettingsCtrl::SetTranslationData(TRANSLATION_DATA& data)
{
    // The editor's set, not the editor, observes the translation data and its table. The editor
    // hears of a version change only through the set's own notice, in Update.
    data.Attach(&m_set);
    data.table.Attach(&m_set);
}

void CUploadSettingsCtrl::EnableAll(bool enable)
{
    for (const auto& [label, field] : m_rows) {
        if (label != nullptr)
            label->setEnabled(enable);
        field->setEnabled(enable);
    }
    m_browse->setEnabled(enable);
    // Everything is on at this point, and ApplyEnabling then turns off what the check boxes rule
    // out. When disabling, that step is left out because it could turn controls on again.
    if (enable)
        ApplyEnabling();
}

void CUploadSettingsCtrl::Update(NotificationRecord* record)
{
    // Notices from other senders or with other codes are ignored, and the cast below drops a
    // record of another type.
    if (record == nullptr || record->sender != &m_set ||
        record->code != kUploadActiveVersionChanged)
        return;
    const auto* change = dynamic_cast<const UploadActiveChangedRecord*>(record);
    if (change == nullptr)
        return;
    const auto valid = [this](int index) {
        // The sign is tested before the cast, since -1 as size_t would be a huge number.
        return index >= 0 && static_cast<size_t>(index) < m_set.versions.size();
    };
    // The old entry has to be read before the new one is shown, or its unsaved text would be
    // overwritten. Going from version 0 to 2 stores the fields in versions[0], then fills them
    // from versions[2]. An index outside the list skips its half.
    if (valid(change->previousIndex))
        ReadEntry(m_set.versions[change->previousIndex]);
    if (valid(change->newIndex))
        ShowEntry(m_set.versions[change->newIndex]);
}

void CUploadSettingsCtrl::ShowEntry(const UploadSettings& entry)
{
    // The former value is restored at the end instead of false, so a call made while showing is
    // already under way does not end it early.
    const bool wasShowing = m_showing;
    m_showing = true;
    m_path->setText(ToText(entry.path));
    m_absolute->setChecked(entry.absolutePaths);
    m_httpRoot->setText(ToText(entry.httpRoot));
    m_ftp->setChecked(entry.type == kUploadTypeFtp);
    m_host->setText(ToText(entry.host));
    m_port->setText(QString::number(entry.port));
    m_user->setText(ToText(entry.user));
    m_password->setText(ToText(entry.password));
    m_remember->setChecked(entry.passwordRemember);
    m_proxy->setChecked(entry.proxyEnabled);
    m_proxyHost->setText(ToText(entry.proxyHost));
    m_proxyPort->setText(QString::number(entry.proxyPort));
    m_proxyUser->setText(ToText(entry.proxyUser));
    m_proxyPassword->setText(ToText(entry.proxyPassword));
    m_proxyRemember->setChecked(entry.proxyPasswordRemember);
    // The list has four types, so 0 to 3 select one. Any other value selects nothing, and
    // ReadEntry then stores -1.
    m_proxyType->setCurrentIndex(entry.proxyType >= 0 && entry.proxyType < m_proxyType->count()
                                     ? entry.proxyType
                                     : -1);
    m_showing = wasShowing;
    // Needed because setChecked does not fire the clicked signal that normally applies the
    // enabling.
    ApplyEnabling();
}

// The counterpart of ShowEntry: a setting added to one has to be added to the other. Disabled
// fields are read too, so switching FTP off keeps the host and user entered before.
void CUploadSettingsCtrl::ReadEntry(UploadSettings& entry) const
{
    entry.path = m_path->text().toStdString();
    entry.absolutePaths = m_absolute->isChecked();
    entry.httpRoot = m_httpRoot->text().toStdString();
    entry.type = m_ftp->isChecked() ? kUploadTypeFtp : kUploadTypeLocal;
    entry.host = m_host->text().toStdString();
    entry.port = ParsePortText(m_port->text().toStdString());
    entry.user = m_user->text().toStdString();
    entry.password = m_password->text().toStdString();
    entry.passwordRemember = m_remember->isChecked();
    entry.proxyEnabled = m_proxy->isChecked();
    entry.proxyHost = m_proxyHost->text().toStdString();
    entry.proxyPort = ParsePortText(m_proxyPort->text().toStdString());
    entry.proxyUser = m_proxyUser->text().toStdString();
    entry.proxyPassword = m_proxyPassword->text().toStdString();
    entry.proxyPasswordRemember = m_proxyRemember->isChecked();
    entry.proxyType = m_proxyType->currentIndex();
}

void CUploadSettingsCtrl::ApplyEnabling()
{
    const bool absolute = m_absolute->isChecked();
    m_httpRootLabel->setEnabled(absolute);
    m_httpRoot->setEnabled(absolute);
    const bool ftp = m_ftp->isChecked();
    for (QWidget* control : m_ftpControls)
        control->setEnabled(ftp);
    // A checked proxy box counts only while FTP is on, but it keeps its check mark, so turning FTP
    // back on brings the proxy fields back with it.
    const bool proxy = ftp && m_proxy->isChecked();
    for (QWidget* control : m_proxyControls)
        control->setEnabled(proxy);
    // The button picks a local folder, so it is available only when the upload does not go to a
    // server.
    m_browse->setEnabled(!ftp);
}

void CUploadSettingsCtrl::OnBrowse()
{
    std::string folder;
    // Setting the text here counts as an edit, because m_showing is false. If no folder is chosen
    // the field keeps its text.
    if (BrowseForFolder("Browse", this, folder))
        m_path->setText(ToText(folder));
}

bool CUploadSettingsCtrl::eventFilter(QObject* watched, QEvent* event)
{
    // A key that the tab order handles stops here, so Qt does not move the focus a second time.
    if (event->type() == QEvent::KeyPress && m_tabOrder.HandleTabKey(event))
        return true;
    // The tab order learns of focus gained by any means, such as a mouse click. The event still
    // goes on to the control.
    if (event->type() == QEvent::FocusIn)
        m_tabOrder.TrackFocus(qobject_cast<QWidget*>(watched));
    return QWidget::eventFilter(watched, event);
}

int CUploadSettingsCtrl::LabelColumnWidth() const
{
    int labelWidth = kLabelWidth;
    // A label that needs 110 pixels makes the column 116 wide, while one that needs 80 leaves it
    // at 100. The width is measured on each call, so it follows the font.
    for (const QLabel* label : m_labels)
        labelWidth = std::max(labelWidth, label->sizeHint().width() + kLabelGap);
    return labelWidth;
}

QSize CUploadSettingsCtrl::minimumSizeHint() const
{
    if (!HasChildren())
        return QWidget::minimumSizeHint();
    const int rows = static_cast<int>(m_rows.size());
    // With the sixteen rows of Create and a label column of 100 this gives 230 by 360: 10 + 100 +
    // 120 across, and 10 + 16 * 22 - 2 down, since no gap follows the last row. The scroll area
    // relies on it to decide when to scroll.
    return {2 * kLeft + LabelColumnWidth() + kFieldMinWidth,
            2 * kLeft + rows * (kRowHeight + kRowGap) - kRowGap};
}

void CUploadSettingsCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!HasChildren())
        return;
    const int labelWidth = LabelColumnWidth();
    const int fieldLeft = kLeft + labelWidth;
    // At a width of 600 with a label column of 100, fields start at 105 and have 490 of room. The
    // path gets 376 and its button 24, text fields 250, ports 60 and the proxy type 120.
    const int room = std::max(width() - fieldLeft - kLeft, 0);
    int y = kLeft;
    for (const auto& [label, field] : m_rows) {
        if (label == nullptr) {
            // A check box only answers clicks on its box and text, so it is no wider.
            field->setGeometry(kLeft, y,
                               std::min(field->sizeHint().width(), std::max(width() - 2 * kLeft, 0)),
                               kRowHeight);
        } else {
            label->setGeometry(kLeft, y, labelWidth, kRowHeight);
            int maxWidth = kTextMaxWidth;
            if (field == m_port || field == m_proxyPort)
                maxWidth = kPortMaxWidth;
            else if (field == m_proxyType)
                maxWidth = kListMaxWidth;
            if (field == m_path) {
                // The button's width comes off after the limit is applied, so field and button
                // together never pass 400. In a very narrow pane this goes negative, hence the max
                // calls below.
                const int pathWidth = std::min(room, kPathMaxWidth) - kBrowseWidth;
                m_path->setGeometry(fieldLeft, y, std::max(pathWidth, 0), kRowHeight);
                m_browse->setGeometry(fieldLeft + std::max(pathWidth, 0), y, kBrowseWidth,
                                      kRowHeight);
            } else {
                field->setGeometry(fieldLeft, y, std::min(room, maxWidth), kRowHeight);
            }
        }
        y += kRowHeight + kRowGap;
    }
}
