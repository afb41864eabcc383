/*
 * Edits the id, source, target and transfer type of one site resource. The fields are loaded in
 * the constructor and the record is written only in OnOk, after CheckResourceId has accepted the
 * id against the list, so Cancel or a refusal leaves it unchanged. Browsing only fills the source
 * field, and a change of that field by typing or browsing also updates the name hinted at in the
 * target field.
 */
#include "App/Upload/ResourcePropertiesDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "App/Services/FileDialogFilter.h"
#include "App/Pages/ProjectPathSeam.h"
#include "App/Upload/ResourceIdCheck.h"
#include "Components/Dialogs/HelpRequest.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Publishing/Common/SiteResourceList.h"
#include "Shared/Base/DirUtils.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Base/VeskException.h"

namespace {

// A disabled label is drawn greyed, which sets the example apart from the real field labels. The
// parent owns it.
QLabel* MakeHint(const char* text, QWidget* parent)
{
    auto* hint = new QLabel(QString::fromUtf8(text), parent);
    hint->setEnabled(false);
    return hint;
}

}  // namespace

// The list is held by reference and the record by pointer, so both must outlive the dialog. The
// index lets the id check tell the record itself from another one with the same id.
CResourcePropertiesDialog::CResourcePropertiesDialog(SiteResource* resource,
                                                     const SiteResourceList& list, int index,
                                                     QWidget* parent)
    : QDialog(parent), m_resource(resource), m_list(list), m_index(index)
{
    VESK_CHECK_INTERNAL(resource != nullptr);
    setWindowTitle(QStringLiteral("Resource Properties"));
    auto* idLabel = new QLabel(QStringLiteral("Resource &id:"), this);
    m_idField = new QLineEdit(QString::fromStdString(resource->id), this);
    idLabel->setBuddy(m_idField);
    auto* sourceLabel = new QLabel(QStringLiteral("&Source path:"), this);
    m_sourceField = new QLineEdit(QString::fromStdString(resource->source), this);
    sourceLabel->setBuddy(m_sourceField);
    m_browseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    auto* targetLabel = new QLabel(QStringLiteral("&Target path:"), this);
    m_targetField = new QLineEdit(QString::fromStdString(resource->target), this);
    targetLabel->setBuddy(m_targetField);
    auto* typeBox = new QGroupBox(QStringLiteral("FTP transfer t&ype:"), this);
    // The group box is the parent of both radio buttons, which makes them exclusive within it.
    m_binaryRadio = new QRadioButton(QStringLiteral("&Binary file"), typeBox);
    m_textRadio = new QRadioButton(QStringLiteral("&Text file"), typeBox);
    (resource->binary != 0 ? m_binaryRadio : m_textRadio)->setChecked(true);
    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    auto* helpButton = new QPushButton(QStringLiteral("&Help"), this);
    m_okButton->setDefault(true);

    auto* typeLayout = new QHBoxLayout(typeBox);
    typeLayout->addWidget(m_binaryRadio);
    typeLayout->addWidget(m_textRadio);
    typeLayout->addStretch(1);
    auto* grid = new QGridLayout;
    grid->addWidget(idLabel, 0, 0);
    grid->addWidget(m_idField, 0, 1, 1, 2);
    grid->addWidget(sourceLabel, 1, 0);
    grid->addWidget(m_sourceField, 1, 1);
    grid->addWidget(m_browseButton, 1, 2);
    grid->addWidget(MakeHint("example: /home/user/site/images/img1.jpg", this), 2, 1, 1, 2);
    grid->addWidget(targetLabel, 3, 0);
    grid->addWidget(m_targetField, 3, 1, 1, 2);
    grid->addWidget(MakeHint("example: images/logo.jpg", this), 4, 1, 1, 2);
    grid->addWidget(typeBox, 5, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(helpButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // An empty target copies the source under its own name: the field says which.
    const auto showEffectiveTarget = [this] {
        // A placeholder is shown only while the field is empty and is not part of its text, so
        // OnOk still stores an empty target. For the source "pics/a.png" the hint reads "a.png".
        m_targetField->setPlaceholderText(QString::fromStdString(
            GetFileNamePart(ConvertToForwardSlashes(m_sourceField->text().toStdString()))));
    };
    // textChanged reports later edits only, so the source loaded above needs this first call.
    showEffectiveTarget();
    connect(m_sourceField, &QLineEdit::textChanged, this, showEffectiveTarget);
    connect(m_browseButton, &QPushButton::clicked, this, &CResourcePropertiesDialog::OnBrowse);
    connect(m_okButton, &QPushButton::clicked, this, &CResourcePropertiesDialog::OnOk);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    ConnectDialogHelp(this, kTemplateId, helpButton);
    m_idField->setFocus(Qt::OtherFocusReason);
}

// Cancelling the file dialog leaves the source field as it was.
void CResourcePropertiesDialog::OnBrowse()
{
    std::string file;
    const QString filter = ConvertFileDialogFilter(
        "Graphics files (*.gif; *.jpg; *.png)|*.gif;*.jpg;*.png|All Files (*.*)|*.*||");
    // The project's own files are the likely ones, whatever folder the program was started in.
    const std::string project = GetProjectPath();
    // Without a project path the start folder is left empty, and the question about a relative
    // path below is not asked, since there is no folder to measure from.
    const std::string folder = project.empty() ? std::string() : GetFolderPart(project);
    if (!ChooseFileToOpen("Browse", filter.toStdString(), this, file, folder))
        return;
    // On Yes the path from the project's folder to the file's folder is worked out first and the
    // file name joined on after it. On No the chosen path stays as the file dialog gave it.
    if (!project.empty() &&
        ShowMessageBox("Should the resource's source path be kept as a relative path?",
                       MB_YESNO | MB_ICONQUESTION) == IDYES)
        file = GetRelativePath(GetFolderPart(project), GetFolderPart(file)) +
               GetFileNamePart(file);
    // Setting the text fires textChanged, which refreshes the target hint too.
    m_sourceField->setText(QString::fromStdString(file));
}

void CResourcePropertiesDialog::OnOk()
{
    VESK_CHECK_INTERNAL(m_resource != nullptr);
    // CheckResourceId trims this copy in place, so the id stored below is the trimmed one: " logo
    // " typed in the field becomes "logo" in the record.
    std::string id = m_idField->text().toStdString();
    const std::string refusal = CheckResourceId(id, m_list, m_index);
    if (!refusal.empty()) {
        ShowMessageBox(refusal);
        // Returns before anything is written and without accept(), so the user can correct the id
        // in the open dialog.
        return;
    }
    m_resource->id = id;
    // Source and target are stored as typed, with no trimming or check.
    m_resource->source = m_sourceField->text().toStdString();
    m_resource->target = m_targetField->text().toStdString();
    // The constructor treats any value but 0 as binary, while only 1 or 0 is written back: a
    // record that came with 2 leaves with 1.
    m_resource->binary = m_binaryRadio->isChecked() ? 1 : 0;
    accept();
}
