#pragma once

// Runs a piece of a test, or a whole test, as an unprivileged user.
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
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#if defined (__linux__)
 #include <csignal>
 #include <sys/prctl.h>
#endif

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

// Runs the test that is running now as an unprivileged user, in a process of its own.
//
// runAsUnprivilegedUser forks this process, so the body shares everything this process set up:
// that is no good for a test with windows, whose connection to the display and whose framework
// state would then be shared by two processes. Here, when this process runs as root, this test
// program is started again as the user "nobody" and its own start-up code, and runs this one test
// (selected by its full name) with the body; its result is the result here. Otherwise the body
// runs in this process. The body must not rely on anything the test did before calling this.
template <typename Body>
void runInUnprivilegedProcess (Body&& body)
{
    // In the started program this tells the starting one that the body did run (and not, say, no
    // test at all for a filter that matched none).
    static constexpr const char* ranVariable = "TOVI_UNPRIVILEGED_TEST_RAN_FD";

    if (geteuid() != 0)
    {
        body();

        if (const char* fd = std::getenv (ranVariable); fd != nullptr)
        {
            const char ran = 1;
            [[maybe_unused]] const auto written = write (std::atoi (fd), &ran, 1);
        }

        return;
    }

    const auto* user = getpwnam ("nobody");

    if (user == nullptr)
        GTEST_SKIP() << "running as root, and there is no user \"nobody\" to run as";

    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    ASSERT_NE (test, nullptr);

    char program[4096] = {};
    const auto length = readlink ("/proc/self/exe", program, sizeof (program) - 1);
    ASSERT_GT (length, 0) << "cannot find this test program";

    // Everything the new process gets is prepared before forking: the child of a process with
    // threads does no more than system calls until it starts the program.
    const auto filter = std::string ("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::vector<char*> arguments { program, const_cast<char*> (filter.c_str()), nullptr };

    int ranPipe[2];
    ASSERT_EQ (pipe (ranPipe), 0);

    // The same environment (the display, the data folders), without a request to write a result
    // file: that file is this process's.
    std::vector<std::string> environment;

    for (auto** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp (*variable, "GTEST_OUTPUT=", 13) != 0 && std::strncmp (*variable, ranVariable, std::strlen (ranVariable)) != 0)
            environment.emplace_back (*variable);

    environment.push_back (std::string (ranVariable) + "=" + std::to_string (ranPipe[1]));

    std::vector<char*> environmentPointers;

    for (auto& variable : environment)
        environmentPointers.push_back (variable.data());

    environmentPointers.push_back (nullptr);

    const auto uid = user->pw_uid;
    const auto gid = user->pw_gid;
    const auto parent = getpid();

    std::fflush (stdout);
    std::fflush (stderr);
    const auto child = fork();

    if (child == 0)
    {
        close (ranPipe[0]);

        if (setgroups (0, nullptr) != 0 || setgid (gid) != 0 || setuid (uid) != 0 || geteuid() == 0)
            _exit (3);

       #if defined (__linux__)
        // Ended with this process, also when a time limit ends this one first.
        if (prctl (PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit (3);
       #endif

        execve (program, arguments.data(), environmentPointers.data());
        _exit (4);
    }

    close (ranPipe[1]);
    ASSERT_NE (child, -1);

    // Read until the child's end closes (it ends with the child), then collect the child.
    char ran = 0;
    const auto ranBytes = read (ranPipe[0], &ran, 1);
    close (ranPipe[0]);

    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    ASSERT_TRUE (WIFEXITED (status)) << "the test run as the user \"nobody\" ended without exiting (status " << status << ")";
    ASSERT_NE (WEXITSTATUS (status), 3) << "could not become the user \"nobody\"";
    ASSERT_NE (WEXITSTATUS (status), 4) << "could not start " << program << " as the user \"nobody\"";
    EXPECT_EQ (WEXITSTATUS (status), 0) << "the test run as the user \"nobody\" failed (its output is above)";
    EXPECT_EQ (ranBytes, 1) << "the test run as the user \"nobody\" did not run its body (" << filter << ")";
}
