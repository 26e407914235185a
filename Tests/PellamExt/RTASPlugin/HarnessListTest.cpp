#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// The harness lists the test product's bundle as a host sees it.
namespace HarnessListTest
{
    // The output of a program and its exit code; -1 when it could not run. The program gets this one's environment
    // with the variables given replaced.
    int RunProgram(const std::vector<std::string>& arguments, const std::vector<std::string>& replaced,
                   std::string& output)
    {
        std::vector<std::string> environment = replaced;
        for (char** variable = environ; *variable != nullptr; ++variable)
        {
            const std::string entry = *variable;
            const std::string name = entry.substr(0, entry.find('='));
            if (std::none_of(replaced.begin(), replaced.end(),
                             [&name](const std::string& r) { return r.rfind(name + "=", 0) == 0; }))
                environment.push_back(entry);
        }
        int pipe[2];
        if (::pipe(pipe) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipe[0]);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
        pid_t child = 0;
        const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(pipe[1]);
        if (spawned != 0)
        {
            close(pipe[0]);
            return -1;
        }
        std::array<char, 4096> buffer;
        ssize_t got = 0;
        while ((got = read(pipe[0], buffer.data(), buffer.size())) > 0)
            output.append(buffer.data(), static_cast<std::size_t>(got));
        close(pipe[0]);
        int status = 0;
        while (waitpid(child, &status, 0) < 0)
            if (errno != EINTR)
                return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> Matching(const std::string& text, const std::string& pattern)
    {
        std::vector<std::string> lines;
        const std::regex expression(pattern);
        std::string::size_type start = 0;
        while (start < text.size())
        {
            const std::string::size_type end = text.find('\n', start);
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (std::regex_search(line, expression))
                lines.push_back(line);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        return lines;
    }

    TEST(HarnessListTest, TheTestProductsTypesNamesAndControls)
    {
        const PellamTests::CTestFolder home;
        std::string output;
        const int exitCode = RunProgram({PELLAM_TEST_HARNESS_PATH, "--list", PELLAM_TEST_RTAS_BUNDLE_PATH},
                                        {"HOME=" + home.Path(), "XDG_CONFIG_HOME=" + home.Path() + "/.config"}, output);
        ASSERT_EQ(exitCode, 0) << output;

        // Stereo: one type '0000' with stems 1/1; 6.0 in both families; nothing for 9 channels.
        EXPECT_EQ(Matching(output, "'0000' .* stems 1/1 ").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "'0000'").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "'0010' .* stems 6/6 ").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "'0011' .* stems 7/7 ").size(), 1u) << output;
        EXPECT_TRUE(Matching(output, "'002").empty()) << output;
        // The side chain adds 5, the auxiliary bus 41 and 38; every type has 8, 29, 48, 55 and 60.
        EXPECT_EQ(Matching(output, "'0030' .* capabilities 5 8 29 48 55 60$").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "'0040' .* capabilities 8 29 38 41 48 55 60$").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "^type .* capabilities( 5)? 8 29( 38 41)? 48 55 60$").size(), 5u) << output;
        EXPECT_EQ(Matching(output, "query32 6 ").size(), 5u) << output;

        // Five names, the channel suffix gone.
        const std::vector<std::string> names = Matching(output, "^names: ");
        ASSERT_EQ(names.size(), 1u) << output;
        EXPECT_EQ(names[0].rfind("names: Test Product|Test Prod|Test Prod|", 0), 0u) << names[0];
        EXPECT_EQ(std::count(names[0].begin(), names[0].end(), '|'), 4);
        EXPECT_TRUE(Matching(output, "Stereo").empty()) << output;

        EXPECT_EQ(Matching(output, "^controls of type 0: 7$").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "^  1 'bypa' \"Bypass\" \"Bypass\" steps 2 = Off$").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "^  6 .*\"OUT:Peak\" \"Peak\" .*\\(output\\)").size(), 1u) << output;
        EXPECT_EQ(Matching(output, "^chunk 'qmnr' \"Quenmar Audio Plugin State\"$").size(), 1u) << output;
    }
} // namespace HarnessListTest
