/*
 * Shows a drawn page in an embedded browser and turns that page's own navigations into selection
 * requests. Navigate stores the address, CreateBrowser loads it once the pane is visible, and the
 * hook made there hands navigations to OnBeforeNavigate. The end of loading releases one stored
 * script call; a click is parsed by ParseSelectItemQuery and goes to the observers through
 * SelectOnly or ToggleSelected. A click does not itself change m_selectedIds: SyncSelectedIds
 * rebuilds the list from the selection, and the next click is judged against it.
 */
#include "Layout/Page/LayoutEditorCtrl.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QPainter>
#include <QWebEngineSettings>
#include <algorithm>
#include <cctype>

#include "Components/Browser/WebBrowserEx.h"
#include "Components/Browser/WebBrowserPage.h"
#include "Components/Controls/ButtonSSL.h"
#include "Components/Controls/TitleCtrl.h"
#include "Layout/Panes/LayoutTagsTreeCtrl2.h"
#include "Layout/Page/LayoutView.h"
#include "Shared/LayoutModel/LayoutFunctions.h"
#include "Shared/Model/VeskElement.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Selection/VeskSelection.h"
#include "Shared/Selection/VeskSelectionRecords.h"

namespace {

constexpr int kCaptionHeight = 18;
constexpr int kEdge = 5;
constexpr int kButtonSize = 16;
constexpr int kMaxQueryLength = 1024;
constexpr const char* kBlankPage = "about:blank";

bool IsDroppedBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

int ToInt(const std::string& text)
{
    return QString::fromStdString(text).toInt();
}

// The argument as a JavaScript string literal.
QString ScriptString(const QString& text)
{
    QString literal = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '"' || u == '\\')
            literal += QLatin1Char('\\') + c;
        else if (u < 0x20 || u == '<' || u == '>' || u == 0x2028 || u == 0x2029)
            literal += QStringLiteral("\\u%1").arg(static_cast<int>(u), 4, 16, QLatin1Char('0'));
        else
            literal += c;
    }
    return literal + QLatin1Char('"');
}

} // namespace

// One pass with two states, key and value, told apart by inValue. For "id=12&keys=4" it gathers
// "id", turns to the value at "=", stores (id, 12) at "&", and stores (keys, 4) after the loop
// because no "&" follows. Repeated keys stay separate pairs in the order read.
std::vector<std::pair<std::string, std::string>> ParseSelectItemQuery(const std::string& query)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    const std::string text = query.substr(0, kMaxQueryLength);
    std::string key;
    std::string value;
    bool inValue = false;
    const auto endValue = [&] {
        // The state is reset even when the key is empty, so "=5&id=3" loses only its first pair.
        if (!key.empty())
            pairs.emplace_back(key, value);
        key.clear();
        value.clear();
        inValue = false;
    };
    const auto isHex = [&](size_t at) {
        return std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Tested before unescaping: a blank written as such goes, while one written as "%20" or
        // "+" stays in the text.
        if (IsDroppedBlank(c))
            continue;
        // Marks a character that came from an escape as data, not a separator: "a=1%262" gives the
        // single value "1&2".
        bool plain = false;
        // Both hex digits must lie inside the text; an escape that is malformed or cut by the
        // length limit keeps its "%" as an ordinary character.
        if (c == '%' && i + 2 < text.size() && isHex(i + 1) && isHex(i + 2)) {
            c = static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
            plain = true;
        } else if (c == '+') {
            c = ' ';
            plain = true;
        }
        if (!inValue) {
            if (c == '=' && !plain)
                inValue = true;
            else
                key += c;
        } else if (c == '&' && !plain) {
            endValue();
        } else {
            value += c;
        }
    }
    if (inValue)
        endValue();
    return pairs;
}

CLayoutEditorCtrl::CLayoutEditorCtrl(CLayoutView* view) : m_view(view) {}

CLayoutEditorCtrl::~CLayoutEditorCtrl() = default;

bool CLayoutEditorCtrl::Create(const QRect& rect, QWidget* parent, int controlId)
{
    setParent(parent);
    setProperty("controlId", controlId);
    setGeometry(rect);
    m_title = new CTitleCtrl(QStringLiteral("Overview"));
    if (!m_title->Create(this, QRect(0, 0, 10, kCaptionHeight), -1))
        return false;
    const auto makeButton = [this](int command, const char* tip, int image) {
        auto* button = new CButtonSSL(QString(), this);
        button->setProperty("controlId", command);
        button->setFixedSize(kButtonSize, kButtonSize);
        button->SetToolTipText(QString::fromUtf8(tip));
        // Cyan marks the images' transparent pixels; a missing image leaves the face empty.
        button->SetBitmapImage(image, QColor(0, 255, 255));
        connect(button, &QAbstractButton::clicked, this, [this, command] { OnCommand(command); });
        button->show();
        return button;
    };
    m_addButton = makeButton(kAddCommand, "Adds a new layout element", 165);
    m_deleteButton = makeButton(kDeleteCommand, "Removes one or more selected layout elements", 164);
    setFocusPolicy(Qt::StrongFocus);
    // Focus is followed for the whole application because the browser takes it over from the pane:
    // the pane's own focus events would show a loss while the user is still inside.
    connect(qApp, &QApplication::focusChanged, this, &CLayoutEditorCtrl::OnFocusChanged);
    LayoutChildren();
    return true;
}

CLayoutView* CLayoutEditorCtrl::GetView() const
{
    VESK_CHECK_INTERNAL(m_view != nullptr);
    return m_view;
}

CButtonSSL* CLayoutEditorCtrl::GetButton(int commandId) const
{
    if (commandId == kAddCommand)
        return m_addButton;
    if (commandId == kDeleteCommand)
        return m_deleteButton;
    return nullptr;
}

void CLayoutEditorCtrl::OnCommand(int commandId)
{
    if (commandId == kAddCommand)
        GetView()->ShowAddElementDialog();
    else if (commandId == kDeleteCommand)
        GetView()->DeleteElements();
}

// A second call does nothing, so showEvent may call this at every showing. The navigation hook is
// connected before the load; otherwise the first page's load report could pass unread and its
// pending call stay unsent.
void CLayoutEditorCtrl::CreateBrowser()
{
    if (m_browser != nullptr)
        return;
    m_browser = new CWebBrowserEx(this);
    m_browser->setProperty("controlId", kBrowserId);
    m_browser->setWindowTitle(QStringLiteral("LayoutControl"));
    // The drawing is a local file of the program's own; it has no business on the network.
    m_browser->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls,
                                        false);
    connect(m_browser->GetBrowserPage(), &CWebBrowserPage::beforeNavigate, this,
            [this](const QUrl& url, QWebEnginePage::NavigationType, bool, bool* cancel) {
                // Encoded, so that the query's own escapes reach the parser as written.
                if (OnBeforeNavigate(url.toString(QUrl::FullyEncoded)))
                    *cancel = true;
            });
    // The browser did not exist at the earlier layouts and would keep its default geometry until
    // the next resize.
    LayoutChildren();
    m_browser->show();
    if (!m_requestedUrl.isEmpty())
        m_browser->load(m_requestedUrl);
}

// An existing browser loads at once, even in a hidden pane. A visible pane without one makes it,
// and that loads m_requestedUrl. A hidden pane without one keeps just the latest address for
// showEvent. AssumeLocalFile keeps a relative path to a file that does not exist from being read
// as a web address.
int CLayoutEditorCtrl::Navigate(const QString& pathOrUrl)
{
    m_requestedUrl =
        QUrl::fromUserInput(pathOrUrl, QDir::currentPath(), QUrl::AssumeLocalFile);
    emit navigationRequested(m_requestedUrl);
    if (m_browser != nullptr)
        m_browser->load(m_requestedUrl);
    else if (isVisible())
        CreateBrowser();
    return 1;
}

int CLayoutEditorCtrl::NavigateBlank()
{
    return Navigate(QString::fromLatin1(kBlankPage));
}

// Holds a single call: another one set before the load report replaces it.
void CLayoutEditorCtrl::SetPendingScriptCall(const QString& function, const QString& argument)
{
    m_pendingFunction = function;
    m_pendingArgument = argument;
}

// The typeof test makes the script do nothing on a page that lacks the function, so 1 means that
// the script was sent, not that the function ran. The function name enters the script as it is and
// must be a plain identifier; the argument is quoted by ScriptString.
int CLayoutEditorCtrl::CallPageScript(const QString& function, const QString& argument)
{
    if (m_browser == nullptr || m_browser->GetDocument() == nullptr || function.isEmpty())
        return 0;
    m_browser->page()->runJavaScript(QStringLiteral("if (typeof %1 === 'function') %1(%2);")
                                         .arg(function, ScriptString(argument)));
    return 1;
}

// Other kinds of selected items are passed over, so the list can be shorter than the selection; a
// null selection empties it.
void CLayoutEditorCtrl::SyncSelectedIds(const CVeskSelection* selection)
{
    m_selectedIds.clear();
    if (selection == nullptr)
        return;
    for (auto it = selection->Begin(); it != selection->End(); ++it) {
        if (GetLayoutElementKind(*it) == LayoutElementKind::Element)
            m_selectedIds.push_back((*it)->GetId());
    }
}

bool CLayoutEditorCtrl::IsSelected(int id) const
{
    return std::find(m_selectedIds.begin(), m_selectedIds.end(), id) != m_selectedIds.end();
}

void CLayoutEditorCtrl::NotifyId(int code, int id)
{
    ElementIdRecord record(code, id);
    Notify(&record);
}

// With 3 and 5 selected, a click on 5 asks for 5 again and then for the release of 3; id 0 asks
// for the release of both. The wanted element is asked for first, so the requests do not empty the
// selection on the way.
void CLayoutEditorCtrl::SelectOnly(int id)
{
    if (id != 0)
        NotifyId(kSourceItemSelected, id);
    // The selection answers each request, which renews the list: walk a copy.
    const std::vector<int> selected = m_selectedIds;
    for (int other : selected) {
        if (other != id)
            NotifyId(kSourceItemUnselected, other);
    }
}

// Judges by the list as last synchronised, so a toggle is right only if SyncSelectedIds has
// followed the previous change.
void CLayoutEditorCtrl::ToggleSelected(int id)
{
    NotifyId(IsSelected(id) ? kSourceItemUnselected : kSourceItemSelected, id);
}

// A query of "id=12&keys=4" toggles element 12, since 4 & 6 is not 0; with "keys=1" it would be
// selected alone. A missing query or an id that is not a number leaves id at 0, which without Ctrl
// or Shift unselects everything. When a key is repeated, the last value counts.
bool CLayoutEditorCtrl::OnBeforeNavigate(const QString& urlText)
{
    const QString base = QString::fromLatin1(kBaseUrl);
    if (urlText.contains(base + QStringLiteral("/onload"))) {
        // A page loaded while the pane has the focus starts with its own colour: it gets the
        // focus colour before the pending call highlights.
        if (ContainsWidget(QApplication::focusWidget()))
            CallPageScript(QStringLiteral("setSelColor"), m_focusColour);
        if (!m_pendingFunction.isEmpty()) {
            const QString function = m_pendingFunction;
            // Cleared before the call, so a later load with no new call set does not repeat it.
            m_pendingFunction.clear();
            CallPageScript(function, m_pendingArgument);
        }
        return true;
    }
    const QString selectItem = base + QStringLiteral("/selectitem");
    const qsizetype at = urlText.indexOf(selectItem);
    if (at < 0)
        return false;
    const qsizetype question = urlText.indexOf(QLatin1Char('?'), at + selectItem.size());
    int id = 0;
    int keys = 0;
    if (question >= 0) {
        for (const auto& [key, value] :
             ParseSelectItemQuery(urlText.mid(question + 1).toStdString())) {
            if (QString::fromStdString(key).compare(QStringLiteral("id"), Qt::CaseInsensitive) == 0)
                id = ToInt(value);
            else if (QString::fromStdString(key).compare(QStringLiteral("keys"),
                                                         Qt::CaseInsensitive) == 0)
                keys = ToInt(value);
        }
    }
    if ((keys & (2 | 4)) == 0)
        SelectOnly(id);
    else
        ToggleSelected(id);
    return true;
}

// For a visible pane the focus goes on to the browser through focusInEvent; without a browser the
// pane keeps it.
void CLayoutEditorCtrl::TakeKeyboardFocus()
{
    if (isVisible()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (CLayoutTagsTreeCtrl2* tree = GetView()->GetElementTree())
        tree->TakeKeyboardFocus();
}

bool CLayoutEditorCtrl::ContainsWidget(const QWidget* widget) const
{
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}

// Both widgets are compared with the pane as a whole, so a move between the pane and its browser
// reports nothing; only crossing the pane's border does.
void CLayoutEditorCtrl::OnFocusChanged(QWidget* old, QWidget* now)
{
    const bool had = ContainsWidget(old);
    const bool has = ContainsWidget(now);
    if (has && !had) {
        CallPageScript(QStringLiteral("setSelColor"), m_focusColour);
        NotifyId(kSourceFocusGained, 0);
    } else if (had && !has) {
        NotifyId(kSourceFocusLost, 0);
    }
}

void CLayoutEditorCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_browser != nullptr)
        m_browser->setFocus(event->reason());
}

void CLayoutEditorCtrl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Without an address no browser is made here; a later Navigate makes it, as the pane is then
    // visible.
    if (!m_requestedUrl.isEmpty())
        CreateBrowser();
}

void CLayoutEditorCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutChildren();
}

void CLayoutEditorCtrl::LayoutChildren()
{
    // A resize can arrive before Create has made all the children.
    if (m_title == nullptr || m_addButton == nullptr || m_deleteButton == nullptr)
        return;
    const QRect area = rect();
    if (m_browser != nullptr)
        m_browser->setGeometry(area.adjusted(kEdge, kCaptionHeight, -kEdge, -kEdge));
    // QRect::right() is the last pixel inside, hence the + 1. In a pane 200 wide the delete button
    // starts at 182, the add button at 161, and the title ends at 156, 5 pixels before it. A pane
    // narrower than 44 gets a title of width 0.
    m_deleteButton->move(area.right() + 1 - 18, area.top() + 1);
    m_addButton->move(area.right() + 1 - 39, area.top() + 1);
    m_title->setGeometry(area.left(), area.top(), std::max(0, area.width() - 44), kCaptionHeight);
}

void CLayoutEditorCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
}
