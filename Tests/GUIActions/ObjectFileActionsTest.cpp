// Saving model objects to "Export" files and loading them back, directly and through panels.

#include "Pellam/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Pellam/DataModel/IFileLoader.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"

#include "GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

namespace ObjectFileActionsTest
{
    using namespace GUIActionsTestSupport;

    // The ids are the fixed vocabulary of the tests. "p" is saved and "q" loaded; "path" and
    // "root" supply the file name and the index of the preferred root folder; "s" and "c" also
    // serve as objects of the wrong kind. "result" reaches below zero so that a test can put -1
    // there as a mark.
    const char* const kObjects = R"(<PARAM id="p" max="10"/><PARAM id="q" max="10"/><STRING id="s"/>)"
                                 R"(<CURVE id="c"/><STRING id="path"/><PARAM id="root" max="10"/>)"
                                 R"(<PARAM id="result" min="-10" max="10"/>)";

    // The tests write "p" to a file with one action and read it into "q" with another, so a round
    // trip shows up as a plain number. Files go under the fixture's own folder through Path.
    // Failed loads are recognised by their alert, which LoadErrors counts and which takes a
    // scripted answer.
    class ObjectFileActions : public GUIActionsFixture
    {
    protected:
        // Parses a whole new model, so values set in an earlier one are gone afterwards. A failed
        // ASSERT leaves only this function and not the calling test, which then runs on with the
        // failure recorded.
        void Make(const std::string& actions)
        {
            ASSERT_TRUE(Parse(kObjects + actions)) << ::testing::PrintToString(Errors());
        }

        // An action of the type on object "p" under the id.
        static std::string Action(const char* id, const char* type, const std::string& attributes)
        {
            return std::string("<ACTION id=\"") + id + "\" type=\"" + type + "\" " + attributes + "/>";
        }

        // The load error alerts shown since the last call.
        int LoadErrors()
        {
            int count = 0;
            // The list of alerts keeps growing, so all matching ones are counted and those counted
            // earlier are subtracted: with 3 in the list and 2 seen before, the answer is 1. Text,
            // informative text and style must all match, so an alert of another kind does not
            // count.
            for (const auto& alert : Testing::GetAlerts())
                count += alert.m_MessageText == "Load File Error" &&
                         alert.m_InformativeText == "Could not load data from file." && alert.m_Style == 2;
            const int fresh = count - m_SeenErrors;
            m_SeenErrors = count;
            return fresh;
        }

        // The total at the last call of LoadErrors. It starts at 0 in each test because GoogleTest
        // builds a new fixture object for each.
        int m_SeenErrors = 0;
    };

    TEST_F(ObjectFileActions, AParameterExportMatchesItsGoldenDocument)
    {
        // With a root folder and a relative name in the attributes, the file lands at the path
        // that Path("p.xml") gives.
        Make(Action("save", "SaveObject",
                    R"(object_id="p" applicative_type="presets" file_path="p.xml" root_path=")" + Path("") + "\""));
        Param("p")->SetValue(2.5);
        Execute("save");
        const std::string golden = PellamTests::ReadFile(PELLAM_GUIACTIONS_GOLDENS_DIR "/ParamExport.xml");
        // The whole text is compared, white space and attribute order included. Any change to the
        // export format shows here and needs the golden file changed with it.
        EXPECT_EQ(PellamTests::ReadFile(Path("p.xml")), golden);
    }

    TEST_F(ObjectFileActions, LoadingChecksTheApplicativeAndDataTypes)
    {
        PellamTests::MakeFolder(Path("R"));
        Make(Action("save", "SaveObject",
                    R"(object_id="p" applicative_type="presets" file_path="p.xml" root_path=")" + Path("R") + "\""));
        Param("p")->SetValue(2.5);
        Execute("save");
        // The same document with either type attribute taken out.
        const std::string saved = PellamTests::ReadFile(Path("R/p.xml"));
        // Cuts one attribute, with its name, quotes and the character after the closing quote, out
        // of the saved text. For data_type="X" followed by a space and b, the value starts at 11
        // and the closing quote is at 12, so 14 characters go and b is left. The attribute must be
        // present and something must follow it, or the positions mean nothing.
        const auto without = [&](const std::string& attribute) {
            std::string text = saved;
            const std::size_t at = text.find(attribute + "=\"");
            const std::size_t end = text.find('"', at + attribute.size() + 2);
            text.erase(at, end + 2 - at);
            return text;
        };
        PellamTests::WriteFile(Path("R/untyped.xml"), without("applicative_type"));
        PellamTests::WriteFile(Path("R/kindless.xml"), without("data_type"));
        struct CCase
        {
            const char* m_File;
            const char* m_Object;
            const char* m_ApplicativeType;
            bool m_Loads;
        };
        // An action without an applicative type accepts any file. One that has a type compares it
        // exactly, so "Presets" does not match "presets". A file that lacks one of the attributes
        // passes that check: untyped.xml loads even as "curves". The curve "c" is refused because
        // its data type differs from the parameter's.
        const CCase cases[] = {
            {"p.xml", "q", "presets", true},        {"p.xml", "q", "", true},
            {"p.xml", "q", "curves", false},        {"p.xml", "q", "Presets", false},
            {"p.xml", "c", "presets", false},       {"untyped.xml", "q", "curves", true},
            {"kindless.xml", "q", "presets", true},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_File) + " into " + test.m_Object + " as " + test.m_ApplicativeType);
            // Each row gets a new model, so "q" starts at 0 again. The refused rows count on that,
            // since they expect 0 and not the 2.5 of a row before.
            Make(Action("load", "LoadObject",
                        std::string("object_id=\"") + test.m_Object + "\" applicative_type=\"" +
                            test.m_ApplicativeType + "\" file_path=\"" + test.m_File + "\" root_path=\"" + Path("R") +
                            "\""));
            ExecuteWith("load", test.m_Loads ? std::vector<std::string>{} : std::vector<std::string>{"button 1"});
            // LoadErrors answers only what is new since the last row, so the expectation is 0 or 1
            // however many rows have failed by now.
            EXPECT_EQ(LoadErrors(), test.m_Loads ? 0 : 1);
            // The row that loads into the curve leaves no number to compare, and its alert is the
            // whole proof.
            if (std::strcmp(test.m_Object, "q") == 0)
            {
                EXPECT_EQ(Number("q"), test.m_Loads ? 2.5 : 0);
            }
        }
    }

    // A parameter that reads files of its own: "take" files set it to 7.
    class CFileLoadingObject : public Pellam::Runtime::IDynamicObject, public DM::IFileLoader
    {
    public:
        // The cast picks the overload below. Without it the call would resolve to this const
        // version again and never end.
        const void* GetInterface(const char* id) const override
        {
            return const_cast<CFileLoadingObject*>(this)->GetInterface(id);
        }
        // The class has two bases at different addresses. The pointer must become an IFileLoader
        // pointer before it turns into void*, because the caller casts it back to that type
        // without any adjustment.
        void* GetInterface(const char* id) override
        {
            return std::strcmp(id, Pellam::Runtime::TTypeInfo<DM::IFileLoader>::s_TypeID) == 0
                       ? static_cast<DM::IFileLoader*>(this)
                       : nullptr;
        }
        // The path is noted before the answer is decided, so refused files appear in the list as
        // well. The test relies on that to see that the object was asked first each time.
        bool Load(const char* path) override
        {
            m_Paths.emplace_back(path);
            return std::string(path).find("take") != std::string::npos;
        }
        std::vector<std::string> m_Paths;
    };

    // Drives the loader directly, without a model or an action. The object offers only the file
    // loader interface, so a file it refuses can be read only as an XML document.
    TEST_F(ObjectFileActions, AnObjectWithItsOwnFileLoaderReadsTheFileItself)
    {
        CFileLoadingObject object;
        AE::CObjectFileLoader loader;
        loader.SetLoaderObject(&object);
        // The content is no XML, so a successful load can only come from the object itself.
        PellamTests::WriteFile(Path("take.bin"), "not XML");
        EXPECT_TRUE(loader.Load(Path("take.bin").c_str()));
        // Refused by the object: read as a document, which this is not.
        PellamTests::WriteFile(Path("other.bin"), "not XML either");
        EXPECT_FALSE(loader.Load(Path("other.bin").c_str()));
        // Both files were offered to the object, in order, also the one that it refused.
        EXPECT_EQ(object.m_Paths, (std::vector<std::string>{Path("take.bin"), Path("other.bin")}));
        loader.Disconnect();
        // The same file loaded a moment ago, so what makes it fail now is the missing object.
        EXPECT_FALSE(loader.Load(Path("take.bin").c_str()));
    }

    TEST_F(ObjectFileActions, RelativePathsReadUnderTheRootThatHoldsThemAndWriteUnderThePreferredOne)
    {
        PellamTests::MakeFolder(Path("A"));
        PellamTests::MakeFolder(Path("B"));
        // Roots are separated by semicolons and "root" picks the preferred one by its zero-based
        // index: 0 is A, 1 is B. Both actions share the list and the index.
        const std::string roots =
            "root_path=\"" + Path("A") + ";" + Path("B") + "\" root_path_index_param_id=\"root\" ";
        Make(Action("save", "SaveObject", R"(object_id="p" file_path="x.xml" )" + roots) +
             Action("load", "LoadObject", R"(object_id="q" file_path_string_id="path" )" + roots));
        Param("root")->SetValue(0);
        Param("p")->SetValue(4);
        Execute("save");
        ASSERT_TRUE(std::filesystem::exists(Path("A/x.xml")));
        Param("root")->SetValue(1);
        // "p" already holds 6 when the first load runs, and "q" still gets 4. The value therefore
        // comes from the file A/x.xml.
        Param("p")->SetValue(6);
        String("path")->SetValue("x.xml");
        // Only A/x.xml exists: read from there, whatever root is preferred.
        ExecuteWith("load", {});
        EXPECT_EQ(Number("q"), 4);
        // Writing does not look for an existing file: A/x.xml is there, but the preferred root is
        // now B, and the file is created in it.
        Execute("save");
        EXPECT_TRUE(std::filesystem::exists(Path("B/x.xml")));
        // Now both roots hold an x.xml, and the preferred one wins with its 6.
        ExecuteWith("load", {});
        EXPECT_EQ(Number("q"), 6);
        EXPECT_EQ(LoadErrors(), 0);
    }

    TEST_F(ObjectFileActions, SavePathsFromTheModelStayUnderTheRootFolders)
    {
        // "Outside" lies beside the root "R", so one step up from the root is enough to reach it.
        PellamTests::MakeFolder(Path("R"));
        PellamTests::MakeFolder(Path("Outside"));
        Make(
            Action("save", "SaveObject", R"(object_id="p" file_path_string_id="path" root_path=")" + Path("R") + "\"") +
            Action("rootless", "SaveObject", R"(object_id="p" file_path_string_id="path")"));
        const std::string outside = Path("Outside/victim.txt");
        PellamTests::WriteFile(outside, "keep");
        // Four ways out of the root: one step up to an existing file, two steps up, an absolute
        // path, and a climb hidden behind a folder. In the last, "sub/.." cancels out and the
        // second ".." leaves "R", so it names the same victim.txt as the first.
        for (const std::string& path : {std::string("../Outside/victim.txt"), std::string("../../x.xml"), outside,
                                        std::string("sub/../../Outside/victim.txt")})
        {
            SCOPED_TRACE(path);
            String("path")->SetValue(path.c_str());
            // Counted anew for each path, so that every refusal must add exactly one line to the
            // log.
            const std::size_t before = m_Bench->Texts(0).size();
            Execute("save");
            EXPECT_EQ(m_Bench->Texts(0).size(), before + 1) << "the refusal is logged";
        }
        // The action overwrites files where it is allowed to, so unchanged content proves that
        // none of the four paths got through.
        EXPECT_EQ(PellamTests::ReadFile(outside), "keep");
        // Without roots nothing that a model string names is written, relative or not.
        for (const std::string& path : {std::string("x.xml"), Path("R/x.xml")})
        {
            String("path")->SetValue(path.c_str());
            Execute("rootless");
        }
        // A relative name without a root would end up in the working directory of the test
        // process, so that is where to look.
        EXPECT_FALSE(std::filesystem::exists("x.xml"));
        EXPECT_FALSE(std::filesystem::exists(Path("R/x.xml")));
        // The counterpart to the refusals: the same action with a path that stays inside the root
        // does write. This shows that it was the paths that were refused. The folder has to exist
        // before the save.
        String("path")->SetValue("in/x.xml");
        PellamTests::MakeFolder(Path("R/in"));
        Execute("save");
        EXPECT_TRUE(std::filesystem::exists(Path("R/in/x.xml")));
    }

    TEST_F(ObjectFileActions, AliveReadsZeroWhileAValueIsRead)
    {
        Make(Action("save", "SaveObject", R"(object_id="p" file_path="x.xml" root_path=")" + Path("") + "\"") +
             Action("load", "LoadObject", R"(object_id="q" file_path="x.xml" root_path=")" + Path("") + "\""));
        DM::ICaptureParam* alive = Param("alive");
        ASSERT_NE(alive, nullptr);
        Param("p")->SetValue(3);
        Execute("save");
        std::vector<double> seen;
        // Both pointers have to be set before the listener is added, because the first change of
        // "q" already uses them.
        struct CListener : Pellam::Core::ICommand
        {
            DM::ICaptureParam* m_Alive;
            std::vector<double>* m_Seen;
            void Execute() override { m_Seen->push_back(m_Alive->GetValue()); }
        } listener;
        listener.m_Alive = alive;
        listener.m_Seen = &seen;
        auto* events = Pellam::Runtime::GetInterfaceOf<Pellam::Core::IValueChangedEventProvider>(
            *m_Bench->Get<Pellam::Runtime::IDynamicObject>("q"));
        ASSERT_NE(events, nullptr);
        events->GetValueChangedEvent().AddListener(listener);
        // "alive" has to come back to its earlier value, whichever it was. Loading from 0 tells a
        // true restore from a plain switch back to 1.
        for (const double before : {1.0, 0.0})
        {
            SCOPED_TRACE(before);
            seen.clear();
            alive->SetValue(before);
            Param("q")->SetValue(0);
            // Resetting "q" from 3 to 0 in the second round notifies the listener as well, and
            // that entry is dropped here. What is left comes from the load alone.
            seen.clear();
            ExecuteWith("load", {});
            EXPECT_EQ(Number("q"), 3);
            EXPECT_EQ(seen, std::vector<double>{0.0});
            EXPECT_EQ(alive->GetValue(), before);
        }
        // The event must not keep a listener that is about to leave the scope, as the model
        // outlives this function.
        events->GetValueChangedEvent().RemoveListener(listener);
    }

    TEST_F(ObjectFileActions, ThePanelVariantsSaveAndLoadWhereTheUserChoseAndWriteTheResult)
    {
        PellamTests::MakeFolder(Path("Anywhere"));
        // The folder "Start/here" does not exist yet, and the save panel's action has to create it
        // before the panel can start there.
        Make(Action("save", "DisplayObjectSaveDialog",
                    R"(object_id="p" result_param_id="result" file_types="*.zps;*.xml" title="Save" )"
                    R"(default_path=")" +
                        Path("Start/here") + "\"") +
             Action("load", "DisplayObjectLoadDialog", R"(object_id="q" result_param_id="result" file_types="*.zps")"));
        Param("p")->SetValue(5);
        // The chosen name has no extension, and the file appears as mine.zps: the first entry of
        // "*.zps;*.xml" supplies it. The folder lies under no declared root, so a path the user
        // chose is not held to roots.
        ExecuteWith("save", {"choose " + Path("Anywhere/mine")});
        EXPECT_EQ(Number("result"), 1);
        EXPECT_EQ(LastPanel().m_Title, "Save");
        EXPECT_EQ(LastFolder(), Path("Start/here"));
        EXPECT_TRUE(std::filesystem::is_directory(Path("Start/here")));
        ASSERT_TRUE(std::filesystem::exists(Path("Anywhere/mine.zps")));
        ExecuteWith("load", {"choose " + Path("Anywhere/mine.zps")});
        EXPECT_EQ(LastPanel().m_Kind, "open");
        EXPECT_EQ(Number("q"), 5);
        EXPECT_EQ(Number("result"), 1);
        // Cancelled: result 0, nothing read or written.
        Param("p")->SetValue(8);
        // -1 is a value the panels do not write in this test, so a 0 afterwards must come from the
        // cancelled save and not from before.
        Param("result")->SetValue(-1);
        ExecuteWith("save", {"cancel"});
        EXPECT_EQ(Number("result"), 0);
        ExecuteWith("load", {"cancel"});
        // "p" is 8 by now, while "q" keeps the 5 of the earlier load.
        EXPECT_EQ(Number("q"), 5);
        EXPECT_EQ(LoadErrors(), 0);
    }

    TEST_F(ObjectFileActions, AnObjectExcludedInTheSaveContextIsWrittenWithoutItsValue)
    {
        // The minus in "-Export" takes the parameter out of the context of that name, and the
        // action saves in just that context.
        Make(R"(<PARAM id="x" max="10" persistence_context="-Export"/>)" +
             Action("save", "SaveObject",
                    R"(object_id="x" save_context="Export" file_path="x.xml" root_path=")" + Path("") + "\""));
        Execute("save");
        const std::string text = PellamTests::ReadFile(Path("x.xml"));
        // The document still names its data type, so only the value is left out and not the object
        // as a whole.
        EXPECT_NE(text.find("data_type=\"{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}\""), std::string::npos) << text;
        EXPECT_EQ(text.find("content="), std::string::npos) << text;
    }

    TEST_F(ObjectFileActions, BadFilesEndInTheLoadErrorAndLeaveTheObjectAlone)
    {
        Make(Action("save", "SaveObject", R"(object_id="p" file_path="x.xml" root_path=")" + Path("") + "\"") +
             Action("load", "LoadObject", R"(object_id="q" file_path_string_id="path" root_path=")" + Path("") + "\""));
        Param("p")->SetValue(3);
        Execute("save");
        const std::string whole = PellamTests::ReadFile(Path("x.xml"));
        // Cuts the saved file at each length from 0 up to one short of the whole. Nearly all cuts
        // break the document and must leave "q" at 1.
        for (std::size_t length = 0; length < whole.size(); ++length)
        {
            PellamTests::WriteFile(Path("cut.xml"), whole.substr(0, length));
            String("path")->SetValue("cut.xml");
            Param("q")->SetValue(1);
            // An answer is queued in every round because it is not known beforehand whether an
            // alert will come. If the answer is still pending afterwards, no alert was shown and
            // the file was loaded.
            Testing::QueueModalAnswer("button 1");
            Execute("load");
            if (Testing::GetPendingModalAnswerCount() != 0)
            {
                // Loaded: only a cut in the trailing white space reads whole.
                Testing::Reset();
                // The reset before this removed the unused answer. Left in the queue, it would
                // make the next round look like a successful load.
                EXPECT_EQ(Number("q"), 3) << length;
            }
            else
                EXPECT_EQ(Number("q"), 1) << length;
        }
        // Too large to be read at all.
        {
            // The stream needs a scope of its own: its destructor writes out the rest and closes
            // the file before the load starts.
            std::ofstream big(Path("big.xml"));
            // The padding goes in as one more attribute before the closing "/>", so the document
            // stays well formed and its size, over 17 million bytes, is all that is wrong with it.
            big << whole.substr(0, whole.rfind("/>")) << " pad=\"";
            big << std::string(17u << 20, 'x') << "\"/>\n";
        }
        String("path")->SetValue("big.xml");
        Param("q")->SetValue(1);
        ExecuteWith("load", {"button 1"});
        EXPECT_EQ(Number("q"), 1);
        // Missing, relative without a root, climbing out of the roots.
        for (const char* path : {"missing.xml", "../x.xml", ""})
        {
            SCOPED_TRACE(path);
            String("path")->SetValue(path);
            // Every one of these paths ends in the same kind of alert, which the scripted button
            // dismisses.
            ExecuteWith("load", {"button 1"});
        }
    }

    TEST_F(ObjectFileActions, ConnectReportsEveryIdentifierMissingOrOfAnotherKind)
    {
        struct CCase
        {
            const char* m_Type;
            const char* m_Attribute;
            // An object that exists but is of the wrong kind. It is null for "object_id", where no
            // such second parse is made.
            const char* m_Wrong;
            // The word with which the message names the expected kind, such as "writable
            // parameter" for a result.
            const char* m_Word;
        };
        const CCase cases[] = {
            {"LoadObject", "object_id", nullptr, nullptr},
            {"LoadObject", "file_path_string_id", "c", "object"},
            {"LoadObject", "root_path_index_param_id", "s", "parameter"},
            {"SaveObject", "object_id", nullptr, nullptr},
            {"SaveObject", "file_path_string_id", "c", "object"},
            {"SaveObject", "root_path_index_param_id", "s", "parameter"},
            {"DisplayObjectLoadDialog", "result_param_id", "s", "writable parameter"},
            {"DisplayObjectSaveDialog", "result_param_id", "s", "writable parameter"},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_Type) + " " + test.m_Attribute);
            // Left out when "object_id" is itself under test: the same attribute twice in a tag is
            // not well-formed XML, and the parse would fail for that reason instead.
            const std::string object = std::strcmp(test.m_Attribute, "object_id") == 0 ? "" : "object_id=\"p\" ";
            EXPECT_FALSE(Parse(kObjects + Action("a", test.m_Type, object + test.m_Attribute + "=\"missing\"")));
            EXPECT_EQ(Errors().front(), "missing: Unknown identifier (object does not exist).");
            if (test.m_Wrong == nullptr)
                continue;
            EXPECT_FALSE(
                Parse(kObjects + Action("a", test.m_Type, object + test.m_Attribute + "=\"" + test.m_Wrong + "\"")));
            // Connecting tells an absent identifier from one of the wrong kind, with a message for
            // each. The wrong-kind message also names the kind that was expected.
            EXPECT_EQ(Errors().front(),
                      std::string(test.m_Wrong) + ": Unknown " + test.m_Word + " identifier (wrong object type).");
        }
        // The dialog variants' own objects are looked up silently.
        EXPECT_FALSE(Parse(kObjects + Action("a", "DisplayObjectSaveDialog", R"(object_id="missing")")));
        // The whole list is compared, not just its front. Only the general failure is in it, and
        // nothing names the identifier, unlike with LoadObject and SaveObject above.
        EXPECT_EQ(Errors(), std::vector<std::string>{"Fatal error: model parsing failed"});
    }
} // namespace ObjectFileActionsTest
