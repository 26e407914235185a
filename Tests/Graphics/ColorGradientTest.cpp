/*
 * Checks RGB to HSV conversion, its inverse and the gradient that interpolates between two colours
 * in HSV, down to exact bytes. Hue runs from 0 to 6 in sixths of the colour circle, saturation
 * from 0 to 1 and value from 0 to 255. Results outside a byte are clamped, while a hue beyond the
 * circle leaves the caller's colour as it was.
 */
#include "Pellam/Graphics/CHSVColorGradient.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ColorGradientTest
{
    using namespace Pellam::Graphics;
    using Pellam::Core::CColor;

    TEST(ColorGradientTest, RGBToHSV)
    {
        const struct
        {
            CColor m_Color;
            double m_Hue, m_Saturation, m_Value;
        } cases[] = {
            {CColor(255, 0, 0), 0, 1, 255},   {CColor(0, 255, 0), 2, 1, 255},
            {CColor(0, 0, 255), 4, 1, 255},   {CColor(255, 0, 128), 6 - 128.0 / 255, 1, 255},
            {CColor(0, 0, 0), 0, 0, 0},       {CColor(128, 128, 128), 0, 0, 128},
            {CColor(255, 255, 0), 1, 1, 255},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(::testing::Message()
                         << int(c.m_Color.r) << ", " << int(c.m_Color.g) << ", " << int(c.m_Color.b));
            double h, s, v;
            RGBToHSV(c.m_Color, h, s, v);
            EXPECT_DOUBLE_EQ(h, c.m_Hue);
            EXPECT_DOUBLE_EQ(s, c.m_Saturation);
            EXPECT_DOUBLE_EQ(v, c.m_Value);
            // Starts as a colour found in none of the cases, so a conversion that wrote nothing
            // would fail.
            CColor back(1, 2, 3);
            HSVToRGB(h, s, v, back);
            EXPECT_EQ(back, c.m_Color);
        }
    }

    TEST(ColorGradientTest, Gradients)
    {
        CHSVColorGradient gradient;
        CColor color;
        // A new gradient runs from black to white; 0.5 x 255 = 127.5 is cut to 127, not rounded.
        EXPECT_EQ(gradient.GetColorAt(0.5, color), CColor(127, 127, 127));
        double rgb[3];
        gradient.GetNormalizedColorAt(1, rgb);
        EXPECT_EQ(rgb[0], 1);
        EXPECT_EQ(rgb[2], 1);
        gradient.SetStartColor(CColor(255, 0, 0));
        gradient.SetEndColor(CColor(0, 255, 0));
        // Hues 0 and 2 meet at 1, full yellow; mixing the channels directly would give a darker
        // (127, 127, 0).
        EXPECT_EQ(gradient.GetColorAt(0.5, color), CColor(255, 255, 0));
        gradient.GetNormalizedColorAt(0.5, rgb);
        EXPECT_EQ(rgb[0], 1);
        EXPECT_EQ(rgb[1], 1);
        EXPECT_EQ(rgb[2], 0);
        // The hue does not wrap: 5.5 to 0.5 passes through cyan at 3.
        gradient.SetStartColor(CColor(255, 0, 128));
        gradient.SetEndColor(CColor(255, 128, 0));
        // The hues 5.498 and 0.502 average 3 only up to rounding, so green or blue may fall just
        // short of 255.
        gradient.GetColorAt(0.5, color);
        EXPECT_EQ(color.r, 0);
        EXPECT_GT(color.g, 250);
        EXPECT_GT(color.b, 250);
    }

    // Extrapolated and not-a-number positions stay inside the bytes.
    TEST(ColorGradientTest, OutOfRangeValuesAreClamped)
    {
        CHSVColorGradient gradient;
        gradient.SetStartColor(CColor(0, 0, 0));
        gradient.SetEndColor(CColor(200, 200, 200));
        CColor color;
        // The value extrapolates to 3 x 200 = 600 here and to -200 below; both are clamped.
        EXPECT_EQ(gradient.GetColorAt(3, color), CColor(255, 255, 255));
        EXPECT_EQ(gradient.GetColorAt(-1, color), CColor(0, 0, 0));
        gradient.SetStartColor(CColor(255, 0, 0));
        gradient.SetEndColor(CColor(0, 0, 255));
        color = CColor(1, 2, 3);
        // The hue becomes 0 + 2 x 4 = 8, beyond 6, so the output keeps its earlier content.
        gradient.GetColorAt(2, color);
        EXPECT_EQ(color, CColor(1, 2, 3));
        gradient.GetColorAt(std::numeric_limits<double>::quiet_NaN(), color);
        EXPECT_EQ(color, CColor(1, 2, 3));
        // The channels are clamped, not the saturation: red is 255 x (1 - 2 x 0.5) = 0, whereas a
        // saturation cut to 1 would give 127.
        HSVToRGB(1.5, 2.0, 255, color);
        EXPECT_EQ(color, CColor(0, 255, 0));
        HSVToRGB(0, 0, 400, color);
        EXPECT_EQ(color, CColor(255, 255, 255));
    }
} // namespace ColorGradientTest
