#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>

// Golden images: PNGs kept in the repository, made by our own code and looked at once by eye. A picture matches its
// golden when no more than a share of its pixels differ by more than a tolerance in any channel. On a mismatch the
// picture and a diff (differing pixels red over a faded copy of the golden) are written beside the build's other
// outputs. PELLAM_UPDATE_GOLDENS=1 in the environment writes the pictures as the new goldens instead.
namespace GoldenImage
{
    struct CTolerance
    {
        // Per channel, 0 to 255.
        int m_Channel = 2;
        // Of all pixels, 0 to 1.
        double m_Share = 0.001;
    };

    // folder holds the goldens; output receives pictures and diffs of mismatches. image is an ARGB32 or RGB24 image
    // surface.
    ::testing::AssertionResult MatchesGolden(cairo_surface_t* image, const std::string& folder,
                                             const std::string& output, const std::string& name,
                                             const CTolerance& tolerance = CTolerance());
} // namespace GoldenImage
