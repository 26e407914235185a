/*
 * Checks how PathList looks for a file or a folder by name below a list of roots. Each test builds
 * a small tree under roots A, B and C, passes in a text, and expects the index of the root that
 * held the match and the text replaced by the full path found. A search that finds nothing gives
 * -1 and leaves the text as it was. The preferred root is tried first, then the list order
 * applies.
 */
#include "Pellam/System/IFindFileCheck.h"
#include "Pellam/System/PathList.h"

#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace PathListSearchTest
{
    using Pellam::Core::CCharString;
    using Pellam::System::PathList;
    using PellamTests::CTestFolder;

    // A bundle: a folder with an extension holding "Contents".
    void MakeBundle(const std::string& path)
    {
        PellamTests::MakeFolder(path + "/Contents/MacOS");
    }

    // Roots A, B and C inside a fresh folder.
    class PathListSearch : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_FALSE(m_Folder.Path().empty());
            for (const char* root : {"A", "B", "C"})
                PellamTests::MakeFolder(m_Folder / root);
            // The division operator binds tighter than the plus, so each semicolon belongs to the
            // component before it: for a folder /t the text is "/t/A;/t/B;/t/C". The roots get the
            // indices 0, 1 and 2 that the tables expect.
            PathList::Parse(m_Roots, (m_Folder / "A;" + m_Folder / "B;" + m_Folder / "C").c_str(), ';');
        }

        CTestFolder m_Folder;
        PathList m_Roots;
    };

    // One search and its outcome, shared by the folder and the file tables.
    struct SSearchCase
    {
        const char* what;
        const char* text;
        // Index of the root to try first; -1 or an index past the end means no preference.
        int preferred;
        // Index of the root that holds the match, or -1 when there is none.
        int expectedIndex;
        // Relative to the test folder; null: the text is unchanged.
        const char* expectedPath;
    };

    TEST_F(PathListSearch, FolderSearchTriesThePreferredRootThenTheOthersInOrder)
    {
        MakeBundle(m_Folder / "B/vendor/deep/Only.vst");
        MakeBundle(m_Folder / "A/Both.vst");
        MakeBundle(m_Folder / "B/x/Both.vst");
        MakeBundle(m_Folder / "B/Late.vst");
        MakeBundle(m_Folder / "C/Late.vst");
        // Only the last component of the text is sought, at any depth, and slashes after it don't
        // count. "Late.vst" preferring 0 shows the order: A has none, so B at index 1 answers
        // before C. Preferring 2 finds the copy in C though B comes earlier.
        const SSearchCase cases[] = {
            {"only below root B", "Only.vst", -1, 1, "B/vendor/deep/Only.vst"},
            {"name from a whole path", "/elsewhere/old/Only.vst", 0, 1, "B/vendor/deep/Only.vst"},
            {"final slash", "old/Only.vst/", -1, 1, "B/vendor/deep/Only.vst"},
            {"preferred root wins", "Both.vst", 1, 1, "B/x/Both.vst"},
            {"preferred out of range: list order", "Both.vst", 5, 0, "A/Both.vst"},
            {"no preference: list order", "Both.vst", -1, 0, "A/Both.vst"},
            {"preferred root lacks it", "Late.vst", 0, 1, "B/Late.vst"},
            {"preferred is the last holder", "Late.vst", 2, 2, "C/Late.vst"},
            {"nowhere", "Missing.vst", 1, -1, nullptr},
            {"empty text", "", 0, -1, nullptr},
            {"only slashes", "///", 0, -1, nullptr},
        };
        for (const SSearchCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            CCharString text(c.text);
            EXPECT_EQ(PathList::FindFolder(m_Roots, text, c.preferred, true, nullptr), c.expectedIndex);
            EXPECT_EQ(std::string(text.GetCString()),
                      c.expectedPath != nullptr ? m_Folder / c.expectedPath : std::string(c.text));
        }
    }

    TEST_F(PathListSearch, FileSearchFindsFilesOnly)
    {
        PellamTests::WriteFile(m_Folder / "A/presets/Pad.fxp", "a");
        PellamTests::WriteFile(m_Folder / "C/more/presets/Pad.fxp", "c");
        // A folder of the same name is no file.
        PellamTests::MakeFolder(m_Folder / "B/Pad.fxp");
        // The first case prefers root B, whose only "Pad.fxp" is a folder. It has to be passed
        // over, and the search goes back to root A, index 0.
        const SSearchCase cases[] = {
            {"preferred root lacks it", "Pad.fxp", 1, 0, "A/presets/Pad.fxp"},
            {"preferred root holds it", "x/Pad.fxp", 2, 2, "C/more/presets/Pad.fxp"},
            {"nowhere", "Lead.fxp", 0, -1, nullptr},
            {"empty text", "", 0, -1, nullptr},
        };
        for (const SSearchCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            CCharString text(c.text);
            EXPECT_EQ(PathList::FindFile(m_Roots, text, c.preferred, nullptr), c.expectedIndex);
            EXPECT_EQ(std::string(text.GetCString()),
                      c.expectedPath != nullptr ? m_Folder / c.expectedPath : std::string(c.text));
        }
    }

    // Accepts entries whose name starts with a prefix, whatever the name sought.
    class CPrefixCheck : public Pellam::System::IFindFileCheck
    {
    public:
        // The first argument is ignored, so "Pad 2.fxp" matches although the text sought is
        // "anything".
        bool Check(const char*, const char* name) override { return std::strncmp(name, "Pad", 3) == 0; }
    };

    TEST_F(PathListSearch, ACheckReplacesTheNameTestAndMissingRootsAreSkipped)
    {
        PellamTests::WriteFile(m_Folder / "B/Pad 2.fxp", "b");
        PathList roots;
        // The first root doesn't exist but keeps its place in the list: the match in B is reported
        // as index 1, even with the missing root preferred.
        PathList::Parse(roots, (m_Folder / "gone;" + m_Folder / "B").c_str(), ';');
        CPrefixCheck check;
        CCharString text("anything");
        EXPECT_EQ(PathList::FindFile(roots, text, 0, &check), 1);
        EXPECT_EQ(std::string(text.GetCString()), m_Folder / "B/Pad 2.fxp");

        PathList none;
        CCharString kept("Pad 2.fxp");
        // Without roots there is nowhere to look, so the text must come back unchanged.
        EXPECT_EQ(PathList::FindFile(none, kept, 0, nullptr), -1);
        EXPECT_STREQ(kept.GetCString(), "Pad 2.fxp");
    }
} // namespace PathListSearchTest
