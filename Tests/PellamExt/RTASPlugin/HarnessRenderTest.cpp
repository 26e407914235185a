#include "HarnessTestSupport.h"
#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

// The harness renders as a user runs it: it never writes over an input, says what is wrong with an input before it
// renders, writes files whole, applies controls at their samples, and writes WAV files other tools read.
namespace HarnessRenderTest
{
    using HarnessTestSupport::Matching;
    using HarnessTestSupport::ReadWAV;
    using HarnessTestSupport::RunProgram;
    using PellamTests::ReadFile;
    using PellamTests::WriteFile;

    class HarnessRender : public ::testing::Test
    {
    protected:
        // The harness with arguments; its output (standard error included) and exit code.
        int Run(const std::vector<std::string>& arguments, std::string& output)
        {
            std::vector<std::string> command = {PELLAM_TEST_HARNESS_PATH};
            command.insert(command.end(), arguments.begin(), arguments.end());
            return RunProgram(command, {"HOME=" + m_Home.Path(), "XDG_CONFIG_HOME=" + m_Home.Path() + "/.config"},
                              output, true);
        }

        // A short render of the test product's built-in signal, in stereo (effect type 1; type 0 is mono with a
        // side chain).
        std::vector<std::string> Render(const std::string& output, const std::vector<std::string>& more = {})
        {
            std::vector<std::string> arguments = {
                "--render", PELLAM_TEST_RTAS_BUNDLE_PATH, "-o", output, "--seconds", "0.05", "--type", "1"};
            arguments.insert(arguments.end(), more.begin(), more.end());
            return arguments;
        }

        std::vector<std::string> FilesIn(const std::string& folder)
        {
            std::vector<std::string> names;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                names.push_back(entry.path().filename().string());
            std::sort(names.begin(), names.end());
            return names;
        }

        PellamTests::CTestFolder m_Home;
        PellamTests::CTestFolder m_Folder;
    };

    TEST_F(HarnessRender, HelpIsTheUsage)
    {
        std::string output;
        ASSERT_EQ(Run({"--help"}, output), 0) << output;
        EXPECT_EQ(Matching(output, "^  PluginHarness --render BUNDLE").size(), 1u) << output;
    }

    TEST_F(HarnessRender, AnOutputThatIsAnInputIsRefusedAndNothingIsWritten)
    {
        std::string output;
        const std::string input = m_Folder / "in.wav";
        ASSERT_EQ(Run(Render(input), output), 0) << output;
        const std::string inputBytes = ReadFile(input);
        WriteFile(m_Folder / "events.txt", "0 ctrl 2 0.5\n");
        std::filesystem::create_symlink(input, m_Folder / "link.wav");
        const struct
        {
            std::vector<std::string> arguments;
            std::string victim;
        } cases[] = {
            {Render(input, {"-i", input}), input},
            {Render(m_Folder / "link.wav", {"-i", input}), input},
            {Render(m_Folder / "./sub/../in.wav", {"-i", input}), input},
            {Render(m_Folder / "events.txt", {"--events", m_Folder / "events.txt"}), m_Folder / "events.txt"},
            {Render(PELLAM_TEST_RTAS_BUNDLE_PATH), PELLAM_TEST_RTAS_BUNDLE_PATH},
            {Render(m_Folder / "out.wav", {"--state-out", m_Folder / "out.wav"}), ""},
        };
        std::filesystem::create_directory(m_Folder / "sub");
        const std::string bundleBytes = ReadFile(PELLAM_TEST_RTAS_BUNDLE_PATH);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.arguments[3]);
            output.clear();
            EXPECT_EQ(Run(c.arguments, output), 1) << output;
            EXPECT_EQ(Matching(output, "^PluginHarness: .*(never overwrites an input|name one file)").size(), 1u)
                << output;
        }
        EXPECT_EQ(ReadFile(input), inputBytes);
        EXPECT_EQ(ReadFile(m_Folder / "events.txt"), "0 ctrl 2 0.5\n");
        EXPECT_EQ(ReadFile(PELLAM_TEST_RTAS_BUNDLE_PATH), bundleBytes);
        EXPECT_FALSE(std::filesystem::exists(m_Folder / "out.wav"));
    }

    TEST_F(HarnessRender, WhatIsWrongWithAnInputIsSaidBeforeRendering)
    {
        std::filesystem::create_directory(m_Folder / "folder");
        WriteFile(m_Folder / "unknown.txt", "# comment\n100 ctrl 99 0.5\n");
        WriteFile(m_Folder / "late.txt", "100 ctrl 2 0.5\n\n2400 ctrl 2 0.5\n");
        // A whole state chunk record ('qmnr') whose text is no state.
        std::string damaged(56, '\0');
        damaged += "<Preset";
        damaged.push_back('\0');
        damaged[0] = static_cast<char>(damaged.size());
        damaged.replace(20, 4, "rnmq");
        WriteFile(m_Folder / "damaged.chunk", damaged);
        std::string shortRecord(80, '\0');
        shortRecord[0] = 120;
        WriteFile(m_Folder / "short.chunk", shortRecord);
        const struct
        {
            std::vector<std::string> more;
            const char* message;
        } cases[] = {
            {{"--events", m_Folder / "unknown.txt"}, "unknown.txt line 2: the plug-in has no control 99"},
            {{"--events", m_Folder / "late.txt"}, "late.txt line 3: sample 2400 lies past the end of the input"},
            {{"--events", m_Folder / "folder"}, "folder: it is a folder"},
            {{"--state-out", m_Folder / "missing/state.chunk"}, "missing: No such file or directory"},
            {{"--state-in", m_Folder / "damaged.chunk"}, "did not apply the state in .*: refused \\(-9145\\)"},
            {{"--state-in", m_Folder / "short.chunk"}, "size field says 120 bytes, the file holds 80"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.message);
            std::string output;
            EXPECT_EQ(Run(Render(m_Folder / "out.wav", c.more), output), 1) << output;
            EXPECT_EQ(Matching(output, std::string("^PluginHarness: .*") + c.message).size(), 1u) << output;
            EXPECT_FALSE(std::filesystem::exists(m_Folder / "out.wav"));
        }
    }

    TEST_F(HarnessRender, OutputsAreWrittenWholeInPlaceOfTheOldOnes)
    {
        std::string output;
        const std::string wav = m_Folder / "out.wav";
        const std::string state = m_Folder / "state.chunk";
        WriteFile(wav, "an older file");
        ASSERT_EQ(Run(Render(wav, {"--state-out", state}), output), 0) << output;
        EXPECT_EQ(FilesIn(m_Folder.Path()), (std::vector<std::string>{"out.wav", "state.chunk"}));
        const HarnessTestSupport::SWAV read = ReadWAV(ReadFile(wav));
        ASSERT_EQ(read.channels.size(), 2u);
        EXPECT_EQ(read.channels[0].size(), 2400u);
        EXPECT_EQ(ReadFile(state).substr(56, 5), "<?xml");
        // A new file gets what the user's mask allows, as any program's would.
        struct stat status
        {};
        ASSERT_EQ(stat(state.c_str(), &status), 0);
        const mode_t mask = umask(0);
        umask(mask);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
    }

    // IEEE floats with the format chunk's extension size and a fact chunk, which sox reads without a warning; no
    // chunk that holds the time of writing (a peak chunk's time stamp), so that one render is always the same file.
    TEST_F(HarnessRender, TheWAVHeaderIsOneEveryReaderTakes)
    {
        std::string output;
        const std::string wav = m_Folder / "out.wav";
        ASSERT_EQ(Run(Render(wav), output), 0) << output;
        const HarnessTestSupport::SWAV read = ReadWAV(ReadFile(wav));
        EXPECT_EQ(read.format, 3);
        EXPECT_EQ(read.formatSize, 18u);
        EXPECT_EQ(read.extensionSize, 0);
        EXPECT_TRUE(read.hasFact);
        EXPECT_EQ(read.chunks, (std::vector<std::string>{"fmt ", "fact", "data"}));
        ASSERT_EQ(read.channels.size(), 2u);
        const std::string again = m_Folder / "again.wav";
        ASSERT_EQ(Run(Render(again), output), 0) << output;
        EXPECT_TRUE(ReadFile(again) == ReadFile(wav)) << "two renders of one input differ";

        const char* sox = "/usr/bin/sox";
        if (access(sox, X_OK) != 0)
            GTEST_SKIP() << "no sox to read the file";
        std::string said;
        ASSERT_EQ(RunProgram({sox, wav, "-n", "stat"}, {}, said, true), 0) << said;
        EXPECT_TRUE(Matching(said, "WARN|FAIL").empty()) << said;
        EXPECT_EQ(Matching(said, "^Samples read: +4800$").size(), 1u) << said;
    }

    TEST_F(HarnessRender, ChannelsBeyondTheEffectTypesAreNamed)
    {
        std::string output;
        const std::string stereo = m_Folder / "stereo.wav";
        ASSERT_EQ(Run(Render(stereo), output), 0) << output;
        output.clear();
        ASSERT_EQ(Run({"--channels", stereo}, output), 0) << output;
        EXPECT_EQ(output, "2\n");
        // Effect type 0 is mono with a side chain.
        output.clear();
        ASSERT_EQ(Run(Render(m_Folder / "mono.wav", {"-i", stereo, "--type", "0"}), output), 0) << output;
        EXPECT_EQ(Matching(output, "^PluginHarness: warning: .*stereo.wav has 2 channels and effect type 0 takes 1: "
                                   "channel 2 is not rendered$")
                      .size(),
                  1u)
            << output;
    }

    // The mono product, whose output gain ramps over a block towards its new value: a change at sample 300 of a
    // block of 512 leaves the samples before it as they were.
    TEST_F(HarnessRender, AControlAppliesFromItsOwnSample)
    {
        // The output gain's control, by its name.
        std::string output;
        ASSERT_EQ(Run({"--list", PELLAM_TEST_ZARVELO_MONO_BUNDLE_PATH}, output), 0) << output;
        const std::vector<std::string> gains = Matching(output, "^  [0-9]+ [^ ]+ \"Gain\" ");
        ASSERT_EQ(gains.size(), 1u) << output;
        const std::string events = m_Folder / "events.txt";
        WriteFile(events, "300 ctrl " + std::to_string(std::stoi(gains[0])) + " 0\n");
        output.clear();
        const std::vector<std::string> arguments = {
            "--render", PELLAM_TEST_ZARVELO_MONO_BUNDLE_PATH, "--seconds", "0.05", "--block", "512"};
        std::vector<std::string> plain = arguments;
        plain.insert(plain.end(), {"-o", m_Folder / "plain.wav"});
        ASSERT_EQ(Run(plain, output), 0) << output;
        std::vector<std::string> changed = arguments;
        changed.insert(changed.end(), {"-o", m_Folder / "changed.wav", "--events", events});
        ASSERT_EQ(Run(changed, output), 0) << output;

        const HarnessTestSupport::SWAV before = ReadWAV(ReadFile(m_Folder / "plain.wav"));
        const HarnessTestSupport::SWAV after = ReadWAV(ReadFile(m_Folder / "changed.wav"));
        ASSERT_EQ(before.channels.size(), 1u);
        ASSERT_EQ(after.channels.size(), 1u);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(after.channels[0][i], before.channels[0][i]) << "sample " << i;
        double change = 0.0;
        for (int i = 300; i < 512; ++i)
            change = std::max(change, std::fabs(static_cast<double>(after.channels[0][i]) - before.channels[0][i]));
        EXPECT_GT(change, 1e-3);
    }
} // namespace HarnessRenderTest
