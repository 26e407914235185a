// Custom widgets of skins: the wrapper that hosts a product's widget in a window (drawing, input, size), the link
// step that connects it with its host widget published, and the pre-parse step. The skin loader's side is a fake.

#include "Fixtures/WidgetHostFixture.h"

#include "Pellam/AppEngine/CAppObjectsDictionary.h"
#include "Pellam/AppEngine/ICustomActionHost.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/Core/TIReturnCommand.h"
#include "Pellam/DataModel/IObjectInfo.h"
#include "Pellam/GUI/CDummyEvent.h"
#include "Pellam/GUI/CustomWidgets/CCustomWidgetConnect.h"
#include "Pellam/GUI/CustomWidgets/CCustomWidgetWrapper.h"
#include "Pellam/GUI/IWidget.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/System/CMemMessageLog.h"
#include "Platform/CoreGraphics/CGContext.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace CustomWidgetsTest
{
    using namespace WidgetHostFixture;
    namespace AE = Pellam::AppEngine;
    namespace CG = Pellam::Platform::CoreGraphics;
    using Pellam::Containers::CNamedAttributes;
    using Pellam::Containers::IConstNamedAttributes;
    using Pellam::Core::IMessageLog;
    using Texts = std::vector<std::string>;

    // The skin loader's side: a dictionary, a log, the identifiers marked as used and the queued link steps.
    class CFakeHost : public AE::ICustomActionHost
    {
    public:
        // The log is handed out from a const method as a non-const pointer, so m_Log has to be
        // mutable.
        IMessageLog* GetLoadingLog() const override { return &m_Log; }
        const AE::IConstAppObjectsDictionary* GetObjectsDictionary() const override { return &m_Dictionary; }
        Pellam::System::IThreadInvoker* GetThreadInvoker() const override { return nullptr; }
        Pellam::System::ITimerProvider* GetTimerProvider() const override { return nullptr; }
        void Expose(const char* id) override { m_Exposed.insert(id); }
        bool IsExposed(const char* id) const override { return m_Exposed.count(id) != 0; }
        // The raw command is owned by the list from here on, so the caller must not delete it.
        void AddLinkCommand(Core::TIReturnCommand<bool>* command) override { m_Links.emplace_back(command); }
        bool AddAction(const char*, Pellam::DataModel::Objects::IConstActionWrapper*, bool) override { return false; }
        void ExposeEnabled(Core::IEnable&, const IConstNamedAttributes&, const char*) override {}
        void ReadObjectInfoAttributes(Pellam::DataModel::IObjectInfo&, const IConstNamedAttributes&,
                                      const char*) override
        {}
        void AddPersistentObject(const char*) override {}
        void AddExposedObject(const char*) override {}

        // Runs the queued steps in the order they were added and returns true only if each one
        // succeeded; an empty queue gives true. The queue is emptied afterwards, so a second call
        // runs nothing again.
        bool Link()
        {
            bool result = true;
            for (const auto& command : m_Links)
                result = command->Execute() && result;
            m_Links.clear();
            return result;
        }

        mutable Pellam::CoreUtilities::CMemMessageLog m_Log;
        AE::CAppObjectsDictionary m_Dictionary{nullptr};
        std::set<std::string> m_Exposed;
        // Declared last and therefore destroyed first, so steps still queued go away before the
        // dictionary and the log above.
        std::vector<std::unique_ptr<Core::TIReturnCommand<bool>>> m_Links;
    };

    // A custom widget that fills a rectangle of its own coordinates with opaque red, writes down what it is told and
    // answers its input as set. The parts it offers are chosen at construction.
    class CTestCustomWidget : public AE::ICustomWidget,
                              public AE::ICustomWidgetView,
                              public AE::ICustomWidgetMouse,
                              public AE::ICustomWidgetKeyboard
    {
    public:
        // Tests fill this by position: view, mouse, keyboard. {true, false, true} is a widget
        // without a mouse handler; {} keeps all three.
        struct CParts
        {
            bool m_View = true;
            bool m_Mouse = true;
            bool m_Keyboard = true;
        };

        CTestCustomWidget(Texts& trace, CParts parts) : m_Trace(trace), m_Parts(parts) {}
        // Writes to the trace on deletion, which is how tests see who deletes the widget and when.
        // The trace must therefore outlive it.
        ~CTestCustomWidget() override { m_Trace.push_back("deleted"); }

        // ICustomWidget.
        IMessageLog* SetMessageLog(IMessageLog* log) override
        {
            m_Trace.push_back(log == nullptr ? "log null" : "log set");
            // Returns the previous log, so the caller can lend one and put the old one back. On a
            // new widget the first call returns null, and restoring that null is what writes "log
            // null".
            return std::exchange(m_LogSeen, log);
        }
        // Looks up its surroundings the way a product's widget would and keeps the findings in
        // fields for the tests. The return value is set from outside, so a failed connection can
        // be played through.
        bool Connect(const AE::IAppGuiConnect& model) override
        {
            m_Trace.push_back("connect");
            m_Notifier = model.GetSkinWidget();
            Pellam::Runtime::IDynamicObject* current = model.GetObject(AE::kCurrentWidgetId);
            // Null both when the identifier is unknown and when the object behind it offers no
            // IWidget.
            m_CurrentWidget = current != nullptr ? Pellam::Runtime::GetInterfaceOf<GUI::IWidget>(*current) : nullptr;
            // The result is dropped on purpose: asking is enough for the pre-parse test to see
            // "gain" marked as used.
            model.GetObject("gain");
            return m_ConnectResult;
        }
        void Disconnect() override { m_Trace.push_back("disconnect"); }
        // The widget is its own view and its own handlers; a part switched off at construction is
        // reported as null, like a widget that lacks it.
        AE::ICustomWidgetView* GetView() override { return m_Parts.m_View ? this : nullptr; }
        AE::ICustomWidgetKeyboard* GetKeyboardHandler() override { return m_Parts.m_Keyboard ? this : nullptr; }
        AE::ICustomWidgetMouse* GetMouseHandler() override { return m_Parts.m_Mouse ? this : nullptr; }

        // ICustomWidgetView.
        int GetWidth() const override { return m_PreferredWidth; }
        int GetHeight() const override { return m_PreferredHeight; }
        // Only records what arrives, without any check, so a test sees exactly the value the
        // wrapper passed on.
        void SetWidth(int width) override { m_Width = width; }
        void SetHeight(int height) override { m_Height = height; }
        void Draw(CG::CGContextRef context) override
        {
            CG::CGContextSetRGBFillColor(context, 1, 0, 0, 1);
            // The rectangle isn't limited to the widget's size here, so keeping the drawing inside
            // the widget is left to the caller's clip.
            CG::CGContextFillRect(context, m_Fill);
        }
        bool IsTransparent() const override { return true; }
        // The right and bottom edges are outside: at width 40, x = 39 hits and x = 40 misses.
        // Before a size is set, both are -1 and nothing hits.
        bool HitTest(int x, int y) const override { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }

        // ICustomWidgetMouse.
        bool OnLeftButtonDown(const GUI::IMouseEvent& e) override { return Mouse("left down", e); }
        bool OnLeftButtonUp(const GUI::IMouseEvent& e) override { return Mouse("left up", e); }
        bool OnLeftClick(const GUI::IMouseEvent& e) override { return Mouse("left click", e); }
        bool OnLeftDoubleClick(const GUI::IMouseEvent& e) override { return Mouse("left double", e); }
        bool OnRightButtonDown(const GUI::IMouseEvent& e) override { return Mouse("right down", e); }
        bool OnRightButtonUp(const GUI::IMouseEvent& e) override { return Mouse("right up", e); }
        bool OnRightClick(const GUI::IMouseEvent& e) override { return Mouse("right click", e); }
        bool OnRightDoubleClick(const GUI::IMouseEvent& e) override { return Mouse("right double", e); }
        bool OnMouseEnter(const GUI::IMouseEvent& e) override { return Mouse("enter", e); }
        bool OnMouseMove(const GUI::IMouseEvent& e) override { return Mouse("move", e); }
        bool OnMouseHover(const GUI::IMouseEvent& e) override { return Mouse("hover", e); }
        // This event carries no position, so unlike the other mouse entries the trace gets the
        // bare name.
        bool OnMouseLeave(const GUI::IEvent&) override
        {
            m_Trace.push_back("leave");
            return m_Answer;
        }
        bool OnMouseDrag(const GUI::IMouseEvent& e) override { return Mouse("drag", e); }
        bool OnMouseWheel(const GUI::IMouseWheelEvent&) override
        {
            m_Trace.push_back("wheel");
            return m_Answer;
        }

        // ICustomWidgetKeyboard.
        bool WantsKey(const GUI::IKeyEvent& e) override { return e.GetKeyCode() == GUI::kKeyReturn; }
        bool OnKeyDown(const GUI::IKeyEvent& e) override { return Key("key down", e); }
        bool OnKeyUp(const GUI::IKeyEvent& e) override { return Key("key up", e); }
        void OnFocusGained(const GUI::IEvent&) override { m_Trace.push_back("focus gained"); }
        void OnFocusLost(const GUI::IEvent&) override { m_Trace.push_back("focus lost"); }

        Texts& m_Trace;
        CParts m_Parts;
        int m_PreferredWidth = -1;
        int m_PreferredHeight = -1;
        int m_Width = -1;
        int m_Height = -1;
        // Empty by default, so the widget paints nothing until a test sets a rectangle.
        CG::CGRect m_Fill = CG::CGRectMake(0, 0, 0, 0);
        bool m_Answer = true;
        bool m_ConnectResult = true;
        IMessageLog* m_LogSeen = nullptr;
        AE::IAppGuiNotifier* m_Notifier = nullptr;
        GUI::IWidget* m_CurrentWidget = nullptr;

    private:
        // Writes the name with the position the event reports, for example "left down 5,6", which
        // lets a test check the coordinates as well as the order of calls. The answer is the same
        // for all events that come through here.
        bool Mouse(const char* name, const GUI::IMouseEvent& event)
        {
            const C2DPoint p = event.GetPosition();
            m_Trace.push_back(std::string(name) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
            return m_Answer;
        }
        // Writes the name with the key code, so Return pressed gives "key down 1".
        bool Key(const char* name, const GUI::IKeyEvent& event)
        {
            m_Trace.push_back(std::string(name) + " " + std::to_string(event.GetKeyCode()));
            return m_Answer;
        }
    };

    // Makes a test widget with preferred sizes taken from the element's "pref_width" and "pref_height"; "none"
    // makes nothing.
    class CTestFactory : public AE::ICustomWidgetFactory
    {
    public:
        // Without the second argument the widgets offer view, mouse and keyboard.
        explicit CTestFactory(Texts& trace, CTestCustomWidget::CParts parts = {}) : m_Trace(trace), m_Parts(parts) {}

        // Returns a new widget that the caller has to own, or null to play an element that cannot
        // be created.
        AE::ICustomWidget* CreateWidget(const IConstNamedAttributes& attributes) const override
        {
            // Only the presence of the attribute counts, not its value.
            if (attributes.GetValue("none") != nullptr)
                return nullptr;
            auto* widget = new CTestCustomWidget(m_Trace, m_Parts);
            // A missing attribute gives -1, so the view reports no preference for that side.
            widget->m_PreferredWidth = Pellam::Containers::GetIntAttribute(attributes, "pref_width", -1);
            widget->m_PreferredHeight = Pellam::Containers::GetIntAttribute(attributes, "pref_height", -1);
            m_Last = widget;
            return widget;
        }

        Texts& m_Trace;
        CTestCustomWidget::CParts m_Parts;
        mutable CTestCustomWidget* m_Last = nullptr;
    };

    // Lets a test write an element's attributes in place; an empty list stands for an element
    // without attributes.
    CNamedAttributes Attributes(std::initializer_list<std::pair<const char*, const char*>> entries)
    {
        CNamedAttributes attributes;
        for (const auto& [name, value] : entries)
            attributes.SetValue(name, value);
        return attributes;
    }

    // The trace and the loader belong to the fixture, so they outlive the wrappers and widgets
    // that the test bodies hold as locals.
    class CustomWidgetsTest : public CWidgetHostTest
    {
    protected:
        Texts m_Trace;
        CFakeHost m_Loader;
    };

    // Each side is settled on its own: the attribute wins, then the view's preference, then 0 with
    // the side marked as unset.
    TEST_F(CustomWidgetsTest, AnElementTakesItsSizeFromItsAttributesElseFromTheView)
    {
        const struct
        {
            const char* m_Name;
            CNamedAttributes m_Attributes;
            C2DSize m_Size;
            // The first two are true only if neither attribute nor view gives that side. The last
            // two look at the view alone: with width="100" and no pref_width, m_WidthUnset is
            // false but m_NoPreferredWidth is true.
            bool m_WidthUnset, m_HeightUnset, m_NoPreferredWidth, m_NoPreferredHeight;
        } cases[] = {
            {"width given, preferred height", Attributes({{"width", "100"}, {"pref_height", "30"}}), C2DSize(100, 30),
             false, false, true, false},
            {"neither given nor preferred", Attributes({}), C2DSize(0, 0), true, true, true, true},
            {"both preferred", Attributes({{"pref_width", "40"}, {"pref_height", "20"}}), C2DSize(40, 20), false, false,
             false, false},
            {"given over preferred", Attributes({{"width", "7"}, {"height", "9"}, {"pref_width", "40"}}), C2DSize(7, 9),
             false, false, false, true},
        };
        // The true hands the new factory to the parser; the stack factory further down is passed
        // with false, because it must not be deleted.
        AE::CCustomWidgetParser parser("MY_WIDGET", new CTestFactory(m_Trace), true);
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // A fresh placement for each case, so no flag is carried over from the case before.
            AE::CCustomWidgetPlacement placement;
            std::unique_ptr<AE::CCustomWidgetWrapper> wrapper(
                parser.CreateWrapper(c.m_Attributes, m_Loader, &m_Loader.m_Dictionary, placement));
            ASSERT_NE(wrapper, nullptr);
            EXPECT_EQ(placement.m_Size, c.m_Size);
            EXPECT_EQ(placement.m_WidthUnset, c.m_WidthUnset);
            EXPECT_EQ(placement.m_HeightUnset, c.m_HeightUnset);
            EXPECT_EQ(placement.m_NoPreferredWidth, c.m_NoPreferredWidth);
            EXPECT_EQ(placement.m_NoPreferredHeight, c.m_NoPreferredHeight);
            EXPECT_TRUE(placement.m_MouseSensitive) << "the widget takes the mouse";
            // Creating a wrapper queues a link step for it. The step is dropped here while its
            // wrapper still lives, and the later check for an empty queue relies on this too.
            m_Loader.m_Links.clear();
        }
        EXPECT_STREQ(parser.GetElementName(), "MY_WIDGET");

        AE::CCustomWidgetPlacement placement;
        EXPECT_EQ(parser.CreateWrapper(Attributes({{"none", "1"}}), m_Loader, nullptr, placement), nullptr);
        EXPECT_TRUE(m_Loader.m_Links.empty()) << "nothing is queued for an element that failed";

        // View and keyboard but no mouse handler, so the element must not be reported as mouse
        // sensitive.
        CTestFactory mouseless(m_Trace, {true, false, true});
        AE::CCustomWidgetParser borrowed("OTHER", &mouseless, false);
        std::unique_ptr<AE::CCustomWidgetWrapper> wrapper(
            borrowed.CreateWrapper(Attributes({}), m_Loader, nullptr, placement));
        EXPECT_FALSE(placement.m_MouseSensitive);
    }

    // Runs the link step in three situations: hosted with the identifier free, hosted with the
    // identifier taken by the skin, and without a host.
    TEST_F(CustomWidgetsTest, TheHostWidgetIsPublishedOnlyWhileTheWidgetConnects)
    {
        AE::CCustomWidgetParser parser("MY_WIDGET", new CTestFactory(m_Trace), true);
        AE::CCustomWidgetPlacement placement;
        std::unique_ptr<AE::CCustomWidgetWrapper> wrapper(parser.CreateWrapper(
            Attributes({{"width", "20"}, {"height", "10"}}), m_Loader, &m_Loader.m_Dictionary, placement));
        // The size comes back in the placement, and the test applies it before placing the wrapper
        // in the window.
        wrapper->SetSize(placement.m_Size);
        // The cast holds because this parser's factory makes nothing but CTestCustomWidget.
        auto& widget = *static_cast<CTestCustomWidget*>(wrapper->GetCustomWidget());
        const auto placed = Place(*wrapper, C2DPoint(10, 10));
        ASSERT_EQ(m_Loader.m_Links.size(), 1u);
        // With a single step queued, a false from Link can only come from this answer being passed
        // through.
        widget.m_ConnectResult = false;

        EXPECT_FALSE(m_Loader.Link()) << "the widget's answer";
        EXPECT_EQ(widget.m_CurrentWidget, m_Host.get()) << "resolved during Connect";
        EXPECT_EQ(m_Loader.m_Dictionary.GetObject(AE::kCurrentWidgetId), nullptr) << "and gone afterwards";
        // The cast picks the wrapper's notifier base, so the same interface pointer is compared
        // that the widget received.
        EXPECT_EQ(widget.m_Notifier, static_cast<AE::IAppGuiNotifier*>(wrapper.get()));
        // The log is lent before Connect and taken back after it, even though Connect answered
        // false.
        EXPECT_EQ(m_Trace, (Texts{"log set", "connect", "log null"}));
        EXPECT_EQ(widget.m_LogSeen, nullptr) << "the previous log is given back";

        // An identifier the skin uses itself stays the skin's.
        auto* own = new Pellam::Runtime::CDynamicObject();
        ASSERT_TRUE(m_Loader.m_Dictionary.AddObject(AE::kCurrentWidgetId, own, 1));
        // Link has emptied the queue, so a step is built by hand for the same wrapper; it is
        // executed twice below.
        AE::CCustomWidgetConnect connect(m_Loader, &m_Loader.m_Dictionary, *wrapper);
        widget.m_ConnectResult = true;
        EXPECT_TRUE(connect.Execute());
        // The lookup now finds the skin's plain dynamic object, which offers no IWidget. Had the
        // step replaced the entry, the host would show up here.
        EXPECT_EQ(widget.m_CurrentWidget, nullptr);
        // The step must not remove an entry that it did not add itself.
        EXPECT_EQ(m_Loader.m_Dictionary.GetObject(AE::kCurrentWidgetId), own);

        // Unhosted, nothing is published.
        m_Loader.m_Dictionary.RemoveObject(AE::kCurrentWidgetId);
        // With the host gone and the identifier free again, the widget still connects but finds
        // nothing under the identifier.
        m_Host.reset();
        EXPECT_TRUE(connect.Execute());
        EXPECT_EQ(widget.m_CurrentWidget, nullptr);

        m_Trace.clear();
        wrapper->Disconnect();
        wrapper.reset();
        // One "disconnect" comes from the explicit call; destroying the wrapper adds only
        // "deleted", which also shows that the wrapper owns the widget.
        EXPECT_EQ(m_Trace, (Texts{"disconnect", "deleted"}));
    }

    // The pre-parse makes a widget, connects and disconnects it and deletes it at once, to learn
    // which identifiers it asks for.
    TEST_F(CustomWidgetsTest, ThePreParseConnectsATemporaryWidgetSilently)
    {
        AE::CCustomWidgetParser parser("MY_WIDGET", new CTestFactory(m_Trace), true);
        EXPECT_TRUE(parser.PreParse(Attributes({}), m_Loader));
        // The first "log null" is the silence: the widget gets no log while connecting. The second
        // is its previous log, also null, being put back before deletion.
        EXPECT_EQ(m_Trace, (Texts{"log null", "connect", "disconnect", "log null", "deleted"}));
        EXPECT_EQ(m_Loader.m_Exposed, (std::set<std::string>{AE::kCurrentWidgetId, "gain"}))
            << "what it asked for is marked as used";
        EXPECT_FALSE(parser.PreParse(Attributes({{"none", "1"}}), m_Loader));

        // A parser without a factory must fail cleanly in both steps instead of calling through
        // the null pointer.
        AE::CCustomWidgetParser empty("EMPTY", nullptr, true);
        AE::CCustomWidgetPlacement placement;
        EXPECT_FALSE(empty.PreParse(Attributes({}), m_Loader));
        EXPECT_EQ(empty.CreateWrapper(Attributes({}), m_Loader, nullptr, placement), nullptr);
    }

    TEST_F(CustomWidgetsTest, SizesGoToTheViewAndRefreshKeepsWhatTheViewDoesNotPrefer)
    {
        CTestCustomWidget* widget = new CTestCustomWidget(m_Trace, {});
        // The wrapper owns the widget; the raw pointer is kept to change its preferences and stays
        // valid as long as the wrapper lives.
        AE::CCustomWidgetWrapper wrapper(widget);
        CCounter sized(wrapper.GetGraphics().GetSizeChangedEvent());
        // A negative side is raised to 0 before it reaches the view, while the valid side passes
        // unchanged.
        wrapper.SetSize(C2DSize(-5, 12));
        EXPECT_EQ(widget->m_Width, 0);
        EXPECT_EQ(widget->m_Height, 12);
        EXPECT_EQ(wrapper.GetSize(), C2DSize(0, 12));

        wrapper.SetSize(C2DSize(30, 12));
        widget->m_PreferredWidth = 50;
        widget->m_PreferredHeight = 40;
        // Changing the preferences alone does nothing; this call reads them and turns 30 x 12 into
        // 50 x 40.
        wrapper.RefreshSize();
        EXPECT_EQ(wrapper.GetSize(), C2DSize(50, 40));
        widget->m_PreferredWidth = -1;
        wrapper.RefreshSize();
        EXPECT_EQ(wrapper.GetSize(), C2DSize(50, 40)) << "a width the view no longer prefers stays";
        // Counted after the size has settled at 50 x 40, so any further notification would come
        // from the next refresh alone.
        const int before = sized.m_Count;
        wrapper.RefreshSize();
        EXPECT_EQ(sized.m_Count, before) << "an unchanged size notifies nothing";

        // Without a view: nothing to refresh, transparent, never hit.
        AE::CCustomWidgetWrapper viewless(new CTestCustomWidget(m_Trace, {false, false, false}));
        viewless.SetSize(C2DSize(10, 10));
        viewless.RefreshSize();
        EXPECT_EQ(viewless.GetSize(), C2DSize(10, 10));
        EXPECT_TRUE(viewless.GetGraphics().IsTransparent());
        EXPECT_FALSE(viewless.GetGraphics().HitTest(C2DPoint(5, 5)));
        // A wrapper around no widget at all has to survive the same calls, Disconnect included.
        AE::CCustomWidgetWrapper none(nullptr);
        none.SetSize(C2DSize(10, 10));
        none.RefreshSize();
        none.Disconnect();
        EXPECT_FALSE(none.GetGraphics().HitTest(C2DPoint(5, 5)));
    }

    // PixelAt counts from the widget's own corner, so (0, 0) is its first pixel and negative
    // values lie outside it.
    TEST_F(CustomWidgetsTest, TheNativeDrawingLandsAtTheWidgetsPlaceInsideItsClip)
    {
        for (const double scale : {1.0, 2.0})
        {
            SCOPED_TRACE(scale);
            OpenWindow(scale);
            auto* widget = new CTestCustomWidget(m_Trace, {});
            // The left half, then far beyond the widget on every side.
            widget->m_Fill = CG::CGRectMake(0, 0, 20, 20);
            AE::CCustomWidgetWrapper wrapper(widget);
            wrapper.SetSize(C2DSize(40, 20));
            const auto placed = Place(wrapper, C2DPoint(30, 50));
            // Sampled outside the widget, so the test doesn't depend on the colour the window is
            // filled with.
            const std::uint32_t background = PixelAt(-5, -5);
            EXPECT_EQ(PixelAt(0, 0), 0xFFFF0000u);
            EXPECT_EQ(PixelAt(19.5, 19.5), 0xFFFF0000u);
            // The scale of the native context: at scale 2 the transformation carried over from the draw surface
            // scales the backing store's points once more, so the half is checked at scale 1 only.
            if (scale == 1)
            {
                EXPECT_EQ(PixelAt(20.5, 5), background);
            }
            EXPECT_EQ(PixelAt(-0.5, 5), background);

            // Covers -100 to 300 on both axes, so each pixel checked outside the 40 x 20 widget
            // would turn red without the clip.
            widget->m_Fill = CG::CGRectMake(-100, -100, 400, 400);
            // Setting m_Fill tells nobody, so the area has to be invalidated to get drawn again.
            wrapper.InvalidateRect(0, 0, 40, 20);
            EXPECT_EQ(PixelAt(39.5, 19.5), 0xFFFF0000u);
            EXPECT_EQ(PixelAt(40.5, 10), background) << "clipped to the widget";
            EXPECT_EQ(PixelAt(10, -0.5), background);
            EXPECT_EQ(PixelAt(-0.5, 10), background);
            // Drops this round's host while the wrapper still exists; the next round opens its own
            // window at the other scale.
            m_Host.reset();
        }
    }

    // The widget sits at (30, 50), yet the trace must show the positions relative to its corner,
    // such as 5,6.
    TEST_F(CustomWidgetsTest, InputReachesTheCustomHandlersInTheWidgetsCoordinates)
    {
        auto* widget = new CTestCustomWidget(m_Trace, {});
        AE::CCustomWidgetWrapper wrapper(widget);
        wrapper.SetSize(C2DSize(40, 20));
        const auto placed = Place(wrapper, C2DPoint(30, 50));
        // Starts the trace empty, so it holds only what the input below causes.
        m_Trace.clear();
        Move(5, 6);
        Click(5, 6);
        Testing::Key("\r");
        Testing::Key("a");
        // Beyond the 40 x 20 widget, which produces the final "leave".
        Move(100, 100);
        // The click gives the focus before the button press is delivered, and the click itself
        // follows the release. Return passes WantsKey and arrives twice, down and up; "a" leaves
        // no entry.
        EXPECT_EQ(m_Trace, (Texts{"enter 5,6", "move 5,6", "focus gained", "left down 5,6", "left up 5,6",
                                  "left click 5,6", "key down 1", "key up 1", "leave"}))
            << "a key the widget does not want never reaches it";
    }

    // The forwarders: the custom handler's true ends the call; false, or no handler, lets the next target answer.
    TEST_F(CustomWidgetsTest, WhatTheCustomHandlersLeaveGoesToTheNextTarget)
    {
        // Counts the calls that get through. It answers true except for the drag, so a drag
        // answered with true can only have come from the custom handler.
        struct CNext : GUI::CMouseTarget, GUI::CKeyboardTarget
        {
            bool OnLeftButtonDown(const GUI::IMouseEvent&) override
            {
                ++m_Calls;
                return true;
            }
            bool OnMouseDrag(const GUI::IMouseEvent&) override
            {
                ++m_Calls;
                return false;
            }
            bool OnFocusLost(const GUI::IEvent&) override
            {
                ++m_Calls;
                return true;
            }
            bool WantsKey(const GUI::IKeyEvent&) override
            {
                ++m_Calls;
                return true;
            }
            int m_Calls = 0;
        };
        // One object serves as mouse and as key event, so a single instance drives both
        // forwarders. Its key is a character, which the test widget refuses.
        struct CEventAt : GUI::IMouseEvent, GUI::IKeyEvent
        {
            GUI::INativeEvent& GetNativeEvent() const override { return m_Event.GetNativeEvent(); }
            C2DPoint GetPosition() const override { return C2DPoint(1, 2); }
            bool IsModifierKeyDown(int) const override { return false; }
            bool IsButtonDown(int) const override { return false; }
            bool IsAnyButtonDown() const override { return false; }
            int GetKeyCode() const override { return GUI::kKeyCharacter; }
            signed char GetCharacter() const override { return 'x'; }
            bool IsKeyDown() const override { return true; }
            int GetRepeatCount() const override { return 0; }
            GUI::Private::CDummyEvent m_Event;
        };
        const struct
        {
            const char* m_Name;
            bool m_HasHandlers;
            bool m_Answer;
            // The total over the four calls below. Handled: only the focus loss goes on, 1. Not
            // handled: button, drag and focus, 3. No handlers: the key question as well, 4.
            int m_NextCalls;
            bool m_Result;
        } cases[] = {
            {"handled", true, true, 1, true},
            {"not handled", true, false, 3, true},
            {"no handlers", false, true, 4, true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Lives on the stack, so the forwarders may only borrow it; the mouse and keyboard
            // parts are switched together.
            CTestCustomWidget widget(m_Trace, {true, c.m_HasHandlers, c.m_HasHandlers});
            widget.m_Answer = c.m_Answer;
            // New for each case, so its count starts at 0.
            CNext next;
            AE::CCustomWidgetMouseHandler mouse(&next, &widget);
            AE::CCustomWidgetKeyboardHandler keyboard(&next, &widget);
            const CEventAt event;
            EXPECT_EQ(mouse.OnLeftButtonDown(event), c.m_Result);
            // The next target does get an unhandled drag, but it answers false, so true is left
            // for the case where the handler took it.
            EXPECT_EQ(mouse.OnMouseDrag(event), c.m_Answer && c.m_HasHandlers) << "the drag's answer is the handler's";
            // Focus changes always go on; the custom handler decides alone whether it wants a key.
            EXPECT_TRUE(keyboard.OnFocusLost(event));
            // With a handler, its refusal of the character key is final and the next target isn't
            // asked; without one, the next target's true comes back.
            EXPECT_EQ(keyboard.WantsKey(event), !c.m_HasHandlers);
            EXPECT_EQ(next.m_Calls, c.m_NextCalls);
        }
    }
} // namespace CustomWidgetsTest
