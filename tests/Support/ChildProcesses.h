// Waiting for forked test processes.
#pragma once

#include <vector>

#include <sys/types.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

// Waits for every child and expects each to have exited with status 0.
inline void ExpectChildrenSucceeded(const std::vector<pid_t>& children)
{
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child;
    }
}
