// The two-column "Name" / "Value" list in which the user edits attributes and settings. The
// list holds no data: its owner gives the row count and answers, through callbacks that get
// the owner's context as their last argument, each row's name and value and what to do with a
// committed value. A click on a row opens a drop-down editor over the value cell, offering the
// values used before for that property name, with a browse and a wizard button when the row
// wants them.
#pragma once

#include <QTreeView>
#include <string>

class CButtonEx;
class CPropertyComboBox;
class PropertiesModel;

class CPropertiesCtrl : public QTreeView {
    Q_OBJECT
public:
    using NameCallback = std::string (*)(int row, void* context);
    using ValueCallback = std::string (*)(int row, void* context);
    using StoreCallback = void (*)(int row, const std::string& value, void* context);
    // The browse and wizard buttons: `list` is this control, the parent of any dialog opened.
    using ButtonCallback = void (*)(int row, QWidget* list, void* context);
    using DoubleClickCallback = void (*)(int row, void* context);

    static constexpr int kEditorId = 2024;
    static constexpr int kBrowseButtonId = 170;
    static constexpr int kWizardButtonId = 176;
    static constexpr int kNameColumnWidth = 80;
    // A name's inset in its cell and a gap after it.
    static constexpr int kNameTextPadding = 5 + 6;
    static constexpr int kButtonWidth = 17;

    // Owners that need no action pass a function that does nothing; a null callback is an
    // internal error when it is needed.
    CPropertiesCtrl(void* context, NameCallback name, ValueCallback value, StoreCallback store,
                    ButtonCallback browse, ButtonCallback wizard, DoubleClickCallback doubleClick,
                    QWidget* parent = nullptr);
    ~CPropertiesCtrl() override;

    // Sets up the columns, the hidden editor and the two hidden buttons.
    void Initialize();

    void EnableBrowseButton(bool enable) { m_browseEnabled = enable; }
    void EnableWizardButton(bool enable) { m_wizardEnabled = enable; }
    // Ends an edit in progress, committing it, and sets the number of rows.
    void SetPropertyCount(int count);
    int GetPropertyCount() const { return m_count; }
    // The selected row; -1 when none.
    int GetSelectedIndex() const;

    // The name column as wide as the widest name needs (and at least `minimum`), unless the
    // user has given it a width by dragging its edge.
    void FitNameColumn(int minimum = kNameColumnWidth);
    bool IsNameWidthSetByUser() const { return m_nameWidthByUser; }
    void SetNameWidthSetByUser(bool byUser) { m_nameWidthByUser = byUser; }

    std::string GetPropertyName(int row) const;
    std::string GetPropertyValue(int row) const;
    void SetPropertyValue(int row, const std::string& value);

    void BeginEdit(int row);
    void EndEdit(bool commit);
    void CommitEdit() { EndEdit(true); }
    void CancelEdit() { EndEdit(false); }
    int GetEditedRow() const { return m_editedRow; }
    bool IsEditing() const { return m_editing; }
    // Empty when no row within the row count is edited.
    std::string GetEditedPropertyName() const;
    std::string GetEditorText() const;

    // The value column's width for a given frame width and name column width: the rest after
    // the name column and a vertical scroll bar; 0 when nothing is left.
    static int ValueColumnWidth(int clientWidth, int scrollBarWidth, int nameWidth);
    // The first line of a value, followed by "..." when the value has more lines.
    static QString DisplayedValue(const QString& value);

    CPropertyComboBox* GetEditor() const { return m_editor; }
    CButtonEx* GetBrowseButton() const { return m_browseButton; }
    CButtonEx* GetWizardButton() const { return m_wizardButton; }

protected:
    // The editor or one of its buttons lost the keyboard focus.
    virtual void OnEditorFocusLost();
    // Whether this program is the active application: switching to another program leaves the
    // editor open, moving the focus to another window of this program ends the edit.
    virtual bool IsProgramActive() const;
    virtual bool HasBrowseButton(int row);
    virtual bool HasWizardButton(int row);

    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void EditorKey(int key, bool shiftDown, bool ctrlDown, void* context);
    static void EditorFocusGained(void* context);
    static void EditorFocusLost(void* context);

    void FitValueColumn();
    void PlaceEditor();
    void ShowWantedButtons();
    void StoreEditorValue(int row);
    void UpdateRow(int row);
    bool IsHeaderGrip(const QPoint& position) const;
    void OnButtonClicked(bool browse);

    void* m_context;
    NameCallback m_name;
    ValueCallback m_value;
    StoreCallback m_store;
    ButtonCallback m_browse;
    ButtonCallback m_wizard;
    DoubleClickCallback m_doubleClick;

    PropertiesModel* m_model = nullptr;
    CPropertyComboBox* m_editor = nullptr;
    CButtonEx* m_browseButton = nullptr;
    CButtonEx* m_wizardButton = nullptr;
    int m_count = 0;
    int m_editedRow = -1;
    bool m_editing = false;
    bool m_hiddenForHeaderDrag = false;
    bool m_nameWidthByUser = false;
    bool m_headerTracking = false;
    bool m_pointerInHeader = false;
    bool m_browseEnabled = true;
    bool m_wizardEnabled = true;
    bool m_mouseDown = false;
};
