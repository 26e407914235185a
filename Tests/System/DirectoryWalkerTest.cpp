/*
 * Runs the plain and the sorted directory walker over a small real folder and compares what they
 * list. Each test gets a fresh folder from the fixture, and most collect a walk into a vector of
 * entries that is then checked for content, order or count. A walker stands at its end until
 * MoveToFirst is called, so a walk starts with that call and steps until IsAtEnd. The tests also
 * pin down restarts, copies, open descriptors and folders that can't be listed.
 */
#include "Pellam/System/CDirectoryWalker.h"
#include "Pellam/System/CSortedDirectoryWalker.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace DirectoryWalkerTest
{
    using Pellam::System::CDirectoryWalker;
    using Pellam::System::CSortedDirectoryWalker;
    using PellamTests::CTestFolder;

    // Holds its own copy of the name, so an entry stays valid after the walker has moved on.
    struct Entry
    {
        std::string name;
        bool isDirectory;
    };

    // Restarts the walker whatever its position and leaves it at its end, so calling it twice on
    // one walker gives two full walks.
    template <class Walker> std::vector<Entry> Walk(Walker& walker)
    {
        std::vector<Entry> entries;
        for (walker.MoveToFirst(); !walker.IsAtEnd(); walker.MoveToNext())
            entries.push_back({walker.GetValue(), walker.IsDirectory()});
        return entries;
    }

    std::vector<std::string> Names(const std::vector<Entry>& entries)
    {
        std::vector<std::string> names;
        for (const Entry& entry : entries)
            names.push_back(entry.name);
        return names;
    }

    // Gives names.size() for a name that isn't there, so a result below the size means the name
    // was found.
    std::size_t IndexOf(const std::vector<std::string>& names, const std::string& name)
    {
        return static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    }

    class DirectoryWalkerTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The six files, one folder and one link made here, with the "." and ".." that the
            // walkers also list, give the ten entries the tests count on.
            ASSERT_FALSE(m_Folder.Path().empty());
            for (const char* name : {"b.txt", "a.txt", "a-b.txt", ".hidden", "Preset.preset", "Preset 2.preset"})
                PellamTests::WriteFile(m_Folder / name, name);
            PellamTests::MakeFolder(m_Folder / "sub");
            // The target is relative to the link's own folder, so it leads to the "sub" made
            // above. The walkers must still report the link as no directory, as they give the type
            // of the entry itself.
            ASSERT_EQ(symlink("sub", (m_Folder / "link").c_str()), 0);
        }

        CTestFolder m_Folder;
    };

    TEST_F(DirectoryWalkerTest, ListsEveryEntryWithItsListedType)
    {
        CDirectoryWalker walker(m_Folder.Path().c_str());
        // Constructing a walker doesn't place it on an entry; there is no value before
        // MoveToFirst.
        EXPECT_TRUE(walker.IsAtEnd());
        EXPECT_EQ(walker.GetValue(), nullptr);

        std::map<std::string, bool> found;
        // emplace reports false in second when the name is already in the map, which catches a
        // repeated entry that the comparison of the maps below would hide.
        for (const Entry& entry : Walk(walker))
            EXPECT_TRUE(found.emplace(entry.name, entry.isDirectory).second) << "listed twice: " << entry.name;
        const std::map<std::string, bool> expected = {
            {".", true},        {"..", true},       {"b.txt", false},         {"a.txt", false},
            {"a-b.txt", false}, {".hidden", false}, {"Preset.preset", false}, {"Preset 2.preset", false},
            {"sub", true},      {"link", false}};
        EXPECT_EQ(found, expected);
        EXPECT_TRUE(walker.IsAtEnd());
        EXPECT_EQ(walker.GetValue(), nullptr);
        EXPECT_FALSE(walker.IsDirectory());
        // Stepping on from the end must be harmless and stay at the end.
        walker.MoveToNext();
        EXPECT_TRUE(walker.IsAtEnd());

        // A restart walks again; a copy walks the same folder, from its own start.
        EXPECT_EQ(Walk(walker).size(), expected.size());
        walker.MoveToFirst();
        // The source stands on its first entry here, so a copied position would show as a copy
        // that isn't at its end. Walking the copy to its end must not move the source either.
        CDirectoryWalker copy(walker);
        EXPECT_TRUE(copy.IsAtEnd());
        EXPECT_EQ(Walk(copy).size(), expected.size());
        EXPECT_FALSE(walker.IsAtEnd());
    }

    TEST_F(DirectoryWalkerTest, ClosesTheFolderAtTheEndAndWhenStopped)
    {
        // Counting opens a descriptor of its own to read the list, but it does so in each count,
        // so the differences are still exact.
        const int before = PellamTests::CountOpenDescriptors();
        {
            CDirectoryWalker walker(m_Folder.Path().c_str());
            walker.MoveToFirst();
            EXPECT_EQ(PellamTests::CountOpenDescriptors(), before + 1);
            walker.MoveToEnd();
            EXPECT_TRUE(walker.IsAtEnd());
            EXPECT_EQ(PellamTests::CountOpenDescriptors(), before);
            Walk(walker);
            EXPECT_EQ(PellamTests::CountOpenDescriptors(), before);
            // The second call must close the folder opened by the first, and the destructor must
            // close the one left open in mid-walk. Either leak would raise the count taken after
            // the block.
            walker.MoveToFirst();
            walker.MoveToFirst();
        }
        EXPECT_EQ(PellamTests::CountOpenDescriptors(), before);
    }

    TEST_F(DirectoryWalkerTest, MissingOrUnreadableFolderGivesAnEmptyWalk)
    {
        // An absent path, a regular file and an empty path: none can be opened as a folder, and
        // both walkers must answer with an empty walk.
        for (const std::string& path : {m_Folder / "missing", m_Folder / "a.txt", std::string()})
        {
            CDirectoryWalker walker(path.c_str());
            walker.MoveToFirst();
            EXPECT_TRUE(walker.IsAtEnd()) << path;
            CSortedDirectoryWalker sorted(path.c_str(), 1);
            sorted.MoveToFirst();
            EXPECT_TRUE(sorted.IsAtEnd()) << path;
            EXPECT_EQ(sorted.GetValue(), nullptr);
        }
    }

    TEST_F(DirectoryWalkerTest, SortsByWholeNameInModeZero)
    {
        CSortedDirectoryWalker walker(m_Folder.Path().c_str(), 0);
        EXPECT_TRUE(walker.IsAtEnd());
        const std::vector<Entry> entries = Walk(walker);
        // Names compare by character code: the space (32) puts "Preset 2.preset" before
        // "Preset.preset", "-" (45) puts "a-b.txt" before "a.txt" with its "." (46), and capitals
        // come before small letters.
        const std::vector<std::string> expected = {
            ".", "..", ".hidden", "Preset 2.preset", "Preset.preset", "a-b.txt", "a.txt", "b.txt", "link", "sub"};
        EXPECT_EQ(Names(entries), expected);
        for (const Entry& entry : entries)
            EXPECT_EQ(entry.isDirectory, entry.name == "." || entry.name == ".." || entry.name == "sub") << entry.name;
    }

    TEST_F(DirectoryWalkerTest, SortsByNameBeforeExtensionInModeOne)
    {
        CSortedDirectoryWalker walker(m_Folder.Path().c_str(), 1);
        const std::vector<Entry> entries = Walk(walker);
        const std::vector<std::string> names = Names(entries);
        ASSERT_EQ(names.size(), 10u);
        // The reverse of mode 0: without extensions "a" is compared with "a-b", and the shorter
        // name comes first as a prefix of the other. "Preset" and "Preset 2" behave alike.
        EXPECT_LT(IndexOf(names, "a.txt"), IndexOf(names, "a-b.txt"));
        EXPECT_LT(IndexOf(names, "Preset.preset"), IndexOf(names, "Preset 2.preset"));
        EXPECT_LT(IndexOf(names, ".hidden"), IndexOf(names, "b.txt"));
        for (const Entry& entry : entries)
            EXPECT_EQ(entry.isDirectory, entry.name == "." || entry.name == ".." || entry.name == "sub") << entry.name;
    }

    TEST_F(DirectoryWalkerTest, EqualNamesKeepTheListingOrder)
    {
        // In mode 1 these all compare equal (same name before the extension).
        const std::string folder = m_Folder / "same";
        for (const char* name : {"s.1", "s.2", "s.3", "s.4", "s.5", "s.6"})
            PellamTests::WriteFile(folder + "/" + name, "");
        // The file system decides the listing order, so the expected order is taken from a plain
        // walk of the unchanged folder rather than written down.
        CDirectoryWalker listing(folder.c_str());
        std::vector<std::string> listed;
        for (const std::string& name : Names(Walk(listing)))
        {
            if (name != "." && name != "..")
                listed.push_back(name);
        }
        CSortedDirectoryWalker sorted(folder.c_str(), 1);
        std::vector<std::string> result;
        for (const std::string& name : Names(Walk(sorted)))
        {
            if (name != "." && name != "..")
                result.push_back(name);
        }
        EXPECT_EQ(result, listed);
    }

    TEST_F(DirectoryWalkerTest, SortedWalkerSeesASnapshot)
    {
        CSortedDirectoryWalker walker(m_Folder.Path().c_str(), 1);
        walker.MoveToFirst();
        // Added after MoveToFirst, so the walk under way must still count ten entries; the next
        // MoveToFirst reads the folder again and finds eleven.
        PellamTests::WriteFile(m_Folder / "late.txt", "");
        std::size_t count = 0;
        for (; !walker.IsAtEnd(); walker.MoveToNext())
            ++count;
        EXPECT_EQ(count, 10u);
        EXPECT_EQ(walker.GetValue(), nullptr);
        EXPECT_FALSE(walker.IsDirectory());
        EXPECT_EQ(Walk(walker).size(), 11u);

        walker.MoveToFirst();
        walker.MoveToEnd();
        EXPECT_TRUE(walker.IsAtEnd());
        // Copied from a walker that was stopped early; the copy must still be able to make a full
        // walk, including the late file.
        CSortedDirectoryWalker copy(walker);
        EXPECT_TRUE(copy.IsAtEnd());
        const std::vector<std::string> names = Names(Walk(copy));
        EXPECT_LT(IndexOf(names, "late.txt"), names.size());
    }
} // namespace DirectoryWalkerTest
