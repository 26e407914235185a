// The skin preprocessor: dispatch to handlers, the root test, variables, the thread locale and the directives.

#include "AppEngine/SkinParserTestSupport.h"

#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Core/TReturnCommand.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace SkinParserTest
{
    using Pellam::AppEngine::CSkinParser;
    using Pellam::CoreUtilities::CMemMessageLog;
    using PellamTests::CTestFolder;
    using PellamTests::WriteFile;
    using SkinParserTestSupport::CRecordingParser;
    using SkinParserTestSupport::HasMessage;
    using SkinParserTestSupport::Messages;
    using SkinParserTestSupport::Starts;
    using SkinParserTestSupport::Wrap;

    // Handlers that count and answer as told.
    class CHandlerProbe
    {
    public:
        bool Start(const Pellam::Containers::IConstNamedAttributes&)
        {
            ++m_Starts;
            return m_Answer;
        }
        bool End()
        {
            ++m_Ends;
            return m_Answer;
        }
        // Both commands keep a pointer to this probe, so it must live as long as the parser may
        // still call them. Registering also makes the name a handled one, which changes how DEFINE
        // treats it.
        void Register(CSkinParser& parser, const char* name)
        {
            parser.RegisterStartElementHandler(
                name, new Pellam::Core::TArgReturnCommand<CHandlerProbe, bool,
                                                          const Pellam::Containers::IConstNamedAttributes&>(
                          this, &CHandlerProbe::Start));
            parser.RegisterEndElementHandler(
                name, new Pellam::Core::TReturnCommand<CHandlerProbe, bool>(this, &CHandlerProbe::End));
        }

        int m_Starts = 0;
        int m_Ends = 0;
        // Shared by both handlers. Setting it to false lets a test see what a refusal does to the
        // result of the parse.
        bool m_Answer = true;
    };

    // Each test gets a new instance, so log, parser and folder start empty. Within one test they
    // are shared by successive parses, and events and messages pile up until they are cleared.
    class SkinParserDispatch : public ::testing::Test
    {
    protected:
        CMemMessageLog m_Log;
        // Takes the address of the log, so the log has to stay declared before it: members are
        // built in that order and destroyed in reverse.
        CRecordingParser m_Parser{&m_Log};
        CTestFolder m_Folder;
    };

    TEST_F(SkinParserDispatch, WrongRootSkipsItsHandlerButNotItsContent)
    {
        CHandlerProbe model;
        model.Register(m_Parser, "MODEL");
        // Giving a root name turns the root test on; the document below starts with MODEL and so
        // fails it.
        m_Parser.SetRootElementName("SKIN");
        WriteFile(m_Folder / "skin.xml", "<MODEL><A x=\"1\"/></MODEL>");
        EXPECT_FALSE(m_Parser.ParseFile((m_Folder / "skin.xml").c_str()));
        EXPECT_TRUE(HasMessage(m_Log, 0, "Invalid file: root element must be 'SKIN'"));
        // The start handler is held back, yet the end handler runs. An end handler can therefore
        // not rely on its start handler having been called.
        EXPECT_EQ(model.m_Starts, 0);
        EXPECT_EQ(model.m_Ends, 1);
        // The events show the same imbalance: there is an end for MODEL without a start, while the
        // child A is recorded in full.
        EXPECT_EQ(m_Parser.m_Events, (std::vector<std::string>{"start A x=1", "end A", "end MODEL"}));
    }

    TEST_F(SkinParserDispatch, RootNameIsReservedAndUnknownTagsOnlyInform)
    {
        CHandlerProbe skin;
        skin.Register(m_Parser, "SKIN");
        m_Parser.SetRootElementName("SKIN");
        // Q has no handler. That yields a message of type 2 and no error, and the parse still
        // succeeds.
        EXPECT_TRUE(m_Parser.ParseString("<SKIN><Q/></SKIN>"));
        EXPECT_EQ(Messages(m_Log, 2), (std::vector<std::string>{"Skipping 'Q': unknown tag"}));
        EXPECT_EQ(m_Log.GetMessageCountOfType(0), 0);

        EXPECT_FALSE(m_Parser.ParseString("<SKIN><SKIN/></SKIN>"));
        EXPECT_TRUE(HasMessage(m_Log, 0, "Invalid file: 'SKIN' is reserved for root element"));
        // One call from each of the two parses, both for the outer SKIN. The nested one is
        // reported and does not reach the handler.
        EXPECT_EQ(skin.m_Starts, 2);

        // A false handler answer makes the result false and the parse goes on.
        skin.m_Answer = false;
        // The recorder keeps events from earlier parses, so they are dropped before the exact
        // comparison.
        m_Parser.m_Events.clear();
        EXPECT_FALSE(m_Parser.ParseString("<SKIN><A/></SKIN>"));
        EXPECT_EQ(Starts(m_Parser.m_Events), (std::vector<std::string>{"SKIN", "A"}));
    }

    TEST_F(SkinParserDispatch, MissingFilesAndReaderErrorsNameTheFile)
    {
        const std::string missing = m_Folder / "none.xml";
        EXPECT_FALSE(m_Parser.ParseFile(missing.c_str()));
        EXPECT_TRUE(HasMessage(m_Log, 0, missing + ": file does not exist"));

        WriteFile(m_Folder / "skin.xml", Wrap("<INCLUDE file=\"inc/a.xml\"/><INCLUDE file=\"ok.xml\"/>"));
        // The end tag that does not match stands on the third line, which gives the line number
        // expected in the message.
        WriteFile(m_Folder / "inc/a.xml", "<A>\n<B>\n</C>");
        WriteFile(m_Folder / "ok.xml", "<OK/>");
        // Removes the error about the missing file; otherwise the count of exactly one error below
        // could not hold.
        m_Log.Clear();
        EXPECT_FALSE(m_Parser.ParseFile((m_Folder / "skin.xml").c_str()));
        const auto errors = Messages(m_Log, 0);
        // The second INCLUDE comes after the failure but must not add an error of its own.
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test. The reader's own wording in the middle of the message is left open.
        EXPECT_EQ(errors[0].rfind("Fatal error line 3: ", 0), 0u) << errors[0];
        // The expected ending is 12 characters long: a space, two brackets and the nine of
        // inc/a.xml. The file is named as the INCLUDE wrote it, not by its full path.
        EXPECT_EQ(errors[0].substr(errors[0].size() - 12), " (inc/a.xml)") << errors[0];
        // The later document is read, yet reports the earlier error too.
        EXPECT_EQ(Starts(m_Parser.m_Events).back(), "OK");
    }

    // A failure sticks for the rest of the parse: ok.xml gives true before the missing file and
    // false after it, although nothing about ok.xml has changed.
    TEST_F(SkinParserDispatch, EveryIncludeAfterAFailedOneIsFalse)
    {
        std::vector<bool> results;
        class CIncludeResults : public CRecordingParser
        {
        public:
            CIncludeResults(CMemMessageLog* log, std::vector<bool>& results) : CRecordingParser(log), m_Results(results)
            {}
            // Sits between the parser and its dispatch to note the answer for each INCLUDE. It
            // must hand the answer on unchanged, or the test would alter the result it observes.
            bool CallStartElementHandler(const char* name, const Pellam::Containers::IConstNamedAttributes& a,
                                         bool* handled) override
            {
                const bool result = CSkinParser::CallStartElementHandler(name, a, handled);
                if (std::string(name) == "INCLUDE")
                    m_Results.push_back(result);
                return result;
            }
            // Refers to the vector of the test, which is declared before the parser and so
            // outlives it.
            std::vector<bool>& m_Results;
        } parser(&m_Log, results);
        WriteFile(m_Folder / "ok.xml", "<OK/>");
        WriteFile(m_Folder / "skin.xml",
                  Wrap("<INCLUDE file=\"ok.xml\"/><INCLUDE file=\"gone.xml\"/><INCLUDE file=\"ok.xml\"/>"));
        EXPECT_FALSE(parser.ParseFile((m_Folder / "skin.xml").c_str()));
        EXPECT_EQ(results, (std::vector<bool>{true, false, false}));
    }

    TEST(SkinParserVariables, DollarRule)
    {
        // A name counts only between two dollars and only if it is set. In $Y$X$ the name Y is
        // unknown, so its text stays and the second dollar opens $X$, giving $Y1. A value put in
        // is not searched again: $Z$ yields the text $X$, not 1.
        struct
        {
            const char* m_Value;
            const char* m_Expected;
        } const cases[] = {
            {"a$X$b", "a1b"}, {"$X", "$X"}, {"$Y$X$", "$Y1"}, {"$X$$X$", "11"}, {"$Z$", "$X$"}, {"plain", "plain"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Value);
            CMemMessageLog log;
            // A new parser for each row, as variables set from outside last for one parse only.
            CRecordingParser parser(&log);
            parser.SetVariable("X", "1");
            parser.SetVariable("Z", "$X$");
            EXPECT_TRUE(parser.ParseString((std::string("<A v=\"") + c.m_Value + "\"/>").c_str()));
            ASSERT_EQ(parser.m_Events.size(), 2u);
            EXPECT_EQ(parser.m_Events[0], std::string("start A v=") + c.m_Expected);
        }
        CMemMessageLog log;
        CRecordingParser parser(&log);
        parser.SetVariable("X", "1");
        parser.SetVariable("Y", "2");
        EXPECT_TRUE(parser.ParseString("<A v=\"$X$Y$\"/>"));
        // The middle dollar serves twice: it closes X and opens Y, so the result is 1 followed by
        // 2.
        EXPECT_EQ(parser.m_Events[0], "start A v=12");
        // Set before a parse, gone after it.
        EXPECT_EQ(parser.GetVariable("X"), nullptr);
    }

    TEST(SkinParserVariables, BuiltInsAndFileVariablesPerDocument)
    {
        CTestFolder folder;
        CMemMessageLog log;
        CRecordingParser parser(&log);
        WriteFile(folder / "skin.xml",
                  Wrap("<A s=\"$_SYSTEM_TYPE_$\" f=\"$_FILE_$\" d=\"$_DIR_$\"/><INCLUDE file=\"inc/b.xml\"/>"
                       "<C f=\"$_FILE_$\"/>"));
        WriteFile(folder / "inc/b.xml", "<B f=\"$_FILE_$\" d=\"$_DIR_$\"/>");
        EXPECT_TRUE(parser.ParseFile((folder / "skin.xml").c_str()));
        const auto starts = Starts(parser.m_Events);
        // The four are the root, A, B and C; INCLUDE leaves no start of its own. Index 0 is the
        // root, so the checks begin at 1.
        ASSERT_EQ(starts.size(), 4u);
        // The recorder lists attributes by name, hence d, f, s here although the skin writes them
        // as s, f, d.
        EXPECT_EQ(starts[1], "A d=" + folder.Path() + "/ f=" + folder / "skin.xml" + " s=Mac");
        // Inside the included document both variables follow that document: the directory is its
        // own folder, again with a trailing slash.
        EXPECT_EQ(starts[2], "B d=" + folder.Path() + "/inc/ f=" + folder / "inc/b.xml");
        // After the INCLUDE the outer file is back in force, so the values are restored and not
        // merely overwritten.
        EXPECT_EQ(starts[3], "C f=" + folder / "skin.xml");

        // From memory there is no file, unless an INCLUDE reads one; afterwards it is unset again.
        parser.m_Events.clear();
        // A document from memory has no folder of its own; the root path tells where inc/b.xml is
        // to be found.
        parser.SetRootFilePath((folder.Path() + "/").c_str());
        EXPECT_TRUE(parser.ParseString("<R><A f=\"$_FILE_$\"/><INCLUDE file=\"inc/b.xml\"/><C f=\"$_FILE_$\"/></R>"));
        EXPECT_EQ(
            Starts(parser.m_Events),
            (std::vector<std::string>{"R", "A f=$_FILE_$", "B d=" + folder.Path() + "/inc/ f=" + folder / "inc/b.xml",
                                      "C f=$_FILE_$"}));
    }

    // Handlers must see a decimal point whatever locale the program runs in, and the locale of the
    // process must not change for other threads.
    TEST(SkinParserLocale, HandlersSeeTheClassicLocaleOnTheirThreadOnly)
    {
        struct CLocaleProbe
        {
            bool Start(const Pellam::Containers::IConstNamedAttributes&)
            {
                // A null argument only asks for the current locale. The result is copied into a
                // string because a later setlocale call may overwrite the buffer it points to.
                m_Process = std::setlocale(LC_ALL, nullptr);
                char text[32];
                // The decimal sign of this format depends on the locale in force for the thread;
                // one with a decimal comma would give 0,25.
                std::snprintf(text, sizeof(text), "%g", 0.25);
                m_Printed = text;
                return true;
            }
            std::string m_Process;
            std::string m_Printed;
        } probe;
        CMemMessageLog log;
        CSkinParser parser(&log);
        parser.RegisterStartElementHandler(
            "P",
            new Pellam::Core::TArgReturnCommand<CLocaleProbe, bool, const Pellam::Containers::IConstNamedAttributes&>(
                &probe, &CLocaleProbe::Start));
        const std::string before = std::setlocale(LC_ALL, nullptr);
        EXPECT_TRUE(parser.ParseString("<P/>"));
        // Checked as seen from inside the handler. The comparison after the parse alone would miss
        // a process locale that was changed and put back.
        EXPECT_EQ(probe.m_Process, before);
        EXPECT_EQ(probe.m_Printed, "0.25");
        EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before);
    }

    class SkinParserDirectives : public SkinParserDispatch
    {
    protected:
        // Overwrites skin.xml on each call and parses it as a file, so relative INCLUDE names
        // resolve to the test folder. It clears neither events nor messages; a test that parses
        // repeatedly has to do so itself.
        bool ParseSkin(const std::string& body)
        {
            WriteFile(m_Folder / "skin.xml", Wrap(body));
            return m_Parser.ParseFile((m_Folder / "skin.xml").c_str());
        }
        std::vector<std::string> StartsOf(const char* name) const
        {
            std::vector<std::string> found;
            // The name must be followed by a space or the end of the text. Looking for A thus
            // finds "A x=1" but not "AB x=1".
            for (const auto& s : Starts(m_Parser.m_Events))
                if (s.rfind(std::string(name), 0) == 0 &&
                    (s.size() == std::strlen(name) || s[std::strlen(name)] == ' '))
                    found.push_back(s);
            return found;
        }
    };

    TEST_F(SkinParserDirectives, IncludePathsAndOnce)
    {
        WriteFile(m_Folder / "a.xml", "<A/>");
        WriteFile(m_Folder / "b.xml", "<B/>");
        WriteFile(m_Folder / "inc/i.xml", "<I><INCLUDE file=\"b.xml\"/></I>");
        // The first INCLUDE uses its content, so a.xml does not yet count as read and the first
        // INCLUDE_ONCE still gives an A. The second one names the same file by a detour and is
        // skipped. The plain INCLUDE reads it again, which makes the second A.
        EXPECT_TRUE(
            ParseSkin("<INCLUDE content=\"&lt;C/&gt;\" file=\"a.xml\"/>"
                      "<INCLUDE file=\"inc/i.xml\"/>"
                      "<INCLUDE_ONCE file=\"a.xml\"/><INCLUDE_ONCE file=\"x/../a.xml\"/><INCLUDE file=\"a.xml\"/>"
                      "<INCLUDE file=\"none.xml\" ignore_missing=\"true\"/>"));
        // Content wins over file; inside inc/ "b.xml" still means the root skin's folder.
        EXPECT_EQ(Starts(m_Parser.m_Events), (std::vector<std::string>{"SKIN", "C", "I", "B", "A", "A"}));
        // The absent none.xml leaves no error behind, thanks to ignore_missing.
        EXPECT_EQ(m_Log.GetMessageCountOfType(0), 0);
    }

    TEST_F(SkinParserDirectives, VariablesFromFormulasAndScripts)
    {
        WriteFile(m_Folder / "s.as", "string hello() { return \"hi\"; }\n");
        WriteFile(m_Folder / "skin.xml", "<SKIN build_time_script_include=\"s.as\">"
                                         "<VARIABLE id=\"a\" formula=\"6/2\"/><VARIABLE id=\"b\" formula=\"1/4\"/>"
                                         "<VARIABLE id=\"c\" formula=\"1/10\"/><VARIABLE id=\"d\" formula=\"2^40\"/>"
                                         "<VARIABLE id=\"s\" script=\"return hello();\"/>"
                                         "<V a=\"$a$\" b=\"$b$\" c=\"$c$\" d=\"$d$\" s=\"$s$\"/></SKIN>");
        // Needed for the script: the file named on the root element is read only when a root name
        // is set.
        m_Parser.SetRootElementName("SKIN");
        EXPECT_TRUE(m_Parser.ParseFile((m_Folder / "skin.xml").c_str()));
        // The caret is a power, so d is 1099511627776, written in full beyond 32 bits. The value
        // of c is 1/10 with twenty decimals.
        EXPECT_EQ(StartsOf("V"),
                  (std::vector<std::string>{"V a=3 b=0.25 c=0.10000000000000000555 d=1099511627776 s=hi"}));

        // Without a root element name there is no root test, and the script file is not read.
        m_Parser.SetRootElementName(nullptr);
        m_Parser.m_Events.clear();
        // The formulas still work, but hello is unknown without the script file. So the parse
        // fails, s is not set and $s$ stays as text.
        EXPECT_FALSE(m_Parser.ParseFile((m_Folder / "skin.xml").c_str()));
        EXPECT_EQ(StartsOf("V"),
                  (std::vector<std::string>{"V a=3 b=0.25 c=0.10000000000000000555 d=1099511627776 s=$s$"}));

        // A failing script leaves the variable as it was.
        m_Parser.m_Events.clear();
        // The first VARIABLE gives v a value that the failing script must not wipe out.
        EXPECT_FALSE(ParseSkin("<VARIABLE id=\"v\" value=\"keep\"/>"
                               "<VARIABLE id=\"v\" override=\"true\" script=\"return nosuch();\"/><V v=\"$v$\"/>"));
        EXPECT_EQ(StartsOf("V"), (std::vector<std::string>{"V v=keep"}));
    }

    TEST_F(SkinParserDirectives, DirectiveMessages)
    {
        struct
        {
            const char* m_Body;
            int m_Type;
            const char* m_Text;
            bool m_Result;
        } const cases[] = {
            {"<VARIABLE value=\"1\"/>", 0, "mandatory id for VARIABLE attribute empty or missing", false},
            {"<VARIABLE id=\"v\"/><VARIABLE id=\"v\"/>", 1,
             "v variable already in use. New definition will overwrite previous one.", true},
            {"<VARIABLE id=\"v\" formula=\"x+\"/>", 0, "v:'x+' is an invalid formula.", false},
            {"\n<REPEAT count=\"x+\"/>", 0, "Line 2:'x+' is an invalid formula.", false},
            {"<REPEAT count=\"1\" index_list=\"a\"/>", 1, "REPEAT: index_list attribute overrides count attribute",
             true},
            {"<TEMPLATE/>", 0, "id attribute missing in template definition.", false},
            {"<TEMPLATE id=\"T\"/><TEMPLATE id=\"T\"/>", 0, "'T': template already defined.", false},
            {"<DEFINE><VARIABLE base_type=\"A\"/></DEFINE>", 0,
             "VARIABLE: you cannot redefine reserved elements. Please choose another name for your definition", false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Body);
            // The log is shared by the rows, and a message left from an earlier row could
            // otherwise satisfy the check.
            m_Log.Clear();
            EXPECT_EQ(ParseSkin(c.m_Body), c.m_Result);
            EXPECT_TRUE(HasMessage(m_Log, c.m_Type, c.m_Text));
        }
    }

    TEST_F(SkinParserDirectives, LocalVariablesLiveInTheirElement)
    {
        // A stands inside G and sees both local values. B follows the end tag of G, so its
        // attributes are filled in after the element's local variables have been dealt with.
        EXPECT_TRUE(ParseSkin("<VARIABLE id=\"g\" value=\"outer\"/>"
                              "<G><LOCAL_VARIABLE id=\"l\" value=\"1\"/><LOCAL_VARIABLE id=\"g\" value=\"inner\"/>"
                              "<A l=\"$l$\" g=\"$g$\"/></G><B l=\"$l$\" g=\"$g$\"/>"));
        EXPECT_EQ(StartsOf("A"), (std::vector<std::string>{"A g=inner l=1"}));
        // l is gone with G; g existed before, so it keeps the value it was given.
        EXPECT_EQ(StartsOf("B"), (std::vector<std::string>{"B g=inner l=$l$"}));
    }

    TEST_F(SkinParserDirectives, Repeats)
    {
        // Count and start may be formulas and are cut to whole numbers: 10/4 is 2.5 and starts at
        // 2, and 2*2 passes end at 5. An empty list item still makes a pass with an empty index. A
        // missing or negative count makes no pass and is no error.
        struct
        {
            const char* m_Body;
            std::vector<std::string> m_Expected;
        } const cases[] = {
            {"<REPEAT count=\"3\" start=\"5\"><E i=\"$index$\"/></REPEAT>", {"E i=5", "E i=6", "E i=7"}},
            {"<REPEAT count=\"2*2\" start=\"10/4\"><E i=\"$index$\"/></REPEAT>", {"E i=2", "E i=3", "E i=4", "E i=5"}},
            {"<REPEAT index_list=\"a;;b\" index_name=\"k\"><E i=\"$k$\"/></REPEAT>", {"E i=a", "E i=", "E i=b"}},
            {"<REPEAT><E/></REPEAT><REPEAT count=\"-2\"><E/></REPEAT>", {}},
            // The outer replay substitutes the inner body first.
            {"<REPEAT count=\"2\"><REPEAT count=\"2\"><E i=\"$index$\"/></REPEAT></REPEAT>",
             {"E i=0", "E i=0", "E i=1", "E i=1"}},
            {"<REPEAT count=\"2\" index_name=\"o\"><REPEAT count=\"2\"><E i=\"$o$.$index$\"/></REPEAT></REPEAT>",
             {"E i=0.0", "E i=0.1", "E i=1.0", "E i=1.1"}},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Body);
            // The rows share one parser, and events of the row before would show up in the
            // comparison.
            m_Parser.m_Events.clear();
            EXPECT_TRUE(ParseSkin(c.m_Body));
            EXPECT_EQ(StartsOf("E"), c.m_Expected);
        }
        // The body's events are balanced.
        EXPECT_EQ(m_Parser.m_Events.size(), 2u * (1 + 4));
        // These checks see the last row only. Index 0 is the start of the root, so the first E
        // stands at 1, directly followed by its end.
        EXPECT_EQ(m_Parser.m_Events[1], "start E i=0.0");
        EXPECT_EQ(m_Parser.m_Events[2], "end E");
    }

    TEST_F(SkinParserDirectives, DefinitionsAreRefusedOnlyWhereTheNameIsHandled)
    {
        // $late$ is set after the DEFINE and still arrives as 9, so it is filled in when K is
        // used. Attributes on the use are added to those of the definition, and one with the same
        // name replaces it: blue wins over red.
        const char* body = "<VARIABLE id=\"c\" value=\"red\"/>"
                           "<DEFINE><K base_type=\"A\" color=\"$c$\" size=\"$late$\"/></DEFINE>"
                           "<VARIABLE id=\"late\" value=\"9\"/><K size2=\"1\"/><K color=\"blue\"/>";
        EXPECT_TRUE(ParseSkin(body));
        EXPECT_EQ(StartsOf("A"), (std::vector<std::string>{"A base_type=A color=red size=9 size2=1",
                                                           "A base_type=A color=blue size=9"}));

        // The same skin meets a parser in which K has a handler. There the name is taken, so the
        // DEFINE is refused with an error.
        CMemMessageLog log;
        CRecordingParser other(&log);
        CHandlerProbe k;
        k.Register(other, "K");
        EXPECT_FALSE(other.ParseString(Wrap(body).c_str()));
        EXPECT_TRUE(HasMessage(
            log, 0, "K: you cannot redefine reserved elements. Please choose another name for your definition"));
        // With the definition refused, both K elements go to the handler instead of turning into
        // A.
        EXPECT_EQ(k.m_Starts, 2);
    }
} // namespace SkinParserTest
