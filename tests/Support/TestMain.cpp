// The main of every test program: each test process gets its own configuration and temporary
// folders, so tests never touch the user's settings and parallel tests never share a file.
#include <gtest/gtest.h>

#include "Support/TestFiles.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    auto folders = UseOwnProcessFolders();
    return RUN_ALL_TESTS();
}
