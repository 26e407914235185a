/*
 * Checks which targets may be opened and how OpenWithApplication starts a program for them. The
 * fixture puts a small shell script in the place of the system's opener; the script records its
 * arguments in a file and ends with a chosen status. A test calls the function, then takes the
 * recorded text, which tells a run without arguments from no run at all. The file is removed on
 * each take, so one case can't see the record of the case before.
 */
#include "Pellam/System/OpenWithApplication.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>

namespace OpenWithApplicationTest
{
    namespace System = Pellam::System;
    using PellamTests::CTestFolder;

    TEST(OpenWithApplication, OnlyExistingPathsAndWebOrFileAddressesAreOpenable)
    {
        CTestFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        // A name with a leading dash is openable once the folder stands before it; the bare
        // option-like texts in the table are refused.
        PellamTests::WriteFile(folder / "-dash", "");
        PellamTests::WriteFile(folder / "file", "");
        struct Case
        {
            std::string target;
            bool openable;
        };
        const Case cases[] = {
            {"", false},
            {"-x", false},
            {"--help", false},
            {"-", false},
            {"http://example.com/page?a=1", true},
            {"HTTPS://example.com", true},
            {"file:///tmp", true},
            {"ftp://example.com", false},
            {"javascript:alert(1)", false},
            {"http:/example.com", false},
            {"http://example.com/\nsecond", false},
            {folder.Path(), true},
            {folder / "file", true},
            {folder / "-dash", true},
            {folder / "missing", false},
            {"relative/missing", false},
        };
        for (const Case& c : cases)
            EXPECT_EQ(System::IsOpenableTarget(c.target.c_str()), c.openable) << c.target;
        EXPECT_FALSE(System::IsOpenableTarget(nullptr));
    }

    // Points the opener at a script that writes its arguments, one a line, into a file, and exits with a chosen
    // status; nothing is really opened.
    class OpenWithApplicationTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // With an empty folder path the fatal assertion leaves SetUp, and GoogleTest then
            // skips the test body, so no script is written to a stray place.
            ASSERT_FALSE(m_Folder.Path().empty());
            m_Script = MakeScript("opener", 0);
            System::SetOpenerProgram(m_Script.c_str());
        }
        void TearDown() override { System::SetOpenerProgram(nullptr); }

        std::string MakeScript(const std::string& name, int status)
        {
            const std::string path = m_Folder / name;
            // Quoting "$@" keeps an argument with spaces whole, so a target split in two would
            // show up as two lines. The redirection creates the file even when there are no
            // arguments, which gives an empty text instead of "(not run)".
            PellamTests::WriteFile(path,
                                   "#!/bin/sh\nfor argument in \"$@\"; do printf '%s\\n' \"$argument\"; done > \"" +
                                       ArgumentsFile() + "\"\nexit " + std::to_string(status) + "\n");
            // The script is started as a program, so its owner needs the execute permission.
            EXPECT_EQ(chmod(path.c_str(), 0700), 0);
            return path;
        }

        std::string ArgumentsFile() const { return m_Folder / "arguments"; }

        // The arguments of the last run; "(not run)" when nothing ran since the last call.
        std::string TakeArguments()
        {
            if (!std::filesystem::exists(ArgumentsFile()))
                return "(not run)";
            std::string arguments = PellamTests::ReadFile(ArgumentsFile());
            std::filesystem::remove(ArgumentsFile());
            return arguments;
        }

        CTestFolder m_Folder;
        std::string m_Script;
    };

    TEST_F(OpenWithApplicationTest, HandsTheTargetToTheOpenerAsOneArgument)
    {
        PellamTests::WriteFile(m_Folder / "docs/My File; rm -rf.txt", "");
        // The spaces and the semicolon would split this name if it went through a shell unquoted;
        // arriving as a single line proves it was passed as it stands.
        const std::string file = m_Folder / "docs/My File; rm -rf.txt";
        struct Case
        {
            std::string path;
            const char* application;
            bool result;
            std::string arguments;
        };
        // For "Finder" the opener receives the parent: "docs/My File; rm -rf.txt" gives the docs
        // folder, and docs itself gives the test folder. An empty path is accepted only with an
        // application, which then starts without arguments. An application name beginning with a
        // dash is refused like such a path.
        const Case cases[] = {
            {file, nullptr, true, file + "\n"},
            {file, "", true, file + "\n"},
            {"https://example.com/a b", nullptr, true, "https://example.com/a b\n"},
            // The file browser shows the folder that holds the item.
            {file, "Finder", true, m_Folder / "docs\n"},
            {m_Folder / "docs", "Finder", true, m_Folder.Path() + "\n"},
            // A named application is started with the path.
            {file, m_Script.c_str(), true, file + "\n"},
            {"", m_Script.c_str(), true, ""},
            {"", nullptr, false, "(not run)"},
            {"-R", nullptr, false, "(not run)"},
            {"--help", m_Script.c_str(), false, "(not run)"},
            {m_Folder / "missing", nullptr, false, "(not run)"},
            {"https://example.com/", "-a", false, "(not run)"},
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(System::OpenWithApplication(c.path.c_str(), c.application), c.result)
                << c.path << " with " << (c.application ? c.application : "(null)");
            EXPECT_EQ(TakeArguments(), c.arguments) << c.path << " with " << (c.application ? c.application : "(null)");
        }
    }

    TEST_F(OpenWithApplicationTest, ReportsTheOpenersFailureAndLeavesNoChildBehind)
    {
        // The script still records its argument before it exits with 3, so the false result comes
        // from the exit status and not from a failed start.
        System::SetOpenerProgram(MakeScript("failing", 3).c_str());
        EXPECT_FALSE(System::OpenWithApplication(m_Folder.Path().c_str(), nullptr));
        EXPECT_EQ(TakeArguments(), m_Folder.Path() + "\n");

        // Here nothing can be started, neither the opener nor, in the second call, the named
        // application; both must end in false.
        System::SetOpenerProgram((m_Folder / "no such program").c_str());
        EXPECT_FALSE(System::OpenWithApplication(m_Folder.Path().c_str(), nullptr));
        EXPECT_FALSE(System::OpenWithApplication(m_Folder.Path().c_str(), "no-such-application-anywhere"));

        // Every started program was waited for.
        errno = 0;
        // With WNOHANG, waitpid returns -1 and ECHILD only if the process has no children left; a
        // running child would give 0 and an ended one its process id.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
        EXPECT_EQ(errno, ECHILD);
    }
} // namespace OpenWithApplicationTest
