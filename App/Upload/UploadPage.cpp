/*
 * Builds the page from two nested splitters and carries data between the project's XML document
 * and the two editing panes. BuildPage creates the widgets; the methods that pass data to a pane
 * test its pointer first, so they can be called before that or with a pane missing. Loading goes
 * from the document through the readers into the panes, and saving takes the panes' current
 * contents back out. The page holds no modified flag of its own: it asks both panes and sets both.
 */
#include "App/Upload/UploadPage.h"

#include <QApplication>
#include <QScrollArea>

#include "App/Preview/PreviewBrowserCtrl.h"
#include "App/Preview/PreviewFiles.h"
#include "App/Upload/ResourcesCtrl.h"
#include "App/Upload/UploadSettingsCtrl.h"
#include "Components/Windows/Splitter.h"
#include "Publishing/Upload/UploadResources.h"
#include "Publishing/Upload/UploadSettings.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/VeskException.h"
#include "Shared/Xml/XmlNode.h"

namespace {

// Ratios are stored as integers, in hundred-thousandths.
constexpr double kRatioScale = 100000.0;

} // namespace

CUploadPage::CUploadPage(QWidget* parent) : CVeskViewPage(parent) {}

CUploadPage::~CUploadPage()
{
    // A page whose splitters were never made leaves the stored ratios alone. A ratio of 0.375 is
    // stored as 37500 and read back by BuildPage as 0.375. The splitters are child widgets and
    // still exist here, since the base class deletes children after this body.
    if (m_mainSplitter && m_subSplitter) {
        SetConfigInt(static_cast<int>(m_mainSplitter->GetRatio() * kRatioScale),
                     kConfigLayoutUploadPageSplitter1Ratio);
        SetConfigInt(static_cast<int>(m_subSplitter->GetRatio() * kRatioScale),
                     kConfigLayoutUploadPageSubSplitterRatio);
    }
}

CPreviewBrowserCtrl* CUploadPage::MakePreviewBrowser(QWidget* parent)
{
    auto* browser = new CPreviewBrowserCtrl(parent);
    browser->setObjectName(QStringLiteral("ResourcePreview"));
    browser->setProperty("controlId", kPreviewId);
    // Set here so that the address is in place before BuildPage first calls ShowFile.
    browser->SetNoPreviewUrl(GetNoResourcePreviewUrl());
    return browser;
}

CResourcesCtrl* CUploadPage::MakeResourcesPane(QWidget* parent)
{
    auto* pane = new CResourcesCtrl;
    // The rectangle is empty because the splitter gives the pane its size later. When Create fails
    // the pane is deleted here, and BuildPage goes on without it.
    if (!pane->Create(parent, QRect(), kResourcesId, font())) {
        delete pane;
        return nullptr;
    }
    return pane;
}

CUploadSettingsCtrl* CUploadPage::MakeSettingsEditor(QWidget* parent)
{
    auto* editor = new CUploadSettingsCtrl;
    // Null from here makes BuildPage fail, unlike a missing resources pane.
    if (!editor->Create(parent, QRect(), kSettingsId)) {
        delete editor;
        return nullptr;
    }
    return editor;
}

bool CUploadPage::BuildPage()
{
    if (!LoadAccelerators())
        return false;
    m_mainSplitter = new CSplitter(0.5);
    m_mainSplitter->SetSplitStyle(CSplitter::kVertical);
    if (!m_mainSplitter->Create(this, rect(), kMainSplitterId))
        return false;

    // The second splitter is a child of the first and becomes its first pane, so the main one has
    // to be created before it.
    m_subSplitter = new CSplitter(0.5);
    m_subSplitter->SetSplitStyle(CSplitter::kVertical);
    if (!m_subSplitter->Create(m_mainSplitter, QRect(), kSubSplitterId))
        return false;
    m_preview = MakePreviewBrowser(m_subSplitter);
    m_resources = MakeResourcesPane(m_subSplitter);
    if (m_preview && m_resources)
        m_subSplitter->SetPanes(m_resources, m_preview);
    // The scale is a double, so the stored integer divides into a fraction: 50000 gives 0.5. This
    // replaces the ratio passed to the constructor.
    m_subSplitter->SetRatio(GetConfigInt(kConfigLayoutUploadPageSubSplitterRatio) / kRatioScale);

    // The settings scroll when the pane is too short for all their rows.
    m_settingsScroll = new QScrollArea(m_mainSplitter);
    m_settingsScroll->setFrameShape(QFrame::NoFrame);
    m_settingsScroll->setWidgetResizable(true);
    m_settingsScroll->setBackgroundRole(QPalette::Button);
    // The fields take the focus, not the area around them.
    m_settingsScroll->setFocusPolicy(Qt::NoFocus);
    // The editor is made inside the viewport, whose font it takes in Create.
    m_settings = MakeSettingsEditor(m_settingsScroll->viewport());
    if (!m_settings)
        return false;
    // The area stretches the editor to the pane but not below its minimumSizeHint; from there on
    // it scrolls.
    m_settingsScroll->setWidget(m_settings);
    // A field that the keyboard reaches below the fold is scrolled into view.
    connect(qApp, &QApplication::focusChanged, m_settingsScroll, [this](QWidget*, QWidget* now) {
        // The signal comes for focus changes anywhere in the application, and with a null widget
        // when the focus leaves it, so only widgets inside the editor are acted on.
        if (now != nullptr && m_settings != nullptr && m_settings->isAncestorOf(now))
            m_settingsScroll->ensureWidgetVisible(now);
    });
    m_mainSplitter->SetPanes(m_subSplitter, m_settingsScroll);
    m_mainSplitter->SetRatio(GetConfigInt(kConfigLayoutUploadPageSplitter1Ratio) / kRatioScale);

    if (m_preview && m_resources) {
        m_resources->SetPreviewBrowser(m_preview);
        m_preview->ShowFile();
    }
    return true;
}

void CUploadPage::resizeEvent(QResizeEvent* event)
{
    CVeskViewPage::resizeEvent(event);
    // No layout sizes the splitter, so the page does. A resize may come before BuildPage has made
    // it.
    if (m_mainSplitter)
        m_mainSplitter->setGeometry(rect());
}

void CUploadPage::LoadDocument(const CXmlNode& document)
{
    VESK_CHECK_ARGS(!document.IsNull());
    SiteResourceList resources;
    LoadSiteResources(document, resources);
    if (m_resources)
        m_resources->SetResources(resources);
    UPLOAD_SETTINGS_SET settings;
    LoadUploadSettings(document, settings);
    if (m_settings)
        m_settings->SetSettings(settings);
    // Filling the panes does not reset their flags, so without this step edits to the previous
    // project would still count.
    SetModified(false);
}

void CUploadPage::SaveDocument(const CXmlNode& document)
{
    if (document.IsNull())
        return;
    const SiteResourceList resources = GetResources();
    UPLOAD_SETTINGS_SET settings;
    // This also reads the text now in the fields, so edits still in progress are written. The
    // modified flags stay as they are: writing a document for a build does not mark the page as
    // saved.
    GetUploadSettings(settings);
    SaveUploadSettings(settings, document);
    SaveSiteResources(document, resources);
}

bool CUploadPage::IsModified() const
{
    return (m_resources && m_resources->IsModified()) || (m_settings && m_settings->IsModified());
}

void CUploadPage::SetModified(bool modified)
{
    if (m_resources)
        m_resources->SetModified(modified);
    if (m_settings)
        m_settings->SetModified(modified);
}

void CUploadPage::GetUploadSettings(UPLOAD_SETTINGS_SET& set)
{
    if (m_settings)
        m_settings->GetSettings(set);
}

void CUploadPage::SetUploadSettings(const UPLOAD_SETTINGS_SET& set)
{
    if (!m_settings)
        return;
    UPLOAD_SETTINGS_SET shown;
    // The comparison has to come before SetSettings, which overwrites what is shown. The flag is
    // only ever raised here, so earlier edits still count when the sets are equal.
    m_settings->GetSettings(shown);
    const bool differs = UploadSettingsDiffer(shown, set);
    m_settings->SetSettings(set);
    if (differs)
        m_settings->SetModified(true);
}

SiteResourceList CUploadPage::GetResources() const
{
    return m_resources ? m_resources->GetResources() : SiteResourceList();
}

void CUploadPage::SetTranslationData(TRANSLATION_DATA& data)
{
    if (m_settings)
        m_settings->SetTranslationData(data);
}

void CUploadPage::EnableControls(bool enable)
{
    if (m_resources)
        m_resources->setEnabled(enable);
    if (m_settings)
        m_settings->EnableAll(enable);
    // Enabling the page does not turn on children that were switched off themselves, so the fields
    // EnableAll left off stay off.
    setEnabled(enable);
}
