// A scrollable panel of large flat image buttons with a caption under each, laid out left to
// right in rows that wrap at the panel's width (the template palettes). A click tells the
// panel's observers which command was chosen: code 0 with a ButtonPanelNotification.
#pragma once

#include <QAbstractScrollArea>
#include <QPixmap>
#include <QString>
#include <memory>
#include <vector>

#include "Shared/Base/Observer.h"

class QToolButton;

struct ButtonPanelNotification : NotificationRecord {
    explicit ButtonPanelNotification(unsigned id) : NotificationRecord(0), commandId(id) {}
    unsigned commandId;
};

class CButtonPanel : public QAbstractScrollArea, public CSubject {
    Q_OBJECT
public:
    explicit CButtonPanel(QWidget* parent = nullptr);
    ~CButtonPanel() override;

    // Adds a button whose image is read from `imagePath` at size x size pixels (".ico" in any
    // case is read from the ".bmp" of the same name; a file that cannot be read leaves the
    // button without image). Returns the button's index.
    int AddButton(unsigned commandId, const QString& imagePath, int size, const QString& caption);
    void RemoveAllButtons();
    int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
    QString GetButtonText(int index) const;
    void SetButtonData(int index, unsigned value);
    unsigned GetButtonData(int index) const;
    // Margin, image height, spacing, caption height and inset; used from the next layout on.
    void SetLayoutMetrics(int margin, int imageHeight, int spacing, int captionHeight, int inset);

    // The button's window (the flat tool button); null when there is no such button.
    QToolButton* GetButtonWindow(int index) const;
    // The bottom of the last row as last laid out; also the largest scroll position.
    int GetTotalHeight() const { return m_totalHeight; }

signals:
    // After the observers have heard of it.
    void commandChosen(unsigned commandId);

protected:
    // A button's click: tells the observers (code 0 with the command id), then emits
    // commandChosen.
    virtual void OnCommand(unsigned commandId);
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct ButtonInfo;
    void MakeButtonWindow(ButtonInfo& info);
    void Layout();
    void PaintCaptions();
    QFont CaptionFont() const;

    std::vector<std::unique_ptr<ButtonInfo>> m_buttons;
    int m_margin = 4;
    int m_imageHeight = 16;
    int m_spacing = 2;
    int m_captionHeight = 20;
    int m_inset = 2;
    int m_totalHeight = 0;
};
