// The main of the application object's tests: the program's own application object, made as
// the program makes it, over the test process's own folders. The tests run its start-up and
// shut-down themselves; the command line names no project.
#include <gtest/gtest.h>

#include "App/Frame/VeskApp.h"
#include "Support/TestFiles.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto folders = UseOwnProcessFolders();
    CVeskApp::PrepareApplication();
    int applicationArgc = 1;
    CVeskApp application(applicationArgc, argv);
    return RUN_ALL_TESTS();
}
