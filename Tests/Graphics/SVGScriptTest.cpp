// Runs under the comma-decimal locale too (CTest): the script's numbers do not depend on it.

#include "Pellam/Graphics/SVGScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace SVGScriptTest
{
    namespace fs = std::filesystem;
    using Pellam::Graphics::ConvertSVGFileToScript;

    // A folder of its own under the temporary folder, removed with everything in it.
    struct CTemporaryFolder
    {
        fs::path m_Path;
        CTemporaryFolder()
        {
            // mkdtemp overwrites the six X's in place, so it needs a writable buffer rather than a
            // constant string; the path is copied out of that buffer before it goes.
            std::string pattern = (fs::temp_directory_path() / "SVGScriptTest.XXXXXX").string();
            m_Path = mkdtemp(pattern.data());
        }
        // Runs after whatever was declared later in the same scope is gone, so a test declares the
        // folder ahead of the files it puts there.
        ~CTemporaryFolder() { fs::remove_all(m_Path); }
    };

    // The script of a document 20 wide and 10 high with body; "(null)" when none is made.
    std::string Script(const std::string& body)
    {
        const CTemporaryFolder folder;
        const fs::path path = folder.m_Path / "picture.svg";
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the converter opens the file. Binary mode keeps the bytes of body as given.
        std::ofstream(path, std::ios::binary)
            << "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>" << body << "</svg>";
        // The converter hands over an array the caller must free; unique_ptr<char[]> releases it
        // with delete[], after the text has been copied into the returned string.
        const std::unique_ptr<char[]> script(ConvertSVGFileToScript(path.c_str()));
        // A std::string cannot be built from a null pointer, so a failed conversion becomes a text
        // that reads well in a failed comparison.
        return script != nullptr ? std::string(script.get()) : std::string("(null)");
    }

    // Opens the expected scripts, even those without a drawn shape. As a std::string, not a
    // literal, it can be joined with + to the lines that follow it.
    const std::string kHeader = "double svg_width=20.000000;\ndouble svg_height=10.000000;\nctx.path.Clear();\n";

    // Straight edges are expected as curves whose control points lie at the thirds: from (4,2) to
    // (4,6) they are at y 3.333333 and 4.666667. The stop opacity 0.502 is held as 128/255, and
    // half of that, for the shape's opacity, gives 0.250980. The focal point at y -12 lies 16 from
    // the centre, outside the radius of 8, so it is pulled to -3.995999, just inside the edge at
    // -4. A hidden shape adds nothing, not even a Clear.
    TEST(SVGScriptTest, ScriptsAreWrittenByteForByte)
    {
        const struct
        {
            const char* m_Name;
            const char* m_Body;
            std::string m_Script;
        } cases[] = {
            {"no shapes", "", kHeader},
            {"an opaque red rectangle", "<rect x='1' y='2' width='3' height='4' fill='red'/>",
             kHeader + "ctx.path.NewSubPath();\n"
                       "ctx.path.MoveTo(1.000000,2.000000);\n"
                       "ctx.path.CurveTo(2.000000,2.000000,3.000000,2.000000,4.000000,2.000000);\n"
                       "ctx.path.CurveTo(4.000000,3.333333,4.000000,4.666667,4.000000,6.000000);\n"
                       "ctx.path.CurveTo(3.000000,6.000000,2.000000,6.000000,1.000000,6.000000);\n"
                       "ctx.path.CurveTo(1.000000,4.666667,1.000000,3.333333,1.000000,2.000000);\n"
                       "ctx.path.Close();\n"
                       "ctx.source.SetRGBA(1.000000,0.000000,0.000000,1.000000);\n"
                       "ctx.FillPath();\n"
                       "ctx.path.Clear();\n"},
            {"a stroke only", "<path d='M0 0 L3 0' fill='none' stroke='blue' stroke-width='2.5'/>",
             kHeader + "ctx.path.NewSubPath();\n"
                       "ctx.path.MoveTo(0.000000,0.000000);\n"
                       "ctx.path.CurveTo(1.000000,0.000000,2.000000,0.000000,3.000000,0.000000);\n"
                       "ctx.settings.lineWidth=2.500000;\n"
                       "ctx.StrokePath();\n"
                       "ctx.path.Clear();\n"},
            {"a hidden shape", "<rect width='3' height='4' visibility='hidden'/>", kHeader},
            {"a linear gradient repeating",
             "<linearGradient id='g' gradientUnits='userSpaceOnUse' x1='-2' x2='6' spreadMethod='repeat'>"
             "<stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff' stop-opacity='0.502'/>"
             "</linearGradient><path d='M0 0 L3 0' fill='url(#g)' opacity='0.5'/>",
             kHeader + "ctx.path.NewSubPath();\n"
                       "ctx.path.MoveTo(0.000000,0.000000);\n"
                       "ctx.path.CurveTo(1.000000,0.000000,2.000000,0.000000,3.000000,0.000000);\n"
                       "{\n"
                       // The inverse of the transform gives the start's y as -0, which "%f" writes with its sign.
                       "  auto@ pattern=ctx.patterns.NewLinearGradient(-2.000000,-0.000000,6.000000,0.000000);\n"
                       "  pattern.AddColorStopRGBA(0.000000,1.000000,0.000000,0.000000,0.500000);\n"
                       "  pattern.AddColorStopRGBA(1.000000,0.000000,0.000000,1.000000,0.250980);\n"
                       "  pattern.SetExtend(Pn::Graphics::kExtendRepeat);;\n"
                       "  pattern.SelectAsSource();\n"
                       "}\n"
                       "ctx.FillPath();\n"
                       "ctx.path.Clear();\n"},
            {"a radial gradient reflecting, its focal point outside",
             "<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='4' cy='4' r='8' fx='4' fy='-12' "
             "spreadMethod='reflect'><stop/><stop offset='1'/></radialGradient>"
             "<path d='M0 0 L3 0' fill='url(#g)' stroke='red'/>",
             kHeader + "ctx.path.NewSubPath();\n"
                       "ctx.path.MoveTo(0.000000,0.000000);\n"
                       "ctx.path.CurveTo(1.000000,0.000000,2.000000,0.000000,3.000000,0.000000);\n"
                       "{\n"
                       "  auto@ pattern=ctx.patterns.NewRadialGradient(4.000000,-3.995999,0,4.000000,4.000000,"
                       "8.000000);\n"
                       "  pattern.AddColorStopRGBA(0.000000,0.000000,0.000000,0.000000,1.000000);\n"
                       "  pattern.AddColorStopRGBA(1.000000,0.000000,0.000000,0.000000,1.000000);\n"
                       "  pattern.SetExtend(Pn::Graphics::kExtendReflect);\n"
                       "  pattern.SelectAsSource();\n"
                       "}\n"
                       "ctx.FillPath();\n"
                       "ctx.settings.lineWidth=1.000000;\n"
                       "ctx.StrokePath();\n"
                       "ctx.path.Clear();\n"},
        };
        for (const auto& test : cases)
        {
            // Names the case in a failure message; EXPECT_EQ lets the remaining cases run after a
            // mismatch.
            SCOPED_TRACE(test.m_Name);
            EXPECT_EQ(Script(test.m_Body), test.m_Script);
        }
    }

    // A null path, a missing file and a document cut off inside its first tag end in a null
    // result, not in an empty script or a header alone.
    TEST(SVGScriptTest, FilesThatDoNotReadGiveNoScript)
    {
        EXPECT_EQ(ConvertSVGFileToScript(nullptr), nullptr);
        EXPECT_EQ(ConvertSVGFileToScript("/nonexistent/picture.svg"), nullptr);
        const CTemporaryFolder folder;
        const fs::path path = folder.m_Path / "bad.svg";
        // Closed by the end of the statement, as in Script, so the converter finds the four bytes
        // on disk.
        std::ofstream(path) << "<svg";
        EXPECT_EQ(ConvertSVGFileToScript(path.c_str()), nullptr);
    }
} // namespace SVGScriptTest
