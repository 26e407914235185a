// Skins are outside input: document types (entities, attribute defaults), remote documents, includes that lead out
// of the allowed folders or into themselves, and sizes that would exhaust the stack, memory or time, variables and
// replays that grow text without bound among them. Each gives its error and the parse ends.

#include "AppEngine/SkinParserTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace SkinParserHardeningTest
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

    // Counts the recorded starts of one element. An entry is the bare name or the name followed by
    // a space and attributes, so the space is part of the comparison: looking for "B" finds "B"
    // and "B l=1" but not "BC".
    int CountStarts(const CRecordingParser& parser, const std::string& name)
    {
        int count = 0;
        for (const auto& s : Starts(parser.m_Events))
            if (s == name || s.rfind(name + " ", 0) == 0)
                ++count;
        return count;
    }

    // A local TCP port that counts the connections made to it.
    class CListener
    {
    public:
        // Binding to port 0, as the zeroed address asks, lets the system pick a free port, which
        // getsockname then reports. If a step fails, m_Port stays 0, which the tests check before
        // they use the listener.
        CListener()
        {
            m_Socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof(address);
            // The calls depend on each other and run in this order, stopping at the first failure.
            // Once listen has succeeded, the system completes incoming connections by itself, so
            // an attempt is recorded even though nobody is accepting at that moment.
            if (m_Socket < 0 || ::bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
                ::listen(m_Socket, 8) != 0 ||
                ::getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                return;
            // Stored in host byte order for use in URLs. The socket is then made non-blocking,
            // since accept in WasConnected would otherwise wait forever in the expected case, that
            // nobody connects.
            m_Port = ntohs(address.sin_port);
            ::fcntl(m_Socket, F_SETFL, O_NONBLOCK);
        }
        ~CListener()
        {
            if (m_Socket >= 0)
                ::close(m_Socket);
        }
        // A copy would hold the same descriptor and close it a second time.
        CListener(const CListener&) = delete;
        CListener& operator=(const CListener&) = delete;

        std::string Url(const char* file) const { return "http://127.0.0.1:" + std::to_string(m_Port) + "/" + file; }
        // Takes one waiting connection out of the queue, so it reports an attempt once and then
        // looks for the next. Without one, accept fails at once and the answer is false.
        bool WasConnected() const
        {
            const int connection = ::accept(m_Socket, nullptr, nullptr);
            if (connection < 0)
                return false;
            ::close(connection);
            return true;
        }
        int Port() const { return m_Port; }

    private:
        int m_Socket = -1;
        int m_Port = 0;
    };

    // A document type ends the parse whatever it contains: entities from a file or from the
    // network, a remote subset, an empty subset, nested entities or attribute defaults. Each case
    // gives exactly one error, nothing reaches the handlers, and the listener shows that nothing
    // was fetched.
    TEST(SkinParserHardening, DocumentTypesStopTheDocument)
    {
        CTestFolder folder;
        CListener listener;
        ASSERT_NE(listener.Port(), 0);
        WriteFile(folder / "secret.txt", "SECRET");
        // Each entity is three times the one before it, so l9 stands for 3^9 = 19683 copies of the
        // four letters, about 79 KB from a few hundred bytes. One more level would triple that.
        std::string laughs = "<!DOCTYPE SKIN [<!ENTITY l0 \"haha\">";
        for (int i = 1; i < 10; ++i)
            laughs += "<!ENTITY l" + std::to_string(i) + " \"" + std::string("&l") + std::to_string(i - 1) + ";" +
                      std::string("&l") + std::to_string(i - 1) + ";&l" + std::to_string(i - 1) + ";\">";
        laughs += "]><SKIN><A v=\"&l9;\"/></SKIN>";
        // Every element of a name receives a declared default: a small file makes a large skin.
        std::string defaults = "<!DOCTYPE SKIN [<!ATTLIST A v CDATA \"" + std::string(2000, 'x') + "\">]><SKIN>";
        // 300 elements of a few bytes would each receive the 2000-byte default, 600000 bytes in
        // all.
        for (int i = 0; i < 300; ++i)
            defaults += "<A/>";
        defaults += "</SKIN>";
        // In the concatenations folder / "secret.txt" binds tighter than +, so the path is joined
        // first and then placed in the text.
        const std::string cases[] = {
            "<!DOCTYPE SKIN [<!ENTITY x SYSTEM \"file://" + folder / "secret.txt" + "\">]><SKIN><A v=\"&x;\"/></SKIN>",
            "<!DOCTYPE SKIN [<!ENTITY x SYSTEM \"" + listener.Url("x.txt") + "\">]><SKIN><A v=\"&x;\"/></SKIN>",
            "<!DOCTYPE SKIN [\n<!ENTITY % p SYSTEM \"" + listener.Url("p.dtd") + "\"> %p;]><SKIN><A/></SKIN>",
            "<!DOCTYPE SKIN SYSTEM \"" + listener.Url("skin.dtd") + "\"><SKIN><A/></SKIN>",
            // An empty subset declares nothing, yet is a document type too. (One without any subset, which
            // declares nothing either, the reader passes over without a word.)
            "<!DOCTYPE SKIN []><SKIN><A/></SKIN>",
            laughs,
            defaults,
        };
        for (const auto& text : cases)
        {
            SCOPED_TRACE(text.substr(0, 80));
            CMemMessageLog log;
            CRecordingParser parser(&log);
            EXPECT_FALSE(parser.ParseString(text.c_str()));
            EXPECT_EQ(Messages(log, 0),
                      (std::vector<std::string>{"Fatal error line 1: a document type declaration is not allowed ()"}));
            EXPECT_TRUE(parser.m_Events.empty());
        }
        // Asked once after the loop: a connection made by any of the cases would still be waiting
        // in the socket's queue.
        EXPECT_FALSE(listener.WasConnected());

        // In a file, the message names it and the line.
        CMemMessageLog log;
        CRecordingParser parser(&log);
        // The declaration sits on the second line of the included file. The message must give that
        // file's line and the name as it is written in the INCLUDE, not the position in the outer
        // skin.
        WriteFile(folder / "skin.xml", "<SKIN><INCLUDE file=\"inc/e.xml\"/></SKIN>");
        WriteFile(folder / "inc/e.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE E [<!ENTITY x \"y\">]><E/>");
        EXPECT_FALSE(parser.ParseFile((folder / "skin.xml").c_str()));
        EXPECT_EQ(Messages(log, 0), (std::vector<std::string>{
                                        "Fatal error line 2: a document type declaration is not allowed (inc/e.xml)"}));
    }

    // Schema locations are only hints in a document, so these skins parse normally and deliver
    // their element. What must not happen is a request to the address that the hint names.
    TEST(SkinParserHardening, RemoteDocumentsAreNeverFetched)
    {
        CListener listener;
        ASSERT_NE(listener.Port(), 0);
        const std::string cases[] = {
            "<SKIN xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" +
                listener.Url("skin.xsd") + "\"><A/></SKIN>",
            "<SKIN xmlns=\"urn:x\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xsi:schemaLocation=\"urn:x " +
                listener.Url("skin.xsd") + "\"><A/></SKIN>",
        };
        for (const auto& text : cases)
        {
            SCOPED_TRACE(text);
            CMemMessageLog log;
            CRecordingParser parser(&log);
            EXPECT_TRUE(parser.ParseString(text.c_str()));
            EXPECT_EQ(CountStarts(parser, "A"), 1);
            EXPECT_FALSE(listener.WasConnected());
        }
    }

    // A file that includes itself ends at the nesting limit. The skin is the first document and
    // b.xml fills the other 31 of the 32 levels, so B starts 31 times before the error.
    TEST(SkinParserHardening, IncludesOfThemselvesEnd)
    {
        CTestFolder folder;
        WriteFile(folder / "skin.xml", Wrap("<INCLUDE file=\"b.xml\"/>"));
        WriteFile(folder / "b.xml", "<B><INCLUDE file=\"b.xml\"/></B>");
        CMemMessageLog log;
        CRecordingParser parser(&log);
        EXPECT_FALSE(parser.ParseFile((folder / "skin.xml").c_str()));
        EXPECT_EQ(Messages(log, 0), (std::vector<std::string>{"Line 1: more than 32 nested documents"}));
        EXPECT_EQ(CountStarts(parser, "B"), 31);

        // Twice in itself: the documents of one parse run out first.
        WriteFile(folder / "b.xml", "<B><INCLUDE file=\"b.xml\"/><INCLUDE file=\"b.xml\"/></B>");
        CMemMessageLog log2;
        CRecordingParser twice(&log2);
        CSkinParser::CLimits limits;
        // With two includes in each B, the nesting limit alone would still allow 1 + 2 + 4 + ... +
        // 2^30 documents, over two billion. The limit on documents per parse is what ends this
        // one.
        limits.m_MaxDocuments = 300;
        twice.SetLimits(limits);
        EXPECT_FALSE(twice.ParseFile((folder / "skin.xml").c_str()));
        // Many branches reach the nesting limit before the documents run out, yet that error is
        // expected only once.
        EXPECT_EQ(Messages(log2, 0), (std::vector<std::string>{"Line 1: more than 32 nested documents",
                                                               "Line 1: more than 300 documents in one parse"}));
        // 300 documents are the skin itself and 299 readings of b.xml, each of which starts one B.
        EXPECT_EQ(CountStarts(twice, "B"), 299);
    }

    // Each text breaks off inside a construct that changes how the parser treats what follows:
    // DEFINE, UNDEFINE, REPEAT, TEMPLATE, the use of a template, or a scope with a local variable.
    // After the error the outer document must go on as if none of them had been opened.
    TEST(SkinParserHardening, ABrokenIncludeLeavesTheIncludingDocumentAsItWas)
    {
        const char* broken[] = {
            "<D><DEFINE><X base_type=\"A\"/>",
            "<D><UNDEFINE><Y/>",
            "<D><REPEAT count=\"2\"><E/>",
            "<D><TEMPLATE id=\"T\"><E/>",
            "<D><TEMPLATE id=\"U\"><E/></TEMPLATE><U><E/>",
            "<D><G><G><LOCAL_VARIABLE id=\"l\" value=\"1\"/>",
        };
        for (const char* text : broken)
        {
            SCOPED_TRACE(text);
            CTestFolder folder;
            WriteFile(folder / "inc.xml", text);
            // B comes after the include in the same G and refers to l. The reference must stay
            // unresolved as "$l$", because the local variable of the broken file must not survive
            // it. C checks that the G was closed as well.
            WriteFile(folder / "skin.xml", Wrap("<G><INCLUDE file=\"inc.xml\"/><B l=\"$l$\"/></G><C/>"));
            CMemMessageLog log;
            CRecordingParser parser(&log);
            EXPECT_FALSE(parser.ParseFile((folder / "skin.xml").c_str()));
            const auto starts = Starts(parser.m_Events);
            // Makes sure that the indexing from the end below stays inside the list; with fewer
            // than two entries size() - 2 would wrap around.
            ASSERT_GE(starts.size(), 3u);
            EXPECT_EQ(starts[starts.size() - 2], "B l=$l$");
            EXPECT_EQ(starts.back(), "C");
            // The parse reports failure, but the outer document is still read to its end and the
            // root is closed.
            EXPECT_EQ(parser.m_Events.back(), "end SKIN");
        }
    }

    // An include is judged by where the file really is, after "..", absolute paths and symbolic
    // links have been followed. Links that lead out are refused, and a link outside that leads
    // back into the skin's folder is accepted once its own folder is allowed.
    TEST(SkinParserHardening, IncludesStayInTheAllowedFolders)
    {
        CTestFolder outside;
        CTestFolder folder;
        WriteFile(outside / "out.xml", "<OUT/>");
        WriteFile(folder / "skin/in.xml", "<IN/>");
        std::filesystem::create_symlink(outside / "out.xml", folder / "skin/link.xml");
        std::filesystem::create_directory_symlink(outside.Path(), folder / "skin/dir");
        std::filesystem::create_symlink(folder / "skin/in.xml", outside / "back.xml");
        const std::string root = folder / "skin/";
        // m_File is what the skin writes and m_Named is the path in the error: "../.." is resolved
        // there, whereas a link appears under its own name and not that of its target. The first
        // entry relies on both test folders having the same parent.
        struct
        {
            std::string m_File;
            std::string m_Named;
        } const escapes[] = {
            {"../../" + outside.Path().substr(outside.Path().rfind('/') + 1) + "/out.xml", outside / "out.xml"},
            {outside / "out.xml", outside / "out.xml"},
            {"link.xml", root + "link.xml"},
            {"dir/out.xml", root + "dir/out.xml"},
            {"/etc/hostname", "/etc/hostname"},
        };
        for (const auto& escape : escapes)
        {
            SCOPED_TRACE(escape.m_File);
            // ignore_missing lowers the INCLUDE's message from level 0 to level 1 but does not let
            // the file in, and the parse fails either way. The INCLUDE_ONCE has no such attribute,
            // so its error remains at level 0, leaving one error there instead of two.
            for (const bool ignore : {false, true})
            {
                WriteFile(folder / "skin/skin.xml",
                          Wrap("<INCLUDE file=\"" + escape.m_File + "\"" + (ignore ? " ignore_missing=\"true\"" : "") +
                               "/><INCLUDE_ONCE file=\"" + escape.m_File + "\"/>"));
                CMemMessageLog log;
                CRecordingParser parser(&log);
                EXPECT_FALSE(parser.ParseFile((folder / "skin/skin.xml").c_str()));
                const std::string message = escape.m_Named + ": file is outside the allowed folders";
                EXPECT_EQ(Messages(log, 0).size(), ignore ? 1u : 2u);
                EXPECT_TRUE(HasMessage(log, ignore ? 1 : 0, message));
                EXPECT_EQ(CountStarts(parser, "OUT"), 0);
            }
        }

        // A folder the loader allows; a link into the skin's folder from there is fine too.
        WriteFile(folder / "skin/skin.xml", Wrap("<INCLUDE file=\"" + outside / "out.xml" +
                                                 "\"/><INCLUDE file=\"dir/out.xml\"/>"
                                                 "<INCLUDE file=\"" +
                                                 outside / "back.xml" + "\"/>"));
        CMemMessageLog log;
        CRecordingParser parser(&log);
        // Adds the outside folder to what the skin may read; the skin's own folder stays allowed
        // without being listed. OUT comes in twice, by its path and through the linked folder, and
        // IN once through back.xml.
        parser.SetFileRoots({Pellam::Core::CCharString(outside.Path().c_str())});
        EXPECT_TRUE(parser.ParseFile((folder / "skin/skin.xml").c_str()));
        EXPECT_EQ(CountStarts(parser, "OUT"), 2);
        EXPECT_EQ(CountStarts(parser, "IN"), 1);

        // The build-time script file too.
        WriteFile(outside / "s.as", "string f() { return \"x\"; }");
        WriteFile(folder / "skin/skin.xml", "<SKIN build_time_script_include=\"" + outside / "s.as" + "\"/>");
        CMemMessageLog scriptLog;
        CRecordingParser scripted(&scriptLog);
        scripted.SetRootElementName("SKIN");
        EXPECT_FALSE(scripted.ParseFile((folder / "skin/skin.xml").c_str()));
        EXPECT_TRUE(HasMessage(scriptLog, 0, outside / "s.as" + ": file is outside the allowed folders"));
    }

    // Checks one bound after another: REPEAT iterations, open elements, the depth of definitions
    // and templates, and the number of elements in a parse. Each must end with its single error
    // and not with an exhausted stack or memory.
    TEST(SkinParserHardening, SizesAreBounded)
    {
        // 100000 elements inside one another, far beyond the 256 that may be open, so a parser
        // that recursed through all of them would run out of stack.
        std::string deep;
        for (int i = 0; i < 100000; ++i)
            deep += "<E>";
        for (int i = 0; i < 100000; ++i)
            deep += "</E>";
        // m_MaxE is an upper limit for the E elements delivered before the error. The deep body
        // allows 256, and inside a REPEAT of two it allows 512, as each pass could get that far.
        struct
        {
            std::string m_Body;
            const char* m_Error;
            int m_MaxE;
        } const cases[] = {
            {"<REPEAT count=\"1000000000\"><E/></REPEAT>", "Line 1: REPEAT of more than 100000 iterations", 0},
            {"<REPEAT count=\"1e12\"><E/></REPEAT>", "Line 1:'1e12' is an invalid formula.", 0},
            {"<REPEAT count=\"10^12\"><E/></REPEAT>", "Line 1:'10^12' is an invalid formula.", 0},
            {"<REPEAT count=\"0/0\"><E/></REPEAT>", "Line 1:'0/0' is an invalid formula.", 0},
            {"<REPEAT index_list=\"" + std::string(200001, ';') + "\"><E/></REPEAT>",
             "Line 1: REPEAT of more than 100000 iterations", 0},
            {"<REPEAT count=\"2\">" + deep + "</REPEAT>", "Line 1: more than 256 open elements", 2 * 256},
            {deep, "Line 1: more than 256 open elements", 256},
            {"<DEFINE><A base_type=\"B\"/><B base_type=\"A\"/></DEFINE><A/>",
             "A: definition chain deeper than 128 levels", 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Error);
            CMemMessageLog log;
            CRecordingParser parser(&log);
            EXPECT_FALSE(parser.ParseString(Wrap(c.m_Body).c_str()));
            // A single error is expected even where a loop could meet the limit again in its
            // second pass.
            EXPECT_EQ(Messages(log, 0), (std::vector<std::string>{c.m_Error}));
            EXPECT_LE(CountStarts(parser, "E"), c.m_MaxE);
            // Every start that reached the handlers has its end.
            int open = 0;
            // Starts add one and anything else takes one off, which works as long as the events
            // are only starts and ends. The sum of 0 means that handlers which keep a stack are
            // left balanced when a parse is cut short.
            for (const auto& e : parser.m_Events)
                open += e.rfind("start ", 0) == 0 ? 1 : -1;
            EXPECT_EQ(open, 0);
        }

        // A chain of templates, each using the next: replay recursion is bounded by the open elements.
        std::string chain;
        // Each template holds an E and the use of the next one, so using T0 opens one more level
        // per template. T254 would be the 256th open element and its E the 257th, which is
        // refused, so the E elements of T0 to T253 remain: 254.
        for (int i = 0; i < 1500; ++i)
            chain += "<TEMPLATE id=\"T" + std::to_string(i) + "\"><E/><T" + std::to_string(i + 1) + "/></TEMPLATE>";
        chain += "<T0/>";
        {
            CMemMessageLog chainLog;
            CRecordingParser chained(&chainLog);
            EXPECT_FALSE(chained.ParseString(Wrap(chain).c_str()));
            EXPECT_EQ(Messages(chainLog, 0), (std::vector<std::string>{"Line 1: more than 256 open elements"}));
            // SKIN and T0 take two levels; the E of T253 is the 256th.
            EXPECT_EQ(CountStarts(chained, "E"), 254);
        }

        // A few bytes that would make a hundred million elements end at the default budget.
        {
            CMemMessageLog nestedLog;
            CRecordingParser nested(&nestedLog);
            // Each REPEAT stays below the limit of 100000 iterations, but together they ask for
            // 9999 * 9999 = 99980001 elements. Only a budget for the whole parse catches that.
            EXPECT_FALSE(nested.ParseString(
                Wrap("<REPEAT count=\"9999\"><REPEAT count=\"9999\"><E i=\"$index$\"/></REPEAT></REPEAT>").c_str()));
            EXPECT_EQ(Messages(nestedLog, 0),
                      (std::vector<std::string>{"Line 1: more than 200000 elements in one parse"}));
            EXPECT_LT(CountStarts(nested, "E"), 200000);
        }

        CMemMessageLog log;
        CRecordingParser parser(&log);
        CSkinParser::CLimits limits;
        // The same budget set by the caller. The number of E must stay strictly below it, because
        // they are not the only elements that count.
        limits.m_MaxElements = 1000;
        parser.SetLimits(limits);
        EXPECT_FALSE(parser.ParseString(Wrap("<REPEAT count=\"5000\"><E/></REPEAT>").c_str()));
        EXPECT_EQ(Messages(log, 0), (std::vector<std::string>{"Line 1: more than 1000 elements in one parse"}));
        EXPECT_LT(CountStarts(parser, "E"), 1000);
    }

    // Small skins that grow text by substitution, each in a different way: a variable doubling
    // itself, a script, many references in one value, a replayed template and a definition's
    // default. Two bounds apply, one for the length of a single variable and one for the text made
    // in the whole parse.
    TEST(SkinParserHardening, TextThatSubstitutionMakesIsBounded)
    {
        CSkinParser::CLimits limits;
        limits.m_MaxVariableLength = 1000;
        limits.m_MaxSubstitutedText = 100000;
        const std::string kilo(1000, 'k');
        // 200 references take 600 bytes in the skin but stand for 200 * 1000 = 200000 bytes, twice
        // the limit for a parse.
        std::string references;
        for (int i = 0; i < 200; ++i)
            references += "$k$";
        // In the first case the value doubles from 10 bytes to 640 in six rounds. The seventh
        // would give 1280 and is refused, the variable keeps its 640, and rounds eight to ten fail
        // the same way: four errors. The script makes 2^10 = 1024 bytes. Where 1000-byte values
        // are repeated, 100 of them use up the 100000 bytes.
        const struct
        {
            const char* m_Name;
            std::string m_Body;
            std::vector<std::string> m_Errors;
            int m_MaxE;
        } cases[] = {
            {"a variable built from itself",
             "<VARIABLE id=\"a\" value=\"0123456789\"/>\n<REPEAT count=\"10\"><VARIABLE id=\"a\" override=\"1\" "
             "value=\"$a$$a$\"/></REPEAT><E v=\"$a$\"/>",
             // 1280 bytes at the seventh doubling, and at each one after it.
             {"Line 2: variable 'a' longer than 1000 bytes", "Line 2: variable 'a' longer than 1000 bytes",
              "Line 2: variable 'a' longer than 1000 bytes", "Line 2: variable 'a' longer than 1000 bytes"},
             1},
            {"a script's value",
             "<VARIABLE id=\"s\" script=\"string s = &quot;x&quot;; for (int i = 0; i != 10; i++) s += s; return "
             "s;\"/>",
             {"Line 1: variable 's' longer than 1000 bytes"},
             0},
            {"one value referencing a variable many times",
             "<VARIABLE id=\"k\" value=\"" + kilo + "\"/><E v=\"" + references + "\"/><F/>",
             {"Line 1: more than 100000 bytes of substituted text in one parse"},
             0},
            {"a recorded value replayed many times",
             "<TEMPLATE id=\"T\"><E v=\"" + kilo + "\"/></TEMPLATE><REPEAT count=\"1000\"><T/></REPEAT><F/>",
             {"Line 1: more than 100000 bytes of substituted text in one parse"},
             100},
            {"a definition's default given to many elements",
             "<DEFINE><D base_type=\"E\" v=\"" + kilo + "\"/></DEFINE><REPEAT count=\"1000\"><D/></REPEAT><F/>",
             {"Line 1: more than 100000 bytes of substituted text in one parse"},
             100},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CMemMessageLog log;
            CRecordingParser parser(&log);
            parser.SetLimits(limits);
            EXPECT_FALSE(parser.ParseString(Wrap(c.m_Body).c_str()));
            EXPECT_EQ(Messages(log, 0), c.m_Errors);
            EXPECT_LE(CountStarts(parser, "E"), c.m_MaxE);
            // What lies beyond the bound is left out.
            EXPECT_EQ(CountStarts(parser, "F"), 0);
        }

        // Within the bounds nothing changes, and the bounds hold per parse.
        CMemMessageLog log;
        CRecordingParser parser(&log);
        parser.SetLimits(limits);
        // The variable is exactly 1000 bytes long, which is still allowed, since only a longer one
        // is an error. The value of E has 2000 bytes, but the limit for variables does not apply
        // to an attribute.
        const std::string within = "<VARIABLE id=\"k\" value=\"" + kilo + "\"/><E v=\"$k$$k$\"/>";
        for (int round = 0; round < 3; ++round)
        {
            // Drops the events of the previous round, so that the count of 3 belongs to this parse
            // alone. The log is not emptied, and the check after the loop therefore covers all
            // three rounds.
            parser.m_Events.clear();
            EXPECT_TRUE(parser.ParseString(Wrap(within + within + within).c_str()));
            EXPECT_EQ(CountStarts(parser, "E"), 3);
        }
        EXPECT_TRUE(Messages(log, 0).empty());
    }
} // namespace SkinParserHardeningTest
