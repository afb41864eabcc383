// What the main window's tests share: a main window made as the program makes it (without an
// update check), message boxes and file dialogs answered by the test, and fixture projects
// written as text.
#pragma once

#include <QApplication>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "App/Frame/MainFrame.h"
#include "Components/Dialogs/SystemDialogs.h"
#include "Shared/Settings/ConfigFile.h"
#include "Shared/Settings/ConfigKeys.h"
#include "Shared/Base/UiServices.h"
#include "Shared/Xml/Xml.h"
#include "Support/TestFiles.h"

// Records every message box ("text" and, for questions, the answer given) and answers them
// from a list (IDOK when it runs out).
struct MessageBoxes {
    std::vector<std::string> shown;
    std::deque<int> answers;
    std::function<void(const std::string&)> onShow;

    MessageBoxes()
    {
        SetMessageBoxHook([this](const std::string& text, unsigned, unsigned) {
            shown.push_back(text);
            if (onShow)
                onShow(text);
            if (answers.empty())
                return IDOK;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~MessageBoxes() { SetMessageBoxHook({}); }
};

// Answers the file dialogs with the paths queued (an empty path cancels) and records their
// captions.
struct FileDialogs {
    std::vector<std::string> captions;
    std::deque<std::string> answers;
    std::vector<std::string> multiple;

    FileDialogs()
    {
        SetOpenFileDialogHook([this](QWidget*, const std::string& title, const std::string&,
                                     const std::string&, std::string& file) {
            return Answer(title, file);
        });
        SetSaveFileDialogHook([this](QWidget*, const std::string& title, const std::string&,
                                     const std::string&, std::string& file) {
            return Answer(title, file);
        });
        SetOpenFilesDialogHook([this](QWidget*, const std::string& title, const std::string&,
                                      std::vector<std::string>& files) {
            captions.push_back(title);
            files = multiple;
            return !files.empty();
        });
    }
    ~FileDialogs()
    {
        SetOpenFileDialogHook({});
        SetSaveFileDialogHook({});
        SetOpenFilesDialogHook({});
    }

    bool Answer(const std::string& title, std::string& file)
    {
        captions.push_back(title);
        if (answers.empty())
            return false;
        file = answers.front();
        answers.pop_front();
        return !file.empty();
    }
};

// A main window as the program makes it, with a fresh settings file that turns the update
// check off.
class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::remove(GetConfigFilePath().c_str());
        SetConfigInt(0, kConfigMiscCheckForUpdates);
    }
    void TearDown() override
    {
        if (m_frame != nullptr) {
            // Nothing to save: the close must not ask.
            m_frame->SetModified(false);
            m_frame->GetMessageQueue().DrainMainFrameMessages();
        }
        m_frame.reset();
        std::remove(GetConfigFilePath().c_str());
    }

    CMainFrame& MakeFrame(const std::string& commandLine = {})
    {
        m_frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(m_frame->Create(commandLine));
        return *m_frame;
    }

    std::unique_ptr<CMainFrame> m_frame;
    ScopedTempDir m_folder;
};

// A project with two content items, two layout pages (home "index.htm" and about
// "about.htm"), a style sheet and `more` after them, as the program stores it.
inline std::string ProjectText(const std::string& more = {}, const std::string& layoutMore = {})
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kx:website ") +
           kProgramNamespaceDeclarations +
           "><kx:content><item>one</item><item>two</item></kx:content><kx:layout>"
           "<kx:page kxid=\"1\" id=\"home\" output=\"index.htm\"><kx:head/><kx:body>"
           "<kx:list kxid=\"2\" src=\"/kx:website/kx:content/item\"><kx:text kxid=\"3\">=.</kx:text>"
           "</kx:list></kx:body></kx:page>"
           "<kx:page kxid=\"4\" id=\"about\" output=\"about.htm\"><kx:head/><kx:body>"
           "<kx:text kxid=\"5\">About us</kx:text></kx:body></kx:page>" +
           layoutMore + "</kx:layout><kx:stylesheet>p { color: red }</kx:stylesheet>" + more +
           "</kx:website>\n";
}
