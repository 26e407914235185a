#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/CDefaultButtonManager.h"
#include "Pellam/GUI/OSX/CButton.h"
#include "Pellam/GUI/OSX/CCheckBoxBase.h"
#include "Pellam/Graphics/CFont.h"
#include "Pellam/Graphics/Fonts.h"
#include "Platform/AppKit/NSButton.h"
#include "Platform/AppKit/NSMenu.h"
#include "Support/ForeignLeaks.h"

#include <memory>

namespace ButtonsTest
{
    using namespace WidgetFixture;
    using GUI::Widgets::CButton;
    using GUI::Widgets::CCheckBoxBase;

    // The font configuration loads once per process and leaks a little of what it parses: it is loaded before any
    // test, with that ignored, so that the leak checker reports only the tests' own.
    const bool s_FontsLoaded = [] {
        const ForeignLeaks::CForeignLeaksIgnored ignored;
        return Graphics::GetDefaultFont().GetNativeSize(nullptr) > 0;
    }();

    // A font of a given native size, described as the default font.
    class CSizedFont final : public Graphics::CFont
    {
    public:
        explicit CSizedFont(double size) : CFont(Graphics::GetDefaultFont().GetDescription()), m_Size(size) {}
        double GetNativeSize(Graphics::CGContextRef) const override { return m_Size; }
        Graphics::IFont* Clone() const override { return new CSizedFont(*this); }

    private:
        double m_Size;
    };

    // A button that logs what it is told and may run something when clicked.
    class CLoggingButton final : public CButton
    {
    public:
        CLoggingButton(std::vector<std::string>& log, const char* name) : m_Log(log), m_Name(name) {}

        void SetDefault(bool on) override
        {
            m_Log.push_back(m_Name + (on ? " true" : " false"));
            CButton::SetDefault(on);
        }
        void OnClick() override
        {
            m_Log.push_back(m_Name + " clicked");
            if (m_OnClick)
                m_OnClick();
        }

        std::function<void()> m_OnClick;

    private:
        std::vector<std::string>& m_Log;
        std::string m_Name;
    };

    class CTestCheckBox final : public CCheckBoxBase, public GUI::IButtonEventsHandler
    {
    public:
        explicit CTestCheckBox(std::vector<std::string>& log) : m_Log(log) {}

        GUI::IButtonEventsHandler& GetEventsHandler() override { return *this; }
        void OnClicked() override { m_Log.push_back(std::string("handler ") + (GetChecked() ? "on" : "off")); }

    private:
        std::vector<std::string>& m_Log;
    };

    class ButtonsTest : public CWidgetTest
    {
    public:
        void OnEvent() { m_Log.emplace_back("event"); }

    protected:
        void SetUp() override
        {
            CWidgetTest::SetUp();
            Make(m_Parent, C2DRectangle(0, 0, 300, 200));
        }

        // Creates the widget at the top-left point in the parent.
        template <class W> void Create(W& widget, const C2DPoint& at)
        {
            widget.SetPosition(at);
            ASSERT_TRUE(widget.CreateInWidget(m_Parent));
        }

        static AppKit::NSButton* Native(const GUI::IWidget& widget)
        {
            return AppKit::NSObjectCast<AppKit::NSButton>(widget.GetNativeHandle());
        }

        Core::TCommand<ButtonsTest> m_EventCommand{this, &ButtonsTest::OnEvent};
        std::vector<std::string> m_Log;
        CTestWidget m_Parent;
    };

    TEST_F(ButtonsTest, ButtonsKeepTheirSettingsUntilTheirNativeButtonIsMade)
    {
        CLoggingButton button(m_Log, "A");
        CTestCheckBox box(m_Log);
        EXPECT_EQ(button.GetSize(), C2DSize(80, 25));
        EXPECT_EQ(box.GetSize(), C2DSize(18, 18));
        EXPECT_TRUE(button.CanBecomeKeyView());
        EXPECT_TRUE(box.CanBecomeKeyView());
        button.SetText("OK");
        button.SetDefault(true);
        box.SetText("Learn");
        box.SetPushButtonStyle(true);
        EXPECT_STREQ(button.GetText(), "OK");
        EXPECT_FALSE(box.GetChecked());
        box.SetChecked(true);
        button.Click();
        box.Click();
        Create(button, C2DPoint(10, 10));
        Create(box, C2DPoint(10, 50));
        AppKit::NSButton* nativeButton = Native(button);
        AppKit::NSButton* nativeBox = Native(box);
        ASSERT_NE(nativeButton, nullptr);
        EXPECT_EQ(nativeButton->title()->GetText(), "OK");
        EXPECT_EQ(nativeButton->buttonType(), AppKit::NSButtonTypeMomentaryLight);
        EXPECT_EQ(nativeButton->bezelStyle(), AppKit::NSBezelStyleRounded);
        EXPECT_EQ(m_Window->defaultButtonCell(), nativeButton->cell());
        // The box shows no caption given before it was made; an on/off push button with the rounded bezel.
        EXPECT_EQ(nativeBox->title()->GetText(), "");
        EXPECT_EQ(nativeBox->buttonType(), AppKit::NSButtonTypePushOnPushOff);
        EXPECT_EQ(nativeBox->bezelStyle(), AppKit::NSBezelStyleRounded);
        box.SetPushButtonStyle(false);
        EXPECT_EQ(nativeBox->buttonType(), AppKit::NSButtonTypeSwitch);
        box.SetText("Learn");
        EXPECT_STREQ(box.GetText(), "Learn");
        // The native title is what GetText answers.
        nativeButton->setTitle(static_cast<AppKit::NSString*>(AppKit::NSString::Create("Native")->autorelease()));
        EXPECT_STREQ(button.GetText(), "Native");
        EXPECT_EQ(m_Log, (std::vector<std::string>{"A true", "A true"}));
    }

    TEST_F(ButtonsTest, AFontFurtherThanAPointFromTheDefaultGetsTheSquareBezel)
    {
        const double base = Graphics::GetDefaultFont().GetNativeSize(nullptr);
        struct CCase
        {
            double m_Offset;
            unsigned long m_Bezel;
        };
        for (const CCase test :
             {CCase{1.0, AppKit::NSBezelStyleRounded}, CCase{-1.0, AppKit::NSBezelStyleRounded},
              CCase{1.5, AppKit::NSBezelStyleRegularSquare}, CCase{-1.5, AppKit::NSBezelStyleRegularSquare}})
        {
            SCOPED_TRACE(test.m_Offset);
            CButton button;
            button.SetFont(CSizedFont(base + test.m_Offset));
            // Setting the held font again clones it before letting go of it.
            button.SetFont(button.GetFont());
            EXPECT_EQ(button.GetFont().GetNativeSize(nullptr), base + test.m_Offset);
            Create(button, C2DPoint(10, 10));
            EXPECT_EQ(Native(button)->bezelStyle(), test.m_Bezel);
            EXPECT_NE(Native(button)->font(), nullptr);
        }
        // Without a font: a copy of the default, the same object each time.
        CButton plain;
        Graphics::IFont& font = plain.GetFont();
        EXPECT_EQ(&plain.GetFont(), &font);
        EXPECT_EQ(font.GetNativeSize(nullptr), base);
    }

    TEST_F(ButtonsTest, ClicksRunTheHandlerThenTheEvent)
    {
        CLoggingButton button(m_Log, "A");
        CTestCheckBox box(m_Log);
        Create(button, C2DPoint(10, 10));
        Create(box, C2DPoint(10, 50));
        button.GetClickedEvent().AddListener(m_EventCommand);
        box.GetClickedEvent().AddListener(m_EventCommand);
        box.Click();
        EXPECT_TRUE(box.GetChecked());
        // A click with the pointer goes the same way.
        Testing::Click(m_Window, At(15, 55));
        EXPECT_FALSE(box.GetChecked());
        button.Click();
        Testing::Click(m_Window, At(20, 20));
        EXPECT_EQ(m_Log, (std::vector<std::string>{"handler on", "event", "handler off", "event", "A clicked", "event",
                                                   "A clicked", "event"}));
        // SetChecked tells nobody.
        m_Log.clear();
        box.SetChecked(true);
        EXPECT_TRUE(box.GetChecked());
        EXPECT_TRUE(m_Log.empty());
        box.GetClickedEvent().RemoveListener(m_EventCommand);
        button.GetClickedEvent().RemoveListener(m_EventCommand);
    }

    TEST_F(ButtonsTest, ReturnClicksTheDefaultButtonAndTheManagerMovesTheDefault)
    {
        CLoggingButton first(m_Log, "A");
        CLoggingButton second(m_Log, "B");
        Create(first, C2DPoint(10, 10));
        Create(second, C2DPoint(100, 10));
        GUI::CDefaultButtonManager manager;
        manager.AddButton(first);
        manager.AddButton(second);
        manager.SetDefaultButton(&first);
        manager.SetDefaultButton(&second);
        EXPECT_EQ(m_Log, (std::vector<std::string>{"A true", "A false", "B true"}));
        EXPECT_EQ(m_Window->defaultButtonCell(), Native(second)->cell());
        // Not the default: turning it off leaves the window's default alone.
        first.SetDefault(false);
        EXPECT_EQ(m_Window->defaultButtonCell(), Native(second)->cell());
        m_Log.clear();
        Testing::Key("\r");
        EXPECT_EQ(m_Log, std::vector<std::string>{"B clicked"});
        manager.Clear();
    }

    TEST_F(ButtonsTest, AButtonMayGoInItsOwnClick)
    {
        auto* button = new CLoggingButton(m_Log, "A");
        Create(*button, C2DPoint(10, 10));
        button->GetClickedEvent().AddListener(m_EventCommand);
        // The function deletes itself with the button: nothing of it is touched afterwards.
        button->m_OnClick = [&button] { delete std::exchange(button, nullptr); };
        button->Click();
        EXPECT_EQ(button, nullptr);
        EXPECT_EQ(m_Log, std::vector<std::string>{"A clicked"});
        // Nothing of the native button reaches the widget any more.
        Testing::Click(m_Window, At(20, 20));
        EXPECT_EQ(m_Log, std::vector<std::string>{"A clicked"});
    }
} // namespace ButtonsTest
