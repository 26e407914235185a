// What every widget element publishes and reads: its pointer, focus, opacity and visibility objects, a control's
// position as a model value, and the shared readers of axis settings, bindings by id and line styles.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CActionControl.h"
#include "Pellam/DataModel/CCurveViewer.h"
#include "Pellam/DataModel/CParamControl.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamTextControl.h"
#include "Pellam/DataModel/CParamViewerConfig.h"
#include "Pellam/DataModel/CSurfaceViewer.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/IChildCreate.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/SkinUI/CWidgetOpenList.h"

#include <cmath>
#include <functional>

namespace SkinWidgetAttributesTest
{
    using namespace SkinUIFixture;
    using Attributes = Pellam::Containers::IConstNamedAttributes;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::IConstCaptureParam;
    namespace Controls = Pellam::DataModel::Controls;
    namespace Objects = Pellam::DataModel::Objects;

    // An element whose widget is a colour box and which, while the skin is built, hands its attributes to the
    // test: the test calls the handler's readers on objects of its own, as an element handler would.
    class CReaderElementFactory : public AE::ICustomWidgetFactory
    {
    public:
        AE::ICustomWidget* CreateWidget(const Attributes& attributes) const override
        {
            // The model pass makes the widget too, to learn its ids: only the building pass reads.
            if (m_Hook && m_Skin != nullptr && m_Skin->GetFactory().IsPreParsed())
                m_Hook(attributes);
            // The box is returned whether or not the hook ran, so both passes get a widget and the
            // element takes its place in the layout.
            return new CColorBox(0, 0, 1);
        }

        // Set by the fixture before any load. The pre-parsed mark of this widget's factory is what
        // tells the building pass from the model pass, and without a widget the hook does not run.
        AE::CGUISkinWidget* m_Skin = nullptr;
        // The hooks capture locals of the test by reference. A hook stays in place until it is
        // replaced, so no skin with a READER may be loaded once those locals are gone.
        std::function<void(const Attributes&)> m_Hook;
    };

    std::string TextOf(const Objects::IConstParamInfo& info, double value)
    {
        // A description may have no converter at all, which gives "(none)", unlike a converter
        // that leaves the text null, which gives "(null)".
        const Objects::IParamValueToText* converter = info.GetValueToText();
        if (converter == nullptr)
            return "(none)";
        char* text = nullptr;
        converter->ToText(value, text);
        std::string result = text != nullptr ? text : "(null)";
        // The converter hands over an array that the caller must free. The text is already copied
        // into the string, and deleting null is harmless.
        delete[] text;
        return result;
    }

    class SkinWidgetAttributesTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
            m_Skin->RegisterCustomWidgetFactory("READER", &m_Readers, false);
            // The reader factory needs the widget to ask which pass is running. It is set here so
            // that each test only has to supply a hook.
            m_Readers.m_Skin = m_Skin.get();
        }
        void TearDown() override
        {
            // The skin is destroyed while both factories, registered by address, and the window
            // still exist.
            m_Skin.reset();
            CSkinWindowTest::TearDown();
        }

        // Loads the body in a SKIN whose first element refers to every listed object (so that the model pass
        // exposes them), and shows it.
        ::testing::AssertionResult Load(const std::string& body, std::initializer_list<const char*> ids)
        {
            // For a body of one BOX and the id "b.opacity" the text becomes a SKIN holding a
            // REQUIRED_OBJECTS element for "b.opacity" and then the BOX. An id that is not listed,
            // or referred to by the body, gets no object.
            std::string skin = "<SKIN>";
            for (const char* id : ids)
                skin += std::string("<REQUIRED_OBJECTS object_ids=\"") + id + "\"/>";
            skin += body + "</SKIN>";
            if (!m_Skin->LoadFromString(skin.c_str(), 1.0))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin));
            // The view is made only after the load has succeeded. Bindings and windows that wait
            // for the skin to open depend on this step, not on the parsing alone.
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        // Undoes both halves of Load: first the skin with its objects, then the native view. Tests
        // that load in a loop call it after each case, so the same ids can be published again.
        void Unload()
        {
            m_Skin->Unload();
            m_Skin->DestroySystemObject();
        }
        AE::CSkinUIElementsHandler& Handler() { return m_Skin->GetFactory().GetHandler(); }
        Pellam::Runtime::IDynamicObject* Find(const char* id)
        {
            // The untyped lookup returns null for a missing object without failing the test, which
            // suits the checks that something was not published.
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject(id);
        }
        const IConstCaptureParam* Object(const char* id)
        {
            auto* object = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>(id, false);
            // Records a failure but does not stop the test, so the result can still be null and a
            // caller that goes on to use it takes that risk.
            EXPECT_NE(object, nullptr) << id;
            return object;
        }
        ICaptureParam* Writable(const char* id)
        {
            // Null both for a missing object and for one that is read-only, which is how the tests
            // tell the two kinds of access apart.
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false);
        }
        double Value(const char* id)
        {
            const IConstCaptureParam* object = Object(id);
            // A number outside the range of all values tested here, so a missing object fails the
            // comparison as well and nothing is read through null.
            return object != nullptr ? object->GetValue() : -12345.0;
        }

        CColorBoxFactory m_Boxes;
        CReaderElementFactory m_Readers;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // ---- Common widget objects

    TEST_F(SkinWidgetAttributesTest, TheOpacityAttributeIsClampedAndIsTheOpacityObjectsDefault)
    {
        // Numbers are clamped to 0 to 1, so "150%" gives 1.0 and "-0.5" gives 0.0. Text that is no
        // number, such as "abc" or an empty string, leaves the widget fully opaque, and "50%%"
        // counts as 0.5.
        const struct
        {
            const char* m_Text;
            double m_Opacity;
        } cases[] = {
            {"150%", 1.0}, {"-0.5", 0.0},        {"", 1.0},      {"40%", 0.4}, {"0.25", 0.25}, {"nan", 1.0},
            {"inf", 1.0},  {"-2147483648", 0.0}, {"1e308", 1.0}, {"abc", 1.0}, {"50%%", 0.5},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Text);
            ASSERT_TRUE(Load(std::string(R"(<BOX id="b" width="10" height="10" opacity=")") + c.m_Text + "\"/>",
                             {"b.opacity"}));
            // The value and the description's default are checked separately: the first is what
            // the widget shows now, the second what a reset would go back to. The tolerance allows
            // for a widget that keeps its opacity in less than double precision.
            EXPECT_NEAR(Value("b.opacity"), c.m_Opacity, 1e-6);
            EXPECT_NEAR(Object("b.opacity")->GetInfo().GetDefault(), c.m_Opacity, 1e-6);
            Unload();
        }
    }

    TEST_F(SkinWidgetAttributesTest, TheCommonObjectsAreDescribedAsTheSkinAsks)
    {
        ASSERT_TRUE(Load(R"(<BOX id="b" width="10" height="10" opacity="50%" focus.name="Has Focus"
                                  opacity.name="Fade" visible.comment="shown or not" mouse_over.name="ignored"/>)",
                         {"b.mouse_over", "b.focus", "b.opacity", "b.visible"}));
        // A name comes from the attribute "<object>.name" and falls back to the object's full id,
        // as for "b.visible". The mouse-over object keeps its id although the skin names it, and
        // it is the only one of the four that cannot be written.
        const struct
        {
            const char* m_Id;
            const char* m_Name;
            int m_Type;
            double m_Default;
            bool m_Writable;
        } cases[] = {
            {"b.mouse_over", "b.mouse_over", 0, 0.0, false},
            {"b.focus", "Has Focus", 0, 0.0, true},
            {"b.opacity", "Fade", 2, 0.5, true},
            {"b.visible", "b.visible", 0, 1.0, true},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Id);
            const IConstCaptureParam* object = Object(c.m_Id);
            ASSERT_NE(object, nullptr);
            const auto& info = object->GetInfo();
            EXPECT_STREQ(info.GetName(), c.m_Name);
            EXPECT_EQ(info.GetType(), c.m_Type);
            EXPECT_EQ(info.GetMin(), 0.0);
            EXPECT_EQ(info.GetMax(), 1.0);
            EXPECT_NEAR(info.GetDefault(), c.m_Default, 1e-6);
            // Compares two truth values: the writable lookup has to succeed exactly when the table
            // says so, so a read-only object that became writable fails as well.
            EXPECT_EQ(Writable(c.m_Id) != nullptr, c.m_Writable);
        }
        EXPECT_STREQ(Object("b.visible")->GetInfo().GetDescription(), "shown or not");
        // The value has words of its own, so a text display bound to it shows Hide or Show and not
        // 0 or 1.
        EXPECT_EQ(TextOf(Object("b.visible")->GetInfo(), 0.0), "Hide");
        EXPECT_EQ(TextOf(Object("b.visible")->GetInfo(), 1.0), "Show");
    }

    TEST_F(SkinWidgetAttributesTest, ObjectsNeedAnIdAndAReference)
    {
        // ".visible" and ".opacity" are the names that an empty id would produce, and they are
        // referred to on purpose. Their absence therefore comes from the missing id, not from a
        // missing reference.
        ASSERT_TRUE(Load(R"(<BOX width="10" height="10"/><BOX id="b" width="10" height="10"/>)",
                         {".visible", ".opacity", "b.focus"}));
        EXPECT_EQ(Find(".visible"), nullptr) << "a widget without id publishes nothing";
        EXPECT_EQ(Find(".opacity"), nullptr);
        // The one object with both an id and a reference. Without it, a skin that published
        // nothing at all would pass the other checks.
        EXPECT_NE(Find("b.focus"), nullptr);
        EXPECT_EQ(Find("b.opacity"), nullptr) << "only what the skin refers to";
        EXPECT_EQ(Find("b.visible"), nullptr);
    }

    TEST_F(SkinWidgetAttributesTest, TheVisibleObjectHidesTheWidgetAndReadsItsCellsFlag)
    {
        ASSERT_TRUE(Load(R"(<ROW><BOX id="a" color="#FF0000" width="10" height="10"/>
                                 <BOX id="b" color="#00FF00" width="10" height="10" visible="false"/>
                                 <COLUMN display="0"><BOX id="c" width="10" height="10"/></COLUMN></ROW>)",
                         {"a.visible", "b.visible", "c.visible"}));
        // The boxes are 10 wide and stand side by side, so x = 5 falls into the first and x = 15
        // into the second.
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
        EXPECT_EQ(Value("b.visible"), 0.0) << "the widget's own visibility is the cell's flag";
        EXPECT_NE(PixelAt(15, 5), 0x00FF00u);
        EXPECT_EQ(Value("c.visible"), 1.0) << "the flag, even while the layout hides the widget";

        // Hides the first box and only then shows the second. If a hidden box gave up its place,
        // the green one would move left and the pixel at x = 15 would not be green.
        Writable("a.visible")->SetValue(0.0);
        // Writing the value only asks for the change, so the events are handled before the pixels
        // are compared.
        Testing::ProcessEvents();
        EXPECT_EQ(Value("a.visible"), 0.0);
        EXPECT_NE(PixelAt(5, 5), 0xFF0000u);
        Writable("b.visible")->SetValue(1.0);
        Testing::ProcessEvents();
        EXPECT_EQ(PixelAt(15, 5), 0x00FF00u) << "the cell keeps its place while hidden";
        Writable("a.visible")->SetValue(1.0);
        Testing::ProcessEvents();
        EXPECT_EQ(PixelAt(5, 5), 0xFF0000u);
    }

    TEST_F(SkinWidgetAttributesTest, TheOpacityObjectFadesTheWidget)
    {
        ASSERT_TRUE(Load(R"(<BOX id="b" color="#FF0000" width="10" height="10"/>)", {"b.opacity"}));
        ICaptureParam* opacity = Writable("b.opacity");
        ASSERT_NE(opacity, nullptr);
        int changes = 0;
        // TCommand binds an object and one of its methods, so this small struct turns the change
        // event into a counter.
        struct CCount
        {
            int* m_Count;
            void Execute() { ++*m_Count; }
        } count{&changes};
        Pellam::Core::TCommand<CCount> listener(&count, &CCount::Execute);
        opacity->GetValueChangedEvent().AddListener(listener);
        opacity->SetValue(0.25);
        Testing::ProcessEvents();
        EXPECT_NEAR(opacity->GetValue(), 0.25, 1e-6);
        // One write gives one notification, even though the widget is updated in between.
        EXPECT_EQ(changes, 1);
        // The red byte sits in bits 16 to 23. A quarter of 255 is 63.75, so 64 is expected, and
        // the margin of 2 allows for rounding while blending.
        const std::uint32_t red = (PixelAt(5, 5) >> 16) & 0xFF;
        EXPECT_NEAR(red, 64, 2) << "a quarter of the red over the black background";
        opacity->SetValue(7.0);
        EXPECT_NEAR(opacity->GetValue(), 1.0, 1e-6) << "clamped by the widget";
        // The object already stands at 1.0 from the write before, and that is the value that must
        // remain.
        opacity->SetValue(std::nan(""));
        EXPECT_NEAR(opacity->GetValue(), 1.0, 1e-6) << "not a number changes nothing";
        // The listener is a local, so it is taken off the event before it goes out of scope. The
        // skin and its objects live on until TearDown.
        opacity->GetValueChangedEvent().RemoveListener(listener);
    }

    TEST_F(SkinWidgetAttributesTest, TheMouseOverObjectFollowsThePointer)
    {
        ASSERT_TRUE(Load(R"(<ROW><BOX id="b" width="20" height="20" mouse_sensitive="true"/>
                                 <BOX width="20" height="20"/></ROW>)",
                         {"b.mouse_over"}));
        EXPECT_EQ(Value("b.mouse_over"), 0.0);
        // Both boxes are 20 wide: x = 10 lies in the one with the id, and x = 30 in its neighbour.
        Testing::MouseMove(m_Window, At(10, 10));
        Testing::ProcessEvents();
        EXPECT_EQ(Value("b.mouse_over"), 1.0);
        // The pointer moves to another widget and not out of the window, so the value has to drop
        // because the box was left and not because the window was.
        Testing::MouseMove(m_Window, At(30, 10));
        Testing::ProcessEvents();
        EXPECT_EQ(Value("b.mouse_over"), 0.0);
    }

    TEST_F(SkinWidgetAttributesTest, TheFocusObjectGivesAndReadsTheFocus)
    {
        ASSERT_TRUE(Load(R"(<ROW><BOX id="a" width="20" height="20" accept_focus="true"/>
                                 <BOX id="b" width="20" height="20" accept_focus="true"/></ROW>)",
                         {"a.focus", "b.focus"}));
        EXPECT_EQ(Value("a.focus"), 0.0);
        // Writing 1 to the object is a request for the focus. Both boxes carry accept_focus, so
        // either of them can take it.
        Writable("a.focus")->SetValue(1.0);
        Testing::ProcessEvents();
        EXPECT_EQ(Value("a.focus"), 1.0);
        Writable("b.focus")->SetValue(1.0);
        Testing::ProcessEvents();
        EXPECT_EQ(Value("b.focus"), 1.0);
        // Nobody wrote to the first object: its value changed because the focus moved, so it is
        // read from the widget and not remembered from the last write.
        EXPECT_EQ(Value("a.focus"), 0.0) << "one widget has the focus";
    }

    TEST_F(SkinWidgetAttributesTest, AWidgetsScalingMultipliesTheCellScaleForItsContent)
    {
        // The inner cell takes the scale as its width, so reading "c.width" reveals the factor
        // that applies inside the box. With the cell's scale alone it would be 1.5, and with the
        // widget's alone 2.
        ASSERT_TRUE(Load(R"(<CELL scaling="1.5"><BOX scaling="2" width="4" height="4">
                               <CELL id="c" width="$PIXEL_SCALE_FACTOR$" height="1"/></BOX></CELL>)",
                         {"c.width"}));
        EXPECT_DOUBLE_EQ(Value("c.width"), 3.0) << "\"PIXEL_SCALE_FACTOR\" is 2 x 1.5";
    }

    TEST_F(SkinWidgetAttributesTest, SomeWidgetsGetANativeViewOfTheirOwn)
    {
        ASSERT_TRUE(Load(R"(<BOX width="10" height="10"/>)", {}));
        // The number of native views that a skin with one plain box has anyway. Taking it off
        // below leaves only those that the attributes add.
        const std::size_t base = m_Skin->GetSkinData().GetSystemWidgetCount();
        Unload();
        // Only some spellings count as true: "true" and "1" do, while "yes" does not. With one
        // OpenGL box inside another only one native view is added, and an ordinary box inside a
        // native one adds none.
        const struct
        {
            const char* m_Element;
            std::size_t m_Native;
        } cases[] = {
            {R"(<BOX width="10" height="10"/>)", 0},
            {R"(<BOX width="10" height="10" system_widget="true"/>)", 1},
            {R"(<BOX width="10" height="10" system_widget="yes"/>)", 0},
            {R"(<BOX width="10" height="10" opengl="1"/>)", 1},
            {R"(<BOX width="10" height="10" opengl="1"><BOX width="4" height="4" opengl="1"/></BOX>)", 1},
            {R"(<BOX width="10" height="10" system_widget="true"><BOX width="4" height="4"/></BOX>)", 1},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Element);
            ASSERT_TRUE(Load(c.m_Element, {}));
            // The counts are unsigned, so a count below the base would wrap to a huge number and
            // fail as it should.
            EXPECT_EQ(m_Skin->GetSkinData().GetSystemWidgetCount() - base, c.m_Native);
            Unload();
        }
    }

    TEST_F(SkinWidgetAttributesTest, ANativeWidgetPublishesTheSameObjects)
    {
        // All five objects are referred to, because a widget with a native view reaches its state
        // by another route and each object has to work there too.
        ASSERT_TRUE(Load(R"(<BOX id="b" color="#FF0000" width="10" height="10" system_widget="true" opacity="50%"/>)",
                         {"b.opacity", "b.visible", "b.focus", "b.mouse_over", "b.enabled"}));
        for (const char* id : {"b.opacity", "b.visible", "b.focus", "b.mouse_over", "b.enabled"})
            EXPECT_NE(Find(id), nullptr) << id;
        EXPECT_NEAR(Value("b.opacity"), 0.5, 1e-6);
        // The shift binds more tightly than the mask, so this is the red byte. Half of 255 is
        // 127.5, hence 128 with a margin.
        EXPECT_NEAR(static_cast<double>(PixelAt(5, 5) >> 16 & 0xFF), 128.0, 2.0) << "half the red";
        Writable("b.visible")->SetValue(0.0);
        Testing::ProcessEvents();
        // Black is the window's background, so the native view has left nothing behind.
        EXPECT_EQ(PixelAt(5, 5), 0x000000u);
        Unload();
    }

    // ---- A control's position as a model value

    TEST_F(SkinWidgetAttributesTest, AControlBoundToAnothersValueMovesContinuously)
    {
        Controls::CParamControl source;
        Controls::CParamControl follower;
        // Publishes the position of the source control under the element's id. The control belongs
        // to the test, as a handler's control would belong to its widget.
        m_Readers.m_Hook = [&](const Attributes& attributes) {
            EXPECT_TRUE(Handler().ExposeControlValue(source, attributes, ""));
        };
        ASSERT_TRUE(Load(R"(<PARAM id="p" max="10"/><READER id="k" width="4" height="4"/>)", {"k.value", "p"}));
        ICaptureParam* p = Writable("p");
        ICaptureParam* value = Writable("k.value");
        ASSERT_NE(p, nullptr);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->GetInfo().GetType(), 2) << "real: the position is continuous";
        EXPECT_STREQ(value->GetInfo().GetName(), "k.value");
        // Builds a chain: the follower drives "k.value", which is the position of the source,
        // which in turn drives the parameter "p". Each link works in both directions.
        source.Connect(p);
        follower.Connect(value);

        // Positions that are not round numbers show that nothing on the way snaps to steps.
        for (const double position : {0.37, 0.5, 0.91, 0.02})
        {
            SCOPED_TRACE(position);
            source.SetPosition(position);
            EXPECT_NEAR(value->GetValue(), position, 1e-9);
            EXPECT_NEAR(follower.GetPosition(), position, 1e-9);
        }
        // Now from the far end: position 0.25 on a parameter that ends at 10 arrives as the value
        // 2.5.
        follower.SetPosition(0.25);
        EXPECT_NEAR(source.GetPosition(), 0.25, 1e-9);
        EXPECT_NEAR(p->GetValue(), 2.5, 1e-9);

        // Capture marks the start of a gesture. It has to travel along the same chain, or the
        // parameter would not know that its value is being dragged.
        follower.Capture();
        EXPECT_TRUE(p->IsCaptured()) << "a gesture on the value is a gesture on the control";
        follower.Release();
        EXPECT_FALSE(p->IsCaptured());
        // Both controls let go before the unload, which destroys the objects they are connected
        // to. The follower comes first because it hangs on the value that the source provides.
        follower.Disconnect();
        source.Disconnect();
        Unload();
    }

    TEST_F(SkinWidgetAttributesTest, TheControlValueIsNamedByIdAndPrefix)
    {
        Controls::CParamControl control;
        control.SetPosition(0.0);
        // The object's name is the id, a dot, the prefix and "value": "k" with "x_" gives
        // "k.x_value". A null in the last column means that nothing may be created, because the
        // exposed name has another prefix or the element has no id.
        const struct
        {
            const char* m_Element;
            const char* m_Prefix;
            const char* m_Exposed;
            const char* m_Created;
        } cases[] = {
            {R"(<READER id="k" width="4" height="4"/>)", "x_", "k.x_value", "k.x_value"},
            {R"(<READER id="k" width="4" height="4"/>)", "", "k.value", "k.value"},
            {R"(<READER id="k" width="4" height="4"/>)", "", "k.x_value", nullptr},
            {R"(<READER width="4" height="4"/>)", "", ".value", nullptr},
            {R"(<READER id="k" value.name="Position" width="4" height="4"/>)", "", "k.value", "k.value"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(std::string(c.m_Element) + " " + c.m_Prefix);
            // Starts as false, so the check below also fails if the hook was never called.
            bool result = false;
            m_Readers.m_Hook = [&](const Attributes& attributes) {
                result = Handler().ExposeControlValue(control, attributes, c.m_Prefix);
            };
            ASSERT_TRUE(Load(c.m_Element, {c.m_Exposed}));
            EXPECT_TRUE(result) << "nothing to publish is no failure";
            if (c.m_Created != nullptr)
                EXPECT_NE(Writable(c.m_Created), nullptr);
            else
                EXPECT_EQ(Find(c.m_Exposed), nullptr);
            Unload();
        }
        // The cases above only look at existence. This last load reads the description, where
        // "value.name" replaces the default name.
        m_Readers.m_Hook = [&](const Attributes& attributes) {
            EXPECT_TRUE(Handler().ExposeControlValue(control, attributes, ""));
        };
        ASSERT_TRUE(Load(R"(<READER id="k" value.name="Position" width="4" height="4"/>)", {"k.value"}));
        EXPECT_STREQ(Object("k.value")->GetInfo().GetName(), "Position");
        Unload();
    }

    // Records in which kind of parent it was made.
    class CRecordingChild : public Pellam::GUI::IChildCreate
    {
    public:
        // Each of the three ways notes its kind of parent, so a test can see which one was chosen
        // and how often.
        bool CreateInLightWidget(Pellam::GUI::ILightWidget&) override { return Record("light widget"); }
        bool CreateInWindow(Pellam::GUI::IWindow&) override { return Record("window"); }
        bool CreateInWidget(Pellam::GUI::IWidget&) override { return Record("widget"); }

        Texts m_Parents;

    private:
        bool Record(const char* parent)
        {
            m_Parents.emplace_back(parent);
            // Reports success to the caller, so the opening goes on as if a real window had been
            // made.
            return true;
        }
    };

    TEST_F(SkinWidgetAttributesTest, AWindowOpensInItsContainerWhenTheSkinOpens)
    {
        CRecordingChild child;
        m_Readers.m_Hook = [&](const Attributes&) {
            // Only puts the child on the list of things to open. It is created when the skin gets
            // its native view, which Load does after the parsing.
            Handler().RegisterWindowOpening(child);
            EXPECT_TRUE(child.m_Parents.empty()) << "not before the skin opens";
        };
        ASSERT_TRUE(Load(R"(<ROW><READER width="4" height="4"/></ROW>)", {}));
        // Comparing the whole list checks the kind of parent and also that the child was opened
        // exactly once.
        EXPECT_EQ(child.m_Parents, Texts{"light widget"});

        // Outside any element the context holds no container: nothing is registered, nothing reported.
        auto& list = static_cast<AE::CWidgetOpenList&>(*m_Skin->GetSkinData().GetWidgetOpenList());
        // The count is taken after the load, so it includes the child registered by the hook and
        // only a further registration could change it.
        const int count = list.GetCount();
        Handler().RegisterWindowOpening(child);
        EXPECT_EQ(list.GetCount(), count);
        EXPECT_EQ(child.m_Parents.size(), 1u);
        Unload();
    }

    // ---- Axis configuration

    class CAxisTarget
    {
    public:
        // The configuration keeps the address of the description, so the description has to be
        // declared first and live as long.
        CAxisTarget() : m_Config(&m_Info) {}

        Objects::CParamInfo m_Info{2, 1.0, 100.0, 1.0};
        Controls::CParamViewerConfig m_Config;
    };

    TEST_F(SkinWidgetAttributesTest, AxisAttributesReachTheConfiguration)
    {
        // Each case compares the configuration with one set up by hand.
        using Setup = std::function<void(Controls::IParamViewerConfig&)>;
        // The setup of a case says what its attributes should do, and an empty one means that they
        // must change nothing. That covers words in the wrong case ("Log3", "LOG"), "yes" for a
        // switch, a zoom below 1, a count of -1, and a name without the "x_" prefix.
        const struct
        {
            const char* m_Attributes;
            Setup m_Expected;
        } cases[] = {
            {"", [](auto&) {}},
            {R"(x_positions_count="-1")", [](auto&) {}},
            {R"(x_positions_count="0")", [](auto& c) { c.SetPositionsCount(0); }},
            {R"(x_positions_count="5")", [](auto& c) { c.SetPositionsCount(5); }},
            {R"(positions_count="5")", [](auto&) {}},
            {R"(x_response_curve="log3")", [](auto& c) { c.SetResponseCurve(0); }},
            {R"(x_response_curve="square_root")", [](auto& c) { c.SetResponseCurve(4); }},
            {R"(x_response_curve="exp3")", [](auto& c) { c.SetResponseCurve(12); }},
            {R"(x_response_curve="linear")", [](auto&) {}},
            {R"(x_response_curve="Log3")", [](auto&) {}},
            {R"(x_reverse="1")", [](auto& c) { c.SetReverse(true); }},
            {R"(x_reverse="yes")", [](auto&) {}},
            {R"(x_zoom="4" x_offset="0.25")",
             [](auto& c) {
                 c.SetZoom(4);
                 c.SetOffset(0.25);
             }},
            {R"(x_zoom="0.5")", [](auto&) {}},
            {R"(x_scale="log")", [](auto& c) { c.SetLogScale(true); }},
            {R"(x_scale="LOG")", [](auto&) {}},
            {R"(x_positions_count="4" x_zoom="4" x_enable_positions_zoom="yes")",
             [](auto& c) {
                 c.SetPositionsCount(4);
                 c.SetZoom(4);
             }},
            {R"(x_positions_count="4" x_zoom="4" x_enable_positions_zoom="1" x_positions_zoom_base_factor="2")",
             [](auto& c) {
                 c.SetPositionsCount(4);
                 c.SetZoom(4);
                 c.SetEnablePositionsZoom(true);
                 c.SetPositionsZoomBaseFactor(2);
             }},
            {R"(x_positions_count="4" x_zoom="8" x_enable_positions_zoom="1" x_max_positions_zoom="2")",
             [](auto& c) {
                 c.SetPositionsCount(4);
                 c.SetZoom(8);
                 c.SetEnablePositionsZoom(true);
                 c.SetMaxPositionsZoom(2);
             }},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Attributes);
            // A new pair for each case: one is set by the attributes, the other by the setup
            // function, and both start out the same.
            CAxisTarget target;
            CAxisTarget expected;
            c.m_Expected(expected.m_Config);
            m_Readers.m_Hook = [&](const Attributes& attributes) {
                // Rejected values still return true. They leave the setting as it was and do not
                // fail the element.
                EXPECT_TRUE(Handler().ReadParamViewerConfigAttributes(target.m_Config, attributes, "x_"));
            };
            ASSERT_TRUE(Load(std::string("<READER width=\"4\" height=\"4\" ") + c.m_Attributes + "/>", {}));
            const Controls::CParamViewerConfig& got = target.m_Config;
            const Controls::CParamViewerConfig& want = expected.m_Config;
            EXPECT_EQ(got.GetPositionsCount(), want.GetPositionsCount());
            EXPECT_EQ(got.GetEffectivePositionsCount(), want.GetEffectivePositionsCount());
            EXPECT_EQ(got.IsReverse(), want.IsReverse());
            EXPECT_EQ(got.GetZoom(), want.GetZoom());
            EXPECT_EQ(got.GetOffset(), want.GetOffset());
            EXPECT_EQ(got.IsPositionsZoomEnabled(), want.IsPositionsZoomEnabled());
            // The response curve and the logarithmic scale are not read back directly, so they are
            // compared by their effect at four positions. A wrong curve shifts at least one of the
            // values.
            for (const double position : {0.1, 0.3, 0.5, 0.9})
                EXPECT_DOUBLE_EQ(got.PositionToValue(position), want.PositionToValue(position)) << position;
            Unload();
        }
    }

    TEST_F(SkinWidgetAttributesTest, AxisSettingsArePublishedUnderTheIdAndPrefix)
    {
        CAxisTarget target;
        bool result = false;
        m_Readers.m_Hook = [&](const Attributes& attributes) {
            result = Handler().ReadParamViewerConfigAttributes(target.m_Config, attributes, "x_");
        };
        // Limits can be set in two ways: x_max_zoom gives the zoom object its upper end of 20, and
        // x_positions_count.max gives the count its 9. The plain zoom="7" lacks the prefix and
        // must have no effect.
        ASSERT_TRUE(Load(R"(<READER id="g" width="4" height="4" x_positions_count="5" x_zoom="2" x_offset="0.5"
                                      x_reverse="true" x_max_zoom="20" x_zoom.name="Zoom" x_positions_count.max="9"
                                      zoom="7"/>)",
                         {"g.x_positions_count", "g.x_zoom", "g.x_offset", "g.x_reverse", "g.zoom"}));
        EXPECT_TRUE(result);
        // The defaults are the values the skin asked for: 5 positions, zoom 2, offset 0.5 and
        // reverse as 1. A reset of an object therefore goes back to the skin's setting.
        const struct
        {
            const char* m_Id;
            const char* m_Name;
            int m_Type;
            double m_Min, m_Max, m_Default;
        } cases[] = {
            {"g.x_positions_count", "g.x_positions_count", 1, 0, 9, 5},
            {"g.x_zoom", "Zoom", 2, 1, 20, 2},
            {"g.x_offset", "g.x_offset", 2, 0, 1, 0.5},
            {"g.x_reverse", "g.x_reverse", 0, 0, 1, 1},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Id);
            ICaptureParam* object = Writable(c.m_Id);
            ASSERT_NE(object, nullptr);
            const auto& info = object->GetInfo();
            EXPECT_STREQ(info.GetName(), c.m_Name);
            EXPECT_EQ(info.GetType(), c.m_Type);
            EXPECT_EQ(info.GetMin(), c.m_Min);
            EXPECT_EQ(info.GetMax(), c.m_Max);
            EXPECT_EQ(info.GetDefault(), c.m_Default);
        }
        EXPECT_EQ(Find("g.zoom"), nullptr) << "the attributes of the prefix only";
        EXPECT_EQ(TextOf(Writable("g.x_reverse")->GetInfo(), 1.0), "reverse");

        // Writing an object sets the configuration; the configuration's changes reach the object.
        Writable("g.x_zoom")->SetValue(3.0);
        EXPECT_EQ(target.m_Config.GetZoom(), 3.0);
        // The other direction: the test changes the configuration behind the object's back, and
        // the object reads the new offset.
        target.m_Config.SetOffset(0.75);
        EXPECT_EQ(Value("g.x_offset"), 0.75);
        // The object is a number like the others, so the value goes in as 7.0 and arrives as the
        // whole count 7.
        Writable("g.x_positions_count")->SetValue(7.0);
        EXPECT_EQ(target.m_Config.GetPositionsCount(), 7);
        Writable("g.x_reverse")->SetValue(0.0);
        EXPECT_FALSE(target.m_Config.IsReverse());
        // The published objects work on the local target, so they are removed while it still
        // exists.
        Unload();
    }

    TEST_F(SkinWidgetAttributesTest, WithoutAnAcceptedIdTheSettingsStillApply)
    {
        for (const char* element :
             {R"(<READER width="4" height="4" x_zoom="2"/>)", R"(<READER id="" width="4" height="4" x_zoom="2"/>)",
              R"(<READER id="g" width="4" height="4" x_zoom="2"/>)"})
        {
            SCOPED_TRACE(element);
            CAxisTarget target;
            bool result = false;
            m_Readers.m_Hook = [&](const Attributes& attributes) {
                result = Handler().ReadParamViewerConfigAttributes(target.m_Config, attributes, "x_");
            };
            // The ids asked for are chosen to miss: "g.y_zoom" has another axis, and ".x_zoom" is
            // what an empty id would give. Nothing may be published, yet the zoom of 2 has to
            // reach the configuration in all three cases.
            ASSERT_TRUE(Load(element, {"g.y_zoom", ".x_zoom"}));
            EXPECT_TRUE(result);
            EXPECT_EQ(target.m_Config.GetZoom(), 2.0);
            EXPECT_EQ(Find("g.x_zoom"), nullptr);
            EXPECT_EQ(Find(".x_zoom"), nullptr);
            Unload();
        }
    }

    TEST_F(SkinWidgetAttributesTest, NumbersOutOfRangeLeaveTheAxisUsable)
    {
        // Values that break careless arithmetic: not a number, both infinities, a double far too
        // large for an int, the lowest 32-bit int, a doubled percent sign, an empty text and a
        // plain negative.
        const char* const values[] = {"nan", "inf", "-inf", "1e308", "-2147483648", "50%%", "", "-1"};
        for (const char* value : values)
        {
            SCOPED_TRACE(value);
            CAxisTarget target;
            m_Readers.m_Hook = [&](const Attributes& attributes) {
                Handler().ReadParamViewerConfigAttributes(target.m_Config, attributes, "");
            };
            // Each "@" is a place for the value under test, so one element feeds it to six
            // settings at once.
            std::string element = R"(<READER id="g" width="4" height="4" positions_count="@" zoom="@" offset="@"
                                             max_zoom="@" positions_zoom_base_factor="@" max_positions_zoom="@"
                                             enable_positions_zoom="1"/>)";
            // The search goes on from the place just filled. None of the values contains "@", so
            // every step leaves one fewer and the loop ends, even for the empty value, which only
            // shortens the text.
            for (std::size_t at = element.find('@'); at != std::string::npos; at = element.find('@', at))
                element.replace(at, 1, value);
            ASSERT_TRUE(Load(element, {"g.zoom", "g.offset", "g.positions_count"}));
            const Controls::CParamViewerConfig& config = target.m_Config;
            // No exact numbers are expected here, only what later arithmetic needs: finite
            // settings, a zoom of at least 1 and finite values at both ends and in the middle of
            // the axis.
            EXPECT_TRUE(std::isfinite(config.GetZoom()) && config.GetZoom() >= 1.0) << config.GetZoom();
            EXPECT_TRUE(std::isfinite(config.GetOffset())) << config.GetOffset();
            for (const double position : {0.0, 0.5, 1.0})
            {
                const double v = config.PositionToValue(position);
                EXPECT_TRUE(std::isfinite(v)) << v;
            }
            const auto& zoom = Object("g.zoom")->GetInfo();
            // The upper end comes from max_zoom, which was given the same bad value, and an
            // infinite limit would spoil any control bound to the object.
            EXPECT_TRUE(std::isfinite(zoom.GetMax())) << zoom.GetMax();
            Unload();
        }
    }

    TEST_F(SkinWidgetAttributesTest, CurveAndSurfaceViewersReadTheirAxes)
    {
        Controls::CCurveViewer curve;
        Controls::CSurfaceViewer surface;
        bool curveResult = false;
        bool surfaceResult = false;
        // Two viewers read the same element and are kept apart by the prefix alone. The curve
        // takes x_ and y_ as they stand, and the surface puts its own prefix first: s_x_, s_y_ and
        // s_z_.
        m_Readers.m_Hook = [&](const Attributes& attributes) {
            curveResult = Handler().ReadCurveViewerAxesAttributes(curve, attributes, "");
            surfaceResult = Handler().ReadSurfaceViewerAxesAttributes(surface, attributes, "s_");
        };
        ASSERT_TRUE(Load(R"(<READER id="g" width="4" height="4" x_zoom="2" y_zoom="3" orientation="vertical"
                                      s_x_offset="0.1" s_y_offset="0.2" s_z_offset="0.3" orientation.name="Side"/>)",
                         {"g.x_zoom", "g.orientation", "g.s_z_offset"}));
        EXPECT_TRUE(curveResult);
        EXPECT_TRUE(surfaceResult);
        EXPECT_EQ(curve.GetXConfig().GetZoom(), 2.0);
        EXPECT_EQ(curve.GetYConfig().GetZoom(), 3.0);
        EXPECT_TRUE(curve.IsVertical());
        EXPECT_EQ(surface.GetXConfig().GetOffset(), 0.1);
        EXPECT_EQ(surface.GetYConfig().GetOffset(), 0.2);
        EXPECT_EQ(surface.GetZConfig().GetOffset(), 0.3);
        EXPECT_EQ(Value("g.x_zoom"), 2.0) << "g.x_zoom: the axis prefix after the id";
        EXPECT_EQ(Value("g.s_z_offset"), 0.3);
        // Orientation is an on/off value whose 1 means vertical, so orientation="vertical" makes
        // the default 1.0 and writing 0 lays the curve on its side again.
        const auto& orientation = Object("g.orientation")->GetInfo();
        EXPECT_STREQ(orientation.GetName(), "Side");
        EXPECT_EQ(orientation.GetType(), 0);
        EXPECT_EQ(orientation.GetDefault(), 1.0);
        EXPECT_EQ(TextOf(orientation, 0.0), "horizontal");
        Writable("g.orientation")->SetValue(0.0);
        EXPECT_FALSE(curve.IsVertical());
        Unload();
    }

    // ---- Bindings by id

    TEST_F(SkinWidgetAttributesTest, BindingsRunAfterTheDocumentAndAreUndoneOnUnload)
    {
        Controls::CParamTextControl text;
        Objects::CActionControl action;
        Objects::CActionControl shortForm;
        Controls::CCurveViewer curve;
        CAxisTarget axis;
        // The calls only note what is to be connected. The curve and parameter-info bindings name
        // their attributes with an empty prefix, while the second action uses "b_" and so reads
        // "b_action" and "b_action_id".
        m_Readers.m_Hook = [&](const Attributes& attributes) {
            Handler().ConnectParamAttribute("param_id", text, attributes, "");
            Handler().ConnectActionAttribute("action_id", action, attributes, "");
            Handler().ConnectActionAttribute("action_id", shortForm, attributes, "b_");
            Handler().ConnectCurveAttribute("curve_id", curve, attributes, "");
            Handler().ConnectParamInfoAttribute(axis.m_Config, attributes, "");
            // Nothing is bound while the document is read: the objects may come further down.
            EXPECT_EQ(text.GetTarget(), nullptr);
        };
        // The READER stands before the objects it names, so an immediate lookup would find none of
        // them. The second action names a2 in one attribute and a1 in the other, which shows which
        // of the two wins.
        ASSERT_TRUE(Load(R"(<READER width="4" height="4" param_id="p" action_id="a1" b_action="a2" b_action_id="a1"
                                      curve_id="c" param_info_id="p.info"/>
                            <PARAM id="p" min="-5" max="5"/><CURVE id="c"/>
                            <FUNCTION_INVOKE_ACTION id="a1" function="OpenUrl" arg_url="'about:blank'"/>
                            <FUNCTION_INVOKE_ACTION id="a2" function="OpenUrl" arg_url="'about:blank'"/>)",
                         {"p", "p.info", "a1", "a2", "c"}));
        auto& objects = m_Skin->GetSkinData().GetSkinModel().GetObjects();
        // The pointers are compared with the model's own objects, so a binding to another object
        // of the right type would fail too.
        EXPECT_EQ(text.GetTarget(), objects.GetObject<ICaptureParam>("p", false));
        EXPECT_EQ(action.GetAction(), objects.GetObject<Objects::IConstAction>("a1", false));
        EXPECT_EQ(shortForm.GetAction(), objects.GetObject<Objects::IConstAction>("a2", false))
            << "\"action\" over \"action_id\"";
        EXPECT_NE(curve.GetCurve(), nullptr);
        // 5 is the maximum of "p". The axis has therefore dropped the description it was built
        // with and uses the one published as "p.info".
        EXPECT_EQ(axis.m_Config.PositionToValue(1.0), 5.0) << "the description's range";
        Unload();
        // The unload destroys the objects, so each control must have been told to let go. The
        // controls outlive the skin here and would otherwise keep pointers to objects that no
        // longer exist.
        EXPECT_EQ(text.GetTarget(), nullptr);
        EXPECT_EQ(action.GetAction(), nullptr);
        EXPECT_EQ(shortForm.GetAction(), nullptr);
        EXPECT_EQ(curve.GetCurve(), nullptr);
        EXPECT_EQ(axis.m_Config.GetParamInfo(), nullptr);
    }

    TEST_F(SkinWidgetAttributesTest, ABadIdIsReportedWhenTheBindingRuns)
    {
        // Two kinds of error are told apart: an id that nothing has, and an id whose object is of
        // the wrong type. For the second, "a" is an action and "p" a parameter, so each is offered
        // where the other kind is needed.
        const struct
        {
            const char* m_Attributes;
            const char* m_Message;
        } cases[] = {
            {R"(param_id="a")", "a: Unknown parameter identifier (wrong object type)."},
            {R"(param_id="nothing")", "nothing: Unknown identifier (object does not exist)."},
            {R"(action_id="p")", "p: Unknown action identifier (wrong object type)."},
            {R"(curve_id="p")", "p: Unknown read only curve identifier (wrong object type)."},
            {R"(surface_id="p")", "p: Unknown read only surface identifier (wrong object type)."},
            {R"(param_info_id="a")", "a: Unknown parameter info identifier (wrong object type)."},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Attributes);
            Controls::CParamTextControl text;
            Objects::CActionControl action;
            Controls::CCurveViewer curve;
            Controls::CSurfaceViewer surface;
            CAxisTarget axis;
            // Makes only the binding whose attribute the case contains, so a single message is
            // expected and none comes from the other calls.
            m_Readers.m_Hook = [&](const Attributes& attributes) {
                if (attributes.GetValue("param_id") != nullptr)
                    Handler().ConnectParamAttribute("param_id", text, attributes, "");
                if (attributes.GetValue("action_id") != nullptr)
                    Handler().ConnectActionAttribute("action_id", action, attributes, "");
                if (attributes.GetValue("curve_id") != nullptr)
                    Handler().ConnectCurveAttribute("curve_id", curve, attributes, "");
                if (attributes.GetValue("surface_id") != nullptr)
                    Handler().ConnectSurfaceAttribute("surface_id", surface, attributes, "");
                if (attributes.GetValue("param_info_id") != nullptr)
                    Handler().ConnectParamInfoAttribute(axis.m_Config, attributes, "");
            };
            const std::string skin =
                std::string(
                    R"(<SKIN><REQUIRED_OBJECTS object_ids="p;a"/><PARAM id="p"/><FUNCTION_INVOKE_ACTION id="a" function="OpenUrl" arg_url="'about:blank'"/>
                <READER width="4" height="4" )") +
                c.m_Attributes + "/></SKIN>";
            // Loads directly and not through Load, because this load has to fail: a binding that
            // cannot be made is an error of the whole skin, not just a line in the log.
            EXPECT_FALSE(m_Skin->LoadFromString(skin.c_str(), 1.0));
            EXPECT_EQ(CountOf(MessagesOf(*m_Skin, 0), c.m_Message), 1) << ::testing::PrintToString(MessagesOf(*m_Skin));
            EXPECT_EQ(text.GetTarget(), nullptr);
            EXPECT_EQ(action.GetAction(), nullptr);
            // The load failed, but part of the skin may have been built. It is unloaded while the
            // controls of this case still exist.
            m_Skin->Unload();
        }
    }

    // ---- Styles

    TEST(SkinStyleReaders, LineAndGraphStylesAreExactWords)
    {
        // All three readers look at the same attribute, and each knows only its own words:
        // "bargraph" is graph style 1 but leaves the pen at 0, and "dash" is pen 1 but leaves the
        // graph at 0. Unknown words, a capital letter, an empty text and an absent attribute all
        // give the default.
        const struct
        {
            const char* m_Value;
            int m_Pen;
            int m_Graph;
            bool m_Curve;
        } cases[] = {
            {nullptr, 0, 0, false},        {"dash", 1, 0, false}, {"dot", 2, 0, false},      {"dash_dot", 3, 0, false},
            {"dash_dot_dot", 4, 0, false}, {"Dash", 0, 0, false}, {"bargraph", 0, 1, false}, {"filled", 0, 2, false},
            {"curve", 0, 0, true},         {"", 0, 0, false},     {"solid", 0, 0, false},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Value != nullptr ? c.m_Value : "(absent)");
            // The attributes are filled by hand, since the readers are static and need neither a
            // skin nor a window. A null case leaves the attribute out, which is not the same input
            // as an empty value.
            Pellam::Containers::CNamedAttributes attributes;
            if (c.m_Value != nullptr)
                attributes.SetValue("style", c.m_Value);
            EXPECT_EQ(AE::CSkinUIElementsHandler::ReadPenStyle(attributes, "style"), c.m_Pen);
            EXPECT_EQ(AE::CSkinUIElementsHandler::ReadGraphStyle(attributes, "style"), c.m_Graph);
            EXPECT_EQ(AE::CSkinUIElementsHandler::IsCurveStyle(attributes, "style"), c.m_Curve);
        }
    }
} // namespace SkinWidgetAttributesTest
