#pragma once

// Runs a piece of a test as an unprivileged user.
//
// File permissions do not restrict root: a test that makes a folder read-only to see a write fail
// proves nothing as root, and CI runs as root. When this process runs as root, the body runs in a
// child process that has become the user "nobody" (and its group) first; otherwise it runs here.
// The child reports through the test's own failures: anything the body's EXPECTs and ASSERTs
// report there is printed, and fails the test here.

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

template <typename Body>
void runAsUnprivilegedUser (Body&& body)
{
    if (geteuid() != 0)
    {
        body();
        return;
    }

    // Looked up before forking: the child of a process with threads should do no more than
    // system calls until it runs the body.
    const auto* user = getpwnam ("nobody");

    if (user == nullptr)
        GTEST_SKIP() << "running as root, and there is no user \"nobody\" to run as";

    const auto uid = user->pw_uid;
    const auto gid = user->pw_gid;

    std::fflush (stdout);
    std::fflush (stderr);
    const auto child = fork();
    ASSERT_NE (child, -1);

    if (child == 0)
    {
        if (setgroups (0, nullptr) != 0 || setgid (gid) != 0 || setuid (uid) != 0 || geteuid() == 0)
            _exit (3);

        std::forward<Body> (body)();

        std::fflush (stdout);
        std::fflush (stderr);
        _exit (::testing::Test::HasFailure() ? 1 : 0);
    }

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "the unprivileged part ended without exiting (status " << status << ")";
    ASSERT_NE (WEXITSTATUS (status), 3) << "could not become the user \"nobody\"";
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the part run as the user \"nobody\" failed (its output is above)";
}
