/*
 * Saves presets from a test plug-in through the adapter's saver, then checks the bytes on disk and
 * what the loader does with them, intact or damaged. Each test works in its own temporary folder,
 * which the fixture creates after the base set-up and deletes before the base tear-down. The
 * damage tests share one path: save a good file, read it into memory, patch or cut the bytes,
 * write them back and load again. Results are read from the effect itself or from the record the
 * test plug-in keeps of the calls it received.
 */
#include "Audio/VSTHost/VSTHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace VSTPresetFileTest
{
    using namespace VSTHostTestSupport;
    namespace Protocol = TestPluginProtocol;
    using Bytes = std::vector<unsigned char>;

    // A file that can't be opened yields an empty vector rather than an error. The stream buffer
    // iterators take raw bytes, so whitespace values aren't skipped.
    Bytes ReadAll(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    void WriteAll(const std::string& path, const Bytes& bytes)
    {
        // Truncation matters when a cut file replaces a longer one at the same path. The stream
        // closes on return, so the bytes are out before the next Load opens the file.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Overwrites four bytes in big-endian order: 0x7fc00000 at 56 stores 7f, c0, 00, 00 in bytes
    // 56 to 59. Nothing is resized or bounds-checked, so at + 4 must not exceed the size.
    void PutU32(Bytes& bytes, std::size_t at, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (24 - 8 * i));
    }

    class VSTPresetFileTest : public CTestPluginFixture
    {
    protected:
        void SetUp() override
        {
            CTestPluginFixture::SetUp();
            // Has to be a writable array, because mkdtemp replaces the X characters in place with
            // the unique name.
            char pattern[] = "/tmp/VSTPresetFileTestXXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_folder = pattern;
        }

        void TearDown() override
        {
            std::string command = "rm -rf '" + m_folder + "'";
            (void)std::system(command.c_str());
            CTestPluginFixture::TearDown();
        }

        // Only joins the strings and creates nothing, so a name with a subfolder in it gives a
        // path that can't be written.
        std::string PathOf(const char* name) const { return m_folder + "/" + name; }

        static float Param(CVSTPluginAdapter& adapter, int index)
        {
            return adapter.GetEffect()->getParameter(adapter.GetEffect(), index);
        }

        static std::intptr_t Program(CVSTPluginAdapter& adapter)
        {
            return adapter.GetEffect()->dispatcher(adapter.GetEffect(), VST2::kEffGetProgram, 0, 0, nullptr, 0.0f);
        }

        std::string m_folder;
    };

    TEST_F(VSTPresetFileTest, AProgramOfValuesRoundTripsIntoAnotherInstance)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto* effect = adapter->GetEffect();
        // Parameter 1 and the name are changed so that a match in the second instance can only
        // come from the file. The name has 31 characters, while its field holds 28 bytes with the
        // closing NUL, so 27 are expected back.
        effect->setParameter(effect, 1, 0.625f);
        effect->dispatcher(effect, VST2::kEffSetProgramName, 0, 0, const_cast<char*>("A name of exactly twenty-seven!"),
                           0.0f);
        const std::string path = PathOf("one.fxp");
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
        const Bytes bytes = ReadAll(path);
        // A program of values is a 56-byte header plus four bytes for each of the three
        // parameters, 68 in total.
        ASSERT_EQ(bytes.size(), 56u + 4u * 3u);
        EXPECT_EQ(std::memcmp(bytes.data(), "CcnK", 4), 0);
        EXPECT_EQ(std::memcmp(bytes.data() + 8, "FxCk", 4), 0);
        EXPECT_EQ(bytes[7], 0);
        EXPECT_FALSE(FileExists(path + ".tmp"));

        auto other = Load();
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->GetPresetLoader()->Load(path.c_str()));
        EXPECT_FLOAT_EQ(Param(*other, 1), 0.625f);
        char name[97] = {};
        other->GetEffect()->dispatcher(other->GetEffect(), VST2::kEffGetProgramName, 0, 0, name, 0.0f);
        EXPECT_EQ(std::strlen(name), 27u);
    }

    TEST_F(VSTPresetFileTest, ABankOfValuesHasEveryProgramAndLeavesThePlugInWhereItWas)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        auto* effect = adapter->GetEffect();
        effect->dispatcher(effect, VST2::kEffSetProgram, 0, 2, nullptr, 0.0f);
        effect->setParameter(effect, 2, 0.875f);
        const std::string path = PathOf("bank.fxb");
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
        // A 156-byte bank header is followed by four complete 68-byte program records, giving 428
        // bytes.
        EXPECT_EQ(ReadAll(path).size(), 156u + 4u * (56u + 4u * 3u));
        // Saving a bank covers all four programs, yet the current program and its edited value
        // must be the same afterwards.
        EXPECT_EQ(Program(*adapter), 2);
        EXPECT_FLOAT_EQ(Param(*adapter, 2), 0.875f);

        auto other = Load();
        ASSERT_NE(other, nullptr);
        other->GetEffect()->dispatcher(other->GetEffect(), VST2::kEffSetProgram, 0, 2, nullptr, 0.0f);
        // Cleared after the program change above, so that the order recorded below belongs to the
        // load alone.
        RecordOf(*other).programOrderCount = 0;
        ASSERT_TRUE(other->GetPresetLoader()->Load(path.c_str()));
        // Every other program first, then back to the current one, whose record applies last.
        const Protocol::CRecord& record = RecordOf(*other);
        ASSERT_EQ(record.programOrderCount, 4);
        EXPECT_EQ(record.programOrder[0], 0);
        EXPECT_EQ(record.programOrder[1], 1);
        EXPECT_EQ(record.programOrder[2], 3);
        EXPECT_EQ(record.programOrder[3], 2);
        EXPECT_FLOAT_EQ(Param(*other, 2), 0.875f);
    }

    TEST_F(VSTPresetFileTest, ACapitalExtensionWritesAProgramAndChunkPlugInsWriteChunks)
    {
        // Set before Load, since the settings are for the next instance to be created.
        NextSettings().chunks = true;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        adapter->GetEffect()->setParameter(adapter->GetEffect(), 1, 0.375f);
        // The extension match is case-sensitive: FXB gives a program chunk (FPCh), while fxb
        // further down gives a bank chunk (FBCh).
        const std::string upper = PathOf("x.FXB");
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(upper.c_str()));
        Bytes bytes = ReadAll(upper);
        ASSERT_GE(bytes.size(), 60u);
        EXPECT_EQ(std::memcmp(bytes.data() + 8, "FPCh", 4), 0);

        auto other = Load();
        ASSERT_NE(other, nullptr);
        ASSERT_TRUE(other->GetPresetLoader()->Load(upper.c_str()));
        // The index tells the plug-in which kind of chunk it gets: 1 for a single program, 0 for a
        // whole bank.
        EXPECT_EQ(RecordOf(*other).setChunkIndex, 1);
        EXPECT_FLOAT_EQ(Param(*other, 1), 0.375f);

        const std::string bank = PathOf("x.fxb");
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(bank.c_str()));
        EXPECT_EQ(std::memcmp(ReadAll(bank).data() + 8, "FBCh", 4), 0);
        ASSERT_TRUE(other->GetPresetLoader()->Load(bank.c_str()));
        EXPECT_EQ(RecordOf(*other).setChunkIndex, 0);

        EXPECT_FALSE(adapter->GetPresetSaver()->Save(PathOf("missing/folder/x.fxp").c_str()));
        EXPECT_STREQ(adapter->GetPresetLoader()->GetFileTypes(), "*.fxp;*.fxb");
    }

    // Every shorter file than a good one is refused or applies only what lay inside it; nothing reads past it.
    TEST_F(VSTPresetFileTest, FilesCutAtEveryLengthAreRefusedSafely)
    {
        for (bool chunks : {false, true})
        {
            NextSettings().chunks = chunks;
            auto adapter = Load();
            ASSERT_NE(adapter, nullptr);
            for (const char* name : {"cut.fxp", "cut.fxb"})
            {
                const std::string path = PathOf(name);
                ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
                const Bytes whole = ReadAll(path);
                // Starts at the empty file and stops one byte short of the whole, so each proper
                // prefix must make Load return false.
                for (std::size_t length = 0; length < whole.size(); ++length)
                {
                    WriteAll(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
                    EXPECT_FALSE(adapter->GetPresetLoader()->Load(path.c_str())) << name << " " << length;
                }
                WriteAll(path, whole);
                // The uncut bytes must still load, which shows that the refusals came from the
                // length and not from the file or the instance.
                EXPECT_TRUE(adapter->GetPresetLoader()->Load(path.c_str())) << name;
            }
        }
    }

    // One row of damage: value is written over four bytes at offset at of a freshly saved file.
    // The extension in file selects program or bank, and name also has an effect: containing
    // "chunk" switches the plug-in to chunks.
    struct CBadFileCase
    {
        const char* name;
        const char* file;
        std::size_t at;
        std::uint32_t value;
    };

    // The base fixture already is a gtest Test, so only the parameter interface is added.
    // TestWithParam would bring in a second Test base.
    class VSTPresetFileBadTest : public VSTPresetFileTest, public ::testing::WithParamInterface<CBadFileCase>
    {};

    TEST_P(VSTPresetFileBadTest, LyingHeadersAreRefused)
    {
        const CBadFileCase& c = GetParam();
        NextSettings().chunks = std::strstr(c.name, "chunk") != nullptr;
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        const std::string path = PathOf(c.file);
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
        Bytes bytes = ReadAll(path);
        PutU32(bytes, c.at, c.value);
        WriteAll(path, bytes);
        // Counted before the load and compared after it, to prove that a refused file never got as
        // far as handing a chunk to the plug-in.
        const int chunkCalls = RecordOf(*adapter).opcodeCounts[VST2::kEffSetChunk].load();
        EXPECT_FALSE(adapter->GetPresetLoader()->Load(path.c_str())) << c.name;
        EXPECT_EQ(RecordOf(*adapter).opcodeCounts[VST2::kEffSetChunk].load(), chunkCalls) << c.name;
    }

    // Offsets in banks add up from the layout: the second record starts at 156 + 68 = 224, so its
    // kind is at 232 and its parameter count at 248. Counts are judged against the plug-in's three
    // parameters and four programs, hence 4 and 5 as the smallest excess. The chunk length follows
    // the header, at 56 in a program and 156 in a bank.
    INSTANTIATE_TEST_SUITE_P(Table, VSTPresetFileBadTest,
                             ::testing::Values(CBadFileCase{"version 2", "v.fxp", 12, 2},
                                               CBadFileCase{"code", "c.fxp", 0, 0x41424344},
                                               CBadFileCase{"unknown kind", "k.fxp", 8, 0x41424344},
                                               CBadFileCase{"params -1", "n.fxp", 24, 0xffffffffu},
                                               CBadFileCase{"params too many", "m.fxp", 24, 4},
                                               CBadFileCase{"programs -1", "p.fxb", 24, 0xffffffffu},
                                               CBadFileCase{"programs too many", "q.fxb", 24, 5},
                                               CBadFileCase{"record params -1", "r.fxb", 156 + 24, 0xffffffffu},
                                               CBadFileCase{"second record params differ", "s.fxb", 156 + 68 + 24, 2},
                                               CBadFileCase{"second record kind", "t.fxb", 156 + 68 + 8, 0x41424344},
                                               CBadFileCase{"program chunk length", "chunk.fxp", 56, 0x7fffffff},
                                               CBadFileCase{"program chunk length -1", "chunk2.fxp", 56, 0xffffffffu},
                                               CBadFileCase{"bank chunk length", "chunk.fxb", 156, 100000}),
                             [](const ::testing::TestParamInfo<CBadFileCase>& info) {
                                 // Test names may not contain spaces, as the row names do, so the
                                 // index is used: "version 2" becomes Case0. Inserting a row
                                 // renumbers those after it.
                                 return "Case" + std::to_string(info.index);
                             });

    TEST_F(VSTPresetFileTest, ReversedCodesAreAcceptedAndValuesComeInRange)
    {
        auto adapter = Load();
        ASSERT_NE(adapter, nullptr);
        const std::string path = PathOf("r.fxp");
        ASSERT_TRUE(adapter->GetPresetSaver()->Save(path.c_str()));
        Bytes bytes = ReadAll(path);
        std::memcpy(bytes.data(), "KncC", 4);
        std::memcpy(bytes.data() + 8, "kCxF", 4);
        // Values start at offset 56, so this is parameter 0 and the next one parameter 1. The NaN
        // must leave the parameter as it was, and 7.0 must be clamped to 1.0.
        PutU32(bytes, 56, 0x7fc00000u);          // NaN
        PutU32(bytes, 60, 0x40e00000u);          // 7.0
        // Fills bytes 28 to 55, the whole name field, so a reader looking for a terminator would
        // run on into the values. The loader must stop at 27 characters.
        std::memset(bytes.data() + 28, 'n', 28); // no NUL in the name
        WriteAll(path, bytes);
        // Taken before the load, as the expected result for the NaN is whatever the parameter
        // held.
        const float before = Param(*adapter, 0);
        ASSERT_TRUE(adapter->GetPresetLoader()->Load(path.c_str()));
        EXPECT_FLOAT_EQ(Param(*adapter, 0), before);
        EXPECT_FLOAT_EQ(Param(*adapter, 1), 1.0f);
        char name[97] = {};
        adapter->GetEffect()->dispatcher(adapter->GetEffect(), VST2::kEffGetProgramName, 0, 0, name, 0.0f);
        EXPECT_EQ(std::string(name), std::string(27, 'n'));
    }
} // namespace VSTPresetFileTest
