/*
 * Renders SVG pictures onto a surface that records its drawing calls as text, and compares that
 * list with the expected one. Read turns markup into a picture and Render plays a picture to a
 * fresh surface; the expected entries are built with Call, so both sides format their numbers
 * alike and can be compared as strings. Some tests fill a CSVGPicture by hand to set point counts
 * and flags directly. The file test uses real bitmaps instead, made from documents in a temporary
 * folder, and the last test covers the image object that keeps a parsed picture.
 */
#include "Pellam/Graphics/SVGImage.h"
#include "Graphics/Fixtures/RecordingDrawSurface.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/ImageFiles.h"
#include "Pellam/Graphics/NativeBitmap.h"
#include "Pellam/Graphics/NativeContext.h"
#include "Pellam/Graphics/SVGReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace SVGImageTest
{
    namespace fs = std::filesystem;
    using namespace Pellam::Graphics;
    using RecordingDrawSurface::Call;
    using RecordingDrawSurface::CRecordingSurface;
    using Calls = std::vector<std::string>;

    // The step of an 8-bit channel as a fraction, 1/255, so a colour byte n is expected as n *
    // kByte: 128 comes out as about 0.502.
    constexpr double kByte = 0.00392156862745098;

    // The root has a size but no view box, so user units are pixels and the coordinates in the
    // markup turn up unchanged in the recorded calls. The result is null when the reader refuses
    // the text, so tests assert on it before they dereference it.
    std::unique_ptr<CSVGPicture> Read(const std::string& body)
    {
        return ReadSVGText("<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body + "</svg>");
    }

    // A new surface per call keeps the calls of one picture from mixing with those of another. The
    // list is returned as a copy and does not depend on the surface's lifetime.
    Calls Render(const CSVGPicture& picture)
    {
        const auto surface = CRecordingSurface::Make();
        RenderSVGImage(&picture, *surface);
        return surface->m_Calls;
    }

    // A folder of its own under the temporary folder, removed with everything in it.
    struct CTemporaryFolder
    {
        fs::path m_Path;
        CTemporaryFolder()
        {
            // mkdtemp writes the chosen name over the six X characters, so it needs a writable
            // buffer rather than a literal.
            std::string pattern = (fs::temp_directory_path() / "SVGImageTest.XXXXXX").string();
            m_Path = mkdtemp(pattern.data());
        }
        ~CTemporaryFolder() { fs::remove_all(m_Path); }

        std::string Write(const std::string& name, const std::string& text) const
        {
            const fs::path path = m_Path / name;
            // The stream is a temporary: it is flushed and closed at the end of this statement, so
            // the file is complete before its path is handed out.
            std::ofstream(path, std::ios::binary) << text;
            return path.string();
        }
    };

    // The rectangle runs from (1, 2) to (4, 6). A side becomes a curve with its controls at a
    // third and two thirds of the way: the top has them at x = 2 and 3, the right side at y = 2 +
    // 4/3 = 10/3 and 2 + 8/3 = 14/3.
    TEST(SVGImageTest, AClosedRectangleIsOneSubPathOfFourCurves)
    {
        const auto picture = Read("<rect x='1' y='2' width='3' height='4' fill='#ff0000'/>");
        ASSERT_NE(picture, nullptr);
        // The order matters as much as the numbers: the fill rule and an empty path come before
        // the outline, the colour before the fill, and the closing Clear leaves no outline behind
        // for the next shape.
        const Calls expected = {
            Call("SetFillRule", {0}),
            "Clear",
            "NewSubPath",
            Call("MoveTo", {1, 2}),
            Call("CurveTo", {2, 2, 3, 2, 4, 2}),
            Call("CurveTo", {4, 10 / 3.0f, 4, 14 / 3.0f, 4, 6}),
            Call("CurveTo", {3, 6, 2, 6, 1, 6}),
            Call("CurveTo", {1, 14 / 3.0f, 1, 10 / 3.0f, 1, 2}),
            "Close",
            Call("SetRGBA", {1, 0, 0, 1}),
            "FillPath",
            "Clear",
        };
        EXPECT_EQ(Render(*picture), expected);
    }

    // A path of n points holds (n - 1) / 3 whole segments, rounded down: one point gives none and
    // five points give one, so (4, 4) must not appear. The lone point still opens a sub-path, but
    // without a MoveTo.
    TEST(SVGImageTest, OnlyWholeSegmentsAreDrawn)
    {
        CSVGPicture picture;
        CSVGShape& shape = picture.shapes.emplace_back();
        // A shape starts out with neither paint and would be skipped, so the fill has to be set
        // before the path can be seen in the calls.
        shape.fill.type = kSVGPaintColor;
        shape.fill.color = 0xFF000000u;
        // One point alone; then five points, of which the last two make no whole segment.
        shape.paths.push_back({{7, 8}, false});
        // Ten numbers are five points, stored as x and y in turn; the first four make the segment.
        shape.paths.push_back({{0, 0, 1, 1, 2, 2, 3, 3, 4, 4}, true});
        const Calls calls = Render(picture);
        const Calls expected = {
            Call("SetFillRule", {0}),
            "Clear",
            "NewSubPath",
            "NewSubPath",
            Call("MoveTo", {0, 0}),
            Call("CurveTo", {1, 1, 2, 2, 3, 3}),
            "Close",
            Call("SetRGBA", {0, 0, 0, 1}),
            "FillPath",
            "Clear",
        };
        EXPECT_EQ(calls, expected);
    }

    // The cases compare the tail of the call list, as the outline before it is covered elsewhere.
    // In the first, fill-opacity 0.502 becomes alpha 128 (0.502 * 255 = 128.01), and the shape's
    // opacity then halves it to 0.5 * 128 / 255, about 0.251. With both paints the fill comes
    // before the stroke, and the path is kept between them.
    TEST(SVGImageTest, PaintsSelectWhatTheShapeHas)
    {
        const struct
        {
            const char* m_Name;
            const char* m_Markup;
            Calls m_Paints; // the calls after the path
        } cases[] = {
            {"alpha 128 at opacity 0.5",
             "<rect width='5' height='5' fill='#010203' fill-opacity='0.502' opacity='.5'/>",
             {Call("SetRGBA", {kByte, 2 * kByte, 3 * kByte, 0.5 * kByte * 128}), "FillPath", "Clear"}},
            {"stroke only",
             "<rect width='5' height='5' fill='none' stroke='#fff' stroke-width='3'/>",
             {Call("SetLineWidth", {3}), Call("SetRGBA", {1, 1, 1, 1}), "StrokePath", "Clear"}},
            {"fill and stroke",
             "<rect width='5' height='5' fill='#000' stroke='#fff'/>",
             {Call("SetRGBA", {0, 0, 0, 1}), "FillPath", Call("SetLineWidth", {1}), Call("SetRGBA", {1, 1, 1, 1}),
              "StrokePath", "Clear"}},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            const auto picture = Read(test.m_Markup);
            ASSERT_NE(picture, nullptr);
            const Calls calls = Render(*picture);
            // Stepping back from the end is valid only if there are at least that many calls.
            ASSERT_GE(calls.size(), test.m_Paints.size());
            EXPECT_EQ(Calls(calls.end() - static_cast<long>(test.m_Paints.size()), calls.end()), test.m_Paints);
        }
        // Hidden shapes, and shapes with neither paint, add nothing, not even to the path.
        CSVGPicture hidden;
        hidden.shapes.emplace_back().paths.push_back({{0, 0, 1, 1, 2, 2, 3, 3}, false});
        hidden.shapes.back().fill.type = kSVGPaintColor;
        // Without the visible flag the shape is skipped although it has a fill and a whole
        // segment.
        hidden.shapes.back().flags = 0;
        // This one keeps its default flags and has a whole segment too, so the lack of a paint is
        // what leaves it out.
        hidden.shapes.emplace_back().paths.push_back({{0, 0, 1, 1, 2, 2, 3, 3}, false});
        EXPECT_TRUE(Render(hidden).empty());
        EXPECT_TRUE(Render(CSVGPicture()).empty());
    }

    // Both gradients go through one rendering, the linear one first. A search for the first
    // matching call therefore finds the linear gradient's stops and extend, while the radial one's
    // extend is checked by counting.
    TEST(SVGImageTest, GradientsAreMadeFromTheirTransformsAndStops)
    {
        const auto picture = Read(R"(
            <linearGradient id='l' gradientUnits='userSpaceOnUse' x1='10' y1='20' x2='30' y2='20' spreadMethod='repeat'>
              <stop offset='0' stop-color='#ff0000'/><stop offset='1' stop-color='#0000ff' stop-opacity='0.502'/>
            </linearGradient>
            <radialGradient id='r' gradientUnits='userSpaceOnUse' cx='50' cy='50' r='10' fx='50' fy='30'>
              <stop offset='0'/><stop offset='1'/>
            </radialGradient>
            <rect width='50' height='50' fill='url(#l)'/>
            <rect width='50' height='50' fill='url(#r)'/>)");
        ASSERT_NE(picture, nullptr);
        const auto surface = CRecordingSurface::Make();
        RenderSVGImage(picture.get(), *surface);
        const Calls& calls = surface->m_Calls;
        // Gives the first call that starts with the prefix, or an empty string, which then fails
        // the comparison or the size check.
        const auto find = [&](const std::string& prefix) {
            const auto found = std::find_if(calls.begin(), calls.end(),
                                            [&](const std::string& call) { return call.starts_with(prefix); });
            return found != calls.end() ? *found : std::string();
        };
        // The numbers of a recorded call, read as they were written (whatever the locale).
        const auto numbers = [](const std::string& call) {
            std::vector<double> values;
            const char* position = call.data() + call.find(' ');
            const char* end = call.data() + call.size();
            while (position < end)
            {
                // Position stands on the separator before a number; parsing starts one past it and
                // ends on the next separator or at the end.
                double value = 0;
                const auto result = std::from_chars(position + 1, end, value);
                if (result.ec != std::errc())
                    break;
                values.push_back(value);
                position = result.ptr;
            }
            return values;
        };

        const std::vector<double> linear = numbers(find("NewLinearGradient"));
        ASSERT_EQ(linear.size(), 4u);
        EXPECT_NEAR(linear[0], 10, 1e-4);
        EXPECT_NEAR(linear[1], 20, 1e-4);
        EXPECT_NEAR(linear[2], 30, 1e-4);
        EXPECT_NEAR(linear[3], 20, 1e-4);
        // The prefix picks the stop at offset 1. Its opacity 0.502 is kept as a byte, 128, so
        // 128/255 is expected and not 0.502.
        EXPECT_EQ(find("AddColorStopRGBA 1"), Call("AddColorStopRGBA", {1, 0, 0, 1, 128 * kByte}));
        EXPECT_EQ(find("SetExtend"), Call("SetExtend", {1}));

        // The focal point outside the circle of radius 10 is pulled in to 10 x sqrt(0.999) from the centre.
        const std::vector<double> radial = numbers(find("NewRadialGradient"));
        ASSERT_EQ(radial.size(), 6u);
        EXPECT_NEAR(radial[0], 50, 1e-4);
        // The focal point was written 20 above the centre; 10 * sqrt(0.999) is about 9.995, which
        // puts it at y = 40.005 instead of 30.
        EXPECT_NEAR(radial[1], 50 - 10 * std::sqrt(0.999), 1e-4);
        EXPECT_EQ(radial[2], 0);
        EXPECT_NEAR(radial[3], 50, 1e-4);
        EXPECT_NEAR(radial[4], 50, 1e-4);
        EXPECT_NEAR(radial[5], 10, 1e-4);
        // Pad is extend 3, and each gradient is selected.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), Call("SetExtend", {3})), 1);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SelectAsSource"), 2);
    }

    TEST(SVGImageTest, FilesRenderToBitmapsAtAScale)
    {
        const CTemporaryFolder folder;
        const std::string path = folder.Write(
            "picture.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='50'><rect width='100' "
                           "height='50' fill='#00ff00'/></svg>");
        bool transparent = false;
        // The picture of 100 by 50 at scale 1.5 needs a bitmap of 150 by 75.
        CGContextRef context = RenderSVGFileToBitmap(path.c_str(), 1.5, &transparent);
        ASSERT_NE(context, nullptr);
        // The bitmap owns the context and its pixel memory.
        const CSharedBitmap owner(context);
        EXPECT_EQ(GetNativeBitmapSize(context), Pellam::Core::C2DSize(150, 75));
        EXPECT_TRUE(transparent);
        const auto* pixels = static_cast<const std::uint32_t*>(GetBitmapContextData(context));
        EXPECT_EQ(pixels[0], 0xFF00FF00u);
        // The first and last pixels show that the fill reaches both corners. The index counts on
        // rows without padding between them.
        EXPECT_EQ(pixels[150 * 75 - 1], 0xFF00FF00u);

        // At scale 0.004 the sides are 0.4 and 0.2 pixels, too small for a bitmap. The flag is
        // reset first to show that it is set even when no bitmap comes back.
        transparent = false;
        EXPECT_EQ(RenderSVGFileToBitmap(path.c_str(), 0.004, &transparent), nullptr);
        EXPECT_TRUE(transparent);
        for (const double scale : {0.0, -1.0, std::nan(""), 1e300})
            EXPECT_EQ(RenderSVGFileToBitmap(path.c_str(), scale), nullptr) << scale;
        EXPECT_EQ(RenderSVGFileToBitmap(nullptr, 1.0), nullptr);
        EXPECT_EQ(RenderSVGFileToBitmap(folder.Write("bad.svg", "<svg").c_str(), 1.0), nullptr);

        // Pictures beyond the largest bitmap are refused before any memory is taken.
        const std::string huge =
            folder.Write("huge.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='100000' height='100000'/>");
        // At four bytes a pixel, 100,000 by 100,000 would take 40 GB.
        EXPECT_EQ(RenderSVGFileToBitmap(huge.c_str(), 1.0), nullptr);

        // Image files ending in .svg (any case) come this way at scale 1.
        const std::string upper =
            folder.Write("Knob.SVG", "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='3'/>");
        transparent = false;
        CGContextRef loaded = LoadImageFile(upper.c_str(), &transparent);
        ASSERT_NE(loaded, nullptr);
        const CSharedBitmap loadedOwner(loaded);
        EXPECT_EQ(GetNativeBitmapSize(loaded), Pellam::Core::C2DSize(7, 3));
        EXPECT_TRUE(transparent);
    }

    TEST(SVGImageTest, ImagesKeepThePictureAndDrawIt)
    {
        const std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                                 "<rect width='2' height='2'/></svg>";
        const std::string copy = text;
        const std::unique_ptr<IConstSVGImage> image(ParseSVGImage(text.c_str()));
        ASSERT_NE(image, nullptr);
        // Parsing must leave the caller's text as it was.
        EXPECT_EQ(text, copy);
        // The size comes from the root's attributes, not from the rectangle of 2 by 2.
        EXPECT_EQ(image->GetWidth(), 20.0);
        EXPECT_EQ(image->GetHeight(), 10.0);
        const auto surface = CRecordingSurface::Make();
        image->Draw(*surface);
        EXPECT_EQ(std::count(surface->m_Calls.begin(), surface->m_Calls.end(), "FillPath"), 1);

        EXPECT_EQ(ParseSVGImage(nullptr), nullptr);
        EXPECT_EQ(ParseSVGImage("<nope/>"), nullptr);
        EXPECT_EQ(LoadSVGImageFromFile(nullptr), nullptr);
        EXPECT_EQ(LoadSVGImageFromFile("/nonexistent/picture.svg"), nullptr);
        // An image without a picture has size 0, and drawing it must simply return.
        const CNanoSVGImage empty(nullptr);
        EXPECT_EQ(empty.GetWidth(), 0.0);
        empty.Draw(*surface);
    }
} // namespace SVGImageTest
