// The main of every test program: each test process gets its own configuration and temporary
// folders, so tests never touch the user's settings and parallel tests never share a file.
#include <cstdlib>
#include <gtest/gtest.h>

#include "Support/TestFiles.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ScopedTempDir root;
    WriteFileBytes(root / "config/.keep", "");
    WriteFileBytes(root / "tmp/.keep", "");
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("TMPDIR", (root / "tmp").c_str(), 1);
    return RUN_ALL_TESTS();
}
