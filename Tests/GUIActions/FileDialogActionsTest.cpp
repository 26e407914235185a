// The file, save and folder panel actions: what each panel is given, what the choice writes.

#include "GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

namespace FileDialogActionsTest
{
    using namespace GUIActionsTestSupport;

    const char* const kValues = R"(<STRING id="path"/><STRING id="name"/><PARAM id="result" min="-10" max="10"/>)"
                                R"(<PARAM id="root" min="-10" max="10"/>)";

    class FileDialogActions : public GUIActionsFixture
    {
    protected:
        // A dialog action "dlg" of the type over the values above, with the attributes.
        void Make(const char* type, const std::string& attributes)
        {
            ASSERT_TRUE(Parse(std::string(kValues) + R"(<ACTION id="dlg" type=")" + type + "\" " + attributes + "/>"))
                << ::testing::PrintToString(Errors());
            Param("result")->SetValue(-5);
            Param("root")->SetValue(-5);
        }

        std::string Bound() const
        {
            return R"(file_path_string_id="path" file_name_string_id="name" result_param_id="result" )"
                   R"(root_path_index_param_id="root" )";
        }
    };

    TEST_F(FileDialogActions, WithoutAPathStringNothingIsProposedButTheChoiceIsWritten)
    {
        PellamTests::MakeFolder(Path("A/presets"));
        PellamTests::WriteFile(Path("A/presets/b.xml"), "x");
        Make("DisplayFileOpenDialog", R"(file_name_string_id="name" result_param_id="result" )"
                                      R"(root_path_index_param_id="root" default_path=")" +
                                          Path("D") + "\" root_path=\"" + Path("A") + "\" title=\"Pick\"");
        ExecuteWith("dlg", {"choose " + Path("A/presets/b.xml")});
        const auto panel = LastPanel();
        EXPECT_EQ(panel.m_Kind, "open");
        EXPECT_EQ(panel.m_Title, "Pick");
        EXPECT_EQ(panel.m_Directory, "");
        EXPECT_EQ(panel.m_File, "");
        EXPECT_FALSE(panel.m_HasTypes);
        EXPECT_TRUE(panel.m_TreatsFilePackagesAsDirectories);
        EXPECT_EQ(Value("name"), "b");
        EXPECT_EQ(Number("root"), 0);
        EXPECT_EQ(Number("result"), 1);
    }

    TEST_F(FileDialogActions, AStoredRelativePathIsFoundUnderTheRootThatHoldsItsFolder)
    {
        PellamTests::MakeFolder(Path("A/presets"));
        Make("DisplayFileOpenDialog", Bound() + "root_path=\"" + Path("A") + ";" + Path("B") + "\"");
        String("path")->SetValue("presets/a.xml");
        Param("root")->SetValue(1);
        ExecuteWith("dlg", {"cancel"});
        EXPECT_EQ(LastFolder(), Path("A/presets"));
        EXPECT_EQ(LastPanel().m_File, "a.xml");
        // Cancelled: only the result is written.
        EXPECT_EQ(Number("result"), 0);
        EXPECT_EQ(Value("path"), "presets/a.xml");
        EXPECT_EQ(Number("root"), 1);
        EXPECT_EQ(Value("name"), "");
    }

    TEST_F(FileDialogActions, AFolderFoundNowhereLeavesTheStartToTheDefaultFolderOrARoot)
    {
        struct CCase
        {
            const char* m_Type;
            bool m_DefaultFolder;
            double m_Root;
            const char* m_Directory;
            const char* m_File;
        };
        const CCase cases[] = {
            {"DisplayFileOpenDialog", true, 1, "D/new", ""},   {"DisplayFileOpenDialog", false, 1, "B", ""},
            {"DisplayFileOpenDialog", false, -3, "A", ""},     {"DisplayFileOpenDialog", false, 7, "A", ""},
            {"DisplayFileOpenDialog", false, 1.9, "B", ""},    {"DisplayFileSaveDialog", true, 0, "D/new", "a.xml"},
            {"DisplayFileSaveDialog", false, 1, "B", "a.xml"},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_Type) + " root " + std::to_string(test.m_Root));
            std::filesystem::remove_all(Path("D"));
            std::string attributes = Bound() + "root_path=\"" + Path("A") + ";" + Path("B") + "\" ";
            if (test.m_DefaultFolder)
                attributes += "default_path=\"" + Path("D/new") + "\"";
            Make(test.m_Type, attributes);
            String("path")->SetValue("nowhere/a.xml");
            Param("root")->SetValue(test.m_Root);
            ExecuteWith("dlg", {"cancel"});
            EXPECT_EQ(LastFolder(), Path(test.m_Directory));
            EXPECT_EQ(LastPanel().m_File, test.m_File);
            // The start folder is made when it is missing.
            EXPECT_TRUE(std::filesystem::is_directory(Path(test.m_Directory)));
        }
    }

    TEST_F(FileDialogActions, ASaveProposesTheStoredNameWhenThePathHasNone)
    {
        Make("DisplayFileSaveDialog", Bound() + "default_path=\"" + Path("D") + "\"");
        String("name")->SetValue("My Preset");
        ExecuteWith("dlg", {"cancel"});
        EXPECT_EQ(LastPanel().m_Kind, "save");
        EXPECT_EQ(LastFolder(), Path("D"));
        EXPECT_EQ(LastPanel().m_File, "My Preset");
    }

    TEST_F(FileDialogActions, TheChoiceIsStoredRelativeToTheFirstRootThatHoldsItLetterCaseIncluded)
    {
        PellamTests::MakeFolder(Path("A/presets"));
        PellamTests::MakeFolder(Path("a/presets"));
        PellamTests::MakeFolder(Path("Other"));
        for (const char* file : {"A/presets/b.xml", "a/presets/b.xml", "Other/c.xml"})
            PellamTests::WriteFile(Path(file), "x");
        struct CCase
        {
            const char* m_Roots;
            const char* m_Chosen;
            std::string m_Stored;
            double m_Root;
        };
        const CCase cases[] = {
            {"A", "A/presets/b.xml", "presets/b.xml", 0},
            {"B;A", "A/presets/b.xml", "presets/b.xml", 1},
            // Another folder on a file system that tells letter case apart: stored whole.
            {"a", "A/presets/b.xml", Path("A/presets/b.xml"), -1},
            {"A", "Other/c.xml", Path("Other/c.xml"), -1},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_Roots) + " " + test.m_Chosen);
            std::string roots;
            for (const std::string& root : {std::string(test.m_Roots)})
            {
                std::size_t start = 0;
                for (std::size_t end = root.find(';'); start <= root.size();
                     start = end + 1, end = root.find(';', start))
                {
                    roots += (roots.empty() ? "" : ";") + Path(root.substr(start, end - start));
                    if (end == std::string::npos)
                        break;
                }
            }
            Make("DisplayFileOpenDialog", Bound() + "root_path=\"" + roots + "\"");
            ExecuteWith("dlg", {"choose " + Path(test.m_Chosen)});
            EXPECT_EQ(Value("path"), test.m_Stored);
            EXPECT_EQ(Number("root"), test.m_Root);
            EXPECT_EQ(Number("result"), 1);
            // What was stored proposes the same file again.
            ExecuteWith("dlg", {"cancel"});
            EXPECT_EQ(LastFolder() + "/" + LastPanel().m_File, Path(test.m_Chosen));
        }
    }

    TEST_F(FileDialogActions, PanelSettingsFollowTheAttributes)
    {
        Make("DisplayFileOpenDialog", R"(open_bundles="0" file_types="*.xml;*.txt" title="T")");
        ExecuteWith("dlg", {"cancel"});
        EXPECT_FALSE(LastPanel().m_TreatsFilePackagesAsDirectories);
        EXPECT_EQ(LastPanel().m_Types, (std::vector<std::string>{"xml", "txt"}));
        for (const char* value : {"false", "1", "no", ""})
        {
            SCOPED_TRACE(value);
            Make("DisplayFileOpenDialog", std::string("open_bundles=\"") + value + "\"");
            ExecuteWith("dlg", {"cancel"});
            EXPECT_EQ(LastPanel().m_TreatsFilePackagesAsDirectories, std::string(value) != "false");
        }
    }

    TEST_F(FileDialogActions, TheSavePanelAddsTheFirstTypeToANameWithoutOne)
    {
        PellamTests::MakeFolder(Path("j.doe"));
        struct CCase
        {
            const char* m_Types;
            const char* m_Chosen;
            const char* m_Saved;
        };
        const CCase cases[] = {
            {"*.wav;*.aiff", "name", "name.wav"},
            // A dot in a folder's name is no extension.
            {"*.wav;*.aiff", "j.doe/name", "j.doe/name.wav"},
            {"*.wav;*.aiff", "name.aiff", "name.aiff"},
            {"*.preset", "name", "name.preset"},
            {"*", "name", "name"},
            {"*.*", "name", "name"},
            {nullptr, "name", "name"},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_Types != nullptr ? test.m_Types : "(none)") + " " + test.m_Chosen);
            Make("DisplayFileSaveDialog",
                 R"(file_path_string_id="path" )" +
                     (test.m_Types != nullptr ? std::string("file_types=\"") + test.m_Types + "\"" : std::string()));
            ExecuteWith("dlg", {"choose " + Path(test.m_Chosen)});
            EXPECT_EQ(Value("path"), Path(test.m_Saved));
        }
    }

    TEST_F(FileDialogActions, FolderSelectionIsStoredRelativeToARootUnlessItIsOneOrOutside)
    {
        for (const char* folder : {"U/x/Presets/Live", "U/x/presets/Live", "L/Presets", "V/Other"})
            PellamTests::MakeFolder(Path(folder));
        Make("DisplayFolderSelectDialog",
             "file_path_string_id=\"path\" root_path=\"" + Path("U/x/Presets") + ";" + Path("L/Presets") + "\"");
        struct CCase
        {
            const char* m_Chosen;
            std::string m_Stored;
        };
        const CCase cases[] = {
            {"U/x/Presets/Live", "Live"},
            {"U/x/presets/Live", Path("U/x/presets/Live")},
            {"V/Other", Path("V/Other")},
            {"L/Presets", Path("L/Presets")},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Chosen);
            ExecuteWith("dlg", {"choose " + Path(test.m_Chosen)});
            EXPECT_EQ(Value("path"), test.m_Stored);
        }
        // A relative folder starts the chooser where it exists; cancelling writes nothing.
        String("path")->SetValue("Live");
        ExecuteWith("dlg", {"cancel"});
        EXPECT_EQ(LastFolder(), Path("U/x/Presets/Live"));
        EXPECT_EQ(Value("path"), "Live");
        EXPECT_TRUE(LastPanel().m_CanChooseDirectories);
    }

    TEST_F(FileDialogActions, AFolderSelectionWithoutAStringShowsTheChooserAndWritesNothing)
    {
        PellamTests::MakeFolder(Path("F"));
        Make("DisplayFolderSelectDialog", "root_path=\"" + Path("F") + "\"");
        EXPECT_TRUE(Errors().empty());
        ExecuteWith("dlg", {"choose " + Path("F")});
        EXPECT_EQ(Value("path"), "");
    }

    TEST_F(FileDialogActions, ConnectReportsEveryIdentifierMissingOrOfAnotherKind)
    {
        struct CCase
        {
            const char* m_Type;
            const char* m_Attribute;
            const char* m_Word;
        };
        const CCase cases[] = {
            {"DisplayFileOpenDialog", "file_path_string_id", "writable string"},
            {"DisplayFileOpenDialog", "file_name_string_id", "writable string"},
            {"DisplayFileSaveDialog", "result_param_id", "writable parameter"},
            {"DisplayFileSaveDialog", "root_path_index_param_id", "writable parameter"},
            {"DisplayFolderSelectDialog", "file_path_string_id", "writable string"},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_Type) + " " + test.m_Attribute);
            const std::string wrong = std::string(test.m_Word) == "writable string" ? "result" : "path";
            EXPECT_FALSE(Parse(std::string(kValues) + "<ACTION id=\"dlg\" type=\"" + test.m_Type + "\" " +
                               test.m_Attribute + "=\"missing\"/>"));
            EXPECT_EQ(Errors(), (std::vector<std::string>{"missing: Unknown identifier (object does not exist).",
                                                          "Fatal error: model parsing failed"}));
            EXPECT_FALSE(Parse(std::string(kValues) + "<ACTION id=\"dlg\" type=\"" + test.m_Type + "\" " +
                               test.m_Attribute + "=\"" + wrong + "\"/>"));
            EXPECT_EQ(Errors(),
                      (std::vector<std::string>{wrong + ": Unknown " + test.m_Word + " identifier (wrong object type).",
                                                "Fatal error: model parsing failed"}));
        }
    }
} // namespace FileDialogActionsTest
