// The "Element Attributes" pane of the content page: its caption strip, the attribute list and
// the three buttons that add, remove and rename an attribute through the page.
#pragma once

#include <QWidget>

class CButtonSSL;
class CContentPage;
class CContentPropertyCtrl;
class CTitleCtrl;

class CContentTagPropertiesCtrl : public QWidget {
    Q_OBJECT
public:
    static constexpr int kListId = 157;
    static constexpr int kAddId = 130;
    static constexpr int kRemoveId = 131;
    static constexpr int kRenameId = 132;

    explicit CContentTagPropertiesCtrl(CContentPage* page);
    ~CContentTagPropertiesCtrl() override;

    // Places the pane in `parent` and creates its children; false when one cannot be made.
    bool Create(QWidget* parent, const QRect& rect, int id);
    // The owning page; none is an internal failure.
    CContentPage* GetPage() const;

    CContentPropertyCtrl* GetPropertyList() const { return m_list; }
    CTitleCtrl* GetTitle() const { return m_title; }
    CButtonSSL* GetAddButton() const { return m_addButton; }
    CButtonSSL* GetRemoveButton() const { return m_removeButton; }
    CButtonSSL* GetRenameButton() const { return m_renameButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnButton(int id);

    CTitleCtrl* m_title = nullptr;
    CContentPropertyCtrl* m_list = nullptr;
    CButtonSSL* m_addButton = nullptr;
    CButtonSSL* m_removeButton = nullptr;
    CButtonSSL* m_renameButton = nullptr;
    CContentPage* m_page;
};
