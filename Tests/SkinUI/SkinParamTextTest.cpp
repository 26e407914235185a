// The parameter text elements: PARAM_TEXT, PARAM_TEXT_CONTROL and PARAM_TEXT_EDIT_BOX (bindings and their errors,
// sizes, state colours, mouse settings, typing into the edit box).

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Support/GoldenImage.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <unistd.h>

namespace SkinParamTextTest
{
    using namespace SkinUIFixture;
    namespace GW = Pellam::DataModel::GUIWidgets;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::IConstCaptureParam;

    // AFTER_BINDINGS: while the skin is built, queues the test's function as a post-open command, which runs once the
    // bindings ran and before a load with errors closes the skin again.
    class CAfterBindingsFactory : public AE::ICustomWidgetFactory
    {
    public:
        // Wraps a plain function as a command with a bool result, so that a test can hand a lambda
        // to the skin's post-open queue.
        class CCommand : public Pellam::Core::TIReturnCommand<bool>
        {
        public:
            // The function is taken by value, so the command keeps its own copy even when the
            // factory's m_Function is replaced. What a lambda captured by reference is still
            // shared and has to be alive when the command runs.
            explicit CCommand(std::function<void()> function) : m_Function(std::move(function)) {}
            bool Execute() override
            {
                m_Function();
                return true;
            }

        private:
            std::function<void()> m_Function;
        };

        // Has the side effect of queuing the command; the widget it returns is merely a
        // placeholder for the element.
        AE::ICustomWidget* CreateWidget(const Pellam::Containers::IConstNamedAttributes&) const override
        {
            // Without a function the element queues nothing, and neither does a creation that
            // happens before the document is pre-parsed. Without the last check, a creation in
            // that earlier stage would queue the function too.
            if (m_Function && m_Skin != nullptr && m_Skin->GetFactory().IsPreParsed())
                m_Skin->GetFactory().GetHandler().AddPostOpenCommand(new CCommand(m_Function));
            return new CColorBox(0, 0, 0);
        }

        // Not owned. NewSkin sets it again for each skin, because the factory outlives the skins
        // it is registered with.
        AE::CGUISkinWidget* m_Skin = nullptr;
        // Empty unless a test assigns it. It survives NewSkin, so a test that loads several skins
        // either assigns it anew each round or has the previous function run again.
        std::function<void()> m_Function;
    };

    class SkinParamTextTest : public CSkinWindowTest
    {
    protected:
        // Runs the base class first, then makes a folder of its own for each test, so skin files
        // of different tests never share a path.
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            // mkdtemp writes the generated name over the X characters, so this has to be a
            // writable array and not a pointer to a literal.
            char name[] = "/tmp/skinparamtextXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            // A failed mkdtemp leaves the name empty. Stopping here keeps Load from writing its
            // file to "/skin.xml".
            ASSERT_FALSE(m_Folder.empty());
            NewSkin();
        }
        void TearDown() override
        {
            // The skin goes first: it was loaded from the folder and opened in the window's
            // content, and both are still there while it is destroyed.
            m_Skin.reset();
            std::filesystem::remove_all(m_Folder);
            CSkinWindowTest::TearDown();
        }
        // Gives a test a skin with no messages and no widgets from an earlier load. Tests that
        // load more than once call it before each further Load.
        void NewSkin()
        {
            // The new skin is constructed before the assignment destroys the previous one, so for
            // a moment both exist.
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("AFTER_BINDINGS", &m_AfterBindings, false);
            // Has to follow each replacement of m_Skin: the factory would otherwise ask the
            // destroyed skin whether it is pre-parsed.
            m_AfterBindings.m_Skin = m_Skin.get();
        }
        // The body in a skin of 300 x 200 with the listed ids required, loaded from a file and opened in the window;
        // whether the load reported no error.
        bool Load(const std::string& body, std::initializer_list<const char*> ids = {}, double scale = 1.0)
        {
            // The text colour here is the normal colour that the state colour test expects, so the
            // two have to change together.
            std::string skin = R"(<SKIN width="300" height="200" text_color="#102030" font_face="DejaVu Sans" font_size="10">)";
            // Ids such as "one.width" are listed here by tests that later read them as parameters
            // through Value.
            for (const char* id : ids)
                skin += std::string("<REQUIRED_OBJECTS object_ids=\"") + id + "\"/>";
            skin += body + "</SKIN>";
            const std::string path = m_Folder + "/skin.xml";
            // The stream is a temporary: it is flushed and closed at the end of this statement, so
            // the file is complete when Load reads it.
            std::ofstream(path) << skin;
            // The result is kept and returned at the end, because the view is created and the
            // events are processed after a failed load as well.
            const bool loaded = m_Skin->Load(path.c_str(), scale);
            EXPECT_TRUE(m_Skin->CreateInNativeView(Content()));
            Testing::ProcessEvents();
            return loaded;
        }
        // Reads through the read-only interface, so it serves formula parameters and widget sizes
        // as well as writable parameters.
        double Value(const char* id)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>(id, false);
            EXPECT_NE(object, nullptr) << id;
            // A missing object has already failed the expectation above. The odd number then makes
            // the caller's comparison fail too, instead of a null pointer being followed.
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        // Gives null when the id names nothing or an object that is not writable, such as a
        // FORMULA_PARAM. Callers follow the result at once, so they pass ids of PARAM elements
        // they declared.
        ICaptureParam* Param(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false);
        }
        // The skin's top-level widgets of a class, in order.
        template <class Widget> std::vector<Widget*> TopWidgets()
        {
            // Looks at the direct children of the skin's light widget and does not descend
            // further. The dynamic_cast lets derived classes match too. Elements inside a ROW are
            // found as well, as the size test shows with its four texts.
            std::vector<Widget*> found;
            std::unique_ptr<Pellam::Containers::I2WaysIterator<Pellam::GUI::ILightWidget>> it(
                m_Skin->GetLightWidget()->CreateChildrenIterator());
            for (it->MoveToFirst(); !it->IsAtEnd(); it->MoveToNext())
                if (auto* widget = dynamic_cast<Widget*>(&it->GetItem()))
                    found.push_back(widget);
            return found;
        }
        // Sends one key event per character, so the edit box reacts to every character on its own,
        // which the per-key mode depends on.
        static void Type(const char* keys)
        {
            for (const char* key = keys; *key != '\0'; ++key)
            {
                // Each byte becomes a string of its own, so the keys have to be single-byte
                // characters.
                const char text[2] = {*key, '\0'};
                Testing::Key(text);
            }
        }

        std::string m_Folder;
        // Declared before m_Skin and therefore destroyed after it: the skin holds the address of
        // this factory.
        CAfterBindingsFactory m_AfterBindings;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // Every binding runs after the document; a missing or wrong object is reported there, once, and the widget
    // stays in the skin, unbound.
    TEST_F(SkinParamTextTest, BindingErrorsAreReportedOnceAfterTheDocument)
    {
        // m_Errors lists a message as often as it is expected, so the same text twice means two
        // separate reports.
        struct CCase
        {
            const char* m_Element;
            std::vector<std::string> m_Errors;
        };
        // The control element binds two objects, its control and its text viewer, and each reports
        // its own error. That is why a PARAM_TEXT_CONTROL without an id expects the same message
        // twice, while PARAM_TEXT and the edit box expect one.
        const CCase cases[] = {
            {R"(<PARAM_TEXT/>)", {": Unknown identifier (object does not exist)."}},
            {R"(<PARAM_TEXT param_id="missing"/>)", {"missing: Unknown identifier (object does not exist)."}},
            {R"(<PARAM_TEXT param_id="s"/>)", {"s: Unknown read only parameter identifier (wrong object type)."}},
            {R"(<PARAM_TEXT_CONTROL/>)",
             {": Unknown identifier (object does not exist).", ": Unknown identifier (object does not exist)."}},
            {R"(<PARAM_TEXT_CONTROL param_id="s"/>)",
             {"s: Unknown parameter identifier (wrong object type).",
              "s: Unknown read only parameter identifier (wrong object type)."}},
            {R"(<PARAM_TEXT_EDIT_BOX param_id="s"/>)", {"s: Unknown parameter identifier (wrong object type)."}},
            {R"(<PARAM_TEXT_EDIT_BOX/>)", {": Unknown identifier (object does not exist)."}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Element);
            NewSkin();
            std::size_t built = 0;
            // Counts while the skin is still open; after the failed load the widgets would be
            // gone. The lambda refers to this round's built, which is alive because the command
            // runs during Load.
            m_AfterBindings.m_Function = [&] {
                built = TopWidgets<GW::CGUIParamTextWidget>().size() + TopWidgets<GW::CGUIParamTextControl>().size();
            };
            // The STRING "s" exists but is no parameter, which gives the cases their object of the
            // wrong type.
            EXPECT_FALSE(Load(std::string(R"(<STRING id="s" default="text"/>)") + c.m_Element + "<AFTER_BINDINGS/>"));
            const Texts errors = MessagesOf(*m_Skin, 0);
            for (const std::string& error : c.m_Errors)
                EXPECT_EQ(CountOf(errors, error), CountOf(c.m_Errors, error)) << ::testing::PrintToString(errors);
            // With the count checked as well as the texts, an extra message fails the test. For
            // PARAM_TEXT_CONTROL without an id the total is 2 + 1 = 3.
            EXPECT_EQ(errors.size(), c.m_Errors.size() + 1) << "and the load's own failure";
            // The edit box is neither of the two classes counted above, so its cases expect 0.
            EXPECT_EQ(built, std::string(c.m_Element).find("EDIT_BOX") == std::string::npos ? 1U : 0U)
                << "the widget is built all the same";
        }
    }

    // The text viewer binds to the read-only parameter, the control does not: the value shows, and moving the
    // control changes nothing, where the same move of a control on a writable parameter does.
    TEST_F(SkinParamTextTest, AReadOnlyParameterIsShownButCannotBeChanged)
    {
        std::string shown, shownByText;
        // The starting values are the opposite of what is expected below, so the test fails if the
        // function never runs or leaves early.
        bool controlUnbound = false, viewerBound = false;
        double readOnlyAfter = -1, writableAfter = -1;
        // An ASSERT inside this lambda returns from the lambda alone; the test body carries on and
        // the starting values make it fail.
        m_AfterBindings.m_Function = [&] {
            const auto controls = TopWidgets<GW::CGUIParamTextControl>();
            const auto texts = TopWidgets<GW::CGUIParamTextWidget>();
            ASSERT_EQ(controls.size(), 2U);
            ASSERT_EQ(texts.size(), 1U);
            // The widgets come in document order, so index 0 is the control on the read-only "r"
            // and index 1 the one on "w".
            controlUnbound = controls[0]->m_Control.GetTarget() == nullptr;
            viewerBound = controls[0]->m_TextViewer.GetParam() != nullptr;
            shown = controls[0]->m_TextViewer.GetValue();
            shownByText = texts[0]->m_TextViewer.GetValue();
            for (GW::CGUIParamTextControl* control : controls)
            {
                // The move goes through the control's own capture, set and release, as one
                // complete gesture. Position 1.0 is the upper end, which for "w" with its range of
                // 0 to 1 is the value 1.0.
                control->m_Control.Capture();
                control->m_Control.SetPosition(1.0);
                control->m_Control.Release();
            }
            // Both values are read here, before the failed load closes the skin.
            readOnlyAfter = Value("r");
            writableAfter = Value("w");
        };
        EXPECT_FALSE(Load(R"(<PARAM id="w" min="0" max="1" default="0.25"/>
<FORMULA_PARAM id="r" formula="0.25"/>
<PARAM_TEXT_CONTROL param_id="r"/>
<PARAM_TEXT_CONTROL param_id="w"/>
<PARAM_TEXT param_id="r"/>
<AFTER_BINDINGS/>)"));
        const Texts errors = MessagesOf(*m_Skin, 0);
        // The exact list shows that one binding failed: the viewer inside the control and the
        // separate PARAM_TEXT both accept "r" without a message.
        EXPECT_EQ(errors, (Texts{"r: Unknown parameter identifier (wrong object type).", "Fatal error: skin loading failed"}));
        EXPECT_TRUE(controlUnbound);
        EXPECT_TRUE(viewerBound);
        EXPECT_NE(shown, "");
        EXPECT_EQ(shown, shownByText);
        EXPECT_DOUBLE_EQ(readOnlyAfter, 0.25);
        EXPECT_DOUBLE_EQ(writableAfter, 1.0);
    }

    // A colour left out falls back along disabled <- normal, hover <- normal, focus <- hover, pushed <- focus; a value
    // without "#" keeps the fallback.
    TEST_F(SkinParamTextTest, StateColoursFallBackAlongTheirChain)
    {
        // n equals the text_color of the skin element that Load writes, which a control inherits
        // when it names none.
        const Core::CColor n(0x10, 0x20, 0x30), red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), grey(9, 9, 9);
        struct CCase
        {
            const char* m_Attributes;
            // Disabled, normal, focus, hover, pushed.
            Core::CColor m_Colors[5];
        };
        // The chain runs one way. With focus green alone, hover stays normal because it does not
        // look at focus, while pushed turns green. With hover "FF0000" and pushed blue, the hover
        // value is ignored, focus takes normal through hover, and pushed is blue.
        const CCase cases[] = {
            {"", {n, n, n, n, n}},
            {R"(text_color_hover="#FF0000")", {n, n, red, red, red}},
            {R"(text_color_focus="#00FF00")", {n, n, green, n, green}},
            {R"(text_color_pushed="#0000FF")", {n, n, n, n, blue}},
            {R"(text_color_disabled="#090909")", {grey, n, n, n, n}},
            {R"(text_color_hover="#FF0000" text_color_focus="#00FF00")", {n, n, green, red, green}},
            {R"(text_color_hover="FF0000" text_color_pushed="#0000FF")", {n, n, n, n, blue}},
            {R"(text_color="#FF0000" text_color_hover="#00FF00")", {red, red, green, green, green}},
        };
        std::string body;
        // All cases go into one skin, one control each, so the index of a control is also the
        // index of its case.
        for (const CCase& c : cases)
            body += std::string("<PARAM_TEXT_CONTROL param_id=\"p\" ") + c.m_Attributes + "/>";
        ASSERT_TRUE(Load(R"(<PARAM id="p"/>)" + body)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        const auto controls = TopWidgets<GW::CGUIParamTextControl>();
        // Guards the indexing below: a missing control would shift every later case onto the wrong
        // expectation.
        ASSERT_EQ(controls.size(), std::size(cases));
        for (std::size_t index = 0; index < controls.size(); ++index)
        {
            SCOPED_TRACE(cases[index].m_Attributes);
            for (int state = 0; state < 5; ++state)
            {
                // The state number follows the order of m_Colors: 0 disabled, 1 normal, 2 focus, 3
                // hover, 4 pushed.
                const Core::CColor& color = controls[index]->m_Graphics.GetTextColor(state);
                const Core::CColor& expected = cases[index].m_Colors[state];
                EXPECT_TRUE(color == expected) << "state " << state << ": " << int(color.r) << "," << int(color.g)
                                               << "," << int(color.b);
            }
        }
    }

    // The reset key is Control only for exactly "ctrl"; the drag axis is horizontal only for "horizontal"; the pixel
    // range is in skin units at the element's scale, on the mouse and the keys alike.
    TEST_F(SkinParamTextTest, ResetKeyAxisAndPixelRange)
    {
        struct CCase
        {
            const char* m_Attributes;
            int m_ResetKey;
            bool m_Horizontal;
            double m_PixelRange;
        };
        // A range of 100 at scaling 2 gives 200. A range of -1 is refused and leaves the default
        // 60, which is not scaled: the last case expects 60 and not 120.
        const CCase cases[] = {
            {"", 0, false, 60},
            {R"(reset_modifier_key="ctrl")", 3, false, 60},
            {R"(reset_modifier_key="Ctrl")", 0, false, 60},
            {R"(reset_modifier_key="shift")", 0, false, 60},
            {R"(orientation="horizontal")", 0, true, 60},
            {R"(orientation="Horizontal")", 0, false, 60},
            {R"(pixel_range="100")", 0, false, 100},
            {R"(pixel_range="100" scaling="2")", 0, false, 200},
            {R"(pixel_range="-1" scaling="2")", 0, false, 60},
        };
        std::string body;
        for (const CCase& c : cases)
            body += std::string("<PARAM_TEXT_CONTROL param_id=\"p\" ") + c.m_Attributes + "/>";
        ASSERT_TRUE(Load(R"(<PARAM id="p"/>)" + body)) << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        const auto controls = TopWidgets<GW::CGUIParamTextControl>();
        ASSERT_EQ(controls.size(), std::size(cases));
        for (std::size_t index = 0; index < controls.size(); ++index)
        {
            SCOPED_TRACE(cases[index].m_Attributes);
            EXPECT_EQ(controls[index]->m_MouseControl.GetResetModifierKey(), cases[index].m_ResetKey);
            EXPECT_EQ(controls[index]->m_MouseControl.IsHorizontal(), cases[index].m_Horizontal);
            EXPECT_EQ(controls[index]->m_MouseControl.GetPixelRange(), cases[index].m_PixelRange);
            // The keyboard control holds a pixel range of its own, so it is checked apart from the
            // mouse control's.
            EXPECT_EQ(controls[index]->m_KeyboardControl.GetPixelRange(), cases[index].m_PixelRange);
        }
    }

    // Without a width the text stays on one line and keeps sizing the widget; a given size is kept.
    TEST_F(SkinParamTextTest, SizesFollowTheTextOnOneLineUnlessAWidthIsGiven)
    {
        // "one" and "wide" have the same text and the same break settings and differ in the width
        // alone, so the wrapping can be put down to it. The ids in the list make the sizes
        // readable through Value.
        ASSERT_TRUE(Load(R"(<PARAM id="p" min="0" max="1000" default="5"/>
<ROW>
  <PARAM_TEXT id="one" param_id="p" word_break="true" multiline="true" value_format=".0" content="{value} and many more words"/>
  <PARAM_TEXT id="short" param_id="p" value_format=".0"/>
  <PARAM_TEXT id="wide" param_id="p" width="40" word_break="true" multiline="true" value_format=".0" content="{value} and many more words"/>
  <PARAM_TEXT id="fixed" param_id="p" width="30" height="7"/>
</ROW>)",
                         {"one.width", "one.height", "short.width", "short.height", "wide.width", "fixed.width",
                          "fixed.height"}))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        EXPECT_GT(Value("one.width"), Value("short.width"));
        // "short" holds just the number, so its height is that of one line; "one" has the same
        // height although it asks for word breaks and several lines.
        EXPECT_EQ(Value("one.height"), Value("short.height")) << "one line";
        EXPECT_EQ(Value("wide.width"), 40.0);
        // The value sizes the drawer on the sides the skin left open.
        const auto widgets = TopWidgets<GW::CGUIParamTextWidget>();
        // The order is that of the ROW: 0 is "one", 1 "short", 2 "wide" and 3 "fixed".
        ASSERT_EQ(widgets.size(), 4U);
        EXPECT_EQ(widgets[2]->m_Drawer.GetSize().width, 40);
        EXPECT_EQ(widgets[0]->m_Drawer.GetSize().height, widgets[1]->m_Drawer.GetSize().height) << "one line";
        EXPECT_EQ(widgets[3]->m_Drawer.GetSize(), C2DSize(30, 7)) << "a fixed size stays";
        EXPECT_EQ(Value("fixed.width"), 30.0);
        EXPECT_EQ(Value("fixed.height"), 7.0);

        // A longer value widens the widget that sizes itself.
        const double before = Value("short.width");
        // The value goes from 5 to 500, so the text has three digits instead of one. The events
        // are processed before the new width is read.
        Param("p")->SetValue(500.0);
        Testing::ProcessEvents();
        EXPECT_GT(Value("short.width"), before);
    }

    // What is typed sets the parameter when the edit ends, or at every key with "change_on_type", where the text
    // stays as typed until the edit ends.
    TEST_F(SkinParamTextTest, TypingIntoTheEditBoxSetsTheValueAtReturnOrPerKey)
    {
        for (const bool perKey : {false, true})
        {
            SCOPED_TRACE(perKey);
            // A borderless window never becomes key: each round has a window with a title bar of its own.
            m_Skin.reset();
            // The skin is already gone here, so no view of it is left in the window being closed.
            m_Window->close();
            m_Window->release();
            // The new window takes the place of the fixture's, so Content() and the clicks below
            // refer to it.
            m_Window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), AppKit::NSWindowStyleMaskTitled);
            // Closing then leaves the reference alone, and the explicit release that follows a
            // close is what gives it up.
            m_Window->setReleasedWhenClosed(ObjC::NO);
            m_Window->makeKeyAndOrderFront(nullptr);
            NewSkin();
            ASSERT_TRUE(Load(std::string(R"(<PARAM id="p" min="0" max="100" default="3"/><PARAM_TEXT_EDIT_BOX param_id="p" value_format=".1")") +
                             (perKey ? R"( change_on_type="true")" : "") + "/>"))
                << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            // The box, 100 x 20 by default, sits in the middle of the skin; the caret goes to the end of "3.0 ".
            Testing::Click(m_Window, At(150, 100));
            // Four deletes remove the four characters of "3.0 ", the last of them a space. The
            // empty text sets no value, so the parameter stays at 3 in both modes.
            Type("\x7f\x7f\x7f\x7f");
            EXPECT_DOUBLE_EQ(Value("p"), 3.0);
            Type("12");
            EXPECT_DOUBLE_EQ(Value("p"), perKey ? 12.0 : 3.0);
            // Typing goes on from "12". Were the text rewritten with its format after each key,
            // the ".5" would not land directly behind the 12 and the result would not be 12.5.
            Type(".5");
            EXPECT_DOUBLE_EQ(Value("p"), perKey ? 12.5 : 3.0);
            // Return ends the edit. Without change_on_type this is the moment the value jumps from
            // 3 to 12.5; with it the value is already there and has to stay.
            Testing::Key("\r");
            EXPECT_DOUBLE_EQ(Value("p"), 12.5);
            // Per-key changes must not leave the parameter captured once the edit has ended.
            EXPECT_FALSE(Param("p")->IsCaptured());
        }
    }
} // namespace SkinParamTextTest

namespace SkinParamTextTest
{
    // The five text colours, one control per state: disabled, normal, focused, under the mouse, pushed.
    TEST_F(SkinParamTextTest, GoldenOfTheTextStateColours)
    {
        Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 800, 600), 1}});
        // The window has the size of the skin, 90 by 60, and no title bar, so the picture holds
        // the skin and nothing else.
        AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(20, 20, 90, 60), 0);
        window->setReleasedWhenClosed(ObjC::NO);
        window->makeKeyAndOrderFront(nullptr);
        {
            // Lives in a block of its own, so that the skin is destroyed before the window that
            // holds its view is closed and released.
            AE::CGUISkinWidget widget(0);
            widget.SetLoadingReportEnabled(false);
            const std::string skin = R"(<SKIN width="90" height="60" background_color="#F4F0E8" text_color="#202020" font_face="DejaVu Sans" font_size="9">
  <PARAM id="p" min="0" max="100" default="42"/>
  <COLUMN h_align="left">)" + [] {
                std::string rows;
                // The first control is disabled by its attribute; the other four are identical and
                // get their states below. Five rows of height 11 take 55 of the 60 units.
                for (const char* extra : {R"( enabled="false")", "", "", "", ""})
                    rows += std::string(R"(<PARAM_TEXT_CONTROL param_id="p" value_format=".1" width="80" height="11" text_h_align="left" text_color_disabled="#A0A0A0" text_color_hover="#C02020" text_color_focus="#2040C0" text_color_pushed="#20A040")") +
                            extra + "/>";
                return rows;
            }() + "</COLUMN></SKIN>";
            ASSERT_TRUE(widget.LoadFromString(skin.c_str(), 1.0)) << ::testing::PrintToString(MessagesOf(widget, 0));
            ASSERT_TRUE(widget.CreateInNativeView(window->contentView()));
            Testing::ProcessEvents();
            std::vector<GW::CGUIParamTextControl*> controls;
            std::unique_ptr<Pellam::Containers::I2WaysIterator<Pellam::GUI::ILightWidget>> it(
                widget.GetLightWidget()->CreateChildrenIterator());
            for (it->MoveToFirst(); !it->IsAtEnd(); it->MoveToNext())
                if (auto* control = dynamic_cast<GW::CGUIParamTextControl*>(&it->GetItem()))
                    controls.push_back(control);
            ASSERT_EQ(controls.size(), 5U);
            // Each control is put into the state with its own index: 0 is disabled by the skin, 1
            // is left alone, 2 gets the focus, 3 the pointer and 4 is pushed.
            controls[2]->SetFocus(true);
            const C2DPoint hover = controls[3]->GetPosition();
            // Five units in from the corner is inside the control, which is 80 wide and 11 high.
            Testing::MouseMove(window, AppKit::NSPoint{static_cast<float>(hover.x + 5), static_cast<float>(hover.y + 5)});
            // Set directly on the state, because a real press would need the pointer, which has to
            // stay on the fourth control.
            controls[4]->m_State.SetPushed(true);
            Testing::ProcessEvents();
            const int expected[] = {0, 1, 2, 3, 4};
            // The states are checked before the picture is compared, so a wrong state is reported
            // by its index and not just as a differing image.
            for (std::size_t index = 0; index < controls.size(); ++index)
                EXPECT_EQ(controls[index]->m_State.GetValue(), expected[index]) << index;
            cairo_surface_t* picture = Testing::ComposeWindow(window);
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_SKINUI_GOLDENS_DIR, PELLAM_SKINUI_OUTPUT_DIR,
                                                   "param_text_states"));
            // The composed surface belongs to the test, which has to destroy it.
            cairo_surface_destroy(picture);
            // No mouse release will follow a push that was set by hand, so it is taken back by
            // hand before the widget goes.
            controls[4]->m_State.SetPushed(false);
        }
        window->close();
        window->release();
    }
} // namespace SkinParamTextTest
