// Opening URLs and folders through a recording opener, and message boxes answered from the scripted queue.

#include "Pellam/AppEngine/GUIActions/COpenActions.h"
#include "Pellam/System/OpenWithApplication.h"

#include "GUIActions/GUIActionsTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <fstream>

namespace OpenAndMessageBoxActionsTest
{
    using namespace GUIActionsTestSupport;

    // Every start of the opener (or of an allowed application) writes its arguments as one line "[a][b]" into a
    // FIFO, which blocks it until the test reads: the test waits for a start without a clock, and an action that
    // waited for its opener would never return.
    class OpenActions : public GUIActionsFixture
    {
    protected:
        void SetUp() override
        {
            m_Fifo = Path("opened");
            // The FIFO has to exist before the script first runs. Otherwise the shell's
            // redirection would create an ordinary file of that name and nothing would block.
            ASSERT_EQ(mkfifo(m_Fifo.c_str(), 0600), 0);
            m_Script = Path("opener.sh");
            {
                // The block closes the stream, so the script is complete on disk before it is made
                // executable and can be started.
                std::ofstream script(m_Script);
                // The braces put all output behind a single redirection, so the FIFO is opened
                // once per start and the line arrives whole. The final echo ends the line that
                // NextStart splits at; a start without arguments writes just that line end.
                script << "#!/bin/sh\n{ for a in \"$@\"; do printf '[%s]' \"$a\"; done; echo; } > '" << m_Fifo << "'\n";
            }
            ::chmod(m_Script.c_str(), 0700);
            Pellam::System::SetOpenerProgram(m_Script.c_str());
            PellamTests::MakeFolder(Path("R/docs"));
            PellamTests::MakeFolder(Path("S"));
            PellamTests::WriteFile(Path("R/docs/manual.pdf"), "x");
            PellamTests::WriteFile(Path("S/other.pdf"), "x");
        }
        // The opener and the allowed applications are static settings that do not go away with the
        // fixture. Left in place, they would point later tests to a script of this one.
        void TearDown() override
        {
            Pellam::System::SetOpenerProgram(nullptr);
            AE::GUIActions::COpenURLAction::SetAllowedApplications({});
        }

        // The arguments of the next start, once it wrote them. Starts that meet at the FIFO are read in one go
        // and kept in order.
        std::string NextStart()
        {
            // Lines left over from an earlier read are handed out first. Opening the FIFO while
            // some are pending could block for ever, since their writers have already finished.
            while (m_Pending.empty())
            {
                // Opening for reading waits until a writer opens the other end. This wait replaces
                // any sleep, but it also means that a call with no start under way does not
                // return.
                const int fd = ::open(m_Fifo.c_str(), O_RDONLY);
                if (fd < 0)
                    return "(no FIFO)";
                std::string text;
                char buffer[256];
                // A read answers 0 once all writers have closed their end, so openers that overlap
                // end up together in one text.
                for (ssize_t got; (got = ::read(fd, buffer, sizeof(buffer))) > 0;)
                    text.append(buffer, static_cast<std::size_t>(got));
                ::close(fd);
                // From "[a]\n[b]\n" the first pass finds the line end at 3 and keeps "[a]", the
                // second starts at 4 and keeps "[b]", and the third finds no more. An empty line
                // is kept as an empty string, which stands for a start without arguments.
                for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
                    m_Pending.push_back(text.substr(start, end - start));
            }
            std::string next = m_Pending.front();
            m_Pending.pop_front();
            return next;
        }

        // Runs the action and answers what it started.
        std::string Opened(const char* id)
        {
            Execute(id);
            return NextStart();
        }

        // Runs the action, then a sentinel that opens a known file: what started besides the sentinel (a start of
        // the action that comes in after the sentinel's shows at the next read).
        std::string Started(const char* id)
        {
            // Asking NextStart directly would hang if the action started nothing. The sentinel
            // always produces a line, so the loop below has something to stop at.
            Execute(id);
            Execute("sentinel");
            // This is the exact line that the sentinel's start writes. The model has to contain
            // the action from Sentinel(), or the loop never sees it.
            const std::string sentinel = "[" + Path("R/docs/manual.pdf") + "]";
            std::string others;
            for (std::string next = NextStart(); next != sentinel; next = NextStart())
                others += next;
            return others;
        }

        // The tag for the model of each test that calls Started. Its URL is a file under its own
        // root, so that the action itself does open it.
        std::string Sentinel() const
        {
            return R"(<ACTION id="sentinel" type="OpenUrl" url=")" + Path("R/docs/manual.pdf") + "\" root_path=\"" +
                   Path("R") + "\"/>";
        }

        std::string m_Fifo;
        std::string m_Script;
        // Complete lines already read from the FIFO but not yet asked for, oldest first.
        std::deque<std::string> m_Pending;
    };

    TEST_F(OpenActions, UrlsAndFilesUnderTheRootsReachTheOpener)
    {
        ASSERT_TRUE(Parse(
            R"(<STRING id="url"/><STRING id="app"/><PARAM id="root" max="5"/>)" + Sentinel() +
            R"(<ACTION id="web" type="OpenUrl" url="https://example.org/a?b=c"/>)" +
            R"(<ACTION id="rel" type="OpenUrl" url="docs/manual.pdf" root_path=")" + Path("S") + ";" + Path("R") +
            "\"/>" + R"(<ACTION id="bound" type="OpenUrl" url="docs/manual.pdf" url_string_id="url" )" +
            R"(application_string_id="app" root_path_index_param_id="root" root_path=")" + Path("S") + ";" + Path("R") +
            "\"/>" + R"(<ACTION id="finder" type="OpenUrl" application="Finder" url=")" + Path("R/docs/manual.pdf") +
            "\" root_path=\"" + Path("R") + "\"/>" + R"(<ACTION id="fileurl" type="OpenUrl" url="file://)" +
            Path("R/docs/manual.pdf") + "\" root_path=\"" + Path("R") + "\"/>"))
            << ::testing::PrintToString(Errors());
        EXPECT_EQ(Opened("web"), "[https://example.org/a?b=c]");
        // The first root under which the file exists.
        EXPECT_EQ(Opened("rel"), "[" + Path("R/docs/manual.pdf") + "]") << ::testing::PrintToString(Errors());
        // With "Finder" as the application the opener gets the folder that holds the file, not the
        // file.
        EXPECT_EQ(Opened("finder"), "[" + Path("R/docs") + "]");
        // A file URL is turned into a plain path before it reaches the opener.
        EXPECT_EQ(Opened("fileurl"), "[" + Path("R/docs/manual.pdf") + "]");
        // A bound string replaces the attribute, also when it is empty: then nothing happens.
        EXPECT_EQ(Started("bound"), "");
        String("url")->SetValue("other.pdf");
        // Index 0 prefers the root S, the one that holds other.pdf. The string "app" is still
        // empty, so the usual opener is started.
        Param("root")->SetValue(0);
        EXPECT_EQ(Opened("bound"), "[" + Path("S/other.pdf") + "]");
    }

    TEST_F(OpenActions, ModelStringsCannotLeaveTheRootsOrStartOtherPrograms)
    {
        ASSERT_TRUE(Parse(R"(<STRING id="url"/><STRING id="app"/>)" + Sentinel() +
                          R"(<ACTION id="open" type="OpenUrl" url_string_id="url" application_string_id="app" )" +
                          R"(root_path=")" + Path("R") + "\"/>" +
                          R"(<ACTION id="rootless" type="OpenUrl" url_string_id="url"/>)"));
        struct CCase
        {
            const char* m_Action;
            std::string m_URL;
            const char* m_Application;
        };
        // In turn: paths that climb out of the root, an absolute path and a file URL outside it, a
        // missing file, a leading dash that a program could take for an option, a URL with another
        // scheme, two applications that are not allowed, and an existing file named by an action
        // without roots.
        const CCase cases[] = {
            {"open", "../S/other.pdf", ""},
            {"open", "../../x", ""},
            {"open", Path("S/other.pdf"), ""},
            {"open", "file://" + Path("S/other.pdf"), ""},
            {"open", "docs/missing.pdf", ""},
            {"open", "-docs", ""},
            {"open", "mailto:someone@example.org", ""},
            {"open", "docs/manual.pdf", "/bin/rm"},
            {"open", "", "sh"},
            {"rootless", Path("R/docs/manual.pdf"), ""},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_URL + " with " + test.m_Application);
            String("url")->SetValue(test.m_URL.c_str());
            String("app")->SetValue(test.m_Application);
            // Started and not Opened, because no start is expected and a plain read of the FIFO
            // would wait for ever.
            EXPECT_EQ(Started(test.m_Action), "");
        }
        // The host may allow an application: started with the file, or alone.
        AE::GUIActions::COpenURLAction::SetAllowedApplications({m_Script});
        // The script doubles as the allowed application, so its starts arrive through the same
        // FIFO.
        String("app")->SetValue(m_Script.c_str());
        String("url")->SetValue("docs/manual.pdf");
        EXPECT_EQ(Opened("open"), "[" + Path("R/docs/manual.pdf") + "]");
        String("url")->SetValue("");
        // The empty string means something else here than with Started: Opened waits for a line,
        // so the application did start, just without arguments.
        EXPECT_EQ(Opened("open"), "");
    }

    TEST_F(OpenActions, OpenDirectoryShowsTheFolderOfAFile)
    {
        ASSERT_TRUE(Parse(R"(<STRING id="dir"/>)" + Sentinel() +
                          R"(<ACTION id="show" type="OpenDirectory" url_string_id="dir" root_path=")" + Path("R") +
                          "\"/>"));
        struct CCase
        {
            std::string m_Value;
            std::string m_Shown;
        };
        // A file shows the folder around it and a folder shows itself. A relative name is looked
        // up under the root, and the root itself is still inside. The empty value and the two
        // places outside the root show nothing.
        const CCase cases[] = {
            {Path("R/docs/manual.pdf"), "[" + Path("R/docs") + "]"},
            {Path("R/docs"), "[" + Path("R/docs") + "]"},
            {"docs", "[" + Path("R/docs") + "]"},
            {Path("R"), "[" + Path("R") + "]"},
            {"", ""},
            {Path("S"), ""},
            {"../S", ""},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Value);
            String("dir")->SetValue(test.m_Value.c_str());
            // The way of asking depends on the row: Opened blocks until something starts, so the
            // rows that expect nothing go through the sentinel instead.
            EXPECT_EQ(test.m_Shown.empty() ? Started("show") : Opened("show"), test.m_Shown);
        }
    }

    TEST_F(OpenActions, AnOpenerThatStaysDoesNotHoldTheInterfaceThread)
    {
        ASSERT_TRUE(Parse(Sentinel()));
        // The opener blocks on the FIFO until the test reads it, which happens only after Execute returned.
        Execute("sentinel");
        EXPECT_EQ(NextStart(), "[" + Path("R/docs/manual.pdf") + "]");
    }

    // A suite of its own, so that message boxes run without the FIFO and the opener that
    // OpenActions sets up.
    class MessageBoxActions : public GUIActionsFixture
    {};

    TEST_F(MessageBoxActions, TheAnswerGoesToTheParameterAndThePressedButtonsActionRuns)
    {
        struct CCase
        {
            const char* m_Attributes;
            std::vector<std::string> m_Answers;
            double m_Result;
            // The expected button labels. An empty list leaves them unchecked, as in the row
            // without "button0".
            std::vector<std::string> m_Buttons;
            // The id of the one action that must have run, or null if neither may.
            const char* m_Ran;
        };
        // The script counts buttons from 1 and the result from 0, so "button 2" gives 1 and runs
        // "b1". When the timeout of 2 passes, the answer is the close button's index, or -1 if
        // none is named. "button3" gives 3 although only two buttons exist, and then no action
        // runs.
        const CCase cases[] = {
            {R"(button0="Yes" button1="No")", {"button 2"}, 1, {"Yes", "No"}, "b1"},
            {R"(button0="Yes" button1="No")", {"button 1"}, 0, {"Yes", "No"}, "b0"},
            // No "button0": no button counts; the system's default button answers 0, and button 0's action was
            // never looked up.
            {R"(button1="No")", {"button 1"}, 0, {}, nullptr},
            {R"(button0="Yes" button1="No" close_button="button1" timeout="2")", {"wait 2000"}, 1, {"Yes", "No"}, "b1"},
            {R"(button0="Yes" button1="No" timeout="2")", {"wait 2000"}, -1, {"Yes", "No"}, nullptr},
            {R"(button0="Yes" button1="No" close_button="button3" timeout="1")",
             {"wait 1000"},
             3,
             {"Yes", "No"},
             nullptr},
            {R"(button0="Yes" close_button="Button1" timeout="x")", {"button 1"}, 0, {"Yes"}, "b0"},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Attributes);
            // Both button actions save a file, which makes a run visible from outside. "result"
            // has to reach below zero to take the -1 of a timeout.
            ASSERT_TRUE(Parse(R"(<PARAM id="result" min="-10" max="10"/><PARAM id="b0_runs" max="100"/>)"
                              R"(<PARAM id="b1_runs" max="100"/>)"
                              R"(<ACTION id="b0" type="SaveObject" object_id="result" file_path="b0.xml" root_path=")" +
                              Path("") +
                              R"("/><ACTION id="b1" type="SaveObject" object_id="result" file_path="b1.xml" )"
                              R"(root_path=")" +
                              Path("") + "\"/>" +
                              R"(<ACTION id="box" type="DisplayMessageBox" title="T" message="M" )"
                              R"(result_param_id="result" button0_action_id="b0" button1_action_id="b1" )" +
                              std::string(test.m_Attributes) + "/>"))
                << ::testing::PrintToString(Errors());
            // The files stay on disk when a new model is parsed. Without this the b1.xml of the
            // first row would count as a run of "b1" in the second.
            std::filesystem::remove(Path("b0.xml"));
            std::filesystem::remove(Path("b1.xml"));
            ExecuteWith("box", test.m_Answers);
            EXPECT_EQ(Number("result"), test.m_Result);
            // Each button's action saves a file of its own.
            for (const char* button : {"b0", "b1"})
                EXPECT_EQ(std::filesystem::exists(Path(std::string(button) + ".xml")),
                          test.m_Ran != nullptr && std::string(test.m_Ran) == button)
                    << button;
            // The list also holds the alerts of earlier rows, so only the last one belongs to this
            // box.
            const auto alert = Testing::GetAlerts().back();
            EXPECT_EQ(alert.m_MessageText, "T");
            EXPECT_EQ(alert.m_InformativeText, "M");
            if (!test.m_Buttons.empty())
            {
                EXPECT_EQ(alert.m_Buttons, test.m_Buttons);
            }
        }
    }

    TEST_F(MessageBoxActions, StylesMapToTheAlertStyles)
    {
        struct CCase
        {
            const char* m_Style;
            unsigned long m_AlertStyle;
        };
        // The stand-in's alert styles: 0 warning, 1 informational, 2 critical.
        const CCase cases[] = {{"info", 1}, {"warning", 0}, {"error", 2}, {"none", 1}, {"Error", 1}, {nullptr, 1}};
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Style != nullptr ? test.m_Style : "(none)");
            // A null style leaves the attribute out altogether, which is a different case from an
            // attribute with an empty value.
            ASSERT_TRUE(Parse(std::string(R"(<ACTION id="box" type="DisplayMessageBox" button0="OK" )") +
                              (test.m_Style != nullptr ? std::string("style=\"") + test.m_Style + "\"" : "") + "/>"));
            ExecuteWith("box", {"button 1"});
            EXPECT_EQ(Testing::GetAlerts().back().m_Style, test.m_AlertStyle);
        }
    }

    TEST_F(MessageBoxActions, ConnectNeedsTheActionsOfCountedButtonsAndTheResult)
    {
        struct CCase
        {
            const char* m_Attributes;
            bool m_Connects;
            std::vector<std::string> m_Errors;
        };
        // Only buttons that count have their actions looked up. With "button0" alone the count is
        // one, so the bad id on button 1 goes unnoticed, while the same id on button 0 stops the
        // model from connecting.
        const CCase cases[] = {
            {R"(button0="A" button0_action_id="missing")",
             false,
             {"missing: Unknown identifier (object does not exist)."}},
            {R"(button0="A" button0_action_id="p")", false, {"p: Unknown action identifier (wrong object type)."}},
            // Beyond the count: never looked up.
            {R"(button0="A" button1_action_id="missing")", true, {}},
            {R"(result_param_id="missing")", false, {"missing: Unknown identifier (object does not exist)."}},
            {R"(result_param_id="s")", false, {"s: Unknown writable parameter identifier (wrong object type)."}},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Attributes);
            EXPECT_EQ(Parse(R"(<PARAM id="p" max="1"/><STRING id="s"/><ACTION id="box" type="DisplayMessageBox" )" +
                            std::string(test.m_Attributes) + "/>"),
                      test.m_Connects);
            auto errors = Errors();
            // A failed parse adds a general error at the end. It is dropped here so that the rows
            // list only the specific ones.
            if (!test.m_Connects)
                errors.pop_back();
            EXPECT_EQ(errors, test.m_Errors);
        }
        // OpenUrl and OpenDirectory connect whatever is missing, saying what.
        EXPECT_TRUE(Parse(R"(<PARAM id="p" max="1"/><ACTION id="u" type="OpenUrl" url_string_id="missing" )"
                          R"(application_string_id="p" root_path_index_param_id="x"/>)"
                          R"(<ACTION id="d" type="OpenDirectory" url_string_id="p"/>)"));
        // The errors come in the order of the lookups: text, application and root index for "u",
        // then the text for "d". "p" is reported twice because both actions use it where a string
        // is needed.
        EXPECT_EQ(Errors(), (std::vector<std::string>{"missing: Unknown identifier (object does not exist).",
                                                      "p: Unknown string identifier (wrong object type).",
                                                      "x: Unknown identifier (object does not exist).",
                                                      "p: Unknown string identifier (wrong object type)."}));
    }
} // namespace OpenAndMessageBoxActionsTest
