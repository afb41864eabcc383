// Scenes of the property list with its value editor open, and of the rename dialog.
#include <QHeaderView>
#include <QListView>
#include <QShowEvent>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "Components/Properties/AutoCompleteLists.h"
#include "Components/Properties/PropertiesCtrl.h"
#include "Components/Properties/PropertyComboBox.h"
#include "Components/Dialogs/RenamePropertyDialog.h"
#include "Screenshots/ScreenshotScene.h"

namespace {

struct Attribute {
    std::string name;
    std::string value;
};

// The attributes of a link, with the editor open on "target". The open drop-down list is a
// window of its own that a grab does not hold, so the scene shows the editor's own entries in
// a list placed where the drop-down opens.
class PropertyListScene : public QWidget {
public:
    PropertyListScene()
    {
        AddAutoCompleteString("target", "_blank");
        AddAutoCompleteString("target", "_self");
        AddAutoCompleteString("target", "_parent");
        AddAutoCompleteString("target", "_top");
        m_list = new CPropertiesCtrl(
            &m_attributes, [](int row, void* c) { return Rows(c).at(row).name; },
            [](int row, void* c) { return Rows(c).at(row).value; },
            [](int row, const std::string& value, void* c) { Rows(c).at(row).value = value; },
            [](int, QWidget*, void*) {}, [](int, QWidget*, void*) {}, [](int, void*) {}, this);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_list);
        m_list->Initialize();
        m_list->SetPropertyCount(static_cast<int>(m_attributes.size()));
        m_dropDown = new QListView(this);
        m_dropDown->setModel(m_list->GetEditor()->model());
        m_dropDown->setCurrentIndex(m_list->GetEditor()->model()->index(0, 0));
        m_list->header()->resizeSection(0, 90);
    }

    // The list goes first: closing it commits the open edit into the attributes.
    ~PropertyListScene() override { delete m_list; }

protected:
    void showEvent(QShowEvent* event) override
    {
        QWidget::showEvent(event);
        m_list->GetEditor()->installEventFilter(this);
        m_list->BeginEdit(1);
        PlaceDropDown();
    }
    // The list places its editor when it is laid out; the drop-down follows it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            PlaceDropDown();
        }
        return QWidget::eventFilter(watched, event);
    }

    void PlaceDropDown()
    {
        const QWidget* editor = m_list->GetEditor();
        const QPoint below = editor->mapTo(this, QPoint(0, editor->height()));
        m_dropDown->setGeometry(below.x(), below.y(), editor->width(),
                                m_dropDown->sizeHintForRow(0) * 5 + 4);
        m_dropDown->raise();
    }

private:
    static std::vector<Attribute>& Rows(void* context)
    {
        return *static_cast<std::vector<Attribute>*>(context);
    }

    std::vector<Attribute> m_attributes = {{"href", "products/apples.html"},
                                           {"target", "_blank"},
                                           {"title", "Apples from\nour own trees"},
                                           {"class", "nav-link current"},
                                           {"style", "font-weight: bold"}};
    CPropertiesCtrl* m_list = nullptr;
    QListView* m_dropDown = nullptr;
};

const bool registered[] = {
    RegisterScreenshotScene({"property-list", {320, 220},
                             [] { return std::make_unique<PropertyListScene>(); }}),
    RegisterScreenshotScene({"rename-attribute-dialog", {320, 100},
                             [] {
                                 return std::make_unique<CRenamePropertyDialog>(nullptr,
                                                                                "data-title");
                             }}),
};

} // namespace
