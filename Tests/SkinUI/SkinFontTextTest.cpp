// Fonts of the element style (absolute, percentage and relative sizes, size modes, weights, styles), LOAD_FONT and
// the text elements TEXT, TEXT_FIELD and TEXT_EDIT_BOX.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/DataModel/CCaptureText.h"
#include "Pellam/Graphics/CFont.h"
#include "Pellam/Graphics/CTextDrawer.h"
#include "Pellam/Graphics/Fonts.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace SkinFontTextTest
{
    using namespace SkinUIFixture;
    namespace Graphics = Pellam::Graphics;
    using Pellam::DataModel::IConstCaptureParam;

    // Loads skins from strings or files and checks what their fonts and text elements become.
    // SetUp provides one skin, and tests that run several cases call NewSkin for each so that
    // messages and scale do not carry over. Skin wraps a body in the root element, Value reads an
    // exposed number, and MakeFolder gives a test that needs files a folder which TearDown
    // removes.
    class SkinFontTextTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            NewSkin();
        }
        void TearDown() override
        {
            // The skin goes before the folder, because it may have loaded font files from there.
            m_Skin.reset();
            // Only tests that called MakeFolder with success have a folder to remove.
            if (!m_Folder.empty())
                std::filesystem::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }
        // Replaces the current skin, so references taken from the old one, such as its handler,
        // are no longer valid afterwards. The BOX factory has to be registered again, as
        // registration belongs to one skin.
        void NewSkin()
        {
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
        }
        // The body in a SKIN that refers to every listed object, so that the model pass exposes them.
        std::string Skin(const std::string& body, std::initializer_list<const char*> ids = {})
        {
            std::string skin = R"(<SKIN width="300" height="200">)";
            // Without such a reference a size like "auto.width" is not exposed, and Value would
            // not find it.
            for (const char* id : ids)
                skin += std::string("<REQUIRED_OBJECTS object_ids=\"") + id + "\"/>";
            return skin + body + "</SKIN>";
        }
        double Value(const char* id)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>(id, false);
            EXPECT_NE(object, nullptr) << id;
            // A missing object gives a number that no test expects, so the comparison in the test
            // fails as well.
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        std::string MakeFolder()
        {
            char name[] = "/tmp/skinfonttestXXXXXX";
            // On failure the result is the empty string, which callers check before using it and
            // which makes TearDown skip the removal.
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            return m_Folder;
        }

        // Declared before m_Skin, which holds its address, so it is destroyed after the skin.
        CColorBoxFactory m_Boxes;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
        std::string m_Folder;
    };

    // The font reader on its own: an inherited font of size 13 in a given mode, at a given skin scale.
    TEST_F(SkinFontTextTest, FontSizesModesAndStyles)
    {
        struct CCase
        {
            // The scale the skin is loaded with. It multiplies sizes given in skin units: "12" at
            // scale 2 gives 24.
            double m_Scale;
            // The size mode of the inherited font: 1 is what "character" selects, 0 is the other
            // mode.
            int m_InheritedMode;
            std::vector<std::pair<const char*, const char*>> m_Attributes;
            int m_Size;
            // The mode of the font that was built. It differs from the record's mode when an
            // element names a mode without a size: its own font stays as inherited, while the
            // record hands the new mode on.
            int m_DescriptionMode;
            int m_RecordMode;
            // A percentage or relative size together with a change of mode gives a warning, since
            // the inherited number is in the other unit. With an inherited mode of 1 and "pixel",
            // the mode stays 1 and there is none.
            bool m_Warns;
        };
        // Percentages apply to the inherited 13, which is already in pixels, and drop the
        // fraction: 150% is 19.5 and gives 19, also at scale 2. A signed number is added after
        // scaling: "+2" at 1.5 is 13 + 3 = 16. A percent sign after a signed number has no effect:
        // "+10%" at 2 is 13 + 20 = 33. "-20" would give -7 and stops at 0. A size that is no
        // number falls back to font_height, or else to the inherited size.
        const CCase cases[] = {
            {1.0, 0, {{"font_size", "12"}}, 12, 0, 0, false},
            {2.0, 0, {{"font_size", "12"}}, 24, 0, 0, false},
            {1.0, 0, {{"font_size", "12"}, {"font_size_mode", "character"}}, 12, 1, 1, false},
            {2.0, 0, {{"font_size", "150%"}}, 19, 0, 0, false},
            {1.5, 0, {{"font_size", "+2"}}, 16, 0, 0, false},
            {1.0, 0, {{"font_size", "-20"}}, 0, 0, 0, false},
            {2.0, 0, {{"font_size", "+10%"}}, 33, 0, 0, false},
            {1.0, 0, {{"font_size", "120%"}, {"font_size_mode", "character"}}, 15, 1, 1, true},
            {1.0, 0, {{"font_size", "+1"}, {"font_size_mode", "character"}}, 14, 1, 1, true},
            {1.0, 1, {{"font_size", "120%"}, {"font_size_mode", "pixel"}}, 15, 1, 1, false},
            // A mode without a size passes to the children; the element's own font keeps its size and unit.
            {1.0, 0, {{"font_size_mode", "character"}}, 13, 0, 1, false},
            {1.0, 0, {{"font_size", "big"}, {"font_height", "14"}}, 14, 0, 0, false},
            {1.0, 0, {{"font_size", "big"}}, 13, 0, 0, false},
            {1.0, 0, {{"font_height", "9"}}, 9, 0, 0, false},
            // Sizes out of every range stay within 0 to 4,096.
            {1.0, 0, {{"font_size", "2147483647%"}}, 4096, 0, 0, false},
            {1.0, 0, {{"font_size", "99999999999"}}, 4096, 0, 0, false},
            {1.0, 0, {{"font_size", "+2147483647"}}, 4096, 0, 0, false},
            {1.0, 0, {{"font_size", "-2147483648"}}, 0, 0, 0, false},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.m_Scale << " " << c.m_Attributes.front().first << "="
                                              << c.m_Attributes.front().second);
            // The scale is fixed when a skin is loaded, so each case needs a skin of its own.
            NewSkin();
            ASSERT_TRUE(m_Skin->LoadFromString(Skin("").c_str(), c.m_Scale));
            AE::CSkinUIElementsHandler& handler = m_Skin->GetFactory().GetHandler();
            Pellam::Containers::CNamedAttributes none;
            // An empty style is pushed and its cell popped before anything is read; the assertion
            // below then confirms that the handler works at the scale of the case.
            handler.PushElementStyle(none, false);
            handler.PopCell();
            ASSERT_DOUBLE_EQ(handler.GetEffectivePixelScale(), c.m_Scale);

            Graphics::CFontDescription description;
            description.SetFamilyName("DejaVu Sans");
            description.SetSize(13, c.m_InheritedMode);
            // The record plays the part of the inherited entry. ReadFontAttributes changes it in
            // place: it goes in with the parent's font and mode and comes out with the element's.
            AE::CSkinUIElementsHandler::CFontEntry record;
            record.m_Font = std::make_shared<Graphics::CSharedFont>(Graphics::GetFontManager(), description);
            record.m_SizeMode = c.m_InheritedMode;
            Pellam::Containers::CNamedAttributes attributes;
            for (const auto& [name, value] : c.m_Attributes)
                attributes.SetValue(name, value);
            // Loading may leave messages of its own. Clearing the log here makes the count below
            // cover ReadFontAttributes alone.
            m_Skin->GetLog().Clear();
            handler.ReadFontAttributes(record, attributes);
            ASSERT_NE(record.m_Font, nullptr);
            EXPECT_EQ(record.m_Font->GetDescription().GetSize(), c.m_Size);
            EXPECT_EQ(record.m_Font->GetDescription().GetSizeMode(), c.m_DescriptionMode);
            EXPECT_EQ(record.m_SizeMode, c.m_RecordMode);
            // Type 1 messages are the warnings, type 0 the errors.
            EXPECT_EQ(m_Skin->GetLog().GetMessageCountOfType(1), c.m_Warns ? 1 : 0);
            // The reader builds its result apart from the description the inherited font was made
            // from, so a parent's font cannot change through its child.
            EXPECT_EQ(description.GetSize(), 13) << "the inherited font is not changed";
        }
    }

    TEST_F(SkinFontTextTest, WeightStyleDecorationAndQualityReadOnlyTheirKeywords)
    {
        struct CCase
        {
            const char* m_Name;
            const char* m_Value;
            int m_Weight;
            bool m_Italic;
            bool m_Underline;
            int m_Quality;
        };
        // The words "bold", "italic" and "underline" take effect, while "700", "oblique" and
        // "none" leave the font as it was: a numeric weight is not read, so "700" still gives 400.
        const CCase cases[] = {
            {"font_weight", "bold", 700, false, false, 1},      {"font_weight", "700", 400, false, false, 1},
            {"font_style", "italic", 400, true, false, 1},      {"font_style", "oblique", 400, false, false, 1},
            {"text_decoration", "underline", 400, false, true, 1}, {"text_decoration", "none", 400, false, false, 1},
            {"font_quality", "cleartype", 400, false, false, 2}, {"font_quality", "no_anti_alias", 400, false, false, 3},
            {"font_quality", "default", 400, false, false, 0},  {"font_quality", "best", 400, false, false, 1},
        };
        ASSERT_TRUE(m_Skin->LoadFromString(Skin("").c_str(), 1.0));
        AE::CSkinUIElementsHandler& handler = m_Skin->GetFactory().GetHandler();
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.m_Name << "=" << c.m_Value);
            // Made anew for each case, so that a bold or italic result cannot carry over into the
            // next one.
            Graphics::CFontDescription description;
            description.SetSize(13, 0);
            // The quality starts at 1, so a word that is not read shows up as 1, and "default" can
            // be told apart because it changes the value to 0.
            description.SetQuality(1);
            AE::CSkinUIElementsHandler::CFontEntry record;
            record.m_Font = std::make_shared<Graphics::CSharedFont>(Graphics::GetFontManager(), description);
            Pellam::Containers::CNamedAttributes attributes;
            attributes.SetValue(c.m_Name, c.m_Value);
            handler.ReadFontAttributes(record, attributes);
            const Graphics::IFontDescription& read = record.m_Font->GetDescription();
            EXPECT_EQ(read.GetWeight(), c.m_Weight);
            EXPECT_EQ(read.IsItalic(), c.m_Italic);
            EXPECT_EQ(read.IsUnderline(), c.m_Underline);
            EXPECT_EQ(read.GetQuality(), c.m_Quality);
            // None of these attributes touches the size, so the inherited 13 must come through
            // each of them.
            EXPECT_EQ(read.GetSize(), 13);
        }
    }

    TEST_F(SkinFontTextTest, MixingSizeModesWarnsWithTheElementsName)
    {
        // The same mix of modes as in the table above, this time through a whole load. It is only
        // a warning: the load still succeeds, and the message begins with the element and the
        // attribute that caused it.
        ASSERT_TRUE(m_Skin->LoadFromString(
            Skin(R"(<TEXT value="x" font_size_mode="character" font_size="120%"/>)").c_str(), 1.0));
        EXPECT_TRUE(Contains(MessagesOf(*m_Skin, 1),
                             "TEXT font_size=120%: mixing font size modes may result in unexpected font size"))
            << ::testing::PrintToString(MessagesOf(*m_Skin));
    }

    TEST_F(SkinFontTextTest, LoadFontMessagesAndResults)
    {
        const std::string folder = MakeFolder();
        ASSERT_FALSE(folder.empty());
        // Needs the DejaVu fonts installed at this path; copy_file throws if the file is not
        // there.
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", folder + "/serif.ttf");
        // Exists but holds no font, which separates a file that cannot be read as a font from one
        // that is missing.
        std::ofstream(folder + "/broken.ttf") << "not a font";
        struct CCase
        {
            const char* m_Element;
            bool m_Loads;
            // Null means no errors at all. An empty text means only the load's own failure. "@"
            // stands for the test folder, as its name is known only at run time: "@/missing.ttf"
            // expects the message with the full path. "!" accepts any message that begins with
            // "Could not load font". Anything else is the message itself.
            const char* m_Error;
        };
        // ignore_missing="true" silences the message but does not rescue the load, and "1" does
        // not count as true. The test folder lies two levels deep, so "../../usr" does lead to a
        // real font: those two cases fail because of where the file is, not because it is absent.
        const CCase cases[] = {
            {R"(<LOAD_FONT/>)", false, "Cannot load font. \"file\" attribute missing."},
            {R"(<LOAD_FONT file="serif.ttf"/>)", true, nullptr},
            {R"(<LOAD_FONT file="missing.ttf"/>)", false, "@/missing.ttf"},
            {R"(<LOAD_FONT file="broken.ttf"/>)", false, "@/broken.ttf"},
            {R"(<LOAD_FONT file="missing.ttf" ignore_missing="true"/>)", false, ""},
            {R"(<LOAD_FONT file="missing.ttf" ignore_missing="1"/>)", false, "@/missing.ttf"},
            // Outside the skin's folder a font file counts as missing.
            {R"(<LOAD_FONT file="../../usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"/>)", false, "!"},
            {R"(<LOAD_FONT file="/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf"/>)", false, "!"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Element);
            NewSkin();
            const std::string path = folder + "/skin.xml";
            std::ofstream(path) << Skin(c.m_Element);
            // The skin is loaded from a file and not from a string, because a relative font path
            // is resolved against the folder of the skin.
            EXPECT_EQ(m_Skin->Load(path.c_str(), 1.0), c.m_Loads);
            const Texts errors = MessagesOf(*m_Skin, 0);
            // Null has to be tested first, since the branches after it look at the first
            // character.
            if (c.m_Error == nullptr)
                EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
            else if (*c.m_Error == '\0')
                EXPECT_EQ(CountOf(errors, "Fatal error: skin loading failed"), 1) << "only the load's own failure";
            else if (*c.m_Error == '@')
                EXPECT_TRUE(Contains(errors, "Could not load font " + folder + (c.m_Error + 1)))
                    << ::testing::PrintToString(errors);
            else if (*c.m_Error == '!')
            {
                // Only the beginning is compared, so the test does not depend on how the rest of
                // the path is spelled in the message.
                bool found = false;
                for (const std::string& e : errors)
                    found = found || e.rfind("Could not load font ", 0) == 0;
                EXPECT_TRUE(found) << ::testing::PrintToString(errors);
            }
            else
                EXPECT_TRUE(Contains(errors, c.m_Error)) << ::testing::PrintToString(errors);
        }
    }

    TEST_F(SkinFontTextTest, TwoSkinsSharingAFontFileKeepItUntilBothClose)
    {
        const std::string folder = MakeFolder();
        ASSERT_FALSE(folder.empty());
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", folder + "/serif.ttf");
        const std::string path = folder + "/skin.xml";
        std::ofstream(path) << Skin(R"(<LOAD_FONT file="serif.ttf"/>)");
        // A second skin beside the fixture's own, so that both hold the same font file at the same
        // time.
        auto other = std::make_unique<AE::CGUISkinWidget>(0);
        other->SetLoadingReportEnabled(false);
        ASSERT_TRUE(m_Skin->Load(path.c_str(), 1.0));
        ASSERT_TRUE(other->Load(path.c_str(), 1.0));
        // The registration is counted: one more registration and its unregistration leave it in place, and so
        // does closing one of the two skins.
        other.reset();
        // One skin is closed and the other still open. The extra registration is paired with its
        // own removal at once, so the count returns to what the open skin holds.
        ASSERT_TRUE(Graphics::RegisterFontFile((folder + "/serif.ttf").c_str()));
        Graphics::UnregisterFontFile((folder + "/serif.ttf").c_str());
        // Closes the last user of the font file while the file still exists; the folder is removed
        // only in TearDown.
        m_Skin.reset();
        NewSkin();
    }

    TEST_F(SkinFontTextTest, TextSizesFollowTheirAttributesAndTheText)
    {
        // Every size that is checked below has to appear in the list of ids. The elements cover a
        // fixed size, a size taken from the text, an empty text, a fixed width with word breaks,
        // and edit boxes with and without a size.
        ASSERT_TRUE(m_Skin->LoadFromString(
            Skin(R"(<COLUMN>
  <TEXT id="fixed" value="Hello" width="40" height="12"/>
  <TEXT id="auto" value="Hello"/>
  <TEXT id="empty" value=""/>
  <TEXT id="wide" value="Hello" width="100" word_break="true"/>
  <TEXT_EDIT_BOX id="box"/>
  <TEXT_EDIT_BOX id="box2" width="60" height="24" background_color="#102030" show_edges="false"/>
</COLUMN>)",
                 {"fixed.width", "fixed.height", "auto.width", "auto.height", "empty.width", "wide.width",
                  "box.width", "box.height", "box2.width", "box2.height"})
                .c_str(),
            1.0))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        Testing::ProcessEvents();
        EXPECT_EQ(Value("fixed.width"), 40.0);
        EXPECT_EQ(Value("fixed.height"), 12.0);
        // Lower bounds only, because the exact size depends on the metrics of the default font.
        EXPECT_GT(Value("auto.width"), 20.0);
        EXPECT_GT(Value("auto.height"), 8.0);
        // An empty text is measured like any other and comes out narrower than "Hello".
        EXPECT_LT(Value("empty.width"), Value("auto.width"));
        EXPECT_EQ(Value("wide.width"), 100.0);
        // An edit box without attributes is 100 by 20 and does not follow its text, unlike TEXT.
        EXPECT_EQ(Value("box.width"), 100.0);
        EXPECT_EQ(Value("box.height"), 20.0);
        EXPECT_EQ(Value("box2.width"), 60.0);
        EXPECT_EQ(Value("box2.height"), 24.0);
    }

    TEST_F(SkinFontTextTest, TextSizeInSkinUnitsAtScale2IsThePixelSizeHalvedAndRounded)
    {
        // No view is created here: the measured sizes can be read as soon as the skin is loaded.
        ASSERT_TRUE(m_Skin->LoadFromString(
            Skin(R"(<TEXT id="t" value="Hello, world" font_face="DejaVu Sans" font_size="13"/>)", {"t.width", "t.height"})
                .c_str(),
            2.0));
        // The same text measured by hand in the font the element asks for: 13 units are 26 pixels.
        Pellam::DataModel::CCaptureText text;
        text.SetValue("Hello, world");
        Graphics::CTextDrawer drawer(text);
        // Starts from the default font as a basis and then sets what matters for the measurement,
        // so that the comparison uses the family, weight and size the element ends up with.
        Graphics::CFontDescription description(Graphics::GetDefaultFontDescription());
        description.SetFamilyName("DejaVu Sans");
        description.SetWeight(400);
        description.SetUnderline(false);
        // 13 skin units at scale 2.
        description.SetSize(26, 0);
        drawer.SetFont(Graphics::CSharedFont(Graphics::GetFontManager(), description));
        const C2DSize pixels = drawer.GetPreferredSize(0, nullptr);
        // A measurement of 0 would let the comparison below pass without having measured any text.
        ASSERT_GT(pixels.width, 0);
        // Rounds to the nearest whole unit, with halves going up: 51 pixels are 25.5 units and
        // give 26, 50 pixels give 25.
        EXPECT_EQ(Value("t.width"), std::floor(pixels.width / 2.0 + 0.5));
        EXPECT_EQ(Value("t.height"), std::floor(pixels.height / 2.0 + 0.5));
    }

    TEST_F(SkinFontTextTest, StringBindingsAndWrongKinds)
    {
        // One string may feed several elements at once, both those that only show it and those
        // that edit it.
        ASSERT_TRUE(m_Skin->LoadFromString(Skin(R"(<MODEL><STRING id="s" default="abc"/><PARAM id="p"/></MODEL>
<TEXT string_id="s"/><TEXT_FIELD string_id="s"/><TEXT_EDIT_BOX string_id="s"/>)")
                                               .c_str(),
                                           1.0))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        // A new skin, so that the errors read below come from the second load alone.
        NewSkin();
        EXPECT_FALSE(m_Skin->LoadFromString(Skin(R"(<MODEL><PARAM id="p"/></MODEL>
<TEXT string_id="p"/><TEXT_FIELD string_id="p"/>)")
                                                .c_str(),
                                            1.0));
        const Texts errors = MessagesOf(*m_Skin, 0);
        // Each element names the kind it needs: TEXT only reads and asks for a read-only string,
        // TEXT_FIELD asks for a string it can change. Both messages must be there, so loading goes
        // on after the first wrong binding.
        EXPECT_TRUE(Contains(errors, "p: Unknown read only string identifier (wrong object type).") &&
                    Contains(errors, "p: Unknown string identifier (wrong object type)."))
            << ::testing::PrintToString(errors);
    }
} // namespace SkinFontTextTest

#include "Support/GoldenImage.h"

namespace SkinFontTextTest
{
    // Alignments, colours, a turned text, the fit modes and relative sizes, at scales 1 and 2.
    TEST_F(SkinFontTextTest, GoldenOfTextAlignmentsAnglesAndFitModes)
    {
        // Five of the texts sit in boxes of 50 by 9, so that alignment and cutting off can be
        // seen. The one reading "center" sets no alignment, which pins the default. Relative sizes
        // start from the root's 10: "+2" gives 12 and "150%" gives 15 at scale 1.
        const char* const skin = R"(<SKIN width="120" height="64" background_color="#F4F0E8" text_color="#202020" font_face="DejaVu Sans" font_size="10">
  <ROW>
    <COLUMN spacing="1">
      <TEXT value="left" width="50" height="9" text_h_align="left" background_color="#FFFFFF"/>
      <TEXT value="center" width="50" height="9"/>
      <TEXT value="right" width="50" height="9" text_h_align="right" text_color="#C02020"/>
      <TEXT value="truncated text" width="50" height="9" fit_text="truncate"/>
      <TEXT value="ellipsis and more text" width="50" height="9" fit_text="ellipsis"/>
      <TEXT value="bigger" font_size="+2"/>
    </COLUMN>
    <TEXT value="turned" font_escapement="90" width="14" height="60" text_color="#2040C0"/>
    <TEXT value="150%" font_size="150%" text_color="#208040"/>
  </ROW>
</SKIN>)";
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            // The scale comes from the screen here, while the skin itself is loaded at 1.0 both
            // times. The screen is set up before the window is created on it.
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 800, 600), static_cast<AppKit::CGFloat>(scale)}});
            AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(20, 20, 120, 64), 0);
            // With this off, close() does not release the window, so the explicit release at the
            // end is the one that balances Create.
            window->setReleasedWhenClosed(ObjC::NO);
            window->makeKeyAndOrderFront(nullptr);
            {
                // Lives in an inner block so that the widget is destroyed before the window whose
                // content view it was created in is closed.
                AE::CGUISkinWidget widget(0);
                widget.SetLoadingReportEnabled(false);
                ASSERT_TRUE(widget.LoadFromString(skin, 1.0)) << ::testing::PrintToString(MessagesOf(widget, 0));
                ASSERT_TRUE(widget.CreateInNativeView(window->contentView()));
                // Pending events are handled first, so that the picture is taken after the skin
                // has been shown and drawn.
                Testing::ProcessEvents();
                cairo_surface_t* picture = Testing::ComposeWindow(window);
                ASSERT_NE(picture, nullptr);
                // Not fatal on purpose of the next step: after a mismatch the surface is still
                // destroyed and the other scale still compared. Each scale has a golden of its
                // own, "text_1x" and "text_2x".
                EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                                       "text_" + std::to_string(scale) + "x"));
                cairo_surface_destroy(picture);
            }
            window->close();
            window->release();
        }
    }
} // namespace SkinFontTextTest
