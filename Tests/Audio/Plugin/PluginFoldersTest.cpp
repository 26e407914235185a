/*
 * Checks where the plug-in folder routines put their folders, what paths they return and which
 * access rights the new folders get. Tests on the two fixture classes work inside a temporary
 * root: they call a routine, compare the returned string with a path built from the fixture's
 * folders, then look at the disk through IsOwnerOnlyFolder and Tree. The DataFolderTest cases use
 * no fixture and compare path text alone. Results come back through a char** argument, which each
 * test starts at null and hands to Take.
 */
#include "Pellam/Audio/Plugin/PluginFolders.h"

#include "DataPathTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace PluginFoldersTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using PellamTests::IsOwnerOnlyFolder;
    using PellamTests::Take;

    // Root and maker go through unchanged, null included, so the tests can pass missing values and
    // still compare plain std::string results.
    std::string CreateFolder(const char* root, const char* maker, const char* name)
    {
        char* path = nullptr;
        Plugin::CreatePluginFolder(root, maker, name, &path);
        return Take(path);
    }

    class CreatePluginFolderTest : public PellamTests::CTemporaryStandardFolders
    {};

    TEST_F(CreatePluginFolderTest, CreatesEachLevelForTheOwnerOnly)
    {
        struct Case
        {
            const char* root;
            const char* maker;
            const char* name;
            const char* expected;
        };
        // A trailing slash on the root must not double the separator, and a null or empty maker
        // drops its level: "r" with no maker gives "r/Plug", not "r//Plug".
        const Case cases[] = {
            {"r", "Maker", "Plug", "r/Maker/Plug"},
            {"r/", "Maker", "Plug", "r/Maker/Plug"},
            {"r", nullptr, "Plug", "r/Plug"},
            {"r", "", "Plug", "r/Plug"},
            // A fresh account may lack the standard folder itself.
            {"a/b/c", "Maker", "Plug", "a/b/c/Maker/Plug"},
        };
        for (const Case& c : cases)
        {
            // The null maker is replaced before it is joined, because appending a null const char*
            // to a std::string is undefined.
            SCOPED_TRACE(std::string(c.root) + " " + (c.maker != nullptr ? c.maker : "(null)") + " " + c.name);
            // The cases share one temporary root, so the second one, "r/", meets the folders the
            // first has made; the first and the last start from nothing.
            const std::string root = Root() + "/" + c.root;
            const std::string expected = Root() + "/" + c.expected;
            EXPECT_EQ(CreateFolder(root.c_str(), c.maker, c.name), expected);
            // Walks from the deepest folder up by taking parent paths and stops when the path is
            // no longer than Root(). For "r/Maker/Plug" it checks Plug, Maker and r, but not the
            // temporary root itself.
            for (std::filesystem::path folder = expected; folder.string().size() > Root().size();
                 folder = folder.parent_path())
                EXPECT_TRUE(IsOwnerOnlyFolder(folder.string())) << folder;
            // A folder that exists already counts as created.
            EXPECT_EQ(CreateFolder(root.c_str(), c.maker, c.name), expected);
        }
    }

    TEST_F(CreatePluginFolderTest, NamesCannotLeaveTheirFolder)
    {
        struct Case
        {
            const char* maker;
            const char* name;
            const char* expected;
        };
        // Slashes and backslashes become "_", and a name that is exactly "." or ".." has its dots
        // replaced too. So ".." gives "__", while "../.." gives ".._..", which keeps its dots
        // because as one folder name it no longer means a parent. "..." and "a..b" are ordinary
        // names and stay as they are.
        const Case cases[] = {
            {"..", ".", "r/__/_"},     {"../..", "a/b", "r/.._../a_b"}, {"Ma\\ker", "..\\..", "r/Ma_ker/.._.."},
            {"/", "/etc", "r/_/_etc"}, {"...", "a..b", "r/.../a..b"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.maker) + " " + c.name);
            const std::string root = Root() + "/r";
            const std::string expected = Root() + "/" + c.expected;
            EXPECT_EQ(CreateFolder(root.c_str(), c.maker, c.name), expected);
            EXPECT_TRUE(IsOwnerOnlyFolder(expected));
        }
        // Tree() lists entries relative to the root, so an entry that does not start with "r"
        // would be a folder created outside the one given.
        for (const std::string& entry : Tree())
            EXPECT_EQ(entry.rfind("r", 0), 0u) << entry;
    }

    TEST_F(CreatePluginFolderTest, WithoutARootNothingIsCreated)
    {
        const std::set<std::string> before = Tree();
        const std::filesystem::path current = std::filesystem::current_path();
        // With the working directory inside the watched root, a relative "Maker/Plug" made from a
        // null or empty root would show up in Tree().
        std::filesystem::current_path(Root());
        const std::string withNull = CreateFolder(nullptr, "Maker", "Plug");
        const std::string withEmpty = CreateFolder("", "Maker", "Plug");
        // Put back before the checks, since the working directory belongs to the whole process and
        // later tests rely on it.
        std::filesystem::current_path(current);

        EXPECT_EQ(withNull, "");
        EXPECT_EQ(withEmpty, "");
        EXPECT_EQ(Tree(), before);
        // A null result pointer has to be accepted; the check is that the call returns.
        Plugin::CreatePluginFolder(Root().c_str(), "Maker", "Plug", nullptr);
    }

    TEST_F(CreatePluginFolderTest, UncreatableFoldersStillGiveTheirPath)
    {
        // A plain file where a parent folder is needed makes creation fail without depending on
        // access rights. The path still comes back in full, both directly below the file and one
        // level deeper, and the tree keeps the file alone.
        PellamTests::WriteFile(Root() + "/file", "not a folder");
        const std::string root = Root() + "/file";
        EXPECT_EQ(CreateFolder(root.c_str(), "Maker", "Plug"), root + "/Maker/Plug");
        EXPECT_EQ(CreateFolder((root + "/below").c_str(), "Maker", "Plug"), root + "/below/Maker/Plug");
        EXPECT_EQ(Tree(), std::set<std::string>{"file"});
    }

    using SystemFolderRoutine = void (*)(char** path);

    class PluginFolderFamilyTest : public PellamTests::CTemporaryStandardFolders
    {};

    TEST_F(PluginFolderFamilyTest, EachRoutineCreatesItsFolderUnderItsStandardFolder)
    {
        // The routine is a plain function pointer, which the lambdas below convert to because they
        // capture nothing. The expected path is a std::string because it is put together at run
        // time from the fixture's folders.
        struct Case
        {
            const char* name;
            SystemFolderRoutine routine;
            std::string expected;
        };
        // The host and plug-in variants take a maker only and use this title as the last folder.
        // Both expect the same one here, as the test program plays both parts.
        const std::string title = PellamTests::ExecutableTitle();
        const Case cases[] = {
            {"user preferences", [](char** p) { Plugin::GetUserPreferencesFolderFor("Mk", "Nm", p); },
             Preferences() + "/Mk/Nm"},
            {"user preferences, host", [](char** p) { Plugin::GetUserPreferencesFolderForHost("Mk", p); },
             Preferences() + "/Mk/" + title},
            {"user preferences, plug-in", [](char** p) { Plugin::GetUserPreferencesFolderForPlugin("Mk", p); },
             Preferences() + "/Mk/" + title},
            {"documents", [](char** p) { Plugin::GetUserDocumentsFolderFor("Mk", "Nm", p); }, Documents() + "/Mk/Nm"},
            {"documents, host", [](char** p) { Plugin::GetUserDocumentsFolderForHost("Mk", p); },
             Documents() + "/Mk/" + title},
            {"documents, plug-in", [](char** p) { Plugin::GetUserDocumentsFolderForPlugin("Mk", p); },
             Documents() + "/Mk/" + title},
            {"common preferences", [](char** p) { Plugin::GetCommonPreferencesFolderFor("Mk", "Nm", p); },
             CommonPreferences() + "/Mk/Nm"},
            {"common preferences, host", [](char** p) { Plugin::GetCommonPreferencesFolderForHost("Mk", p); },
             CommonPreferences() + "/Mk/" + title},
            {"common preferences, plug-in", [](char** p) { Plugin::GetCommonPreferencesFolderForPlugin("Mk", p); },
             CommonPreferences() + "/Mk/" + title},
            {"no maker", [](char** p) { Plugin::GetUserDocumentsFolderFor(nullptr, "Nm", p); }, Documents() + "/Nm"},
            {"hostile names", [](char** p) { Plugin::GetUserPreferencesFolderFor("../..", "..", p); },
             Preferences() + "/.._../__"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.name);
            char* path = nullptr;
            c.routine(&path);
            EXPECT_EQ(Take(path), c.expected);
            EXPECT_TRUE(IsOwnerOnlyFolder(c.expected));
            // The level above must be private as well. In the "no maker" case that level is the
            // standard documents folder itself.
            EXPECT_TRUE(IsOwnerOnlyFolder(std::filesystem::path(c.expected).parent_path().string()));
        }
    }

    TEST_F(PluginFolderFamilyTest, DocumentsFollowTheUsersDocumentsSetting)
    {
        // The setting replaces the default documents folder, and "$HOME" in it stands for the
        // fixture's home, so the result starts at Home() + "/Papers".
        PellamTests::WriteFile(Home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
        char* path = nullptr;
        Plugin::GetUserDocumentsFolderFor("Mk", "Nm", &path);
        EXPECT_EQ(Take(path), Home() + "/Papers/Mk/Nm");
        EXPECT_TRUE(IsOwnerOnlyFolder(Home() + "/Papers/Mk/Nm"));
    }

    TEST_F(PluginFolderFamilyTest, AnUnusableHomeGivesPathsButNoFolders)
    {
        // Home() itself becomes a file here, before a routine can create it as a folder, so
        // nothing below it can be made. Both routines must still return the path they would have
        // used.
        PellamTests::WriteFile(Home(), "not a folder");
        char* path = nullptr;
        Plugin::GetUserPreferencesFolderForPlugin("Mk", &path);
        EXPECT_EQ(Take(path), Preferences() + "/Mk/" + PellamTests::ExecutableTitle());
        // Cleared before reuse, so a call that left the pointer alone could not hand Take the
        // earlier string a second time.
        path = nullptr;
        Plugin::GetUserDocumentsFolderFor("Mk", "Nm", &path);
        EXPECT_EQ(Take(path), Documents() + "/Mk/Nm");
        EXPECT_EQ(Tree(), std::set<std::string>{"home"});
    }

    TEST(DataFolderTest, ExecutablesInABundleKeepTheirDataInItsResources)
    {
        struct Case
        {
            const char* executable;
            const char* expected;
        };
        // When the executable's folder is "MacOS" and the one above it "Contents", the data goes
        // to "Contents/Resources"; otherwise it lies beside the executable. The path is reduced
        // first, so "/A/B/../Contents" counts as "/A/Contents". The folder name is the title
        // followed by " data".
        const Case cases[] = {
            {"/A/Mixer.bundle/Contents/MacOS/Mixer", "/A/Mixer.bundle/Contents/Resources/Mixer data"},
            {"/Contents/MacOS/Mixer", "/Contents/Resources/Mixer data"},
            {"Contents/MacOS/Mixer", "Contents/Resources/Mixer data"},
            {"/A/B/../Contents/MacOS/Mixer", "/A/Contents/Resources/Mixer data"},
            // Only the bundle layout, spelt exactly, moves the data folder.
            {"/A/Other/MacOS/Mixer", "/A/Other/MacOS/Mixer data"},
            {"/A/contents/MacOS/Mixer", "/A/contents/MacOS/Mixer data"},
            {"/A/Contents/macos/Mixer", "/A/Contents/macos/Mixer data"},
            {"/A/Contents/Mixer", "/A/Contents/Mixer data"},
            {"MacOS/Mixer", "MacOS/Mixer data"},
            // The title ends at the last dot, so a version in the name is cut there.
            {"/A/Mixer.so", "/A/Mixer data"},
            {"/A/Mixer.2.1.so", "/A/Mixer.2.1 data"},
            {"/A/Contents/MacOS/Mixer 3.32", "/A/Contents/Resources/Mixer 3 data"},
            {"Mixer.so", "Mixer data"},
            {"", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.executable);
            char* path = nullptr;
            // This routine takes the executable's path as an argument, which lets the table try
            // layouts that exist nowhere on disk.
            Plugin::Detail::GetExecutableDataFolder(c.executable, &path);
            EXPECT_EQ(Take(path), c.expected);
        }
        char* path = nullptr;
        // Null is treated like the empty path in the table and gives an empty result; the last
        // call below checks that a null result pointer is accepted.
        Plugin::Detail::GetExecutableDataFolder(nullptr, &path);
        EXPECT_EQ(Take(path), "");
        Plugin::Detail::GetExecutableDataFolder("/A/Mixer", nullptr);
    }

    TEST(DataFolderTest, PluginAndHostDataFoldersLieBesideTheirModule)
    {
        // The test program holds the plug-in's code and is the process's executable as well.
        char* path = nullptr;
        Plugin::GetPluginDataFolder(&path);
        EXPECT_EQ(Take(path), PellamTests::ExecutableDataFolder());
        path = nullptr;
        Plugin::GetHostDataFolder(&path);
        EXPECT_EQ(Take(path), PellamTests::ExecutableDataFolder());
    }

    TEST(DataFolderTest, ModuleAndBundleDataFolders)
    {
        struct Case
        {
            const char* source;
            const char* moduleFolder;
            const char* bundleFolder;
        };
        // The module folder lies beside the source and ignores the bundle layout, so
        // "/A/Contents/MacOS/Mixer" stays in "MacOS". The bundle folder lies inside the source,
        // under "Contents/Resources". A trailing slash makes the module folder move inside
        // "Mixer.vst", while the title stays "Mixer" and the bundle folder is unchanged. An empty
        // source gives two empty paths.
        const Case cases[] = {
            {"/A/Mixer.vst", "/A/Mixer data", "/A/Mixer.vst/Contents/Resources/Mixer data"},
            {"/A/Mixer.vst/", "/A/Mixer.vst/Mixer data", "/A/Mixer.vst/Contents/Resources/Mixer data"},
            {"/A/Contents/MacOS/Mixer", "/A/Contents/MacOS/Mixer data",
             "/A/Contents/MacOS/Mixer/Contents/Resources/Mixer data"},
            {"Mixer", "Mixer data", "Mixer/Contents/Resources/Mixer data"},
            {"", "", ""},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.source);
            char* path = nullptr;
            Plugin::GetModuleDataFolder(c.source, &path);
            EXPECT_EQ(Take(path), c.moduleFolder);
            path = nullptr;
            Plugin::GetBundleDataFolder(c.source, &path);
            EXPECT_EQ(Take(path), c.bundleFolder);
        }
    }
} // namespace PluginFoldersTest
