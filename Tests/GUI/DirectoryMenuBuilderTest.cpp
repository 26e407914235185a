/*
 * Builds a scratch folder tree on disk, lets CDirectoryMenuBuilder scan it into a CPopupMenu, and
 * compares the resulting menu text, entry table and bound values with literals. A test configures
 * the builder from named attributes, binds the strings and parameters it needs, and calls Rebuild,
 * after which entries exist to be selected. Selection is then driven from three sides: a queued
 * answer to the popup, a direct Select, or a write to a bound value. Entry indexes count files
 * only, in menu order, so folders take up no number.
 */
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/GUI/OSX/CDirectoryMenuBuilder.h"
#include "Pellam/GUI/OSX/CPopupMenu.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Platform/RunLoop/Clock.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace DirectoryMenuBuilderTest
{
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using Pellam::AppEngine::CDirectoryMenuBuilder;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::Core::C2DPoint;
    using Pellam::DataModel::Objects::CCaptureParam;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::GUI::CPopupMenu;

    // Member order matters: the builder is given the menu's address, so the menu is declared first
    // and destroyed last. The bound strings and parameters are declared after the builder and die
    // before it, which is why TearDown disconnects the builder while they still exist.
    class DirectoryMenuBuilderTest : public ::testing::Test
    {
    public:
        // Records the path as it stands when the event fires, so a test can tell that the path was
        // written before listeners ran.
        void OnChosen() { m_PathAtEvent.emplace_back(m_Path.GetValue()); }
        void OnNameSet() { ++m_NameWrites; }

    protected:
        void SetUp() override
        {
            Testing::Reset();
            // A writable array, because mkdtemp replaces the X characters in place.
            char pattern[] = "/tmp/DirectoryMenuXXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_Root = pattern;
            // Sub-folders A (with x.wav and a link to its parent) and B (empty); files sorted by their stems.
            MakeFiles({"A/x.wav", "b.wav", "a.wav", "a.aif", "Take 2.wav", "Take.wav", ".wav", "readme"});
            // Made directly, since MakeFiles creates folders only as parents of files and B must
            // stay empty.
            std::filesystem::create_directory(m_Root + "/B");
            // A relative target is resolved from the link's own folder, so ".." in A names m_Root.
            // Following it would lead back into A without end.
            std::filesystem::create_directory_symlink("..", m_Root + "/A/up");
            m_Path.GetWritableInfo().SetName("path");
        }

        void TearDown() override
        {
            m_Builder.Disconnect();
            // Removes the link in A itself and does not follow it.
            std::filesystem::remove_all(m_Root);
            Testing::Reset();
        }

        // Creates empty files below base, or below m_Root when base is empty. Names may contain
        // folders, which are made on the way.
        void MakeFiles(std::initializer_list<const char*> names, const std::string& base = std::string())
        {
            for (const char* name : names)
            {
                const std::filesystem::path path = (base.empty() ? m_Root : base) + "/" + name;
                std::filesystem::create_directories(path.parent_path());
                std::fclose(std::fopen(path.c_str(), "w"));
            }
        }

        // Lists are separated by ";". A null types or roots leaves the attribute unset, which is a
        // different input from an empty string. The menu does not change until Rebuild is called.
        void Configure(const std::string& directories, const char* types, const char* roots = nullptr)
        {
            CNamedAttributes attributes;
            attributes.SetValue("directories", directories.c_str());
            if (types != nullptr)
                attributes.SetValue("file_types", types);
            if (roots != nullptr)
                attributes.SetValue("root_path", roots);
            m_Builder.Configure(attributes);
        }

        // The menu as it shows.
        std::string Shown()
        {
            // The answer has to be queued before Popup, which consumes it. Dismissing picks no
            // item, so looking at the menu leaves the selection as it was.
            Testing::QueueModalAnswer("dismiss");
            m_Menu.Popup(nullptr, C2DPoint(0, 0));
            return Testing::GetShownMenus().back().m_Text;
        }

        // The answer names an item by its title, with " > " between a folder and its item, as in
        // "title A > x". The bound values can be checked as soon as this returns.
        void Choose(const std::string& answer)
        {
            Testing::QueueModalAnswer(answer);
            m_Menu.Popup(nullptr, C2DPoint(0, 0));
        }

        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        OSXGUIUtils::CAutoreleasePool m_Pool;
        std::string m_Root;
        CPopupMenu m_Menu;
        CDirectoryMenuBuilder m_Builder{&m_Menu};
        CCaptureString m_Path;
        CCaptureString m_Name;
        CCaptureParam m_Index;
        CCaptureParam m_RootIndex;
        std::vector<std::string> m_PathAtEvent;
        int m_NameWrites = 0;
    };

    TEST_F(DirectoryMenuBuilderTest, SubFoldersComeFirstThenFilesInTheWalkersOrder)
    {
        Configure(m_Root, "*.wav");
        m_Builder.Rebuild();
        // With "*.wav" the indexes are x 0, Take 1, Take 2 2, a 3 and b 4. Capitals sort before
        // small letters. Comparing stems puts "Take" ahead of "Take 2"; whole file names would
        // reverse them, because a space sorts before a dot.
        EXPECT_EQ(Shown(), "A >\n  x\nB >\nTake\nTake 2\na\nb\n");
        EXPECT_EQ(m_Builder.GetEntryCount(), 5);
        EXPECT_EQ(m_Builder.GetEntryPath(0), m_Root + "/A/x.wav");
        EXPECT_STREQ(m_Builder.GetEntryName(0), "x");
        // No root_path was configured, so the entry belongs to no root.
        EXPECT_EQ(m_Builder.GetEntryRootIndex(0), -1);
        // One past the last entry gives null.
        EXPECT_EQ(m_Builder.GetEntryPath(5), nullptr);
    }

    TEST_F(DirectoryMenuBuilderTest, AnyTypeEmptyTypesAndPlainTypesAreMatchedExactly)
    {
        struct CCase
        {
            const char* m_Types;
            const char* m_Files;
        };
        // The link to the parent folder is listed as a file and never entered; ".wav" has no name.
        const char* const all = "A >\n  up\n  x\nB >\nTake\nTake 2\na\na\nb\nreadme\n";
        // An unset or empty list, or one with "*.*" anywhere in it, lets every file through.
        // Otherwise "up" and "readme" drop out for want of an extension. Folders stay listed even
        // when nothing in them matches.
        const CCase cases[] = {
            {nullptr, all},
            {"", all},
            {"*.*", all},
            {".*", all},
            {"*.wav;*.*;*.aif", all},
            {"*.aif;.wav", "A >\n  x\nB >\nTake\nTake 2\na\na\nb\n"},
            // Letter case counts; a type is its extension with the dot.
            {"*.WAV", "A >\nB >\n"},
            {"aif", "A >\nB >\n"},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Types != nullptr ? test.m_Types : "(none)");
            // A new menu and builder for each case, so no entries or settings carry over.
            CPopupMenu menu;
            CDirectoryMenuBuilder builder(&menu);
            CNamedAttributes attributes;
            attributes.SetValue("directories", m_Root.c_str());
            if (test.m_Types != nullptr)
                attributes.SetValue("file_types", test.m_Types);
            builder.Configure(attributes);
            builder.Rebuild();
            Testing::QueueModalAnswer("dismiss");
            menu.Popup(nullptr, C2DPoint(0, 0));
            EXPECT_EQ(Testing::GetShownMenus().back().m_Text, test.m_Files);
        }
    }

    TEST_F(DirectoryMenuBuilderTest, ChoosingAFileWritesEveryBoundValueBeforeTheEventAndMovesTheCheckMark)
    {
        // The scanned folder is also the root, so the bound path is relative to it: "a.wav" where
        // the entry lies at m_Root + "/a.wav".
        Configure(m_Root, "*.wav", m_Root.c_str());
        m_Builder.SetFilePathString(&m_Path);
        m_Builder.SetFileNameString(&m_Name);
        m_Builder.SetSelectionIndexParam(&m_Index);
        m_Builder.SetRootIndexParam(&m_RootIndex);
        // The range has to admit -1, which stands for no root, as well as root 0.
        m_RootIndex.GetWritableInfo().SetMax(4);
        m_RootIndex.GetWritableInfo().SetMin(-1);
        m_Builder.Rebuild();
        // Rebuild fits the index parameter to the entries: five files give a maximum of 4.
        EXPECT_EQ(m_Index.GetInfo().GetMax(), 4);
        Pellam::Core::TCommand<DirectoryMenuBuilderTest> chosen(this, &DirectoryMenuBuilderTest::OnChosen);
        Pellam::Core::TCommand<DirectoryMenuBuilderTest> nameSet(this, &DirectoryMenuBuilderTest::OnNameSet);
        m_Menu.GetItemSelectedEvent().AddListener(chosen);
        m_Name.GetValueSetEvent().AddListener(nameSet);

        Choose("title a");
        EXPECT_STREQ(m_Path.GetValue(), "a.wav");
        EXPECT_STREQ(m_Name.GetValue(), "a");
        EXPECT_EQ(m_Index.GetValue(), 3);
        EXPECT_EQ(m_RootIndex.GetValue(), 0);
        EXPECT_EQ(m_PathAtEvent, std::vector<std::string>{"a.wav"});
        EXPECT_EQ(m_Builder.GetSelectedIndex(), 3);
        EXPECT_EQ(Shown(), "A >\n  x\nB >\nTake\nTake 2\n[x] a\nb\n");
        // Chosen again: every value written again, the check mark left alone.
        Choose("title a");
        EXPECT_EQ(m_NameWrites, 2);
        EXPECT_EQ(Shown(), "A >\n  x\nB >\nTake\nTake 2\n[x] a\nb\n");
        Choose("title A > x");
        EXPECT_STREQ(m_Path.GetValue(), "A/x.wav");
        EXPECT_EQ(Shown(), "A >\n  [x] x\nB >\nTake\nTake 2\na\nb\n");

        // From outside: the index parameter selects and fires the menu's event; out of range does nothing.
        m_Index.SetValue(4);
        EXPECT_STREQ(m_Path.GetValue(), "b.wav");
        EXPECT_EQ(m_PathAtEvent.back(), "b.wav");
        // Raised so that 7 lies within the parameter's range yet past the last entry, leaving it
        // to the builder to ignore it.
        m_Index.GetWritableInfo().SetMax(10);
        m_Index.SetValue(7);
        EXPECT_EQ(m_Builder.GetSelectedIndex(), 4);
        // The path string, also with a trailing "/"; a path of no entry selects none.
        m_Path.SetValue("Take 2.wav/");
        EXPECT_EQ(m_Builder.GetSelectedIndex(), 2);
        EXPECT_STREQ(m_Name.GetValue(), "Take 2");
        m_Path.SetValue("nothing.wav");
        EXPECT_EQ(m_Builder.GetSelectedIndex(), -1);
        EXPECT_EQ(Shown(), "A >\n  x\nB >\nTake\nTake 2\na\nb\n");
        // Select out of range writes nothing.
        m_Builder.Select(1);
        m_Builder.Select(99);
        // The path still holds what Select(1) wrote, though the out-of-range call has cleared the
        // selection.
        EXPECT_STREQ(m_Path.GetValue(), "Take.wav");
        EXPECT_EQ(m_Builder.GetSelectedIndex(), -1);

        // Both commands are locals and die before the menu and the string, so they are taken off
        // first.
        m_Name.GetValueSetEvent().RemoveListener(nameSet);
        m_Menu.GetItemSelectedEvent().RemoveListener(chosen);
    }

    TEST_F(DirectoryMenuBuilderTest, RebuildFindsTheSelectedEntryAgainAndChecksIt)
    {
        Configure(m_Root, "*.wav");
        m_Builder.Rebuild();
        m_Builder.Select(3);
        // "0" sorts before "Take" and moves a from 3 to 4, so a remembered index alone would mark
        // Take 2.
        MakeFiles({"0.wav"});
        m_Builder.Rebuild();
        EXPECT_EQ(m_Builder.GetSelectedIndex(), 4);
        EXPECT_EQ(Shown(), "A >\n  x\nB >\n0\nTake\nTake 2\n[x] a\nb\n");
        // Without the check flag nothing is marked or remembered.
        m_Builder.SetCheckSelected(false);
        m_Builder.Rebuild();
        EXPECT_EQ(m_Builder.GetSelectedIndex(), -1);
        EXPECT_EQ(Shown(), "A >\n  x\nB >\n0\nTake\nTake 2\na\nb\n");
    }

    TEST_F(DirectoryMenuBuilderTest, APathUnderTwoRootsFollowsTheRootParameter)
    {
        MakeFiles({"same.wav"}, m_Root + "/R1");
        MakeFiles({"same.wav"}, m_Root + "/R2");
        const std::string r1 = m_Root + "/R1";
        const std::string r2 = m_Root + "/R2";
        // Both files have the relative path "same.wav" and differ only by root index. The trailing
        // "/" on the second root must not stop it from matching.
        Configure(r1 + ";" + r2, "*.wav", (r1 + ";" + r2 + "/").c_str());
        m_RootIndex.GetWritableInfo().SetMin(-1);
        m_RootIndex.GetWritableInfo().SetMax(1);
        m_Builder.SetRootIndexParam(&m_RootIndex);
        m_Builder.SetFilePathString(&m_Path);
        m_Builder.Rebuild();
        ASSERT_EQ(m_Builder.GetEntryCount(), 2);
        // Root 1 picks the second entry. With -1, or with 7, which no entry has, the first entry
        // of that path is found.
        EXPECT_EQ(m_Builder.FindEntry("same.wav", 1), 1);
        EXPECT_EQ(m_Builder.FindEntry("same.wav", -1), 0);
        EXPECT_EQ(m_Builder.FindEntry("same.wav", 7), 0);
        // The root is set before the path, because the path's lookup uses the root index current
        // at that moment.
        m_RootIndex.SetValue(1);
        m_Path.SetValue("same.wav");
        EXPECT_EQ(m_Builder.GetSelectedIndex(), 1);
        // The other direction: selecting an entry writes its root index back to the parameter.
        m_Builder.Select(0);
        EXPECT_EQ(m_RootIndex.GetValue(), 0);
    }

    TEST_F(DirectoryMenuBuilderTest, TheConfigurationKeyJoinsTheNormalisedLists)
    {
        struct CCase
        {
            const char* m_Directories;
            const char* m_Types;
            const char* m_Roots;
            const char* m_Key;
        };
        // Backslashes become "/", a trailing "/" is dropped and the fields are joined without a
        // separator: "a\b/" and "c" give "a/bc". A "*.*" in any position empties the whole type
        // list, just as it lifts the filter in a scan.
        const CCase cases[] = {
            {"a\\b/;c", "*.wav;.aif", "/r/", "directories=[a/bc]-filetypes=[.wav.aif]-root_path=[/r]"},
            {"x", "*.wav;*.*;*.aif", nullptr, "directories=[x]-filetypes=[]-root_path=[]"},
            {nullptr, nullptr, "/r1/;;/r2", "directories=[]-filetypes=[]-root_path=[/r1/r2]"},
            // Odd patterns: each field loses its "*." once, empty fields add nothing.
            {";", ";;*.;**.wav", "", "directories=[]-filetypes=[.*.wav]-root_path=[]"},
        };
        for (const CCase& test : cases)
        {
            CNamedAttributes attributes;
            if (test.m_Directories != nullptr)
                attributes.SetValue("directories", test.m_Directories);
            if (test.m_Types != nullptr)
                attributes.SetValue("file_types", test.m_Types);
            if (test.m_Roots != nullptr)
                attributes.SetValue("root_path", test.m_Roots);
            EXPECT_EQ(std::string(CDirectoryMenuBuilder::GetConfigurationKey(attributes).GetCString()), test.m_Key);
        }
    }

    TEST_F(DirectoryMenuBuilderTest, DeepAndLargeTreesStopAtTheScanLimits)
    {
        std::string deep = m_Root + "/deep";
        // Puts bottom.wav twenty folders down, beyond the default depth limit, while top.wav sits
        // at the start of the scan. Only top.wav is counted.
        for (int level = 0; level < 20; ++level)
            deep += "/d";
        MakeFiles({"bottom.wav"}, deep);
        MakeFiles({"top.wav"}, m_Root + "/deep");
        Configure(m_Root + "/deep", "*.wav");
        m_Builder.Rebuild();
        // Folders 16 deep are listed, not entered.
        EXPECT_EQ(m_Builder.GetEntryCount(), 1);
        std::string many = m_Root + "/many";
        std::filesystem::create_directory(many);
        // The number of files must exceed kDefaultMaxItems, or the count below would not show the
        // limit at work.
        for (int index = 0; index < 20000; ++index)
            std::fclose(std::fopen((many + "/" + std::to_string(index) + ".wav").c_str(), "w"));
        CPopupMenu menu;
        CDirectoryMenuBuilder builder(&menu);
        CNamedAttributes attributes;
        attributes.SetValue("directories", many.c_str());
        builder.Configure(attributes);
        builder.Rebuild();
        EXPECT_EQ(builder.GetEntryCount(), CDirectoryMenuBuilder::kDefaultMaxItems);
        // Depth first, then the number of items. The new limits take effect at the next Rebuild.
        builder.SetScanLimits(16, 3);
        builder.Rebuild();
        EXPECT_EQ(builder.GetEntryCount(), 3);
        // The folder is flat, so menu items and entries agree. Three also shows that the rebuild
        // replaced the earlier items instead of adding to them.
        EXPECT_EQ(menu.GetItemCount(), 3);
    }
} // namespace DirectoryMenuBuilderTest
