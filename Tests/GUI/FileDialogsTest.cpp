/*
 * Runs the open, save and folder dialogs against scripted panels and checks both what Run gives
 * back and how the panel was set up. A test queues an answer, calls Run, then reads the last panel
 * record for the directory, file name, types and flags the dialog passed on. Paths to choose come
 * from a temporary folder made for each test, because an open panel accepts only what exists on
 * disk. The file dialogs and the folder dialog treat the path pointer differently on cancel, and
 * the tests pin down both.
 */
#include "Pellam/GUI/OSX/CFileDialog.h"
#include "Pellam/GUI/OSX/CFolderSelectDialog.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/RuntimeFaults.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace FileDialogsTest
{
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using Pellam::GUI::Dialogs::CFileDialog;
    using Pellam::GUI::Dialogs::CFileOpenDialog;
    using Pellam::GUI::Dialogs::CFileSaveDialog;
    using Pellam::GUI::Dialogs::CFolderSelectDialog;

    class FileDialogsTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clears panel records and queued answers an earlier test may have left behind.
            Testing::Reset();
            // mkdtemp writes the final name over the X's, so this must be a writable array and not
            // a pointer to a literal.
            char pattern[] = "/tmp/FileDialogsXXXXXX";
            ASSERT_NE(::mkdtemp(pattern), nullptr);
            m_Folder = pattern;
            std::filesystem::create_directory(m_Folder + "/my.folder");
            // Opening for writing and closing at once leaves an empty file. Its upper-case
            // extension later tests matching against "*.fxb".
            std::fclose(std::fopen((m_Folder + "/bank.FXB").c_str(), "w"));
        }

        void TearDown() override
        {
            std::filesystem::remove_all(m_Folder);
            Testing::Reset();
        }

        // Runs the dialog on one answer: what Run answered and the path it gave (or "(null)").
        static std::pair<bool, std::string> RunWith(CFileDialog& dialog, const std::string& answer)
        {
            Testing::QueueModalAnswer(answer);
            // The address of junk marks a path that Run never wrote. Since junk is 0, such a path
            // reads as an empty string, distinct from both "(null)" and a chosen path.
            char junk = 0;
            char* path = &junk;
            const bool chosen = dialog.Run(nullptr, &path);
            const std::string text = path != nullptr ? std::string(path) : std::string("(null)");
            // Run hands over an array the caller must free with delete[]; the marker is on the
            // stack and must not be freed, and deleting null is harmless.
            if (path != &junk)
                delete[] path;
            return {chosen, text};
        }

        // Members are destroyed in reverse order, so the clock outlives the autorelease pool.
        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        OSXGUIUtils::CAutoreleasePool m_Pool;
        std::string m_Folder;
    };

    TEST_F(FileDialogsTest, PatternsAddTypesUntilOneAllowsEveryType)
    {
        struct CCase
        {
            // The patterns of successive SetFileTypes calls on one dialog, which add up.
            std::vector<const char*> m_Calls;
            // False means the panel got no type list and so allows every file.
            bool m_HasTypes;
            std::vector<std::string> m_Types;
        };
        // Patterns are split at ';' and lose a leading "*.", so "*.fxp;*.fxb" gives fxp and fxb,
        // while ".aif" has no star and keeps its dot. "*", "*.*" or an empty piece, as after the
        // ';' in "*.fxp;", lifts the limit and drops the types gathered so far. A later call can
        // set one again: "*.*" followed by "*.fxp" leaves just fxp.
        const CCase cases[] = {
            {{}, false, {}},
            {{"*.fxp;*.fxb"}, true, {"fxp", "fxb"}},
            {{"*.fxp;*.fxb", "*.wav"}, true, {"fxp", "fxb", "wav"}},
            {{"fxp;.aif"}, true, {"fxp", ".aif"}},
            {{"*.fxp;*.fxb", "*.wav;*.*"}, false, {}},
            {{"*.fxp;"}, false, {}},
            {{";*.fxp"}, false, {}},
            {{"*.fxp", "*"}, false, {}},
            {{"*.*", "*.fxp"}, true, {"fxp"}},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Calls.empty() ? "(none)" : test.m_Calls.back());
            CFileOpenDialog dialog;
            for (const char* patterns : test.m_Calls)
                dialog.SetFileTypes("Presets", patterns);
            // Cancelling is enough here, because the panel is set up and recorded before the
            // answer counts.
            EXPECT_EQ(RunWith(dialog, "cancel"), std::make_pair(false, std::string("(null)")));
            const Testing::CPanelRecord run = Testing::GetPanelRuns().back();
            EXPECT_EQ(run.m_HasTypes, test.m_HasTypes);
            EXPECT_EQ(run.m_Types, test.m_Types);
        }
    }

    TEST_F(FileDialogsTest, AProposedWholePathNamesTheStartFolder)
    {
        struct CCase
        {
            const char* m_Initial;
            const char* m_Proposed;
            const char* m_Directory;
            const char* m_File;
        };
        // A folder in the proposed name wins over the initial directory and keeps its final slash,
        // so "/Users/a/b/song.wav" starts in "/Users/a/b/". The initial directory loses its own,
        // "/init/" becoming "/init". Backslashes turn into slashes in both, and null leaves the
        // field empty.
        const CCase cases[] = {
            {"/Users/a", "/Users/a/b/song.wav", "/Users/a/b/", "song.wav"},
            {"/init/", "song.wav", "/init", "song.wav"},
            {nullptr, "song.wav", "", "song.wav"},
            {"\\x\\y\\", nullptr, "/x/y", ""},
            {"/a/./b/../c", "d\\e.wav", "d/", "e.wav"},
            {nullptr, nullptr, "", ""},
        };
        // Open and save dialogs must treat these paths alike, so both run the whole table.
        for (const bool save : {false, true})
            for (const CCase& test : cases)
            {
                SCOPED_TRACE(std::string(test.m_Proposed != nullptr ? test.m_Proposed : "(null)") +
                             (save ? " save" : " open"));
                std::unique_ptr<CFileDialog> dialog;
                if (save)
                    dialog = std::make_unique<CFileSaveDialog>();
                else
                    dialog = std::make_unique<CFileOpenDialog>();
                dialog->SetTitle("Pick");
                dialog->SetInitialDirectory(test.m_Initial);
                dialog->SetDefaultFileName(test.m_Proposed);
                // Turned off explicitly, since an open dialog left alone treats packages as
                // folders.
                dialog->SetTreatBundlesAsFolders(false);
                dialog->SetFileMustExist(true);
                RunWith(*dialog, "cancel");
                const Testing::CPanelRecord run = Testing::GetPanelRuns().back();
                EXPECT_EQ(run.m_Kind, save ? "save" : "open");
                EXPECT_EQ(run.m_Title, "Pick");
                EXPECT_EQ(run.m_Directory, test.m_Directory);
                EXPECT_EQ(run.m_File, test.m_File);
                EXPECT_FALSE(run.m_TreatsFilePackagesAsDirectories);
            }
    }

    TEST_F(FileDialogsTest, ASaveAddsTheDefaultExtensionToAFileNameWithoutOne)
    {
        struct CCase
        {
            std::string m_Chosen;
            std::string m_Answered;
        };
        // The extension is given without a dot, so "take" becomes "take.wav". A name that already
        // has one, such as "take.aif", is kept although it differs from the default.
        const CCase cases[] = {
            {m_Folder + "/take", m_Folder + "/take.wav"},
            // A '.' in a folder's name is no extension of the file.
            {m_Folder + "/my.folder/take", m_Folder + "/my.folder/take.wav"},
            {m_Folder + "/take.aif", m_Folder + "/take.aif"},
        };
        // One dialog serves all the runs, so this also shows that a run leaves the default
        // extension in place for the next.
        CFileSaveDialog dialog;
        dialog.SetDefaultExtension("wav");
        for (const CCase& test : cases)
            EXPECT_EQ(RunWith(dialog, "choose " + test.m_Chosen), std::make_pair(true, test.m_Answered));
        // No default extension: the path as chosen.
        CFileSaveDialog plain;
        plain.SetDefaultExtension(nullptr);
        EXPECT_EQ(RunWith(plain, "choose " + m_Folder + "/take"), std::make_pair(true, m_Folder + "/take"));
        // Cancelled: false and a null path.
        EXPECT_EQ(RunWith(dialog, "cancel"), std::make_pair(false, std::string("(null)")));
    }

    TEST_F(FileDialogsTest, AnOpenDialogAnswersAnExistingFileOfTheAllowedTypes)
    {
        CFileOpenDialog dialog;
        // The description may be null; the patterns still apply.
        dialog.SetFileTypes(nullptr, "*.fxp;*.fxb");
        // The type check ignores case, and the path comes back spelled as on disk.
        EXPECT_EQ(RunWith(dialog, "choose " + m_Folder + "/bank.FXB"), std::make_pair(true, m_Folder + "/bank.FXB"));
        EXPECT_TRUE(Testing::GetPanelRuns().back().m_TreatsFilePackagesAsDirectories);
        // A panel without an answer fails the test rather than waiting, and answers as cancelled.
        PellamTest::CRuntimeFaultCapture faults;
        // The file does not exist, so the scripted choice is unusable: it counts as one fault and
        // the run ends as cancelled.
        EXPECT_EQ(RunWith(dialog, "choose " + m_Folder + "/missing.fxp"), std::make_pair(false, std::string("(null)")));
        // Nothing is queued for this run, which makes the second fault. It also passes a null
        // out-parameter, which Run must accept.
        EXPECT_FALSE(dialog.Run(nullptr, nullptr));
        EXPECT_EQ(faults.Take().size(), 2u);
    }

    TEST_F(FileDialogsTest, TheFolderDialogChoosesFoldersOnly)
    {
        struct CCase
        {
            const char* m_Initial;
            const char* m_Directory;
        };
        // Null and an empty string both leave the start folder unset. Otherwise backslashes become
        // slashes and the final separator goes, so "C:\Presets\Mine\" turns into
        // "C:/Presets/Mine".
        const CCase cases[] = {{nullptr, ""}, {"", ""}, {"C:\\Presets\\Mine\\", "C:/Presets/Mine"}, {"/a/b/", "/a/b"}};
        for (const CCase& test : cases)
        {
            CFolderSelectDialog dialog;
            dialog.SetTitle("Folder");
            dialog.SetInitialDirectory(test.m_Initial);
            Testing::QueueModalAnswer("choose " + m_Folder + "/my.folder");
            char* path = nullptr;
            EXPECT_TRUE(dialog.Run(nullptr, &path));
            // Stops here on null, because building a std::string from a null pointer is undefined.
            ASSERT_NE(path, nullptr);
            EXPECT_EQ(std::string(path), m_Folder + "/my.folder");
            // As with the file dialogs, the caller owns the returned array.
            delete[] path;
            const Testing::CPanelRecord run = Testing::GetPanelRuns().back();
            EXPECT_EQ(run.m_Directory, test.m_Directory);
            EXPECT_EQ(run.m_File, "");
            EXPECT_EQ(run.m_Title, "Folder");
            EXPECT_FALSE(run.m_CanChooseFiles);
            EXPECT_TRUE(run.m_CanChooseDirectories);
            EXPECT_FALSE(run.m_HasTypes);
        }
        // A file cannot be chosen; cancelling leaves the out-parameter alone.
        CFolderSelectDialog dialog;
        PellamTest::CRuntimeFaultCapture faults;
        // Its address shows whether Run wrote to the pointer at all.
        char untouched = 0;
        char* path = &untouched;
        Testing::QueueModalAnswer("choose " + m_Folder + "/bank.FXB");
        EXPECT_FALSE(dialog.Run(nullptr, &path));
        // The refused file is reported as one fault. Taking it here empties the capture before the
        // cancelled run.
        EXPECT_EQ(faults.Take().size(), 1u);
        Testing::QueueModalAnswer("cancel");
        EXPECT_FALSE(dialog.Run(nullptr, &path));
        // File dialogs write null on cancel, but this one writes nothing, so a caller that frees
        // the path afterwards must set it to null before the run.
        EXPECT_EQ(path, &untouched);
    }
} // namespace FileDialogsTest
