// The main of the browser test programs: the folders of every test program, and one
// QApplication for all tests, on the virtual X display the test runs on. Pseudo-URL schemes are
// registered by the test sources' static initialisers, before the application object exists.
#include <QApplication>
#include <gtest/gtest.h>

#include "Support/TestFiles.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto folders = UseOwnProcessFolders();
    // The browser engine shares graphics contexts with the widgets that show it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
