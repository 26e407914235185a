// Every document of Graphics/SVG rendered to a bitmap by our reader and renderer agrees with an independent
// renderer's picture of it (rsvg-convert, run at build time): each channel within 8, at most 1 % of the pixels
// beyond. The documents keep to what both draw alike: no dashes, no sharp stroked corners (the miter limits
// differ), no strokes or radial gradients under uneven scales.

#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/NativeBitmap.h"
#include "Pellam/Graphics/NativeContext.h"
#include "Pellam/Graphics/SVGImage.h"
#include "Support/GoldenImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace SVGOracleTest
{
    namespace fs = std::filesystem;
    namespace PG = Pellam::Graphics;

    const GoldenImage::CTolerance kTolerance{8, 0.01};

    std::vector<std::string> DocumentNames()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(PELLAM_TEST_SVG_DIR))
            if (entry.path().extension() == ".svg")
                names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    class SVGOracleTest : public ::testing::TestWithParam<std::string>
    {};

    TEST_P(SVGOracleTest, OurPictureAgreesWithTheIndependentRenderer)
    {
#ifndef PELLAM_TEST_SVG_ORACLE_DIR
        GTEST_SKIP() << "rsvg-convert was not found when the build was configured";
#else
        // The other renderer's pictures are not ours to replace.
        if (const char* updating = std::getenv("PELLAM_UPDATE_GOLDENS");
            updating != nullptr && std::strcmp(updating, "1") == 0)
            GTEST_SKIP() << "the independent renderer's pictures are made by the build";
        const std::string name = GetParam();
        const fs::path document = fs::path(PELLAM_TEST_SVG_DIR) / (name + ".svg");
        bool transparent = false;
        const PG::CGContextRef context = PG::RenderSVGFileToBitmap(document.c_str(), 1.0, &transparent);
        ASSERT_NE(context, nullptr);
        // The bitmap owns the context and its pixel memory.
        const PG::CSharedBitmap owner(context);
        EXPECT_TRUE(transparent);
        const Pellam::Core::C2DSize size = PG::GetNativeBitmapSize(context);
        cairo_surface_t* actual =
            cairo_image_surface_create_for_data(static_cast<unsigned char*>(PG::GetBitmapContextData(context)),
                                                CAIRO_FORMAT_ARGB32, size.width, size.height, size.width * 4);
        EXPECT_TRUE(GoldenImage::MatchesGolden(actual, PELLAM_TEST_SVG_ORACLE_DIR, PELLAM_GRAPHICS_OUTPUT_DIR, name,
                                               kTolerance));
        cairo_surface_destroy(actual);
#endif
    }

    INSTANTIATE_TEST_SUITE_P(Documents, SVGOracleTest, ::testing::ValuesIn(DocumentNames()),
                             [](const ::testing::TestParamInfo<std::string>& info) {
                                 std::string name = "_" + info.param;
                                 std::replace(name.begin(), name.end(), '-', '_');
                                 return name;
                             });
} // namespace SVGOracleTest
