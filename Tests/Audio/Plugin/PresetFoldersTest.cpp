/*
 * Scans small preset trees written into a test folder and compares the three results of one scan
 * with each other. These are a flat list of presets, a folder tree whose items are positions in
 * that list, and the bank boundaries. Shape and NamesOf turn the tree and the list into plain
 * values, so one comparison covers both content and order. The function that applies a preset is
 * set globally, so the fixture resets it after each test.
 */
#include "System/FileTestSupport.h"

#include "Pellam/Audio/Plugin/PresetFolders.h"
#include "Pellam/Serialization/IReadDataStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace PresetFoldersTest
{
    using Pellam::Audio::Plugin::CAudioPluginInternalsBase;
    using Pellam::Audio::Plugin::CPresetFiles;
    using Pellam::Audio::Plugin::CPresetFolder;
    using Pellam::Audio::Plugin::ScanPresetFolder;
    using Pellam::Containers::IFolder;

    // Names of the folder's sub-folders, then its items, as "A,B|3".
    std::string Shape(IFolder<int>& folder)
    {
        // The bar is written even when both sides are empty: a node without children reads "|",
        // and one holding only items 0 and 1 reads "|0,1".
        std::string text;
        for (int i = 0; i < folder.GetSubFolders().GetCount(); ++i)
            text += std::string(i > 0 ? "," : "") + folder.GetSubFolders().GetItem(i).GetName();
        text += "|";
        for (int i = 0; i < folder.GetItems().GetCount(); ++i)
            text += (i > 0 ? "," : "") + std::to_string(folder.GetItems().GetItem(i));
        return text;
    }

    std::vector<std::string> NamesOf(CPresetFiles& presets)
    {
        std::vector<std::string> names;
        for (int i = 0; i < presets.GetCount(); ++i)
            names.push_back(presets.GetItem(i).GetName());
        return names;
    }

    // The core's preset loader, recording which core each preset would load into and under which index.
    struct SLoad
    {
        // Kept as a bare address and only compared, since the test passes the address of an int as
        // the core.
        const void* core;
        std::string path;
        int index;
    };
    std::vector<SLoad>& Loads()
    {
        // The loader is a plain function with no context argument, so its record has to live in a
        // static. It outlasts a test, so it must be cleared before loads are counted.
        static std::vector<SLoad> loads;
        return loads;
    }
    bool RecordLoad(CAudioPluginInternalsBase& internals, const Pellam::Serialization::IReadDataStream&,
                    const char* path, int index)
    {
        Loads().push_back({&internals, path, index});
        return true;
    }

    class PresetFoldersTest : public ::testing::Test
    {
    protected:
        // A fatal failure here makes gtest skip the test body, so no preset is written relative to
        // an empty path.
        void SetUp() override { ASSERT_FALSE(m_Folder.Path().empty()); }
        void TearDown() override { Pellam::Audio::Plugin::SetApplyPresetFunction(nullptr); }

        void Preset(const std::string& relative) { PellamTests::WriteFile(m_Folder / relative, "<Preset/>"); }

        PellamTests::CTestFolder m_Folder;
        CPresetFolder m_Root{"User Presets"};
        CPresetFiles m_Presets;
        std::vector<int> m_Boundaries;
    };

    TEST_F(PresetFoldersTest, SubFoldersComeFirstInNameOrderThenTheLooseFiles)
    {
        Preset("B/b.preset");
        Preset("A/a2.preset");
        Preset("A/a1.preset");
        Preset("x.preset");
        PellamTests::WriteFile(m_Folder / "y.txt", "text");
        const int offset = 10;
        int core = 0;
        // The int only lends its address as an identity. Nothing may call through this pointer.
        auto* internals = reinterpret_cast<CAudioPluginInternalsBase*>(&core);

        EXPECT_EQ(ScanPresetFolder(m_Folder.Path().c_str(), m_Root, m_Presets, internals, offset, &m_Boundaries), 4);
        EXPECT_EQ(NamesOf(m_Presets), (std::vector<std::string>{"a1", "a2", "b", "x"}));
        // Bank A starts at 10 and holds two presets, so B starts at 12. B holds one, so the loose
        // files start at 13.
        EXPECT_EQ(m_Boundaries, (std::vector<int>{offset, offset + 2, offset + 3}));
        EXPECT_STREQ(m_Root.GetName(), "User Presets");
        // Items are positions in the list, without the offset.
        EXPECT_EQ(Shape(m_Root), "A,B|3");
        EXPECT_EQ(Shape(m_Root.GetSubFolders().GetItem(0)), "|0,1");
        EXPECT_EQ(Shape(m_Root.GetSubFolders().GetItem(1)), "|2");

        // Each preset loads into the core under its position plus the offset.
        Pellam::Audio::Plugin::SetApplyPresetFunction(&RecordLoad);
        Loads().clear();
        for (int i = 0; i < m_Presets.GetCount(); ++i)
            EXPECT_TRUE(m_Presets.GetItem(i).Load());
        // Fatal, because the loop below indexes four entries.
        ASSERT_EQ(Loads().size(), 4u);
        const char* paths[] = {"A/a1.preset", "A/a2.preset", "B/b.preset", "x.preset"};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Loads()[i].core, &core);
            EXPECT_EQ(Loads()[i].path, m_Folder / paths[i]);
            EXPECT_EQ(Loads()[i].index, offset + i);
        }
    }

    TEST_F(PresetFoldersTest, EmptyAndNestedSubFoldersEachGetANode)
    {
        // Sub-folders come before loose files at every level, so C's preset takes position 0 and
        // A's own file position 1.
        Preset("A/C/c.preset");
        Preset("A/a.preset");
        PellamTests::MakeFolder(m_Folder / "E");
        Preset("F/f.preset");

        EXPECT_EQ(ScanPresetFolder(m_Folder.Path().c_str(), m_Root, m_Presets, nullptr, 0, &m_Boundaries), 3);
        EXPECT_EQ(NamesOf(m_Presets), (std::vector<std::string>{"c", "a", "f"}));
        // The empty bank starts where the next one does; no loose file, no last bank.
        EXPECT_EQ(m_Boundaries, (std::vector<int>{0, 2, 2}));
        EXPECT_EQ(Shape(m_Root), "A,E,F|");
        IFolder<int>& a = m_Root.GetSubFolders().GetItem(0);
        EXPECT_EQ(Shape(a), "C|1");
        EXPECT_EQ(Shape(a.GetSubFolders().GetItem(0)), "|0");
        EXPECT_EQ(Shape(m_Root.GetSubFolders().GetItem(1)), "|");
    }

    TEST_F(PresetFoldersTest, OnlyTheExactExtensionCountsAndShorterStemsComeFirst)
    {
        for (const char* name :
             {"Pad 2.preset", "Pad.preset", "Loud.PRESET", "Old.preset.bak", "preset", "Lead.presets", ".preset"})
            Preset(name);
        EXPECT_EQ(ScanPresetFolder(m_Folder.Path().c_str(), m_Root, m_Presets, nullptr, 0, nullptr), 3);
        // ".preset" has an empty stem and still counts. "Pad" precedes "Pad 2" although a space
        // sorts before a dot, so the stems are compared and not the full file names.
        EXPECT_EQ(NamesOf(m_Presets), (std::vector<std::string>{"", "Pad", "Pad 2"}));
    }

    TEST_F(PresetFoldersTest, AMissingFolderAddsNothingAndLinksAreNotFollowed)
    {
        EXPECT_EQ(ScanPresetFolder((m_Folder / "missing").c_str(), m_Root, m_Presets, nullptr, 0, &m_Boundaries), 0);
        EXPECT_EQ(ScanPresetFolder(nullptr, m_Root, m_Presets, nullptr, 0, &m_Boundaries), 0);
        EXPECT_EQ(m_Presets.GetCount(), 0);
        EXPECT_TRUE(m_Boundaries.empty());
        EXPECT_EQ(Shape(m_Root), "|");

        // A link back up the tree would make the scan endless if it were taken for a folder.
        Preset("A/a.preset");
        std::error_code error;
        // The link in A points back to the root. The overload with an error code reports a failure
        // through it instead of throwing.
        std::filesystem::create_directory_symlink(m_Folder.Path(), m_Folder / "A/loop", error);
        ASSERT_FALSE(error) << error.message();
        // The two scans above added nothing to the list, so this preset still gets position 0.
        EXPECT_EQ(ScanPresetFolder(m_Folder.Path().c_str(), m_Root, m_Presets, nullptr, 0, nullptr), 1);
        EXPECT_EQ(Shape(m_Root.GetSubFolders().GetItem(0)), "|0");
    }

    TEST_F(PresetFoldersTest, ASecondScanAppendsAfterTheListAndTreesCopyDeeply)
    {
        Preset("factory/F1.preset");
        Preset("user/Mine/U1.preset");
        Preset("user/U2.preset");
        CPresetFolder factory("Factory Presets");
        ASSERT_EQ(ScanPresetFolder((m_Folder / "factory").c_str(), factory, m_Presets, nullptr, 0, nullptr), 1);
        EXPECT_EQ(ScanPresetFolder((m_Folder / "user").c_str(), m_Root, m_Presets, nullptr, 1, &m_Boundaries), 2);
        EXPECT_EQ(NamesOf(m_Presets), (std::vector<std::string>{"F1", "U1", "U2"}));
        EXPECT_EQ(Shape(m_Root), "Mine|2");
        // Boundaries count from this scan's own first preset, tree items from the start of the
        // list. Mine starts at 1 + 0 and the loose file at 1 + 1; the offset of 1 makes both agree
        // with F1 already in the list.
        EXPECT_EQ(m_Boundaries, (std::vector<int>{1, 2}));

        CPresetFolder copy(m_Root);
        m_Root.Clear();
        m_Root.SetName("Emptied");
        EXPECT_EQ(Shape(copy), "Mine|2");
        EXPECT_EQ(Shape(copy.GetSubFolders().GetItem(0)), "|1");
        // Assigned its own sub-folder, a folder keeps a whole copy of it.
        copy = copy.m_SubFolders.m_Elements[0];
        EXPECT_STREQ(copy.GetName(), "Mine");
        EXPECT_EQ(Shape(copy), "|1");
    }
} // namespace PresetFoldersTest
