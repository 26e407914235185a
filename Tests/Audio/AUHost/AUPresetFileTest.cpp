/*
 * Saves and loads preset files through a CAUPresetFile bound to a test unit, and checks the
 * outcome both in the bytes on disk and in the unit's gain. The fixture gives each test its own
 * temporary folder and its own unit. Where a load should succeed with a known gain, the test moves
 * the gain away first, so a load that did nothing can't pass. Where a load should be refused, it
 * checks that Load returns false and that the gain set beforehand is still there.
 */
#include "AUHostUnitsTestSupport.h"

#include "Pellam/Audio/AUHost/CAUPresetFile.h"
#include "Platform/CoreFoundation/CFPropertyList.h"
#include "Platform/CoreFoundation/CFURL.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace AUPresetFileTest
{
    namespace AUHost = Pellam::Audio::AUHost;
    namespace Support = AUHostUnitsTestSupport;
    namespace AU = Pellam::Platform::AudioUnit;
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace fs = std::filesystem;

    class AUPresetFileTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // mkdtemp replaces the X's in place, so it needs this writable string. Its result
            // points into the string and is copied into m_Folder before the string goes out of
            // scope.
            std::string pattern = (fs::temp_directory_path() / "AUPresetFileTest.XXXXXX").string();
            m_Folder = mkdtemp(pattern.data());
            m_Adapter = Support::NewAdapter(Support::Describe("aufx", "Test"));
            ASSERT_NE(m_Adapter, nullptr);
        }
        void TearDown() override { fs::remove_all(m_Folder); }

        std::vector<unsigned char> ReadAll(const fs::path& path)
        {
            std::ifstream file(path, std::ios::binary);
            return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }

        // The stream is a temporary that closes at the end of the statement, so the bytes are in
        // the file before a following Load opens it. An existing file is truncated, which lets the
        // loops below reuse one name.
        void WriteAll(const fs::path& path, const std::vector<unsigned char>& bytes)
        {
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }

        AU::AudioUnit Unit() const { return m_Adapter->GetUnit(); }

        fs::path m_Folder;
        // Unit() reads through this pointer, so SetUp asserts that it is set before a test body
        // runs.
        std::unique_ptr<Support::CAUPluginAdapter> m_Adapter;
    };

    TEST_F(AUPresetFileTest, ASavedFileIsAnXMLListOfTheUnitsClassInfo)
    {
        AUHost::CAUPresetFile file(Unit());
        Support::SetParameterOf(Unit(), Support::kGain, 0.75f);
        const fs::path path = m_Folder / "Saved.aupreset";
        ASSERT_TRUE(file.Save(path.c_str()));
        const std::vector<unsigned char> bytes = ReadAll(path);
        ASSERT_GT(bytes.size(), 5u);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 5), "<?xml");
        Support::CHeld data(CF::CFDataCreate(bytes.data(), static_cast<CF::CFIndex>(bytes.size())));
        // Starts as the other format, so the check for XML below passes only if the parser really
        // reported it.
        CF::CFPropertyListFormat format = CF::kCFPropertyListBinaryFormat_v1_0;
        Support::CHeld list(CF::CFPropertyListCreateWithData(static_cast<CF::CFDataRef>(data.get()), 0, &format));
        Support::CHeld info(Support::ClassInfoOf(Unit()));
        EXPECT_EQ(format, CF::kCFPropertyListXMLFormat_v1_0);
        EXPECT_TRUE(CF::CFEqual(list.get(), info.get()));

        // The file holds 0.75; moving the live gain to 0.1 makes the load's effect visible.
        Support::SetParameterOf(Unit(), Support::kGain, 0.1f);
        EXPECT_TRUE(file.Load(path.c_str()));
        EXPECT_FLOAT_EQ(Support::ParameterOf(Unit(), Support::kGain), 0.75f);
        // Save does not create the folder that the path names.
        EXPECT_FALSE(file.Save((m_Folder / "missing" / "x.aupreset").c_str()));
        EXPECT_FALSE(file.Save(nullptr));
        EXPECT_STREQ(file.GetFileTypes(), "*.aupreset");
    }

    TEST_F(AUPresetFileTest, ABinaryListFromAnotherWriterLoadsLikeXML)
    {
        AUHost::CAUPresetFile file(Unit());
        // The fixture is a binary list written elsewhere for this unit's identity, with a block of data.
        const fs::path fixture = fs::path(PELLAM_PLATFORM_FIXTURES_DIR) / "ClassInfo.bplist";
        ASSERT_TRUE(file.Load(fixture.c_str()));
        Support::CHeld info(Support::ClassInfoOf(Unit()));
        // The pointer is not put in a CHeld of its own; info stays in scope while the bytes are
        // read.
        const auto* data = static_cast<CF::CFDataRef>(static_cast<CF::CFDictionaryRef>(info.get())->Find("data"));
        ASSERT_EQ(CF::CFDataGetLength(data), 40);
        EXPECT_EQ(CF::CFDataGetBytePtr(data)[39], 39);

        // A binary list of our own too.
        Support::SetParameterOf(Unit(), Support::kGain, 0.6f);
        Support::CHeld own(Support::ClassInfoOf(Unit()));
        Support::CHeld binary(CF::CFPropertyListCreateData(own.get(), CF::kCFPropertyListBinaryFormat_v1_0));
        const auto* bytes = CF::CFDataGetBytePtr(static_cast<CF::CFDataRef>(binary.get()));
        // Copies the bytes out of the CFData that binary holds, since WriteAll takes a vector.
        WriteAll(
            m_Folder / "Binary.aupreset",
            std::vector<unsigned char>(bytes, bytes + CF::CFDataGetLength(static_cast<CF::CFDataRef>(binary.get()))));
        Support::SetParameterOf(Unit(), Support::kGain, 0.2f);
        EXPECT_TRUE(file.Load((m_Folder / "Binary.aupreset").c_str()));
        EXPECT_FLOAT_EQ(Support::ParameterOf(Unit(), Support::kGain), 0.6f);
    }

    TEST_F(AUPresetFileTest, FilesThatAreNoListOrNotTheUnitsChangeNothing)
    {
        AUHost::CAUPresetFile file(Unit());
        Support::SetParameterOf(Unit(), Support::kGain, 0.3f);
        const fs::path text = m_Folder / "Text.aupreset";
        // The temporary stream is closed by the end of this statement, so Load sees the whole
        // text.
        std::ofstream(text) << "just some words\n";
        EXPECT_FALSE(file.Load(text.c_str()));
        EXPECT_FALSE(file.Load((m_Folder / "none.aupreset").c_str()));
        EXPECT_FALSE(file.Load(m_Folder.c_str()));
        // 0xC3 opens a two-byte UTF-8 sequence, and the bracket is not a continuation byte, so
        // this path is not valid UTF-8.
        EXPECT_FALSE(file.Load("\xC3("));
        // Another unit's preset is refused by the unit.
        auto other = Support::NewAdapter(Support::Describe("aufx", "Prs3"));
        AUHost::CAUPresetFile otherFile(other->GetUnit());
        ASSERT_TRUE(otherFile.Save((m_Folder / "Other.aupreset").c_str()));
        EXPECT_FALSE(file.Load((m_Folder / "Other.aupreset").c_str()));
        // Five refused loads later, the gain is still the one set at the top.
        EXPECT_FLOAT_EQ(Support::ParameterOf(Unit(), Support::kGain), 0.3f);

        // A saved file cut at every length, or changed at random.
        ASSERT_TRUE(file.Save((m_Folder / "Whole.aupreset").c_str()));
        const std::vector<unsigned char> whole = ReadAll(m_Folder / "Whole.aupreset");
        // The saved file holds 0.3, so a cut file that was applied in spite of its refusal would
        // pull the gain away from 0.9.
        Support::SetParameterOf(Unit(), Support::kGain, 0.9f);
        // The cuts run from an empty file up to one that lacks the last two bytes; a file that
        // lacks only its last byte is not tried.
        for (std::size_t length = 0; length + 1 < whole.size(); ++length)
        {
            WriteAll(m_Folder / "Cut.aupreset",
                     std::vector<unsigned char>(whole.begin(), whole.begin() + static_cast<long>(length)));
            EXPECT_FALSE(file.Load((m_Folder / "Cut.aupreset").c_str())) << length;
        }
        EXPECT_FLOAT_EQ(Support::ParameterOf(Unit(), Support::kGain), 0.9f);
        // The fixed seed gives the same changes on every run. A changed byte may still leave a
        // valid list, so the result of Load is not checked, only that it returns.
        std::mt19937 random(3);
        for (int round = 0; round < 300; ++round)
        {
            std::vector<unsigned char> changed = whole;
            changed[random() % changed.size()] = static_cast<unsigned char>(random());
            WriteAll(m_Folder / "Changed.aupreset", changed);
            file.Load((m_Folder / "Changed.aupreset").c_str());
        }
    }

    TEST_F(AUPresetFileTest, AFileThatRepeatsItsObjectsBeyondTheBoundIsRefused)
    {
        // A class-information dictionary whose value is an array holding the next array twice, forty levels deep:
        // a file of a few hundred bytes standing for 2^41 objects, which a save would have written out.
        std::vector<unsigned char> bytes = {'b', 'p', 'l', 'i', 's', 't', '0', '0'};
        // References are indexes into this vector. Object 0 maps object 1, the key, to object 2,
        // the outermost array. Level 0 is object 2 and names object 3 twice; level 39 is object 41
        // and names object 42, the integer pushed after the loop. Expanded, that makes 2^40
        // integers and 2^40 - 1 arrays, about 2^41 objects.
        std::vector<std::vector<unsigned char>> objects = {{0xD1, 1, 2}, {0x54, 'd', 'a', 't', 'a'}};
        for (unsigned char level = 0; level < 40; ++level)
            objects.push_back({0xA2, static_cast<unsigned char>(3 + level), static_cast<unsigned char>(3 + level)});
        objects.push_back({0x10, 1});
        std::vector<unsigned char> offsets;
        for (const auto& object : objects)
        {
            // One byte per offset is enough: the objects take 3 + 5 + 40 * 3 + 2 = 130 bytes after
            // the 8-byte header, so the table itself starts at 138, below 256.
            offsets.push_back(static_cast<unsigned char>(bytes.size()));
            bytes.insert(bytes.end(), object.begin(), object.end());
        }
        const auto table = static_cast<unsigned char>(bytes.size());
        bytes.insert(bytes.end(), offsets.begin(), offsets.end());
        // The two ones are the sizes of an offset and of a reference. The numbers after them are
        // eight bytes wide, big-endian, so a small value sits in the last byte.
        const std::vector<unsigned char> trailer = {
            0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, static_cast<unsigned char>(objects.size()),
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, table};
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        WriteAll(m_Folder / "Shared.aupreset", bytes);

        AUHost::CAUPresetFile file(Unit());
        Support::SetParameterOf(Unit(), Support::kGain, 0.4f);
        EXPECT_FALSE(file.Load((m_Folder / "Shared.aupreset").c_str()));
        EXPECT_FLOAT_EQ(Support::ParameterOf(Unit(), Support::kGain), 0.4f);
    }

    TEST_F(AUPresetFileTest, TheDefaultFolderIsPresetsInAudioWhenItExists)
    {
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // Copied because setenv may invalidate the string that getenv returned; afterwards
        // previous serves only as a null test.
        const std::string saved = previous != nullptr ? previous : "";
        setenv("XDG_CONFIG_HOME", m_Folder.c_str(), 1);
        {
            // With no Presets folder the answer is its parent, even though that does not exist
            // either.
            AUHost::CAUPresetFile file(Unit());
            EXPECT_EQ(fs::path(file.GetDefaultFolder()), m_Folder / "Audio");
            EXPECT_FALSE(fs::exists(m_Folder / "Audio")) << "nothing is created";
        }
        fs::create_directories(m_Folder / "Audio" / "Presets");
        {
            AUHost::CAUPresetFile file(Unit());
            EXPECT_EQ(fs::path(file.GetDefaultFolder()), m_Folder / "Audio" / "Presets");
        }
        // A variable that was unset is removed again rather than left empty. The checks above are
        // EXPECTs, which do not return early, so a failed one still reaches this restore.
        if (previous != nullptr)
            setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
} // namespace AUPresetFileTest
