// Documents a hostile or broken file may hold: over a limit there is no picture; nothing hangs, expands an entity,
// reads another file or reads outside the text.

#include "Pellam/Graphics/SVGReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace SVGReaderBadInputTest
{
    namespace fs = std::filesystem;
    namespace PG = Pellam::Graphics;

    // The largest text that is read, 4 * 2^20 = 4,194,304 bytes; one byte more is refused.
    constexpr std::size_t kLimitBytes = std::size_t(4) << 20;

    // Tests place their markup between these two. The root states its size, so the reader need not
    // derive one from the drawing, which lets bodies that draw nothing be used as well.
    const std::string kOpen = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>";
    const std::string kClose = "</svg>";

    // A folder of its own under the temporary folder, removed with everything in it.
    struct CTemporaryFolder
    {
        fs::path m_Path;
        CTemporaryFolder()
        {
            // mkdtemp fills in the X characters in place, hence a modifiable string instead of a
            // literal.
            std::string pattern = (fs::temp_directory_path() / "SVGReaderBadInputTest.XXXXXX").string();
            m_Path = mkdtemp(pattern.data());
        }
        ~CTemporaryFolder() { fs::remove_all(m_Path); }

        fs::path Write(const std::string& name, const std::string& text) const
        {
            const fs::path path = m_Path / name;
            // Binary mode keeps the byte count on disk equal to the text's, which the size limit
            // test relies on. The temporary stream closes the file at the end of the statement.
            std::ofstream(path, std::ios::binary) << text;
            return path;
        }
    };

    // A document with one shape, padded with a comment to exactly size bytes.
    std::string DocumentOfSize(std::size_t size)
    {
        const std::string body = "<rect width='5' height='5'/><!--";
        const std::string end = "-->" + kClose;
        std::string text = kOpen + body;
        // The text already holds the opening part, so the filler is what remains after that part
        // and the end. The subtraction is unsigned: size must not be smaller than the fixed parts,
        // or it wraps to a huge count. The filler has no hyphens, which could end the comment
        // early.
        text.append(size - text.size() - end.size(), 'x');
        text += end;
        return text;
    }

    std::string Repeat(const std::string& piece, std::size_t count)
    {
        std::string text;
        // Reserving the full length first avoids repeated copying, as some tests ask for hundreds
        // of thousands of pieces.
        text.reserve(piece.size() * count);
        for (std::size_t i = 0; i < count; ++i)
            text += piece;
        return text;
    }

    // The limit is inclusive and holds for texts and files alike: 4,194,304 bytes give a picture
    // with its one shape, 4,194,305 give none. A null path, a missing file and a folder give no
    // picture either.
    TEST(SVGReaderBadInputTest, TextsAndFilesBeyondFourMebibytesGiveNoPicture)
    {
        const std::string largest = DocumentOfSize(kLimitBytes);
        const std::string over = DocumentOfSize(kLimitBytes + 1);
        ASSERT_EQ(largest.size(), kLimitBytes);
        const auto picture = PG::ReadSVGText(largest);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->shapes.size(), 1u);
        EXPECT_EQ(PG::ReadSVGText(over), nullptr);

        const CTemporaryFolder folder;
        EXPECT_NE(PG::ReadSVGFile(folder.Write("largest.svg", largest).c_str()), nullptr);
        EXPECT_EQ(PG::ReadSVGFile(folder.Write("over.svg", over).c_str()), nullptr);
        EXPECT_EQ(PG::ReadSVGFile(nullptr), nullptr);
        EXPECT_EQ(PG::ReadSVGFile((folder.m_Path / "missing.svg").c_str()), nullptr);
        EXPECT_EQ(PG::ReadSVGFile(folder.m_Path.c_str()), nullptr);
    }

    // A walk that calls itself for every level could run out of stack at 100,000 groups, so such a
    // document has to be refused. Ninety groups must still work, with the shape 92 levels deep
    // counting the root and itself. The exact limit lies between the two and is not pinned here.
    TEST(SVGReaderBadInputTest, DeepNestingIsRefused)
    {
        const std::string deep =
            kOpen + Repeat("<g>", 100000) + "<rect width='5' height='5'/>" + Repeat("</g>", 100000) + kClose;
        EXPECT_EQ(PG::ReadSVGText(deep), nullptr);

        const std::string allowed =
            kOpen + Repeat("<g>", 90) + "<rect width='5' height='5'/>" + Repeat("</g>", 90) + kClose;
        const auto picture = PG::ReadSVGText(allowed);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->shapes.size(), 1u);
    }

    TEST(SVGReaderBadInputTest, MoreThanAHundredThousandElementsGiveNoPicture)
    {
        // The root and its children count.
        EXPECT_NE(PG::ReadSVGText(kOpen + Repeat("<g/>", 99999) + kClose), nullptr);
        // The root makes this 100,001 elements; with one child fewer, the line before stays at
        // 100,000 and is read.
        EXPECT_EQ(PG::ReadSVGText(kOpen + Repeat("<g/>", 100000) + kClose), nullptr);
        // Elements that draw nothing count as well.
        EXPECT_EQ(PG::ReadSVGText(kOpen + "<defs>" + Repeat("<stop/>", 100000) + "</defs>" + kClose), nullptr);
    }

    TEST(SVGReaderBadInputTest, MoreThanAMillionPointsGiveNoPicture)
    {
        // A move and 333,333 lines make exactly a million points.
        const std::string lines = Repeat(" L1 1", 333333);
        const auto picture = PG::ReadSVGText(kOpen + "<path d='M0 0" + lines + "'/>" + kClose);
        ASSERT_NE(picture, nullptr);
        // A move gives one point and a line three, so 1 + 3 * 333,333 = 1,000,000. One more line
        // would make 1,000,003.
        EXPECT_EQ(picture->shapes.at(0).paths.at(0).GetPointCount(), 1000000);
        EXPECT_EQ(PG::ReadSVGText(kOpen + "<path d='M0 0" + lines + " L2 2'/>" + kClose), nullptr);
        // The points of all shapes together.
        const std::string half = "<path d='M0 0" + Repeat(" L1 1", 200000) + "'/>";
        // Either path has 1 + 3 * 200,000 = 600,001 points and would pass alone; together they
        // make 1,200,002.
        EXPECT_EQ(PG::ReadSVGText(kOpen + half + half + kClose), nullptr);
        // Hidden shapes are in the picture too.
        EXPECT_EQ(PG::ReadSVGText(kOpen + "<g display='none'>" + half + half + "</g>" + kClose), nullptr);
    }

    TEST(SVGReaderBadInputTest, AHugePictureIsReadAtItsSize)
    {
        // Whether it can be rasterised is for the renderer to say.
        const auto picture = PG::ReadSVGText("<svg xmlns='http://www.w3.org/2000/svg' width='100000' "
                                             "height='100000'><rect width='5' height='5'/></svg>");
        ASSERT_NE(picture, nullptr);
        // 100,000 can be held exactly in a float, so an exact comparison is right.
        EXPECT_EQ(picture->width, 100000.0f);
        EXPECT_EQ(picture->height, 100000.0f);
    }

    TEST(SVGReaderBadInputTest, EntitiesAreNeitherExpandedNorFetched)
    {
        const CTemporaryFolder folder;
        // The file holds a valid colour name, so if its content ever reached the fill, the colour
        // would turn from black to red and the check below would fail.
        const fs::path secret = folder.Write("secret.txt", "red");
        // Fully expanded, lol9 would stand for 10^8 copies of a three-letter text, 300 million
        // characters from under a kilobyte or so of input. The other two cases point at the file
        // written above, one through an entity and one through the document type.
        const struct
        {
            const char* m_Name;
            std::string m_Text;
        } cases[] = {
            {"billion laughs", R"(<?xml version="1.0"?>
<!DOCTYPE svg [
 <!ENTITY lol "lol">
 <!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">
 <!ENTITY lol3 "&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;&lol2;">
 <!ENTITY lol4 "&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;&lol3;">
 <!ENTITY lol5 "&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;&lol4;">
 <!ENTITY lol6 "&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;&lol5;">
 <!ENTITY lol7 "&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;&lol6;">
 <!ENTITY lol8 "&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;&lol7;">
 <!ENTITY lol9 "&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;&lol8;">
]>
<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect width="5" height="5" fill="&lol9;"/></svg>)"},
            {"external entity", "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY secret SYSTEM 'file://" +
                                    secret.string() +
                                    "'>]><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                    "<rect width='5' height='5' fill='&secret;'/></svg>"},
            {"external document type", "<?xml version='1.0'?><!DOCTYPE svg SYSTEM 'file://" + secret.string() +
                                           "'><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
                                           "<rect width='5' height='5' fill='&secret;'/></svg>"},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            const auto picture = PG::ReadSVGText(test.m_Text);
            // Refusing the document is as good an outcome as reading it with the entity left
            // alone.
            if (picture == nullptr)
                continue;
            // The entity stays a name, which is no colour: the default black, never the file's red.
            ASSERT_EQ(picture->shapes.size(), 1u);
            EXPECT_EQ(picture->shapes[0].fill.color, 0xFF000000u);
        }
    }

    // A rejected attribute counts as not given. Without x the rectangle of width 5 reaches from 0
    // to 5, while 0x10 read as hexadecimal would push it to 21. Without a width there is nothing
    // to draw. 1e39 is finite as a double but beyond the largest float, about 3.4e38, and the
    // products 1e30 * 1e30 and 3e38 * 10 are too.
    TEST(SVGReaderBadInputTest, NumbersThatAreNotFiniteFloatsAreRejected)
    {
        const struct
        {
            const char* m_Markup;
            int m_Shapes;
            float m_Right; // of the first shape's points
        } cases[] = {
            {"<rect width='1e400' height='5'/>", 0, 0.0f},
            {"<rect width='5' height='5' x='1e39'/>", 1, 5.0f},
            {"<rect width='5' height='5' x='-1e400'/>", 1, 5.0f},
            {"<rect width='5' height='5' x='1e-400'/>", 1, 5.0f},
            {"<rect width='5' height='5' x='inf'/>", 1, 5.0f},
            {"<rect width='5' height='5' x='nan'/>", 1, 5.0f},
            {"<rect width='5' height='5' x='0x10'/>", 1, 5.0f},
            {"<rect width='5' height='5' transform='scale(1e400)'/>", 1, 5.0f},
            // Finite on their own, out of range once transformed: the shape is left out.
            {"<rect width='1e30' height='5' transform='scale(1e30)'/>", 0, 0.0f},
            {"<path d='M0 0 L5 0 L1e999 0'/>", 1, 5.0f},
            {"<circle r='3e38' transform='scale(10)'/>", 0, 0.0f},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Markup);
            const auto picture = PG::ReadSVGText(kOpen + test.m_Markup + kClose);
            ASSERT_NE(picture, nullptr);
            ASSERT_EQ(picture->shapes.size(), static_cast<std::size_t>(test.m_Shapes));
            if (test.m_Shapes == 0)
                continue;
            float right = 0.0f;
            const auto& points = picture->shapes[0].paths.at(0).points;
            // Coordinates alternate, so stepping by two from 0 visits the x values.
            for (std::size_t i = 0; i < points.size(); i += 2)
                right = std::max(right, points[i]);
            EXPECT_EQ(right, test.m_Right);
        }
    }

    TEST(SVGReaderBadInputTest, EveryTruncationReadsSafely)
    {
        const std::string document = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">
  <linearGradient id="g" x2="0" y2="1"><stop offset="0" stop-color="red"/><stop offset="1" stop-color="blue"/></linearGradient>
  <g transform="translate(5 5) rotate(10)" style="fill:url(#g); stroke:#123; stroke-width:2">
    <path d="M10 30 A20 20 0 0 1 50 30 Q60 40 70 30 T90 30 C95 40 100 45 110 45 S115 50 115 60 Z"/>
    <polygon points="60,60 95,65 85,95 55,90"/>
  </g>
</svg>)svg";
        // The whole document must be readable, or the refusals below would prove nothing.
        ASSERT_NE(PG::ReadSVGText(document), nullptr);
        // The length stops one short of the full text, so even the longest prefix lacks the last
        // character of the root's closing tag and gives no picture.
        for (std::size_t length = 0; length < document.size(); ++length)
        {
            // A copy of exactly the prefix, so that a read past its end is caught by the sanitizers.
            const std::unique_ptr<char[]> prefix(new char[length == 0 ? 1 : length]);
            document.copy(prefix.get(), length);
            // The prefix has no terminating zero, so the reader has to go by the view's length.
            const auto picture = PG::ReadSVGText(std::string_view(prefix.get(), length));
            EXPECT_EQ(picture, nullptr) << length;
        }
    }

    // The root itself must be svg; an svg inside another root does not count. A namespace prefix
    // on the root is accepted, and so are a declaration before it and comments on either side.
    TEST(SVGReaderBadInputTest, OnlyWellFormedDocumentsWithAnSVGRootAreRead)
    {
        const struct
        {
            const char* m_Name;
            // A std::string with a given length, because the binary case starts with a zero byte
            // at which a plain C string would end. Its 9 bytes are three raw ones and the six of
            // the root element.
            std::string m_Text;
            bool m_Read;
        } cases[] = {
            {"empty", "", false},
            {"another root", "<html><svg/></html>", false},
            {"not closed", "<svg><rect width='5' height='5'/>", false},
            {"binary", std::string("\x00\xff\xfe<svg/>", 9), false},
            {"two roots", "<svg/><svg/>", false},
            {"prefixed root", "<s:svg xmlns:s='http://www.w3.org/2000/svg'/>", true},
            {"declaration and comments", "<?xml version='1.0'?><!-- a --><svg/><!-- b -->", true},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            EXPECT_EQ(PG::ReadSVGText(test.m_Text) != nullptr, test.m_Read);
        }
    }
} // namespace SVGReaderBadInputTest
