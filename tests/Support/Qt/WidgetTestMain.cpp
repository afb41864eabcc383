// The main of the widget test programs: the folders of every test program, and one
// QApplication for all tests (on the offscreen platform that CTest sets).
#include <QApplication>
#include <gtest/gtest.h>

#include "Support/TestFiles.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto folders = UseOwnProcessFolders();
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
