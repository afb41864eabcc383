// CContentObjectsCtrl: the "Templates" panel of the content templates window. Two tabs show
// the project's templates ("Private", the content page's list) and the public ones shared by
// every project ("Public"), one image button per template; the caption strip carries a push
// pin that keeps the window open, and the buttons that create and delete templates. The panel
// changes no list itself: it tells its observers (the content page) what the user asked for,
// with a TemplatesPanelRecord.
//
// The public list is read when the panel is made: from contentobjects.xml in the user's
// application-data folder when a copy is there, else from the program folder, whose copy is
// read-only once installed. It is written to the application-data folder when the panel goes,
// and only when it changed meanwhile and its file was read whole (or there was none): a file
// that could not be read is never replaced by the part of it that was.
#pragma once

#include <QWidget>
#include <string>

#include "Content/Page/ContentPageRecords.h"
#include "Content/Templates/ContentTemplates.h"
#include "Shared/Base/Observer.h"

class CButtonPanel;
class CButtonSSL;
class CPushPinButton;
class CTitleCtrl;
class QTabWidget;

class CContentObjectsCtrl : public QWidget, public CSubject, public CObserver {
    Q_OBJECT
public:
    // Control ids, as the content page and the tests find the controls.
    static constexpr int kButtonPanelId = 1024;
    static constexpr int kPushPinId = 229;
    static constexpr int kNewTemplateId = 1061;
    static constexpr int kDeleteTemplateId = 158;
    static constexpr int kTabsId = 1058;
    // The first template button's command id; the others follow in list order.
    static constexpr unsigned kFirstTemplateCommand = 3001;
    static constexpr const char* kPublicFileName = "contentobjects.xml";

    // `owner` is the page the panel works for; null: argument failure. Reads the public list.
    explicit CContentObjectsCtrl(QWidget* owner);
    // Writes the public list back when it should (see above); failures are ignored.
    ~CContentObjectsCtrl() override;

    // Makes the child controls; the panel becomes a child of `parent` at the rectangle.
    bool Create(QWidget* parent, const QRect& rect, int id);

    // The page's list; the panel follows its changes. Not owned.
    void SetProjectTemplates(CContentTemplates* templates);
    CContentTemplates& GetPublicTemplates() { return m_publicTemplates; }
    // The list of the selected tab: "Private" the project's, "Public" the public one.
    CContentTemplates* GetShownTemplates();
    void FillButtons(CContentTemplates* templates);
    void Refresh() { FillButtons(GetShownTemplates()); }
    void SetPinned(bool pinned);
    bool IsPinned() const;

    // Where the public list is read from, and where it is written.
    static std::string GetPublicReadPath();
    static std::string GetPublicWritePath();

    CButtonPanel* GetButtonPanel() const { return m_buttons; }
    CPushPinButton* GetPushPin() const { return m_pushPin; }
    CButtonSSL* GetNewTemplateButton() const { return m_newButton; }
    CButtonSSL* GetDeleteTemplateButton() const { return m_deleteButton; }
    QTabWidget* GetTabs() const { return m_tabs; }
    CTitleCtrl* GetTitle() const { return m_title; }

    void Update(NotificationRecord* record) override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LoadPublicTemplates();
    void SavePublicTemplates();
    void LayoutControls();
    void OnNewTemplate();
    void OnDeleteTemplate();

    QWidget* m_owner;
    CContentTemplates* m_projectTemplates = nullptr;
    CContentTemplates m_publicTemplates;
    // Whether the public file was read whole (or did not exist), and whether the list changed
    // since: together they decide whether the file is written.
    bool m_publicReadWhole = false;
    bool m_publicChanged = false;
    CButtonPanel* m_buttons = nullptr;
    CTitleCtrl* m_title = nullptr;
    CPushPinButton* m_pushPin = nullptr;
    CButtonSSL* m_newButton = nullptr;
    CButtonSSL* m_deleteButton = nullptr;
    QTabWidget* m_tabs = nullptr;
};
