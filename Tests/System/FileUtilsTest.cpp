/*
 * Checks the file and folder helpers against real files, folders and links in a fresh temporary
 * folder per test. The tests build a small tree, call a helper, then read the disk back to compare
 * contents, permissions and folder listings, so that damage and leftovers show as well as a wrong
 * result. Failures are reported as false, also for null paths. The copy and delete tests centre on
 * links and on paths that name the same place in different ways. The searches hand back an
 * allocated path, which the tests take into ownership, and answer either to a name or to a check
 * object.
 */
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/IFindFileCheck.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileUtilsTest
{
    namespace System = Pellam::System;
    using PellamTests::CTestFolder;
    using PellamTests::MakeFolder;
    using PellamTests::ReadFile;
    using PellamTests::WriteFile;

    // A set makes comparisons independent of the listing order. Comparing the whole set also
    // reveals a stray file left behind by a helper.
    std::set<std::string> ListFolder(const std::string& path)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Follows links, and masks off the file type so that the result compares directly with a mode
    // such as 0600.
    mode_t Permissions(const std::string& path)
    {
        struct stat status = {};
        EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
        return status.st_mode & 07777;
    }

    class FileUtilsTest : public ::testing::Test
    {
    protected:
        void SetUp() override { ASSERT_FALSE(m_Folder.Path().empty()); }

        std::string Path(const std::string& relative) const { return m_Folder / relative; }

        CTestFolder m_Folder;
    };

    TEST_F(FileUtilsTest, ExistenceAndKinds)
    {
        WriteFile(Path("file"), "x");
        MakeFolder(Path("folder/Contents"));
        // A package needs both an extension and a folder named Contents inside. The entries below
        // miss one part each: "Plain" has no extension, the leading dot of ".hidden" doesn't start
        // one, "NoContents.vst3" is empty, and the Contents of "File.vst3" is a regular file.
        MakeFolder(Path("Plug.vst3/Contents"));
        MakeFolder(Path("Plain/Contents"));
        MakeFolder(Path(".hidden/Contents"));
        MakeFolder(Path("NoContents.vst3"));
        WriteFile(Path("File.vst3/Contents"), "");
        ASSERT_EQ(symlink("folder", Path("folderLink").c_str()), 0);
        // Existence is asked of what a link leads to, so this link counts as missing although the
        // link itself is there.
        ASSERT_EQ(symlink("missing", Path("dangling").c_str()), 0);
        ASSERT_EQ(symlink("Plug.vst3", Path("Linked.vst3").c_str()), 0);

        struct Case
        {
            std::string path;
            bool exists;
            bool isFolder;
            bool isPackage;
        };
        // The flags stand for exists, is a folder and is a package, in that order. A link to a
        // folder or package answers like its target, and a trailing slash changes nothing.
        const Case cases[] = {
            {Path("file"), true, false, false},           {Path("folder"), true, true, false},
            {Path("folderLink"), true, true, false},      {Path("dangling"), false, false, false},
            {Path("missing"), false, false, false},       {Path("Plug.vst3"), true, true, true},
            {Path("Plug.vst3/"), true, true, true},       {Path("Linked.vst3"), true, true, true},
            {Path("Plain"), true, true, false},           {Path(".hidden"), true, true, false},
            {Path("NoContents.vst3"), true, true, false}, {Path("File.vst3"), true, true, false},
        };
        for (const Case& c : cases)
        {
            EXPECT_EQ(System::FileExists(c.path.c_str()), c.exists) << c.path;
            EXPECT_EQ(System::IsFolder(c.path.c_str()), c.isFolder) << c.path;
            EXPECT_EQ(System::IsPackage(c.path.c_str()), c.isPackage) << c.path;
        }
        EXPECT_FALSE(System::FileExists(nullptr));
        EXPECT_FALSE(System::IsFolder(nullptr));
        EXPECT_FALSE(System::IsPackage(nullptr));
    }

    TEST_F(FileUtilsTest, CreateFolders)
    {
        EXPECT_TRUE(System::CreateFolder(Path("new").c_str()));
        EXPECT_TRUE(System::IsFolder(Path("new").c_str()));
        // The mask 077 keeps the bits of the group and of others; a folder made with 0700 gives 0.
        EXPECT_EQ(Permissions(Path("new")) & 077, 0u) << "others were given access";
        // A folder that is already there counts as success, but a missing parent isn't created by
        // this call.
        EXPECT_TRUE(System::CreateFolder(Path("new").c_str()));
        EXPECT_FALSE(System::CreateFolder(Path("absent/child").c_str()));
        EXPECT_FALSE(System::CreateFolder(nullptr));

        EXPECT_TRUE(System::CreateFolderRecursively(Path("deep/er/est").c_str()));
        EXPECT_TRUE(System::IsFolder(Path("deep/er/est").c_str()));
        // The parts "." and ".." and the trailing slash must be coped with: the path comes down to
        // deep/er/more, whose parents exist from the call above.
        EXPECT_TRUE(System::CreateFolderRecursively(Path("deep/./er/../er/more/").c_str()));
        EXPECT_TRUE(System::IsFolder(Path("deep/er/more").c_str()));

        WriteFile(Path("regular"), "x");
        // Anything already standing at the full path gives true, even a regular file. As a parent
        // the same file makes the call fail, since nothing can be created below it.
        EXPECT_TRUE(System::CreateFolderRecursively(Path("regular").c_str()));
        EXPECT_FALSE(System::CreateFolderRecursively(Path("regular/below").c_str()));
        EXPECT_TRUE(System::CreateFolderRecursively("/"));
        EXPECT_FALSE(System::CreateFolderRecursively(""));
        EXPECT_FALSE(System::CreateFolderRecursively(nullptr));
    }

    TEST_F(FileUtilsTest, CopyFileCopiesEveryByte)
    {
        std::string content;
        // The cast keeps the low eight bits, so i = 37 gives 259 and thus the byte 3. As 7 is odd,
        // 256 steps pass through all byte values, zeros and line ends included, which a copy that
        // treats data as text would damage.
        for (int i = 0; i < 200000; ++i)
            content += static_cast<char>(i * 7);
        WriteFile(Path("source"), content);
        EXPECT_TRUE(System::CopyFile(Path("source").c_str(), Path("copy").c_str()));
        EXPECT_EQ(ReadFile(Path("copy")), content);

        WriteFile(Path("empty"), "");
        WriteFile(Path("old"), "old content");
        // The destination was longer than the source, so its old bytes must be cut off and not
        // merely overwritten from the start.
        EXPECT_TRUE(System::CopyFile(Path("empty").c_str(), Path("old").c_str()));
        EXPECT_TRUE(System::FileExists(Path("old").c_str()));
        EXPECT_EQ(ReadFile(Path("old")), "");

        // Replacing a file keeps its permissions.
        WriteFile(Path("private"), "secret");
        ASSERT_EQ(chmod(Path("private").c_str(), 0600), 0);
        EXPECT_TRUE(System::CopyFile(Path("source").c_str(), Path("private").c_str()));
        // The mode stays that of the replaced file; the source's mode isn't carried over to it.
        EXPECT_EQ(Permissions(Path("private")), 0600u);

        // Exactly the files named by the test remain, so the copies left no working file behind.
        EXPECT_EQ(ListFolder(m_Folder.Path()), (std::set<std::string>{"source", "copy", "empty", "old", "private"}));
    }

    TEST_F(FileUtilsTest, CopyFileFailuresLeaveTheDestinationAlone)
    {
        WriteFile(Path("kept"), "kept");
        MakeFolder(Path("folder"));
        struct Case
        {
            std::string source;
            std::string destination;
        };
        // In order: no source, a folder as source, a destination whose parent is missing, and a
        // folder as destination. After each one the kept file must have its content and the folder
        // must hold no partial copy.
        const Case cases[] = {
            {Path("missing"), Path("kept")},
            {Path("folder"), Path("kept")},
            {Path("kept"), Path("absent/copy")},
            {Path("kept"), Path("folder")},
            // Reading this fails at once, as a failing disk would midway.
            {"/proc/self/mem", Path("kept")},
        };
        for (const Case& c : cases)
        {
            EXPECT_FALSE(System::CopyFile(c.source.c_str(), c.destination.c_str())) << c.source;
            EXPECT_EQ(ReadFile(Path("kept")), "kept") << c.source;
            EXPECT_EQ(ListFolder(m_Folder.Path()), (std::set<std::string>{"kept", "folder"})) << c.source;
        }
        EXPECT_FALSE(System::CopyFile(nullptr, Path("kept").c_str()));
        EXPECT_FALSE(System::CopyFile(Path("kept").c_str(), nullptr));
    }

    TEST_F(FileUtilsTest, CopyFileRefusesToCopyAFileOntoItself)
    {
        const std::string content = "must survive";
        WriteFile(Path("dir/file"), content);
        ASSERT_EQ(symlink("dir/file", Path("symlink").c_str()), 0);
        // A hard link is a second name for the same file with no link to resolve, so comparing
        // path texts, even resolved ones, can't tell that both are one file.
        ASSERT_EQ(link(Path("dir/file").c_str(), Path("hardlink").c_str()), 0);
        const std::string spellings[] = {Path("dir/file"),        Path("dir/./file"), Path("dir//file"),
                                         Path("dir/../dir/file"), Path("symlink"),    Path("hardlink")};
        // Opening the destination for writing with truncation would empty the source before it was
        // read, so the refusal has to come first. The content is read back after each spelling to
        // show it did.
        for (const std::string& destination : spellings)
        {
            EXPECT_FALSE(System::CopyFile(Path("dir/file").c_str(), destination.c_str())) << destination;
            EXPECT_EQ(ReadFile(Path("dir/file")), content) << destination;
        }
        // The same refusal with the link on the source side.
        EXPECT_FALSE(System::CopyFile(Path("symlink").c_str(), Path("dir/file").c_str()));
        EXPECT_EQ(ReadFile(Path("dir/file")), content);
        // A refused copy must not leave a second file beside the original.
        EXPECT_EQ(ListFolder(Path("dir")), std::set<std::string>{"file"});
    }

    TEST_F(FileUtilsTest, CopyFileWritesThroughALinkAtTheDestination)
    {
        WriteFile(Path("source"), "new");
        WriteFile(Path("target"), "old");
        ASSERT_EQ(symlink("target", Path("link").c_str()), 0);
        // The bytes must go to the file behind the link. Putting a new file in place under the
        // link's own name would turn the link into a regular file and leave "target" with its old
        // content.
        EXPECT_TRUE(System::CopyFile(Path("source").c_str(), Path("link").c_str()));
        EXPECT_TRUE(std::filesystem::is_symlink(Path("link")));
        EXPECT_EQ(ReadFile(Path("target")), "new");
    }

    TEST_F(FileUtilsTest, CopyFolderCopiesATree)
    {
        WriteFile(Path("src/a.txt"), "a");
        WriteFile(Path("src/sub/b.txt"), "b");
        MakeFolder(Path("src/sub/empty"));
        WriteFile(Path("outside/c.txt"), "c");
        // Relative to src, so it leads to the "outside" folder next to src, not to anything inside
        // the copied tree.
        ASSERT_EQ(symlink("../outside", Path("src/linked").c_str()), 0);

        EXPECT_TRUE(System::CopyFolder(Path("src").c_str(), Path("dst").c_str()));
        EXPECT_EQ(ReadFile(Path("dst/a.txt")), "a");
        EXPECT_EQ(ReadFile(Path("dst/sub/b.txt")), "b");
        EXPECT_TRUE(System::IsFolder(Path("dst/sub/empty").c_str()));
        // Links are followed: the folder behind one is copied as a folder.
        EXPECT_FALSE(std::filesystem::is_symlink(Path("dst/linked")));
        EXPECT_EQ(ReadFile(Path("dst/linked/c.txt")), "c");

        // A regular file isn't accepted as the source, and nothing may appear at the destination.
        // In the last check a regular file stands where the destination folder would have to be.
        EXPECT_FALSE(System::CopyFolder(Path("src/a.txt").c_str(), Path("other").c_str()));
        EXPECT_FALSE(System::FileExists(Path("other").c_str()));
        EXPECT_FALSE(System::CopyFolder(Path("src").c_str(), Path("src/a.txt").c_str()));
    }

    TEST_F(FileUtilsTest, CopyFolderDoesNotFollowALinkCycle)
    {
        WriteFile(Path("src/a.txt"), "a");
        WriteFile(Path("src/sub/b.txt"), "b");
        // "up" leads from src/sub back to src, and "self" leads to src itself. Following either
        // would copy the tree into itself without end.
        ASSERT_EQ(symlink("..", Path("src/sub/up").c_str()), 0);
        ASSERT_EQ(symlink(".", Path("src/self").c_str()), 0);

        // The walk ends; the looping links are not copied, which the result reports.
        EXPECT_FALSE(System::CopyFolder(Path("src").c_str(), Path("dst").c_str()));
        // False here doesn't mean that nothing was copied: the regular files beside the looping
        // links must still arrive.
        EXPECT_EQ(ReadFile(Path("dst/a.txt")), "a");
        EXPECT_EQ(ReadFile(Path("dst/sub/b.txt")), "b");
        EXPECT_FALSE(System::FileExists(Path("dst/self").c_str()));
        EXPECT_FALSE(System::FileExists(Path("dst/sub/up").c_str()));
    }

    TEST_F(FileUtilsTest, CopyFolderRefusesADestinationInsideTheSource)
    {
        WriteFile(Path("src/a.txt"), "a");
        MakeFolder(Path("src/sub"));
        ASSERT_EQ(symlink("src/sub", Path("subLink").c_str()), 0);
        // Besides plain paths below the source these are the source itself, the source spelled
        // with "./", and a path that enters src/sub through a link from outside. The last has no
        // common beginning with src beyond the test folder, so it must be resolved to be
        // recognised.
        const std::string destinations[] = {Path("src/copy"), Path("src/sub/copy"), Path("src"), Path("src/./"),
                                            Path("subLink/copy")};
        for (const std::string& destination : destinations)
        {
            EXPECT_FALSE(System::CopyFolder(Path("src").c_str(), destination.c_str())) << destination;
            // The refusal must come before the destination is created, or the source would have
            // gained a "copy" folder.
            EXPECT_EQ(ListFolder(Path("src")), (std::set<std::string>{"a.txt", "sub"})) << destination;
            EXPECT_TRUE(ListFolder(Path("src/sub")).empty()) << destination;
        }
    }

    TEST_F(FileUtilsTest, DeleteFolderRecursivelyRemovesLinksNotWhatTheyPointTo)
    {
        WriteFile(Path("tree/a.txt"), "a");
        WriteFile(Path("tree/sub/deeper/b.txt"), "b");
        WriteFile(Path("keep/precious.txt"), "p");
        ASSERT_EQ(symlink("../keep", Path("tree/sub/linkToKeep").c_str()), 0);
        ASSERT_EQ(symlink("keep", Path("keepLink").c_str()), 0);

        // A link to a folder is not a folder to empty.
        EXPECT_FALSE(System::DeleteFolderRecursively(Path("keepLink").c_str()));
        // With a trailing slash the system resolves the link and sees a folder, so this spelling
        // needs its own check.
        EXPECT_FALSE(System::DeleteFolderRecursively(Path("keepLink/").c_str()));
        EXPECT_EQ(ReadFile(Path("keep/precious.txt")), "p");

        EXPECT_TRUE(System::DeleteFolderRecursively(Path("tree").c_str()));
        EXPECT_FALSE(System::FileExists(Path("tree").c_str()));
        EXPECT_EQ(ReadFile(Path("keep/precious.txt")), "p");

        // A regular file, a missing path, the root folder and null are all refused.
        EXPECT_FALSE(System::DeleteFolderRecursively(Path("keep/precious.txt").c_str()));
        EXPECT_FALSE(System::DeleteFolderRecursively(Path("missing").c_str()));
        EXPECT_FALSE(System::DeleteFolderRecursively("/"));
        EXPECT_FALSE(System::DeleteFolderRecursively(nullptr));
    }

    TEST_F(FileUtilsTest, DeleteFileAndEmptyFolder)
    {
        WriteFile(Path("f"), "");
        WriteFile(Path("full/x"), "");
        MakeFolder(Path("empty"));
        EXPECT_TRUE(System::DeleteFile(Path("f").c_str()));
        // The file is gone after the first call, so deleting it again reports failure.
        EXPECT_FALSE(System::DeleteFile(Path("f").c_str()));
        EXPECT_TRUE(System::DeleteFolder(Path("empty").c_str()));
        // Unlike the recursive delete, this one refuses a folder that still holds something.
        EXPECT_FALSE(System::DeleteFolder(Path("full").c_str()));
        EXPECT_FALSE(System::DeleteFile(nullptr));
    }

    // Stands in for the name comparison in the searches: it accepts names with a given ending and
    // notes which folders it was asked about.
    class SuffixCheck : public System::IFindFileCheck
    {
    public:
        explicit SuffixCheck(std::string suffix) : m_Suffix(std::move(suffix)) {}

        bool Check(const char* folderPath, const char* name) override
        {
            // Noted before the name is tested, so the list covers rejected names too and its last
            // element is the folder of the latest question.
            m_Folders.push_back(folderPath);
            const std::string text(name);
            // The size test must come first; for a name shorter than the suffix the unsigned
            // subtraction would wrap to a huge position and compare would throw.
            return text.size() >= m_Suffix.size() &&
                   text.compare(text.size() - m_Suffix.size(), m_Suffix.size(), m_Suffix) == 0;
        }

        std::vector<std::string> m_Folders;

    private:
        std::string m_Suffix;
    };

    TEST_F(FileUtilsTest, FindFileSearchesDepthFirstAndClosesEveryFolder)
    {
        WriteFile(Path("root/a/b/target.txt"), "");
        WriteFile(Path("root/c/other.dat"), "");
        // Two near misses for "target.bin": a folder with that very name, and below it a file that
        // differs in one capital letter.
        MakeFolder(Path("root/d/target.bin"));
        WriteFile(Path("root/e/Target.bin"), "");
        const int before = PellamTests::CountOpenDescriptors();

        char* found = nullptr;
        EXPECT_TRUE(System::FindFile(Path("root").c_str(), "target.txt", found, nullptr));
        // The caller owns the returned array and frees it with delete[]. The pointer variable is
        // reused for the next searches, so ownership moves to a separate object here.
        const std::unique_ptr<char[]> first(found);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::string(found), Path("root/a/b/target.txt"));
        EXPECT_EQ(PellamTests::CountOpenDescriptors(), before);

        // Folders never match, and names compare with their letter case.
        found = reinterpret_cast<char*>(1);
        EXPECT_FALSE(System::FindFile(Path("root").c_str(), "target.bin", found, nullptr));
        // The variable held a non-null dummy before the call, so null here proves that a failed
        // search clears it.
        EXPECT_EQ(found, nullptr);
        EXPECT_EQ(PellamTests::CountOpenDescriptors(), before);

        SuffixCheck check(".dat");
        // With a check object the name argument plays no part: no file is called "ignored", yet
        // the search succeeds.
        EXPECT_TRUE(System::FindFile(Path("root").c_str(), "ignored", found, &check));
        const std::unique_ptr<char[]> second(found);
        EXPECT_EQ(std::string(found), Path("root/c/other.dat"));
        EXPECT_FALSE(check.m_Folders.empty());
        // The search stops at the first match, so the last folder asked about is the one that
        // holds the result.
        EXPECT_EQ(check.m_Folders.back(), Path("root/c"));

        EXPECT_FALSE(System::FindFile(Path("missing").c_str(), "x", found, nullptr));
        EXPECT_FALSE(System::FindFile(nullptr, "x", found, nullptr));
        EXPECT_FALSE(System::FindFile(Path("root").c_str(), nullptr, found, nullptr));
        EXPECT_EQ(PellamTests::CountOpenDescriptors(), before);
    }

    TEST_F(FileUtilsTest, FindFolderFindsPackages)
    {
        MakeFolder(Path("plugins/vendor/Alpha.vst3/Contents"));
        MakeFolder(Path("plugins/Shell.vst3/Contents/Inner.vst3/Contents"));
        MakeFolder(Path("plugins/Plain.vst3"));
        struct Case
        {
            const char* name;
            bool searchInsidePackages;
            std::string expected;
        };
        // An empty expected path means not found. "Inner.vst3" lies inside another package and is
        // found just when searching inside packages is allowed. "Plain.vst3" and "vendor" exist as
        // folders but aren't packages, so they are never found.
        const Case cases[] = {
            {"Alpha.vst3", false, Path("plugins/vendor/Alpha.vst3")},
            {"Shell.vst3", false, Path("plugins/Shell.vst3")},
            {"Inner.vst3", false, ""},
            {"Inner.vst3", true, Path("plugins/Shell.vst3/Contents/Inner.vst3")},
            {"Plain.vst3", true, ""},
            {"vendor", true, ""},
        };
        for (const Case& c : cases)
        {
            char* found = nullptr;
            EXPECT_EQ(System::FindFolder(Path("plugins").c_str(), c.name, found, c.searchInsidePackages, nullptr),
                      !c.expected.empty())
                << c.name;
            const std::unique_ptr<char[]> owned(found);
            // A null result is turned into an empty string, which keeps the comparison valid for
            // the cases that find nothing.
            EXPECT_EQ(found != nullptr ? std::string(found) : std::string(), c.expected) << c.name;
        }

        SuffixCheck check("Inner.vst3");
        char* found = nullptr;
        // The name may be null when a check object decides.
        EXPECT_TRUE(System::FindFolder(Path("plugins").c_str(), nullptr, found, true, &check));
        const std::unique_ptr<char[]> owned(found);
        EXPECT_EQ(std::string(found), Path("plugins/Shell.vst3/Contents/Inner.vst3"));
    }
} // namespace FileUtilsTest
