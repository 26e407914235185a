// What the skin parser offers its users: the public state, the XML-text writer, numeric and file attribute
// readers and the text decoders.

#include "AppEngine/SkinParserTestSupport.h"

#include "Pellam/AppEngine/SkinTextDecoders.h"
#include "Pellam/Core/TArgReturnCommand.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SkinParserStateTest
{
    using Pellam::AppEngine::CSkinParser;
    using Pellam::AppEngine::CSkinParserToXmlString;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::CoreUtilities::CMemMessageLog;
    using PellamTests::CTestFolder;
    using PellamTests::WriteFile;
    using SkinParserTestSupport::CRecordingParser;
    using SkinParserTestSupport::HasMessage;
    using SkinParserTestSupport::Starts;

    // Writes the parser's public state when it meets the element SNAP.
    class CStateSnapshot
    {
    public:
        // The parser is held by reference and must outlive this object. The parts value goes
        // unchanged to CreatePublicState as a bit mask: 1 | 4 asks for two parts, 15 (1 + 2 + 4 +
        // 8) for four.
        CStateSnapshot(CSkinParser& parser, int parts) : m_Parser(parser), m_Parts(parts) {}
        // Runs in the middle of a parse, so it stores the state in force at that element and
        // nothing the skin defines later. The answer of SerializeTo becomes the handler's answer,
        // so a failed write makes the whole parse return false.
        bool Start(const Pellam::Containers::IConstNamedAttributes&)
        {
            // The returned object belongs to the caller; it lives just long enough here to be
            // written into m_Stored.
            std::unique_ptr<CSkinParser::CPublicState> state(m_Parser.CreatePublicState(m_Parts));
            return state->SerializeTo(m_Stored);
        }
        CSkinParser& m_Parser;
        int m_Parts;
        // Keeps its content after the parse, when the parser has already dropped the variables of
        // that parse.
        Pellam::Serialization::CMemDataObject m_Stored;
    };

    // A state written with mask 5 carries paths and templates but neither definitions nor
    // variables, although the skin has both. Reading it back with the full mask answers false and
    // still applies the parts that were found.
    TEST(SkinParserPublicState, PathsAndTemplatesOnly)
    {
        CTestFolder folder;
        CMemMessageLog log;
        CSkinParser parser(&log);
        // The registered command keeps a pointer to this object, which therefore has to live until
        // ParseFile has returned.
        CStateSnapshot snapshot(parser, 1 | 4);
        parser.RegisterStartElementHandler(
            "SNAP",
            new Pellam::Core::TArgReturnCommand<CStateSnapshot, bool, const Pellam::Containers::IConstNamedAttributes&>(
                &snapshot, &CStateSnapshot::Start));
        // SNAP stands last, after the variable, the definition and the template have been read.
        // Placed earlier, it would meet a parser that has none of them yet, and the checks for
        // absent names would say nothing about the mask.
        WriteFile(folder / "skin.xml",
                  SkinParserTestSupport::Wrap("<VARIABLE id=\"v\" value=\"1\"/><DEFINE><K base_type=\"A\"/></DEFINE>"
                                              "<TEMPLATE id=\"T\"><A p=\"$p$\"/></TEMPLATE><SNAP/>"));
        EXPECT_TRUE(parser.ParseFile((folder / "skin.xml").c_str()));
        const auto& stored = snapshot.m_Stored;
        for (const char* name : {"rootFilePath", "currentFile", "templates"})
            EXPECT_TRUE(stored.HasAttribute(name)) << name;
        for (const char* name : {"defines", "variables", "fileRoots"})
            EXPECT_FALSE(stored.HasAttribute(name)) << name;

        CMemMessageLog freshLog;
        // This parser has read nothing so far, so the paths and the template it shows below can
        // only come from the stored state.
        CRecordingParser fresh(&freshLog);
        std::unique_ptr<CSkinParser::CPublicState> state(fresh.CreatePublicState(15));
        // Defines and variables are missing from a complete stream.
        EXPECT_FALSE(state->DeSerializeFrom(stored));
        // The root path ends in a slash and the current file is a full path. Both were restored in
        // spite of the false result above.
        EXPECT_EQ(std::string(fresh.GetRootFilePath()), folder.Path() + "/");
        EXPECT_EQ(std::string(fresh.GetCurrentFile()), folder / "skin.xml");
        // The templates read stay for the next parse; definitions and variables came with nothing.
        EXPECT_TRUE(fresh.ParseString("<R><T p=\"2\"/><K/><B v=\"$v$\"/></R>"));
        // T expands to A with $p$ replaced by 2, K stays K for lack of a definition, and $v$ stays
        // as text because no variable of that name is set.
        EXPECT_EQ(Starts(fresh.m_Events), (std::vector<std::string>{"R", "A p=2", "K", "B v=$v$"}));
    }

    // A full state taken during an in-memory parse lets a second parser go on as if it had read
    // the same directives itself.
    TEST(SkinParserPublicState, EverythingIntoASubParser)
    {
        CMemMessageLog log;
        CSkinParser parser(&log);
        // Set before the parse, because the snapshot is taken while the parse is running.
        parser.SetFileRoots({Pellam::Core::CCharString("/data/skins")});
        CStateSnapshot snapshot(parser, 15);
        parser.RegisterStartElementHandler(
            "SNAP",
            new Pellam::Core::TArgReturnCommand<CStateSnapshot, bool, const Pellam::Containers::IConstNamedAttributes&>(
                &snapshot, &CStateSnapshot::Start));
        EXPECT_TRUE(parser.ParseString("<R><VARIABLE id=\"v\" value=\"1\"/><DEFINE><K base_type=\"A\"/></DEFINE>"
                                       "<TEMPLATE id=\"T\"><A p=\"$p$\"/></TEMPLATE><SNAP/></R>"));
        CMemMessageLog subLog;
        CRecordingParser sub(&subLog);
        std::unique_ptr<CSkinParser::CPublicState> state(sub.CreatePublicState(15));
        // True here, unlike in the test before: the state was written with the same mask 15 that
        // now reads it, so no requested part is absent.
        EXPECT_TRUE(state->DeSerializeFrom(snapshot.m_Stored));
        // An assertion that ends the test, since the next line indexes the first element.
        ASSERT_EQ(sub.GetFileRoots().size(), 1u);
        EXPECT_STREQ(sub.GetFileRoots()[0].GetCString(), "/data/skins");
        EXPECT_TRUE(sub.ParseString("<R><T p=\"2\"/><K/><B v=\"$v$\"/></R>"));
        // This document defines none of T, K and v, so the expansion of T, the change of K into
        // its base type A and the value 1 are all due to the restored state.
        EXPECT_EQ(Starts(sub.m_Events), (std::vector<std::string>{"R", "A p=2", "A base_type=A", "B v=1"}));
    }

    // The writer can be driven by hand, without a parse; the caller then has to keep start and end
    // calls balanced.
    TEST(SkinParserWriter, WritesOneTagALine)
    {
        CMemMessageLog log;
        CSkinParserToXmlString writer(&log);
        CNamedAttributes a;
        // The value is given in plain form. The writer does the escaping, so the less-than sign
        // comes out as an entity.
        a.SetValue("x", "1 < 2");
        writer.StartElement("a", a);
        writer.StartElement("b", CNamedAttributes());
        writer.EndElement("b");
        writer.EndElement("a");
        // An element without content still gets a separate end tag on its own line, not the short
        // self-closing form.
        EXPECT_STREQ(writer.m_Output.GetCString(), "<a x=\"1 &lt; 2\">\n<b>\n</b>\n</a>\n");
    }

    TEST(SkinParserWriter, RunsTheDirectivesItReceives)
    {
        CMemMessageLog log;
        CSkinParserToXmlString writer(&log);
        // The use of T sets p to 7, the VARIABLE in its body copies that into v, and the next
        // element reads v. The order inside the template body matters: with the two swapped, $v$
        // would be read before it is set.
        EXPECT_TRUE(
            writer.ParseString("<R><TEMPLATE id=\"T\"><VARIABLE id=\"v\" value=\"$p$\"/><a x=\"$v$\"/></TEMPLATE>"
                               "<T p=\"7\"/><REPEAT count=\"2\"><i n=\"$index$\"/></REPEAT></R>"));
        EXPECT_STREQ(writer.m_Output.GetCString(),
                     "<R>\n<a x=\"7\">\n</a>\n<i n=\"0\">\n</i>\n<i n=\"1\">\n</i>\n</R>\n");
    }

    TEST(SkinParserWriter, GoldenOfAPreprocessedSkin)
    {
        CMemMessageLog log;
        CSkinParserToXmlString writer(&log);
        // Has to come before ParseString, as a variable set this way serves the next parse and is
        // gone after it.
        writer.SetVariable("theme", "dark");
        // The formula makes w 12, which reaches KNOB through its definition. ROW becomes LINE, and
        // the KNOB inside it takes the place of TEMPLATE_INNER_CONTENT. After UNDEFINE the last
        // KNOB is an ordinary element again and is written under its own name.
        EXPECT_TRUE(writer.ParseString(
            "<SKIN><VARIABLE id=\"w\" formula=\"3*4\"/>"
            "<DEFINE><KNOB base_type=\"WIDGET\" size=\"$w$\"/></DEFINE>"
            "<TEMPLATE id=\"ROW\" n=\"?\"><LINE n=\"$n$\"><TEMPLATE_INNER_CONTENT/></LINE></TEMPLATE>"
            "<ROW n=\"1\"><KNOB t=\"$theme$ &amp; &quot;x&quot;\"/></ROW>"
            "<REPEAT index_list=\"a;b\"><C i=\"$index$\"/></REPEAT>"
            "<UNDEFINE><KNOB/></UNDEFINE><KNOB/></SKIN>"));
        // One exact comparison: a change in attribute order, escaping or line breaks fails it even
        // where the XML would mean the same. The entities in t are decoded on reading and escaped
        // again on writing.
        EXPECT_STREQ(writer.m_Output.GetCString(),
                     "<SKIN>\n"
                     "<LINE n=\"1\">\n"
                     // Attributes in the set's (hash) order.
                     "<WIDGET size=\"12\" base_type=\"WIDGET\" t=\"dark &amp; &quot;x&quot;\">\n"
                     "</WIDGET>\n"
                     "</LINE>\n"
                     "<C i=\"a\">\n"
                     "</C>\n"
                     "<C i=\"b\">\n"
                     "</C>\n"
                     "<KNOB>\n"
                     "</KNOB>\n"
                     "</SKIN>\n");
    }

    // The integer reader cuts towards zero (2.9 gives 2, -2.9 gives -2) and refuses results that
    // no int can hold, such as 1e12 or 0/0. An absent or empty attribute counts as a success with
    // the value 0.
    TEST(SkinParserAttributes, IntegersAndRealsThatMayBeFormulas)
    {
        struct
        {
            // Null stands for an absent attribute, as opposed to an empty one. Such a row must
            // expect success, because the failure branch below appends this pointer to a string.
            const char* m_Text;
            bool m_Result;
            int m_Int;
        } const cases[] = {
            {"12", true, 12}, {"3*4", true, 12}, {"2.9", true, 2},   {"-2.9", true, -2},  {nullptr, true, 0},
            {"", true, 0},    {"x+", false, 0},  {"1e12", false, 0}, {"-1e12", false, 0}, {"0/0", false, 0},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Text != nullptr ? c.m_Text : "(absent)");
            CMemMessageLog log;
            CSkinParser parser(&log);
            CNamedAttributes attributes;
            if (c.m_Text != nullptr)
                attributes.SetValue("n", c.m_Text);
            // No row expects -99, so a reader that returns true without writing the value is
            // caught, even where 0 is expected.
            int value = -99;
            EXPECT_EQ(parser.GetIntAttributeOrFormula(attributes, "n", &value), c.m_Result);
            if (c.m_Result)
                EXPECT_EQ(value, c.m_Int);
            else
                EXPECT_TRUE(HasMessage(log, 0, std::string("Line 0:'") + c.m_Text + "' is an invalid formula."));
        }

        CMemMessageLog log;
        CSkinParser parser(&log);
        CNamedAttributes attributes;
        // The real-number reader treats absence differently: it answers true and leaves the
        // caller's value alone, so a default can be put in beforehand.
        double value = 7.5;
        EXPECT_TRUE(parser.GetDoubleAttributeOrFormula(attributes, "d", &value));
        EXPECT_EQ(value, 7.5);
        attributes.SetValue("d", "1/4");
        EXPECT_TRUE(parser.GetDoubleAttributeOrFormula(attributes, "d", &value));
        EXPECT_EQ(value, 0.25);
        attributes.SetValue("d", "2.5");
        EXPECT_TRUE(parser.GetDoubleAttributeOrFormula(attributes, "d", &value));
        EXPECT_EQ(value, 2.5);
        // A formula that cannot be evaluated also leaves the value alone, here the 2.5 from the
        // step before.
        attributes.SetValue("d", "x+");
        EXPECT_FALSE(parser.GetDoubleAttributeOrFormula(attributes, "d", &value));
        EXPECT_EQ(value, 2.5);
    }

    TEST(SkinParserAttributes, InvalidFormulaNamesTheLine)
    {
        CMemMessageLog log;
        CSkinParser parser(&log);
        struct CReader
        {
            bool Start(const Pellam::Containers::IConstNamedAttributes& attributes)
            {
                int value = 0;
                // Passing the reader's answer on as the handler's answer is what makes ParseString
                // return false below.
                return m_Parser->GetIntAttributeOrFormula(attributes, "n", &value);
            }
            CSkinParser* m_Parser;
        } reader{&parser};
        parser.RegisterStartElementHandler(
            "N", new Pellam::Core::TArgReturnCommand<CReader, bool, const Pellam::Containers::IConstNamedAttributes&>(
                     &reader, &CReader::Start));
        EXPECT_FALSE(parser.ParseString("<R>\n\n\n<N n=\"x+\"/></R>"));
        EXPECT_TRUE(HasMessage(log, 0, "Line 4:'x+' is an invalid formula."));
    }

    // Whole numbers are written without a decimal point, even 4294967296, which is beyond 32 bits.
    // Others get up to twenty decimals without trailing zeros, so 0.1 shows the binary value that
    // is really stored.
    TEST(SkinParserAttributes, FormatNumber)
    {
        struct
        {
            double m_Value;
            const char* m_Text;
        } const cases[] = {
            {3.0, "3"}, {-7.0, "-7"}, {0.25, "0.25"}, {0.1, "0.10000000000000000555"}, {4294967296.0, "4294967296"}};
        for (const auto& c : cases)
        {
            Pellam::Core::CCharString text;
            CSkinParser::FormatNumber(c.m_Value, text);
            EXPECT_STREQ(text.GetCString(), c.m_Text);
        }
    }

    TEST(SkinParserAttributes, FilesWithDerivedNames)
    {
        CTestFolder folder;
        CMemMessageLog log;
        CSkinParser parser(&log);
        const std::string root = folder.Path() + "/";
        // The root keeps its trailing slash, because file names are put directly behind it.
        parser.SetRootFilePath(root.c_str());
        CNamedAttributes attributes;
        attributes.SetValue("image", "knob.png");
        // The last argument goes in front of the extension, turning knob.png into knob_mask.png.
        // That file is not on disk yet, so this call does not ask whether it exists. The result is
        // a new array that the caller must delete. With null as the last argument no name is
        // derived and the result is null.
        std::unique_ptr<char[]> path(parser.ResolvePathAttribute(attributes, "image", "_mask", "_mask"));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path.get()), root + "knob_mask.png");
        EXPECT_EQ(std::unique_ptr<char[]>(parser.ResolvePathAttribute(attributes, "image", "_mask", nullptr)), nullptr);

        // image_mouse_mask: no such attribute; knob_mouse_mask.png missing, knob_mask.png present.
        WriteFile(folder / "knob_mask.png", "");
        // The Find calls do look at the disk, which is why the file is written just before. When
        // the name with both suffixes leads nowhere, the search goes on with fewer of them.
        path.reset(parser.FindPathAttribute2(attributes, {"image"}, {"_mouse", "_mask"}));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path.get()), root + "knob_mask.png");
        path.reset(parser.FindPathAttribute(attributes, {"image", "_mask"}));
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(std::string(path.get()), root + "knob_mask.png");
        // Neither an image_hover attribute nor a file knob_hover.png exists, so nothing is found
        // and the result is null.
        path.reset(parser.FindPathAttribute(attributes, {"image", "_hover"}));
        EXPECT_EQ(path, nullptr);
        // Now the attribute itself exists under the joined name. Its path is absolute and comes
        // back without the root in front.
        attributes.SetValue("image_hover", "/abs/h.png");
        path.reset(parser.GetJoinedPathAttribute(attributes, {"image", "_hover"}));
        EXPECT_STREQ(path.get(), "/abs/h.png");
    }

    TEST(SkinTextDecoders, Table)
    {
        // An unknown name or a lone ampersand stays as text. A numeric reference that is broken or
        // lacks its semicolon ends the output instead, so the word after the broken one is lost.
        struct
        {
            const char* m_Text;
            const char* m_Decoded;
        } const entities[] = {
            {"a&amp;b&lt;&gt;&quot;&apos;", "a&b<>\"'"},
            {"&#65;&#x42;&#X43;&#x4a;", "ABCJ"},
            {"&#321;", "A"}, // 321 modulo 256
            {"& x", "& x"},
            {"&unknown;", "&unknown;"},
            {"ok&#65", "ok"},
            {"ok&#6x;rest", "ok"},
        };
        for (const auto& c : entities)
        {
            SCOPED_TRACE(c.m_Text);
            std::unique_ptr<char[]> decoded(Pellam::AppEngine::UnescapeXMLText(c.m_Text));
            EXPECT_STREQ(decoded.get(), c.m_Decoded);
        }
        char c = 0;
        int consumed = 0;
        const char* text = "&#x41;z";
        // The returned pointer and the consumed count agree: both cover the six characters of the
        // entity and stop at z.
        EXPECT_EQ(Pellam::AppEngine::DecodeXMLEntity(text, &c, &consumed), text + 6);
        EXPECT_EQ(c, 'A');
        EXPECT_EQ(consumed, 6);

        unsigned char bytes[16] = {};
        // Two digits make one byte. An odd length is refused as a whole, with size 0 and no bytes
        // decoded, rather than cut to the even part.
        EXPECT_EQ(Pellam::AppEngine::GetBase16DecodedSize(4), 2);
        EXPECT_EQ(Pellam::AppEngine::GetBase16DecodedSize(3), 0);
        EXPECT_EQ(Pellam::AppEngine::DecodeBase16("0aFf", 4, bytes), 2);
        EXPECT_EQ(bytes[0], 0x0A);
        EXPECT_EQ(bytes[1], 0xFF);
        EXPECT_EQ(Pellam::AppEngine::DecodeBase16("abc", 3, bytes), 0);

        // Padding and upper case are optional. MZXW6 has five characters of five bits each, 25
        // bits, which give three bytes and one bit left over.
        struct
        {
            const char* m_Text;
            std::string m_Bytes;
        } const base32[] = {
            {"MY======", "f"},    {"MZXQ====", "fo"},    {"MZXW6===", "foo"},
            {"MZXW6YQ=", "foob"}, {"MZXW6YTB", "fooba"}, {"mzxw6ytboi======", "foobar"},
            {"MZXW6", "foo"},
        };
        for (const auto& b : base32)
        {
            SCOPED_TRACE(b.m_Text);
            const int length = static_cast<int>(std::strlen(b.m_Text));
            // The buffer is sized from the text length, padding included, and may be larger than
            // the result. Only the count returned by DecodeBase32 tells how many bytes are valid.
            std::vector<unsigned char> out(static_cast<std::size_t>(Pellam::AppEngine::GetBase32DecodedSize(length)));
            const int written = Pellam::AppEngine::DecodeBase32(b.m_Text, length, out.data());
            EXPECT_EQ(std::string(out.begin(), out.begin() + written), b.m_Bytes);
        }
        // Room to allocate, not an exact count: the five characters of MZXW6 above decode to three
        // bytes.
        EXPECT_EQ(Pellam::AppEngine::GetBase32DecodedSize(5), 5);
        // The digit 1 is not in the base32 alphabet. This decoder reports bad input as -1, where
        // the base16 one above answers 0.
        EXPECT_EQ(Pellam::AppEngine::DecodeBase32("M1======", 8, bytes), -1);
    }
} // namespace SkinParserStateTest
