/*
 * Pins down the path functions, which work on text alone, with tables of inputs and expected
 * outputs. CheckInPlace serves operations that change a CCharString, CheckReturned those that hand
 * back a new text or null. The functions with a second argument or a result to check have loops of
 * their own. Several results look odd by themselves but are fixed here, so a change in an edge
 * case shows up as a failing row.
 */
#include "Pellam/System/PathUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace PathUtilsTest
{
    using Pellam::Core::CCharString;
    namespace System = Pellam::System;

    // One row of a table; a null expected text is meaningful only to CheckReturned.
    struct TextCase
    {
        const char* input;
        const char* expected;
    };

    // Runs an in-place operation over a table.
    template <class Operation> void CheckInPlace(const TextCase* cases, std::size_t count, Operation operation)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            // Names the row in a failure message, since the comparison below is the same line for
            // all rows.
            SCOPED_TRACE(std::string("input: \"") + cases[i].input + "\"");
            CCharString path(cases[i].input);
            operation(path);
            EXPECT_STREQ(path.GetCString(), cases[i].expected);
        }
    }

    // Runs an operation that returns a new[] text, null standing for "no result".
    template <class Operation> void CheckReturned(const TextCase* cases, std::size_t count, Operation operation)
    {
        for (std::size_t i = 0; i < count; ++i)
        {
            SCOPED_TRACE(std::string("input: \"") + cases[i].input + "\"");
            // The array form of unique_ptr frees with delete[], as a new[] text needs. The
            // CCharString is a temporary that ends with this statement, so the result must not
            // point into it.
            const std::unique_ptr<char[]> result(operation(CCharString(cases[i].input)));
            // Null and an empty text are different answers: GetFileName gives null for "/", while
            // GetFolderPath gives "" for "name".
            if (cases[i].expected == nullptr)
                EXPECT_EQ(result, nullptr);
            else if (result == nullptr)
                ADD_FAILURE() << "null result, expected \"" << cases[i].expected << "\"";
            else
                EXPECT_STREQ(result.get(), cases[i].expected);
        }
    }

    TEST(PathUtils, NormalizePath)
    {
        // A ".." cancels the component before it and stays when there is none: in "a/../../b" the
        // first removes "a" and the second remains, giving "../b". It also stays behind the root,
        // so "/.." is kept. A relative path that cancels out becomes empty, an absolute one
        // becomes "/".
        const TextCase cases[] = {
            {"a/./b", "a/b"},
            {"a/b/../c", "a/c"},
            {"a/../../b", "../b"},
            {"../..", "../.."},
            {"/..", "/.."},
            {"/a/../..", "/.."},
            {"/a/..", "/"},
            {"a/..", ""},
            {".", ""},
            {"//x//y/", "/x/y"},
            {"a\\b\\..\\c", "a/c"},
            {"/", "/"},
            {"///", "/"},
            {"", ""},
            {"/a/b/", "/a/b"},
            {"a//b", "a/b"},
            {"./a", "a"},
            {"a/b/../../..", ".."},
            {"a/b/.", "a/b"},
            {"a/../b/../c", "c"},
            {"../a/../b", "../b"},
            {"Preset 1.preset", "Preset 1.preset"},
            {"/Users/A/Docs", "/Users/A/Docs"},
        };
        CheckInPlace(cases, std::size(cases), [](CCharString& path) { System::NormalizePath(path); });
    }

    TEST(PathUtils, GoToParentFolder)
    {
        // With a folder part, the last component is cut: "a/b" gives "a". A lone name has nothing
        // to cut, so ".." is appended and not folded away: "name" gives "name/..". A path ending
        // in ".." also grows by another one, while the root stays the root.
        const TextCase cases[] = {
            {"/a", "/"},       {"/", "/"},     {"", ".."},   {"name", "name/.."}, {"../x", ".."},   {"..", "../.."},
            {"/..", "/../.."}, {"/a/b", "/a"}, {"a/b", "a"}, {"/a/b/", "/a"},     {"a/./b//", "a"}, {"a\\b", "a"},
        };
        CheckInPlace(cases, std::size(cases), [](CCharString& path) { System::GoToParentFolder(path); });
    }

    TEST(PathUtils, SlashesAndJoining)
    {
        // An empty path stays empty, because a slash there would turn it into the root.
        const TextCase ensure[] = {{"", ""}, {"a", "a/"}, {"a/", "a/"}, {"/", "/"}};
        CheckInPlace(ensure, std::size(ensure), [](CCharString& path) { System::EnsureTrailingSlash(path); });

        // All final slashes go, the root's own included, so "/" becomes empty.
        const TextCase remove[] = {{"/", ""}, {"a///", "a"}, {"a", "a"}, {"", ""}, {"/a/b/", "/a/b"}};
        CheckInPlace(remove, std::size(remove), [](CCharString& path) { System::RemoveTrailingSlashes(path); });

        // Each backslash is replaced one for one; doubled separators stay doubled.
        const TextCase forward[] = {{"a\\b\\\\c", "a/b//c"}, {"", ""}, {"/a/b", "/a/b"}};
        CheckInPlace(forward, std::size(forward), [](CCharString& path) { System::ToForwardSlashes(path); });

        struct JoinCase
        {
            const char* path;
            const char* name;
            const char* expected;
        };
        // A slash is put between the two only where one is needed: none after "a/" and none after
        // an empty path, which would otherwise make the name absolute.
        const JoinCase joins[] = {
            {"", "n", "n"}, {"a", "n", "a/n"}, {"a/", "n", "a/n"}, {"/", "n", "/n"}, {"a", "b/c", "a/b/c"}};
        for (const JoinCase& join : joins)
        {
            CCharString path(join.path);
            System::AppendPathComponent(path, join.name);
            EXPECT_STREQ(path.GetCString(), join.expected) << join.path << " + " << join.name;
        }

        EXPECT_TRUE(System::IsAbsolutePath(CCharString("/a")));
        EXPECT_TRUE(System::IsAbsolutePath(CCharString("/")));
        EXPECT_FALSE(System::IsAbsolutePath(CCharString("")));
        EXPECT_FALSE(System::IsAbsolutePath(CCharString("a/b")));
        // A backslash isn't converted before the test, so it doesn't count as the root.
        EXPECT_FALSE(System::IsAbsolutePath(CCharString("\\a")));
    }

    TEST(PathUtils, SplittingIntoFolderNameAndExtension)
    {
        // Final slashes are ignored, so "/a/b/" names "b"; a path of nothing but slashes has no
        // name and gives null.
        const TextCase fileNames[] = {{"/a/b/", "b"}, {"name/", "name"}, {"name", "name"},     {"/", nullptr},
                                      {"", nullptr},  {"///", nullptr},  {"/a/b.txt", "b.txt"}};
        CheckReturned(fileNames, std::size(fileNames), [](const CCharString& p) { return System::GetFileName(p); });

        // The text is kept up to and including its last slash. A path that ends in a slash
        // therefore comes back whole, though GetFileName finds "b" in the same "/a/b/".
        const TextCase folders[] = {{"name", ""}, {"/a/b", "/a/"}, {"/a/b/", "/a/b/"}, {"/", "/"}, {"", ""}};
        CheckReturned(folders, std::size(folders), [](const CCharString& p) { return System::GetFolderPath(p); });

        // The last dot of the whole text counts, even one in a folder's name, and the dot is part
        // of the result.
        const TextCase extensions[] = {{"/a.b/c", ".b/c"}, {"x.tar.gz", ".gz"}, {"noext", ""}, {"a.", "."}};
        CheckReturned(extensions, std::size(extensions),
                      [](const CCharString& p) { return System::GetFileExtension(p); });

        // Here the file name is taken first and then cut at its last dot, so the dot in "/a.b/c"
        // plays no part. A name that begins with its only dot leaves an empty stem.
        const TextCase stems[] = {
            {"/a.b/c", "c"}, {"/x/.hidden", ""}, {"/x/a.b.c", "a.b"}, {"/", nullptr}, {"name.txt/", "name"}};
        CheckReturned(stems, std::size(stems),
                      [](const CCharString& p) { return System::GetFileNameWithoutExtension(p); });

        // The cut is again at the last dot of the whole text, so "/a.b/c" becomes "/a". Null
        // stands for nothing left, as with ".hidden".
        const TextCase withoutExtension[] = {
            {"/a/b.txt", "/a/b"}, {"/a/b", "/a/b"}, {".hidden", nullptr}, {"", nullptr}, {"/a.b/c", "/a"}};
        CheckReturned(withoutExtension, std::size(withoutExtension),
                      [](const CCharString& p) { return System::GetPathWithoutExtension(p); });

        CCharString preset("/p/Preset.preset");
        System::InsertBeforeExtension(preset, " 2");
        EXPECT_STREQ(preset.GetCString(), "/p/Preset 2.preset");
        // Without a dot there is no place to insert, and the path stays as it is; the addition
        // isn't appended.
        CCharString bare("/p/Preset");
        System::InsertBeforeExtension(bare, " 2");
        EXPECT_STREQ(bare.GetCString(), "/p/Preset");
    }

    TEST(PathUtils, MakeAbsolutePath)
    {
        struct Case
        {
            const char* path;
            const char* base;
            const char* expected;
            bool result;
        };
        // The result is true when the base was put in front, false when the path was already
        // absolute, though "/c/./d/" is still tidied to "/c/d". The two sides are tidied before
        // the join but not after it: "../x" against "/a/b" keeps its "..". A relative or empty
        // base is accepted, so true doesn't promise an absolute path.
        const Case cases[] = {
            {"../x", "/a/b", "/a/b/../x", true},  {"x", "/", "/x", true},
            {"/c/./d/", "/a", "/c/d", false},     {"", "/a/", "/a/", true},
            {"./y//z", "a/./b", "a/b/y/z", true}, {"y", "", "y", true},
        };
        for (const Case& c : cases)
        {
            CCharString path(c.path);
            EXPECT_EQ(System::MakeAbsolutePath(path, c.base), c.result) << c.path << " against " << c.base;
            EXPECT_STREQ(path.GetCString(), c.expected) << c.path << " against " << c.base;
        }
    }

    TEST(PathUtils, MakeRelativePathComparesByteForByte)
    {
        struct Case
        {
            const char* path;
            const char* base;
            const char* expected;
            bool result;
        };
        // The base must end where a component ends, so "/a" doesn't match "/ab/c", and something
        // must remain after it, so "/a" against itself is false. Both sides are tidied first,
        // which is why "/a/./b/" against "/a/" gives "b". A false result can still change the
        // text: "/a/" comes back as "/a".
        const Case cases[] = {
            {"/Users/A/Docs/f.txt", "/Users/A", "Docs/f.txt", true},
            // The file systems here tell letter case apart: another case is another folder.
            {"/Users/A/Docs/f.txt", "/users/a", "/Users/A/Docs/f.txt", false},
            {"/a", "/a", "/a", false},
            {"/a/", "/a", "/a", false},
            {"/ab/c", "/a", "/ab/c", false},
            {"/a/./b/", "/a/", "b", true},
            {"/a/b", "", "/a/b", false},
            {"x/y", "x", "y", true},
            {"/a\\b", "/a", "b", true},
        };
        for (const Case& c : cases)
        {
            CCharString path(c.path);
            EXPECT_EQ(System::MakeRelativePath(path, c.base), c.result) << c.path << " against " << c.base;
            EXPECT_STREQ(path.GetCString(), c.expected) << c.path << " against " << c.base;
        }
        CCharString path("/a/b");
        EXPECT_FALSE(System::MakeRelativePath(path, nullptr));
    }
} // namespace PathUtilsTest
