// The main of the browser view's tests: the browser engine wants its contexts shared before
// the application object is made, so this program has a main of its own.
#include <QApplication>
#include <gtest/gtest.h>

#include "Support/TestFiles.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto folders = UseOwnProcessFolders();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
