/*
 * Builds a modal font dialog and runs it over CSS texts. EditCssFont parses the texts, copies the
 * values into the dialog's public members, executes it and copies the members back, leaving
 * CssFontValues to decide which texts change. Inside the dialog the members are the exchange area:
 * ShowMembers moves them into the controls on the first show, and accept moves the controls back
 * before the dialog closes. Members set after that first show do not reach the controls.
 */
#include "Components/Properties/HtmlFontDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "Components/Properties/ColourPickerCB.h"
#include "Components/Properties/CssFontValues.h"
#include "Components/Dialogs/HelpRequest.h"

namespace {

// Offered in the size box in this order; "Default" is a marker that TextOrEmptyForDefault turns
// into an empty size.
const char* const kSizes[] = {"8px",     "10px",    "12px",   "14px",  "16px",
                              "Default", "xx-small", "x-small", "small", "medium",
                              "large",   "x-large", "xx-large"};

// Selects the entry that is the whole text (in any case); any other text goes into the edit
// field as it is, so that OK without a change hands back what came in. An empty text leaves
// the box empty.
void ShowText(QComboBox* box, const std::string& text)
{
    const QString wanted = QString::fromStdString(text);
    if (wanted.isEmpty()) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        return;
    }
    // The match ignores case, so "10PX" shows as "10px"; UpdateCss ignores case as well, so the
    // stored spelling survives an OK without a change.
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            box->setCurrentIndex(i);
            return;
        }
    }
    // Clearing the index also clears the edit field, so the text is set afterwards.
    box->setCurrentIndex(-1);
    box->setEditText(wanted);
}

std::string TextOrEmptyForDefault(const QComboBox* box)
{
    const QString text = box->currentText();
    return text == QLatin1String("Default") ? std::string() : text.toStdString();
}

} // namespace

// Builds and connects the controls only; the caller's values arrive at the first show.
CHtmlFontDialog::CHtmlFontDialog(QWidget* parent, const std::string& caption) : QDialog(parent)
{
    setWindowTitle(caption.empty() ? QStringLiteral("Font Properties")
                                   : QString::fromStdString(caption));

    QStringList installed = QFontDatabase::families();
    // Sorted without regard to case, so "abc" comes before "Zed", which plain code order would put
    // first.
    std::sort(installed.begin(), installed.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    installed.removeDuplicates();

    auto* families = new QGridLayout;
    families->setColumnStretch(1, 1);
    for (int i = 0; i < kFamilyBoxCount; ++i) {
        auto* box = new QComboBox(this);
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->addItems(installed);
        // With the policy set below, the width comes from these 24 characters and not from the
        // longest installed family name, which keeps the dialog narrow.
        box->setMinimumContentsLength(24);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // The ampersand before the number makes Alt+1 to Alt+5 the shortcuts, and the buddy passes
        // the focus on to the box beside the label.
        auto* label = new QLabel(QStringLiteral("Version &%1:").arg(i + 1), this);
        label->setBuddy(box);
        families->addWidget(label, i, 0);
        families->addWidget(box, i, 1);
        m_familyBoxes[i] = box;
    }

    m_sizeBox = new QComboBox(this);
    m_sizeBox->setEditable(true);
    m_sizeBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char* text : kSizes) {
        m_sizeBox->addItem(QString::fromLatin1(text));
    }
    m_sizeBox->setCurrentIndex(0);
    m_colourBox = new CColourPickerCB(this);
    m_colourBox->setMinimumContentsLength(12);
    auto* sizeLabel = new QLabel(QStringLiteral("Font &size:"), this);
    sizeLabel->setBuddy(m_sizeBox);
    auto* colourLabel = new QLabel(QStringLiteral("Font &color:"), this);
    colourLabel->setBuddy(m_colourBox);
    // Size and colour take the two grid rows after the family boxes: 5 and 6 with five boxes.
    families->addWidget(sizeLabel, kFamilyBoxCount, 0);
    families->addWidget(m_sizeBox, kFamilyBoxCount, 1);
    families->addWidget(colourLabel, kFamilyBoxCount + 1, 0);
    families->addWidget(m_colourBox, kFamilyBoxCount + 1, 1);

    auto* effects = new QGroupBox(QStringLiteral("Effects"), this);
    m_bold = new QCheckBox(QStringLiteral("&Bold"), effects);
    m_italic = new QCheckBox(QStringLiteral("&Italic"), effects);
    m_overline = new QCheckBox(QStringLiteral("&Overline"), effects);
    m_strikethrough = new QCheckBox(QStringLiteral("S&trikethrough"), effects);
    m_underline = new QCheckBox(QStringLiteral("&Underline"), effects);
    auto* effectsLayout = new QVBoxLayout(effects);
    for (QCheckBox* box : {m_bold, m_italic, m_overline, m_strikethrough, m_underline}) {
        effectsLayout->addWidget(box);
    }
    effectsLayout->addStretch(1);

    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CHtmlFontDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CHtmlFontDialog::reject);
    ConnectDialogHelp(this, kTemplateId, buttons->button(QDialogButtonBox::Help));

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Enter one or more font families (one per row)"),
                               this));
    left->addLayout(families);
    left->addStretch(1);
    auto* fields = new QHBoxLayout;
    fields->addLayout(left, 1);
    fields->addWidget(effects, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

void CHtmlFontDialog::ShowMembers()
{
    // From here on the controls hold the values, and a later show leaves them alone.
    m_shown = true;
    for (int i = 0; i < kFamilyBoxCount; ++i) {
        // Boxes past the last family are emptied: with two families, boxes 2 to 4 get an empty
        // text.
        ShowText(m_familyBoxes[i], i < static_cast<int>(families.size()) ? families[i] : "");
    }
    ShowText(m_sizeBox, size);
    ShowText(m_colourBox, colour);
    m_bold->setChecked(bold != 0);
    m_italic->setChecked(italic != 0);
    m_overline->setChecked(overline != 0);
    m_strikethrough->setChecked(strikethrough != 0);
    m_underline->setChecked(underline != 0);
}

void CHtmlFontDialog::showEvent(QShowEvent* event)
{
    // A window can be shown again, for instance after being minimised; filling the controls then
    // would discard what the user has entered.
    if (!m_shown) {
        ShowMembers();
    }
    QDialog::showEvent(event);
}

void CHtmlFontDialog::accept()
{
    // Families the boxes had no room for stay, after the boxes' ones.
    const std::vector<std::string> beyondBoxes(
        families.begin() + std::min<std::ptrdiff_t>(kFamilyBoxCount,
                                                    static_cast<std::ptrdiff_t>(families.size())),
        families.end());
    // The copy above has to come first. With seven families, entries 5 and 6 are kept; with three,
    // the minimum stops at the end of the list and nothing is kept.
    families.clear();
    for (QComboBox* box : m_familyBoxes) {
        const QString text = box->currentText();
        // An emptied box drops its family and the next ones move up. A box counts as one name, so
        // "Arial, serif" typed into one box is later written as a single quoted string.
        if (!text.isEmpty()) {
            families.push_back(text.toStdString());
        }
    }
    families.insert(families.end(), beyondBoxes.begin(), beyondBoxes.end());
    size = TextOrEmptyForDefault(m_sizeBox);
    colour = TextOrEmptyForDefault(m_colourBox);
    bold = m_bold->isChecked() ? 1 : 0;
    italic = m_italic->isChecked() ? 1 : 0;
    overline = m_overline->isChecked() ? 1 : 0;
    strikethrough = m_strikethrough->isChecked() ? 1 : 0;
    underline = m_underline->isChecked() ? 1 : 0;
    // Comes last: it ends exec, and the caller reads the members next.
    QDialog::accept();
}

bool EditCssFont(QWidget* parent, const std::string& title, std::string& families,
                 std::string& size, std::string& colour, std::string& weight, std::string& style,
                 std::string& decoration)
{
    // Kept unchanged as the reference that UpdateCss compares the edited values with.
    const CssFontValues read = CssFontValues::FromCss(families, size, colour, weight, style,
                                                      decoration);
    CssFontValues values = read;
    CHtmlFontDialog dialog(parent, title);
    dialog.families = values.families;
    dialog.size = values.size;
    dialog.colour = values.colour;
    dialog.bold = values.bold;
    dialog.italic = values.italic;
    dialog.underline = values.underline;
    dialog.overline = values.overline;
    dialog.strikethrough = values.lineThrough;
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    values.families = dialog.families;
    values.size = dialog.size;
    values.colour = dialog.colour;
    values.bold = dialog.bold != 0;
    values.italic = dialog.italic != 0;
    values.underline = dialog.underline != 0;
    values.overline = dialog.overline != 0;
    values.lineThrough = dialog.strikethrough != 0;
    values.UpdateCss(read, families, size, colour, weight, style, decoration);
    return true;
}
