// Runs with the pinned fonts (FONTCONFIG_FILE, set by CTest).

#include "Pellam/Graphics/Fonts.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Graphics/CBitmap.h"
#include "Pellam/Graphics/CFont.h"
#include "Pellam/Graphics/DrawingFunctions.h"
#include "Pellam/Graphics/IDrawSurface.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Platform/CoreText/CTFont.h"
#include "Support/ForeignLeaks.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace FontsTest
{
    namespace CF = Pellam::Platform::CoreFoundation;
    namespace CT = Pellam::Platform::CoreText;
    using namespace Pellam::Graphics;

    // The process's interface font and default font live until the process ends, and fontconfig keeps the parts of
    // their patterns by offsets that the leak checker cannot follow: they are made first, with that ignored.
    const bool s_ProcessFontsMade = [] {
        // The guard lives until the lambda returns, so it covers the whole making of the fonts. As
        // the initializer of a namespace variable, the lambda runs before the tests do.
        const ForeignLeaks::CForeignLeaksIgnored ignored;
        GetDefaultFont();
        return true;
    }();

    // Target for a change listener: the tests compare m_Count before and after a setter to see how
    // many notifications it sent.
    struct CCounter
    {
        int m_Count = 0;
        void Count() { ++m_Count; }
    };

    // Mode 1 takes the size in points. In mode 0 a size counts three quarters as many points, so
    // 16 in mode 0 equals 12 in mode 1, as the tables below expect.
    CFontDescription Description(const char* family, int size, int mode = 1, int weight = 400, bool italic = false)
    {
        CFontDescription description;
        description.SetFamilyName(family);
        description.SetSize(size, mode);
        description.SetWeight(weight);
        description.SetItalic(italic);
        return description;
    }

    // Drops the directory, so the expected names do not depend on where the fonts are installed. A
    // null font gives "(none)", which shows up as a failed comparison instead of a crash.
    std::string FileName(CT::CTFontRef font)
    {
        return font != nullptr ? std::filesystem::path(font->GetFilePath()).filename().string() : "(none)";
    }

    TEST(FontsTest, DescriptionsMatchBySizeInPointsWeightAndSlant)
    {
        // The first two rows show that sizes are compared in points: 16 in mode 0 is 12 points and
        // matches, while 12 in mode 0 is 9 points and does not match 12. The last row shows that
        // the family name is compared with its case.
        const struct
        {
            CFontDescription m_A;
            CFontDescription m_B;
            bool m_Match;
        } cases[] = {
            {Description("DejaVu Sans", 12, 1), Description("DejaVu Sans", 16, 0), true},
            {Description("DejaVu Sans", 12, 0), Description("DejaVu Sans", 12, 1), false},
            {Description("DejaVu Sans", 12, 1, 400), Description("DejaVu Sans", 12, 1, 700), false},
            {Description("DejaVu Sans", 12, 1, 400, false), Description("DejaVu Sans", 12, 1, 400, true), false},
            {Description("DejaVu Sans", 12), Description("dejavu sans", 12), false},
        };
        for (const auto& test : cases)
            EXPECT_EQ(FontDescriptionsMatch(test.m_A, test.m_B), test.m_Match)
                << test.m_A.GetFamilyName() << test.m_A.GetSize() << "/" << test.m_B.GetSize();
        // Quality and underline do not count for matching, so two fonts that differ in just these
        // can share one native font.
        CFontDescription quality = Description("DejaVu Sans", 12);
        quality.SetQuality(3);
        quality.SetUnderline(true);
        EXPECT_TRUE(FontDescriptionsMatch(quality, Description("DejaVu Sans", 12)));
        // Pins the hash to an exact number, so a change to the hash function that alters it fails
        // here even if equal descriptions still hash alike.
        EXPECT_EQ(HashFontDescription(Description("", 1)), 2166136261u);
    }

    TEST(FontsTest, SettersAndCopiesNotifyOnceWhenSomethingChanges)
    {
        CFontDescription description = Description("DejaVu Sans", 12);
        CCounter counter;
        Pellam::Core::TCommand<CCounter> listener(&counter, &CCounter::Count);
        description.GetChangedEvent().AddListener(listener);
        // Size and mode are both as before, so no notification is due. The next call keeps the 12
        // and changes just the mode, which counts as a change.
        description.SetSize(12, 1);
        EXPECT_EQ(counter.m_Count, 0);
        description.SetSize(12, 0);
        EXPECT_EQ(counter.m_Count, 1);
        description.SetFamilyName("DejaVu Sans");
        EXPECT_EQ(counter.m_Count, 1);

        // A copy takes every value, those that do not count for matching too, and notifies once.
        CFontDescription other = Description("DejaVu Serif", 20, 1, 700, true);
        other.SetQuality(3);
        other.SetUnderline(true);
        other.SetStyleFlag(true);
        // Family, size, weight, slant and more differ at once, yet the count goes from 1 to 2: the
        // copy sends one notification for the whole, not one for each value.
        description.CopyFrom(other);
        EXPECT_EQ(counter.m_Count, 2);
        EXPECT_STREQ(description.GetFamilyName(), "DejaVu Serif");
        EXPECT_EQ(description.GetQuality(), 3);
        EXPECT_TRUE(description.IsUnderline());
        EXPECT_TRUE(description.GetStyleFlag());
        description.CopyFrom(other);
        EXPECT_EQ(counter.m_Count, 2);
        // Only the quality differs: matching, still copied.
        other.SetQuality(1);
        description.CopyFrom(other);
        EXPECT_EQ(counter.m_Count, 3);
        EXPECT_EQ(description.GetQuality(), 1);
        // Locals are destroyed in reverse order, so the command and the counter go before the
        // description. Removing the listener first keeps the event from holding on to something
        // already gone.
        description.GetChangedEvent().RemoveListener(listener);
    }

    TEST(FontsTest, SharedFontsShareNativeFontsByDescription)
    {
        // Declared outside the inner block so that it outlives the shared fonts that take their
        // native fonts from it.
        CFontManager manager;
        CT::CTFontRef twelvePoints = nullptr;
        {
            CSharedFont a(manager, Description("DejaVu Sans", 12, 1));
            CSharedFont b(manager, Description("DejaVu Sans", 16, 0));
            CSharedFont bold(manager, Description("DejaVu Sans", 12, 1, 700));
            twelvePoints = a.GetNativeFont();
            // The 16 in mode 0 is 12 points, so b matches a and gets the very same native font.
            // That leaves two entries: the regular one, used by a and b, and the bold one.
            EXPECT_EQ(b.GetNativeFont(), twelvePoints);
            EXPECT_NE(bold.GetNativeFont(), twelvePoints);
            EXPECT_EQ(FileName(bold.GetNativeFont()), "DejaVuSans-Bold.ttf");
            EXPECT_EQ(manager.GetEntryCount(), 2u);
            EXPECT_EQ(a.GetNativeSize(nullptr), 12.0);

            // A description changed after acquiring gives back under the description it acquired with.
            b.GetDescription().SetSize(30, 1);
            // Asking for the size makes b take a new native font for 30 points. The 12-point entry
            // stays because a still uses it, so there are now three: 12 points, 12 points bold and
            // 30 points.
            EXPECT_EQ(b.GetNativeSize(nullptr), 30.0);
            EXPECT_EQ(manager.GetEntryCount(), 3u);
            // Clone returns a raw pointer that the caller owns. The copy joins the existing
            // 12-point entry instead of making a font of its own.
            std::unique_ptr<IFont> clone(a.Clone());
            EXPECT_EQ(clone->GetNativeFont(), twelvePoints);
        }
        // Reaches zero just when each font gave back the entry it took. Had b given back its first
        // font under the changed description, the 12-point entry would still be counted as in use.
        EXPECT_EQ(manager.GetEntryCount(), 0u);
        // An emptied manager makes entries again, starting from one.
        CSharedFont again(manager, Description("DejaVu Sans", 12, 1));
        EXPECT_NE(again.GetNativeFont(), nullptr);
        EXPECT_EQ(manager.GetEntryCount(), 1u);
    }

    TEST(FontsTest, NativeFontsFollowTheDescription)
    {
        // A size of 0 becomes 12 points, and an unknown family falls back to DejaVu Sans at the
        // size asked for. Weight 600 still gives the regular face while 700 gives the bold one, so
        // the switch lies above 600.
        const struct
        {
            CFontDescription m_Description;
            const char* m_File;
            double m_Size;
        } cases[] = {
            {Description("DejaVu Sans", 12), "DejaVuSans.ttf", 12},
            {Description("DejaVu Sans", 16, 0), "DejaVuSans.ttf", 12},
            {Description("DejaVu Sans", 0), "DejaVuSans.ttf", 12},
            {Description("DejaVu Sans", 12, 1, 700), "DejaVuSans-Bold.ttf", 12},
            {Description("DejaVu Sans", 12, 1, 600), "DejaVuSans.ttf", 12},
            {Description("DejaVu Sans", 12, 1, 400, true), "DejaVuSans-Oblique.ttf", 12},
            // No bold oblique face, no italic serif: the plain face stays.
            {Description("DejaVu Sans", 12, 1, 700, true), "DejaVuSans.ttf", 12},
            {Description("DejaVu Serif", 12, 1, 400, true), "DejaVuSerif.ttf", 12},
            {Description("NoSuch", 9), "DejaVuSans.ttf", 9},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_Description.GetFamilyName()) + " " +
                         std::to_string(test.m_Description.GetWeight()));
            // The caller owns the font that CreateNativeFont returns, so it is released at the end
            // of each pass.
            CT::CTFontRef font = CreateNativeFont(test.m_Description);
            EXPECT_EQ(FileName(font), test.m_File);
            EXPECT_EQ(GetNativeFontSize(font, nullptr), test.m_Size);
            CF::CFRelease(font);
        }
        // The byte C3 starts a two-byte sequence in UTF-8 and nothing follows it, so the name
        // cannot be read. That gives null, unlike a readable but unknown family, which falls back.
        EXPECT_EQ(CreateNativeFont(Description("\xC3", 12)), nullptr);
        EXPECT_EQ(GetNativeFontSize(nullptr, nullptr), 0.0);
    }

    TEST(FontsTest, NativeFontsDescribeThemselves)
    {
        // The name is needed just to create the font and is released right after. The fractional
        // size 13.4 is there to show that the description rounds it to 13.
        const auto name = CF::CFStringCreateWithCString("DejaVu Sans Bold", CF::kCFStringEncodingUTF8);
        CT::CTFontRef font = CT::CTFontCreateWithName(name, 13.4f, nullptr);
        CF::CFRelease(name);
        CFontDescription description;
        // Set beforehand to show that filling overwrites the underline rather than leaving old
        // values in place.
        description.SetUnderline(true);
        FillDescriptionFromNativeFont(font, description);
        EXPECT_STREQ(description.GetFamilyName(), "DejaVu Sans");
        EXPECT_EQ(description.GetSize(), 13);
        EXPECT_EQ(description.GetSizeMode(), 1);
        EXPECT_EQ(description.GetWeight(), 700);
        EXPECT_FALSE(description.IsItalic());
        EXPECT_FALSE(description.IsUnderline());
        EXPECT_EQ(description.GetQuality(), 2);

        // A font over a native font describes it and is not made again for that; over none it is the default.
        CFont owner(font);
        EXPECT_EQ(owner.GetNativeFont(), font);
        EXPECT_EQ(owner.GetDescription().GetWeight(), 700);
        // The cast gives the null a type, so the constructor that takes a native font is the one
        // called.
        CFont empty(static_cast<CT::CTFontRef>(nullptr));
        EXPECT_EQ(empty.GetNativeFont(), nullptr);
        EXPECT_STREQ(empty.GetDescription().GetFamilyName(), "");
        EXPECT_EQ(empty.GetDescription().GetQuality(), 1);
        // Changing the description is what makes the empty font build a native one at the next
        // request; until then it stays null.
        empty.GetDescription().SetFamilyName("DejaVu Serif");
        EXPECT_EQ(FileName(empty.GetNativeFont()), "DejaVuSerif.ttf");
        // Detaching hands the reference to the caller, who releases it below. The font is then
        // empty again and does not rebuild from its description, although that still names a
        // family.
        CT::CTFontRef detached = empty.DetachNativeFont();
        EXPECT_EQ(empty.GetNativeFont(), nullptr);
        CF::CFRelease(detached);
    }

    TEST(FontsTest, TheDefaultFontIsTheInterfaceFont)
    {
        CT::CTFontRef first = GetSystemUIFont();
        // Read after the first call, so the second call has to raise it by exactly one. Both calls
        // return the same object with a reference of the caller's own, hence two releases.
        const long count = CF::CFGetRetainCount(first);
        CT::CTFontRef second = GetSystemUIFont();
        EXPECT_EQ(first, second);
        EXPECT_EQ(CF::CFGetRetainCount(first), count + 1);
        CF::CFRelease(first);
        CF::CFRelease(second);
        const IFontDescription& description = GetDefaultFontDescription();
        EXPECT_STREQ(description.GetFamilyName(), "DejaVu Sans");
        EXPECT_EQ(description.GetSize(), 13);
        EXPECT_EQ(description.GetQuality(), 2);
        EXPECT_NE(GetDefaultFont().GetNativeFont(), nullptr);
    }

    TEST(FontsTest, FontFilesRegisterWithTheProcess)
    {
        const std::string mono = std::string(PELLAM_TEST_DEJAVU_DIR) + "/DejaVuSansMono.ttf";
        // A family that is not found gives DejaVuSans.ttf, so the file name below shows that the
        // registered file was really used. The font is released before its file is unregistered.
        EXPECT_TRUE(RegisterFontFile(mono.c_str()));
        CT::CTFontRef font = CreateNativeFont(Description("DejaVu Sans Mono", 12));
        EXPECT_EQ(FileName(font), "DejaVuSansMono.ttf");
        CF::CFRelease(font);
        UnregisterFontFile(mono.c_str());
        EXPECT_FALSE(RegisterFontFile(nullptr));
        // A directory is refused like a null path, and unregistering null has to pass without
        // effect.
        EXPECT_FALSE(RegisterFontFile(PELLAM_TEST_DEJAVU_DIR));
        UnregisterFontFile(nullptr);
    }

    // The surface's font part with a font: the quality's antialiasing, the face of the native font or, without one,
    // cairo's face for the family, slant and weight.
    class FontsSurfaceTest : public ::testing::Test
    {
    protected:
        // Declared before the surface made from it, so the surface is destroyed first, while the
        // bitmap still exists.
        CDIBBitmap m_Bitmap{Pellam::Core::C2DSize(8, 8), 32};
        std::unique_ptr<IDrawSurface> m_Surface{m_Bitmap.CreateDrawSurface()};

        // The context is borrowed from the surface: the tests read its state and do not destroy
        // it.
        cairo_t* Cairo()
        {
            return static_cast<cairo_t*>(m_Surface->GetInterface("{EFF15238-B378-4259-BF2A-958202B7F8A2}"));
        }
    };

    TEST_F(FontsSurfaceTest, QualitiesGiveAntialiasing)
    {
        const struct
        {
            int m_Quality;
            cairo_antialias_t m_Antialias;
        } cases[] = {{3, CAIRO_ANTIALIAS_NONE},
                     {1, CAIRO_ANTIALIAS_GRAY},
                     {0, CAIRO_ANTIALIAS_SUBPIXEL},
                     {2, CAIRO_ANTIALIAS_SUBPIXEL}};
        for (const auto& test : cases)
        {
            CFontDescription description = Description("DejaVu Sans", 12);
            description.SetQuality(test.m_Quality);
            const CFont font(description);
            m_Surface->GetFont().SetFont(&font);
            // New options hold CAIRO_ANTIALIAS_DEFAULT, which none of the rows expect, so a row
            // passes just when the context's own setting was copied in.
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_get_font_options(Cairo(), options);
            EXPECT_EQ(cairo_font_options_get_antialias(options), test.m_Antialias) << test.m_Quality;
            cairo_font_options_destroy(options);
        }
    }

    TEST_F(FontsSurfaceTest, WithoutANativeFontCairoSelectsTheFace)
    {
        // A family that cannot be read gives no native font: the description still selects a face.
        CFontDescription description = Description("DejaVu Sans\xC3", 12, 1, 700, true);
        const CFont font(description);
        ASSERT_EQ(font.GetNativeFont(), nullptr);
        m_Surface->GetFont().SetFont(&font);
        cairo_font_face_t* face = cairo_get_font_face(Cairo());
        // The weight and slant getters below work on toy faces alone, so the test stops here if
        // the face is of another type.
        ASSERT_EQ(cairo_font_face_get_type(face), CAIRO_FONT_TYPE_TOY);
        EXPECT_EQ(cairo_toy_font_face_get_weight(face), CAIRO_FONT_WEIGHT_BOLD);
        EXPECT_EQ(cairo_toy_font_face_get_slant(face), CAIRO_FONT_SLANT_ITALIC);
        // A cairo context keeps its first error and then ignores drawing. This shows that the
        // unreadable family name did not put it into that state.
        EXPECT_EQ(cairo_status(Cairo()), CAIRO_STATUS_SUCCESS);
        m_Surface->GetFont().SetFont(nullptr);
        EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(Cairo())), CAIRO_FONT_TYPE_TOY);
    }

    TEST_F(FontsSurfaceTest, NativeFontsGiveTheirFaceAndSize)
    {
        const CFont bold(Description("DejaVu Sans", 20, 1, 700));
        const CFont regular(Description("DejaVu Sans", 20));
        const CTextExtents boldExtents = MeasureText("Hello", &bold, m_Surface.get());
        const CTextExtents regularExtents = MeasureText("Hello", &regular, m_Surface.get());
        EXPECT_GT(boldExtents.m_Width, regularExtents.m_Width);
        // Measured alike with or without a surface, and through the native font alone.
        const CTextExtents alone = MeasureText("Hello", &bold, nullptr);
        EXPECT_EQ(alone.m_Width, boldExtents.m_Width);
        EXPECT_EQ(alone.m_Height, boldExtents.m_Height);
        // Sets the native font without a description. The extents must equal those measured
        // through the CFont, so both ways lead to the same face and size.
        m_Surface->GetFont().SetNativeFont(bold.GetNativeFont());
        double x = 0, y = 0, width = 0, height = 0;
        m_Surface->GetFont().GetTextExtents("Hello", 1, x, y, width, height);
        EXPECT_EQ(width, boldExtents.m_Width);
        EXPECT_EQ(height, boldExtents.m_Height);
        // The FreeType type shows that the native font's own face is in use. With null the surface
        // goes back to a toy face.
        EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(Cairo())), CAIRO_FONT_TYPE_FT);
        m_Surface->GetFont().SetNativeFont(nullptr);
        EXPECT_EQ(cairo_font_face_get_type(cairo_get_font_face(Cairo())), CAIRO_FONT_TYPE_TOY);
    }
} // namespace FontsTest
