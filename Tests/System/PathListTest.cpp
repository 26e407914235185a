/*
 * Checks how PathList turns a separated text into roots and maps paths to and from them. Parse
 * cleans each entry and adds it to those already there. ResolveRelative puts a root before a
 * relative path, while FindRoot goes the other way and cuts the root off. Both change the path in
 * place and return the root's index, or -1 when no root applies.
 */
#include "Pellam/System/PathList.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

namespace PathListTest
{
    using Pellam::Core::CCharString;
    using Pellam::System::PathList;
    using PellamTests::CTestFolder;

    TEST(PathList, ParseNormalisesAppendsAndDropsEmptyRoots)
    {
        PathList list;
        EXPECT_TRUE(PathList::IsEmpty(list));
        EXPECT_EQ(PathList::GetAt(list, 0), nullptr);

        // Entry by entry: "/a/" loses its slash, the empty entry and "./" come to nothing and are
        // dropped, "/b/../c" becomes "/c", and the backslash in "x\y" turns into a slash.
        PathList::Parse(list, "/a/;;./;/b/../c;x\\y", ';');
        // A null text adds nothing and keeps the roots parsed before.
        PathList::Parse(list, nullptr, ';');
        PathList::Parse(list, "/more", ';');
        ASSERT_FALSE(PathList::IsEmpty(list));
        const char* expected[] = {"/a", "/c", "x/y", "/more"};
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(PathList::GetAt(list, i), expected[i]) << i;
        // Out of range gives the first root, which also shows there are exactly four.
        EXPECT_STREQ(PathList::GetAt(list, 4), "/a");
        EXPECT_STREQ(PathList::GetAt(list, -1), "/a");
    }

    TEST(PathList, ResolveRelative)
    {
        CTestFolder folder;
        ASSERT_FALSE(folder.Path().empty());
        PellamTests::WriteFile(folder / "second/presets/p.preset", "x");
        PellamTests::MakeFolder(folder / "first");
        PathList list;
        PathList::Parse(list, (folder / "first" + ";" + folder / "second").c_str(), ';');

        struct Case
        {
            const char* path;
            bool mustExist;
            int preferred;
            int expectedIndex;
            std::string expectedPath;
        };
        // When the path must exist, a root without it is passed over, even the preferred one:
        // preferring 0 still gives 1. Otherwise the preferred root, or the first, is taken without
        // a look at the disk. An absolute path stays as it is, and an empty one gives the root
        // with a final slash.
        const Case cases[] = {
            {"presets/p.preset", true, -1, 1, folder / "second/presets/p.preset"},
            {"presets/p.preset", false, -1, 0, folder / "first/presets/p.preset"},
            {"presets/p.preset", false, 1, 1, folder / "second/presets/p.preset"},
            {"presets/p.preset", true, 0, 1, folder / "second/presets/p.preset"},
            {"presets/missing", true, 1, -1, "presets/missing"},
            {"/abs/p.preset", false, 0, -1, "/abs/p.preset"},
            {"", false, -1, 0, folder / "first/"},
            {"", true, 1, 1, folder / "second/"},
        };
        for (const Case& c : cases)
        {
            CCharString path(c.path);
            EXPECT_EQ(PathList::ResolveRelative(list, path, c.mustExist, c.preferred), c.expectedIndex)
                << c.path << " preferring " << c.preferred;
            // The expected side is a std::string, so this compares the characters and not two
            // pointers.
            EXPECT_EQ(path.GetCString(), c.expectedPath) << c.path << " preferring " << c.preferred;
        }

        PathList empty;
        CCharString path("x");
        EXPECT_EQ(PathList::ResolveRelative(empty, path, false, 0), -1);
        EXPECT_STREQ(path.GetCString(), "x");
    }

    TEST(PathList, FindRoot)
    {
        PathList list;
        PathList::Parse(list, "/data/Factory;/data/User;/data", ';');
        struct Case
        {
            const char* path;
            int expectedIndex;
            const char* expectedPath;
        };
        // Root /data contains the other two, yet a path below /data/User must report 1.
        // "/data/user/z" differs in case and falls to /data. A root isn't below itself, so "/data"
        // gives -1. A miss still tidies the path: "/elsewhere/z/" loses its slash.
        const Case cases[] = {
            {"/data/User/a/b.preset", 1, "a/b.preset"}, {"/data/Factory//x.preset", 0, "x.preset"},
            {"/data/other/./y", 2, "other/y"},          {"/data/user/z", 2, "user/z"},
            {"/elsewhere/z/", -1, "/elsewhere/z"},      {"/data", -1, "/data"},
        };
        for (const Case& c : cases)
        {
            CCharString path(c.path);
            EXPECT_EQ(PathList::FindRoot(list, path), c.expectedIndex) << c.path;
            EXPECT_STREQ(path.GetCString(), c.expectedPath) << c.path;
        }
    }
} // namespace PathListTest
