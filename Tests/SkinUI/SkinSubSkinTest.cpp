// Sub-skins: whole skins loaded inside a widget of another skin from a file or from inline text, their objects in
// the outer skin, reloads at once and through the invoker, held loads, the fall-back to the element's file, files
// outside the allowed folders, sub-skins that load themselves, what the inner skin sees of the outer model, and the
// sub-skin's saved state (source and inner model state) in the outer skin's state.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/SkinUI/CGUISubSkinLightWidget.h"
#include "Pellam/SkinUI/CSubSkinPersistentData.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace SkinSubSkinTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::IConstCaptureParam;

    class CEventCount
    {
    public:
        explicit CEventCount(Core::IEventProvider& event) : m_Event(event) { m_Event.AddListener(m_Command); }
        ~CEventCount() { m_Event.RemoveListener(m_Command); }
        CEventCount(const CEventCount&) = delete;
        CEventCount& operator=(const CEventCount&) = delete;

        int m_Count = 0;

    private:
        void Count() { ++m_Count; }

        Core::IEventProvider& m_Event;
        Core::TCommand<CEventCount> m_Command{this, &CEventCount::Count};
    };

    class SkinSubSkinTest : public CSkinWindowTest
    {
    public:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            char name[] = "/tmp/skinsubskintestXXXXXX";
            m_Folder = mkdtemp(name) != nullptr ? name : "";
            ASSERT_FALSE(m_Folder.empty());
            std::filesystem::create_directories(m_Folder + "/skin/sub");
            // Red, green and blue skins of 40 x 30.
            Write("skin/red.xml", Inner("#FF0000"));
            Write("skin/sub/green.xml", Inner("#00FF00"));
            Write("skin/blue.xml", Inner("#0000FF"));
            Write("outside.xml", Inner("#FFFF00"));
            NewSkin();
        }
        void TearDown() override
        {
            m_Skin.reset();
            std::filesystem::remove_all(m_Folder);
            AE::CGUISubSkinLightWidget::SetMaxNesting(8);
            CSkinWindowTest::TearDown();
        }
        static std::string Inner(const char* color)
        {
            return std::string(R"(<SKIN width="40" height="30" background_color=")") + color + R"("/>)";
        }
        void Write(const std::string& name, const std::string& text) { std::ofstream(m_Folder + "/" + name) << text; }
        void NewSkin()
        {
            m_Skin.reset();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
        }
        // The body at the top left of a white skin in m_Folder/skin; the ids are published.
        ::testing::AssertionResult Load(const std::string& body, const std::string& ids = "")
        {
            std::string skin = R"(<SKIN width="300" height="200" background_color="#FFFFFF" internal_v_align="top">)";
            if (!ids.empty())
                skin += R"(<EXPOSED_OBJECTS object_ids=")" + ids + R"("/>)";
            skin += R"(<ROW h_align="left" v_align="top">)" + body + "</ROW></SKIN>";
            Write("skin/skin.xml", skin);
            const std::string path = m_Folder + "/skin/skin.xml";
            if (!m_Skin->Load(path.c_str(), 1.0))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        template <class T> T* Object(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<T>(id, false);
        }
        double Value(const char* id)
        {
            const auto* object = Object<IConstCaptureParam>(id);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        std::string Text(const char* id)
        {
            const auto* object = Object<ICaptureString>(id);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : "(none)";
        }
        void SetText(const char* id, const char* text)
        {
            auto* object = Object<ICaptureString>(id);
            ASSERT_NE(object, nullptr) << id;
            object->SetValue(text);
            Testing::ProcessEvents();
        }
        void Set(const char* id, double value)
        {
            auto* object = Object<ICaptureParam>(id);
            ASSERT_NE(object, nullptr) << id;
            object->SetValue(value);
            Testing::ProcessEvents();
        }

        std::string m_Folder;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    const std::string kIds = "s.src;s.innerPLML;s.load_enabled;s.loaded";

    // What a sub-skin shows after its first load, by its attributes: the file wins over inline text, a file outside
    // the allowed folders counts as missing, "load_enabled" false holds the load until its object is set to 1.
    TEST_F(SkinSubSkinTest, FirstLoads)
    {
        struct CCase
        {
            const char* m_Attributes;
            bool m_Loaded;
            std::uint32_t m_Color;
            const char* m_InnerPLML;
        };
        const std::string inline_ = R"(innerPLML="&lt;SKIN width=&quot;40&quot; height=&quot;30&quot; )"
                                    R"(background_color=&quot;#0000FF&quot;/&gt;")";
        const std::string blueText = Inner("#0000FF");
        const CCase cases[] = {
            {R"(src="red.xml")", true, 0xFF0000, ""},
            {R"(src="sub/green.xml")", true, 0x00FF00, ""},
            {R"(src="./sub/../red.xml")", true, 0xFF0000, ""},
            {R"(src="green.xml" root_path="sub")", true, 0x00FF00, ""},
            {R"(src="red.xml" innerPLML="&lt;SKIN/&gt;")", true, 0xFF0000, ""},
            {R"(src="../outside.xml")", false, 0xFFFFFF, ""},
            {R"(src="red.xml" root_path="..")", false, 0xFFFFFF, ""},
            {R"(src="missing.xml")", false, 0xFFFFFF, ""},
            {"", false, 0xFFFFFF, ""},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Attributes);
            NewSkin();
            const std::size_t alerts = Testing::GetAlerts().size();
            const bool loaded = Load(std::string(R"(<PLML_WIDGET id="s" )") + c.m_Attributes + "/>", kIds);
            // A sub-skin that fails fails the post-open step, hence the outer load; a missing file is not reported.
            EXPECT_EQ(loaded, c.m_Loaded || c.m_Attributes[0] == '\0');
            EXPECT_EQ(Testing::GetAlerts().size(), alerts);
            if (!loaded)
                continue;
            EXPECT_EQ(Value("s.loaded"), c.m_Loaded ? 1 : 0);
            EXPECT_EQ(Text("s.innerPLML"), c.m_InnerPLML);
            EXPECT_EQ(PixelAt(10, 10), c.m_Color);
        }
        // Inline text.
        NewSkin();
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" )" + inline_ + "/>", kIds));
        EXPECT_EQ(Value("s.loaded"), 1);
        EXPECT_EQ(Text("s.innerPLML"), blueText);
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
    }

    // Source changes: another file reloads (one change event); the same file written differently reloads nothing;
    // a missing file falls back to the element's file while ".src" keeps the missing path; inline text switches
    // the source type; a held load runs when loading is enabled.
    TEST_F(SkinSubSkinTest, SourceChanges)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="red.xml" load_enabled="false"/>)", kIds));
        EXPECT_EQ(Value("s.loaded"), 0);
        EXPECT_EQ(PixelAt(10, 10), 0xFFFFFFu);
        Set("s.load_enabled", 1);
        EXPECT_EQ(Value("s.loaded"), 1);
        EXPECT_EQ(PixelAt(10, 10), 0xFF0000u);

        CEventCount srcEvents(Object<ICaptureString>("s.src")->GetValueChangedEvent());
        CEventCount innerEvents(Object<ICaptureString>("s.innerPLML")->GetValueChangedEvent());
        SetText("s.src", "sub/green.xml");
        EXPECT_EQ(srcEvents.m_Count, 1);
        EXPECT_EQ(Value("s.loaded"), 1);
        EXPECT_EQ(PixelAt(10, 10), 0x00FF00u);

        for (const char* same : {"./sub/green.xml", "sub/green.xml/", "sub/./green.xml"})
        {
            SCOPED_TRACE(same);
            SetText("s.src", same);
            EXPECT_EQ(srcEvents.m_Count, 1);
            EXPECT_EQ(Text("s.src"), "sub/green.xml");
        }

        SetText("s.src", "missing.xml");
        EXPECT_EQ(Text("s.src"), "missing.xml");
        EXPECT_EQ(Value("s.loaded"), 1);
        EXPECT_EQ(PixelAt(10, 10), 0xFF0000u) << "the element's file";

        SetText("s.innerPLML", Inner("#0000FF").c_str());
        EXPECT_EQ(innerEvents.m_Count, 1);
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);

        // Disabled: the change waits.
        Set("s.load_enabled", 0);
        SetText("s.src", "blue.xml");
        SetText("s.src", "red.xml");
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
        Set("s.load_enabled", 1);
        EXPECT_EQ(PixelAt(10, 10), 0xFF0000u);
    }

    // A sub-skin that loads itself stops at the nesting bound with one message, and a file outside the allowed
    // folders set at run time counts as missing.
    TEST_F(SkinSubSkinTest, SelfLoadingSubSkinsStopAtTheNestingBound)
    {
        AE::CGUISubSkinLightWidget::SetMaxNesting(3);
        // Each level that fails reports.
        for (int i = 0; i < 64; ++i)
            Testing::QueueModalAnswer("button 1");
        Write("skin/self.xml",
              R"(<SKIN width="40" height="30" background_color="#00FFFF"><PLML_WIDGET src="self.xml"/></SKIN>)");
        EXPECT_FALSE(m_Skin->Load((m_Folder + "/skin/self.xml").c_str(), 1.0));
        int bounds = 0;
        for (const Testing::CAlertRecord& alert : Testing::GetAlerts())
            bounds +=
                (alert.m_MessageText + alert.m_InformativeText).find("self.xml: sub-skins nested deeper than 3") !=
                        std::string::npos
                    ? 1
                    : 0;
        EXPECT_GE(bounds, 1);
        // Inline text that loads the file that holds it.
        NewSkin();
        Write("skin/inline.xml", R"(<SKIN><PLML_WIDGET innerPLML="&lt;SKIN&gt;&lt;PLML_WIDGET )"
                                 R"(src=&quot;inline.xml&quot;/&gt;&lt;/SKIN&gt;"/></SKIN>)");
        EXPECT_FALSE(m_Skin->Load((m_Folder + "/skin/inline.xml").c_str(), 1.0));
    }

    // PLML_WINDOW: a window whose content is a sub-skin published under the window's id followed by ".content".
    TEST_F(SkinSubSkinTest, PlmlWindowContent)
    {
        ASSERT_TRUE(Load(R"(<PLML_WINDOW id="w" title="P" src="red.xml" opacity="50%"/>)",
                         "w.src;w.content.src;w.content.loaded;w.visible;w.opacity"));
        EXPECT_EQ(Object<ICaptureString>("w.src"), nullptr);
        EXPECT_EQ(Text("w.content.src"), "red.xml");
        EXPECT_EQ(Value("w.content.loaded"), 1);
        EXPECT_EQ(Value("w.visible"), 1);
        EXPECT_EQ(Value("w.opacity"), 0.5);
        SetText("w.content.src", "blue.xml");
        EXPECT_EQ(Value("w.content.loaded"), 1);
    }

    // The outer skin goes while a reload request waits in the invoker: the request does nothing when it runs.
    TEST_F(SkinSubSkinTest, OuterSkinGoneWithARequestPending)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="red.xml"/>)", kIds));
        auto* src = Object<ICaptureString>("s.src");
        ASSERT_NE(src, nullptr);
        src->SetValue("blue.xml");
        m_Skin.reset();
        Testing::ProcessEvents();
    }

    // ---- What the inner skin sees of the outer one, and the saved state.

    using Pellam::DataModel::ICaptureCustomProperty;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Serialization::CMemDataObject;

    // Records the names of the attributes written at its top level, in order.
    class CNamesStream : public CMemDataObject
    {
    public:
        bool WriteString(const char* name, const char* value) override
        {
            m_Names.emplace_back(name);
            return CMemDataObject::WriteString(name, value);
        }
        bool WriteObject(const char* name, const Pellam::Serialization::ISerialize& object) override
        {
            m_Names.emplace_back(name);
            return CMemDataObject::WriteObject(name, object);
        }

        Texts m_Names;
    };

    class CIncrementalStream : public CMemDataObject
    {
    public:
        bool IsIncremental() const override { return true; }
    };

    // A property value of another class.
    class COtherValue : public IDynamicPropertyValue
    {
    public:
        const void* GetInterface(const char*) const override { return nullptr; }
        void* GetInterface(const char*) override { return nullptr; }
        IDynamicPropertyValue* Clone() const override { return new COtherValue; }
        bool IsEqual(const IDynamicPropertyValue&) const override { return false; }
        const char* GetTypeName() const override { return "{00000000-0000-0000-0000-000000000000}"; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }
    };

    double ParamOf(const AE::CModelState& state, const char* name)
    {
        for (const auto& element : state.m_params)
            if (std::string(element.GetName()) == name)
                return element.m_value;
        return -1.0;
    }

    const CSubSkinPersistentData* PropertyOf(const AE::CModelState& state, const char* name)
    {
        for (const auto& element : state.m_properties)
            if (std::string(element.GetName()) == name && element.GetObject() != nullptr)
                return CSubSkinPersistentData::From(*element.GetObject());
        return nullptr;
    }

    class SkinSubSkinStateTest : public SkinSubSkinTest
    {
    public:
        void SetUp() override
        {
            SkinSubSkinTest::SetUp();
            Write("skin/pr.xml", Persistent("#FF0000"));
            Write("skin/pb.xml", Persistent("#0000FF"));
        }
        // A skin of 40 x 30 with one saved parameter "v" of 0 to 10.
        static std::string Persistent(const char* color)
        {
            return std::string(R"(<SKIN width="40" height="30" background_color=")") + color +
                   R"("><PARAM id="v" max="10" persistent="true"/></SKIN>)";
        }
        static std::string Escaped(const std::string& text)
        {
            std::string out;
            for (const char c : text)
                out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '"' ? "&quot;" : std::string(1, c);
            return out;
        }
        static AE::CGUISubSkinLightWidget* FindBelow(Pellam::GUI::ILightWidget& widget)
        {
            const std::unique_ptr<Pellam::Containers::I2WaysIterator<Pellam::GUI::ILightWidget>> children(
                widget.CreateChildrenIterator());
            if (children == nullptr)
                return nullptr;
            for (children->MoveToFirst(); !children->IsAtEnd(); children->MoveToNext())
            {
                Pellam::GUI::ILightWidget& child = children->GetItem();
                if (auto* sub = dynamic_cast<AE::CGUISubSkinLightWidget*>(&child))
                    return sub;
                if (AE::CGUISubSkinLightWidget* sub = FindBelow(child))
                    return sub;
            }
            return nullptr;
        }
        AE::CGUISubSkinLightWidget* Sub() { return FindBelow(*m_Skin->GetLightWidget()); }
        static ICaptureParam* InnerParam(AE::CGUISubSkinLightWidget* sub, const char* id = "v")
        {
            return sub != nullptr ? sub->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false)
                                  : nullptr;
        }
        CSubSkinPersistentWrapper* Wrapper(const char* id = "s.persistent_data")
        {
            return dynamic_cast<CSubSkinPersistentWrapper*>(Object<ICaptureCustomProperty>(id));
        }
        // The outer skin's state, through its serialized form.
        AE::CModelState SaveOuter()
        {
            AE::CModelState state;
            m_Skin->GetSkinData().GetSkinModel().GetModelState(state, nullptr, false);
            CMemDataObject stream;
            EXPECT_TRUE(state.SerializeTo(stream));
            AE::CModelState read;
            EXPECT_TRUE(read.DeSerializeFrom(stream));
            return read;
        }
        void RestoreOuter(const AE::CModelState& state)
        {
            m_Skin->GetSkinData().GetSkinModel().SetModelState(state);
            Testing::ProcessEvents();
        }
        int Warnings(const std::string& start)
        {
            int count = 0;
            for (const auto& message : m_Skin->GetLog().GetMessages())
                count += message.m_Type == 1 && std::string(message.m_Text.GetCString()).rfind(start, 0) == 0 ? 1 : 0;
            return count;
        }
    };

    // The serialized form: "srcType", "src", "state" in this order; a type other than file or string writes no
    // "srcType" and fails.
    TEST_F(SkinSubSkinStateTest, WrittenForm)
    {
        struct CCase
        {
            int m_Type;
            Texts m_Names;
            const char* m_TypeText;
            bool m_Result;
        };
        const CCase cases[] = {
            {0, {"srcType", "src", "state"}, "file", true},
            {1, {"srcType", "src", "state"}, "string", true},
            {2, {"src", "state"}, nullptr, false},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Type);
            CSubSkinPersistentData data;
            data.SetSrcType(c.m_Type);
            data.SetSrc("a.xml");
            data.GetState().m_params.emplace_back("v", 3.0);
            CNamesStream stream;
            EXPECT_EQ(data.SerializeTo(stream), c.m_Result);
            EXPECT_EQ(stream.m_Names, c.m_Names);
            char* text = nullptr;
            EXPECT_EQ(stream.ReadString("srcType", text), c.m_TypeText != nullptr);
            Core::CCharString type;
            if (text != nullptr)
                type.Adopt(text);
            EXPECT_STREQ(type.GetCString(), c.m_TypeText != nullptr ? c.m_TypeText : "");

            CSubSkinPersistentData read;
            read.DeSerializeFrom(stream);
            EXPECT_STREQ(read.GetSrc(), "a.xml");
            EXPECT_EQ(ParamOf(read.GetState(), "v"), 3.0);
        }
    }

    // Reading: an unknown or absent "srcType" keeps the type, an absent "src" the text; without "src" or "state"
    // the read fails unless the stream is incremental, and what was there is taken all the same.
    TEST_F(SkinSubSkinStateTest, ReadForm)
    {
        struct CCase
        {
            const char* m_Type;
            const char* m_Src;
            bool m_State;
            bool m_Incremental;
            int m_ExpectedType;
            const char* m_ExpectedSrc;
            bool m_Result;
        };
        const CCase cases[] = {
            {"string", "<SKIN/>", true, false, 1, "<SKIN/>", true},
            {"file", "b.xml", true, false, 0, "b.xml", true},
            {"File", "b.xml", true, false, 1, "b.xml", true},
            {nullptr, "b.xml", true, false, 1, "b.xml", true},
            {"file", "b.xml", false, false, 0, "b.xml", false},
            {"file", "b.xml", false, true, 0, "b.xml", true},
            {"file", nullptr, true, false, 0, "old", false},
            {nullptr, nullptr, false, true, 1, "old", true},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << (c.m_Type != nullptr ? c.m_Type : "-") << " "
                                              << (c.m_Src != nullptr ? c.m_Src : "-") << " " << c.m_State << " "
                                              << c.m_Incremental);
            CIncrementalStream incremental;
            CMemDataObject complete;
            CMemDataObject& stream = c.m_Incremental ? incremental : complete;
            if (c.m_Type != nullptr)
                stream.WriteString("srcType", c.m_Type);
            if (c.m_Src != nullptr)
                stream.WriteString("src", c.m_Src);
            AE::CModelState state;
            state.m_params.emplace_back("v", 5.0);
            if (c.m_State)
                stream.WriteObject("state", state);
            CSubSkinPersistentData data;
            data.SetSrcType(1);
            data.SetSrc("old");
            EXPECT_EQ(data.DeSerializeFrom(stream), c.m_Result);
            EXPECT_EQ(data.GetSrcType(), c.m_ExpectedType);
            EXPECT_STREQ(data.GetSrc(), c.m_ExpectedSrc);
            EXPECT_EQ(ParamOf(data.GetState(), "v"), c.m_State ? 5.0 : -1.0);
        }
    }

    // The value's class: its identifiers, a factory that answers only both, copies that never compare equal.
    TEST_F(SkinSubSkinStateTest, ValueClass)
    {
        const char* classID = Pellam::Runtime::TTypeInfo<CSubSkinPersistentData>::s_TypeID;
        const char* interfaceID = Pellam::Runtime::TTypeInfo<IDynamicPropertyValue>::s_TypeID;
        EXPECT_STREQ(classID, "{C01F507E-1AD7-494C-819F-CD269B04257B}");
        EXPECT_STREQ(interfaceID, "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}");
        std::unique_ptr<IDynamicPropertyValue> made(
            static_cast<IDynamicPropertyValue*>(Pellam::Runtime::CreateObject(classID, interfaceID)));
        ASSERT_NE(made, nullptr);
        const CSubSkinPersistentData* data = CSubSkinPersistentData::From(*made);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSrcType(), 0);
        EXPECT_STREQ(data->GetSrc(), "");
        EXPECT_TRUE(data->GetState().m_params.empty());
        EXPECT_STREQ(made->GetTypeName(), classID);
        EXPECT_EQ(Pellam::Runtime::CreateObject(classID, classID), nullptr);
        EXPECT_EQ(Pellam::Runtime::CreateObject(interfaceID, interfaceID), nullptr);

        CSubSkinPersistentData value;
        value.SetSrcType(1);
        value.SetSrc("<SKIN/>");
        value.GetState().m_params.emplace_back("v", 2.0);
        const std::unique_ptr<IDynamicPropertyValue> copy(value.Clone());
        const CSubSkinPersistentData* copied = CSubSkinPersistentData::From(*copy);
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(copied->GetSrcType(), 1);
        EXPECT_STREQ(copied->GetSrc(), "<SKIN/>");
        EXPECT_EQ(ParamOf(copied->GetState(), "v"), 2.0);
        value.GetState().Clear();
        EXPECT_EQ(ParamOf(copied->GetState(), "v"), 2.0) << "the copy has a state of its own";
        EXPECT_FALSE(value.IsEqual(value));
        EXPECT_FALSE(value.IsEqual(*copy));
        EXPECT_EQ(CSubSkinPersistentData::From(COtherValue()), nullptr);
    }

    // Capture twice: one capture event; Release without Capture: nothing.
    TEST_F(SkinSubSkinStateTest, CaptureAndRelease)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="pr.xml" persistent="true"/>)"));
        CSubSkinPersistentWrapper* wrapper = Wrapper();
        ASSERT_NE(wrapper, nullptr);
        CEventCount captures(wrapper->GetCaptureEvent());
        CEventCount releases(wrapper->GetReleaseEvent());
        wrapper->Release();
        EXPECT_EQ(releases.m_Count, 0);
        wrapper->Capture();
        wrapper->Capture();
        EXPECT_EQ(captures.m_Count, 1);
        EXPECT_TRUE(wrapper->IsCaptured());
        wrapper->Release();
        wrapper->Release();
        EXPECT_EQ(releases.m_Count, 1);
        EXPECT_FALSE(wrapper->IsCaptured());
        EXPECT_EQ(Object<ICaptureCustomProperty>("t.persistent_data"), nullptr);
    }

    // Saved with the outer skin and restored from it: the path as the skin gives it; the same path with the sub-skin
    // loaded applies the inner state without a reload; another source reloads with the state.
    TEST_F(SkinSubSkinStateTest, SavedAndRestoredWithTheOuterSkin)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="./sub/../pr.xml" persistent="true"/>)", kIds));
        AE::CGUISubSkinLightWidget* sub = Sub();
        ASSERT_NE(sub, nullptr);
        ICaptureParam* v = InnerParam(sub);
        ASSERT_NE(v, nullptr);
        v->SetValue(7.0);
        const AE::CModelState saved = SaveOuter();
        const CSubSkinPersistentData* data = PropertyOf(saved, "s.persistent_data");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetSrcType(), 0);
        EXPECT_STREQ(data->GetSrc(), "./sub/../pr.xml");
        EXPECT_EQ(ParamOf(data->GetState(), "v"), 7.0);

        v->SetValue(2.0);
        {
            CEventCount loads(sub->GetLoadedChangedEvent());
            RestoreOuter(saved);
            EXPECT_EQ(loads.m_Count, 0) << "no reload";
        }
        EXPECT_EQ(InnerParam(sub), v);
        EXPECT_EQ(v->GetValue(), 7.0);

        SetText("s.src", "pb.xml");
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
        InnerParam(sub)->SetValue(1.0);
        RestoreOuter(saved);
        EXPECT_EQ(Text("s.src"), "./sub/../pr.xml");
        EXPECT_EQ(PixelAt(10, 10), 0xFF0000u);
        ASSERT_NE(InnerParam(sub), nullptr);
        EXPECT_EQ(InnerParam(sub)->GetValue(), 7.0);
    }

    // What a restored value may switch the sub-skin to: PLML text only when the element is inline itself, a file
    // only inside the allowed folders; anything else resets it to the element's own source (file or text) with an
    // empty state, with a warning.
    TEST_F(SkinSubSkinStateTest, WhatARestoredValueMaySwitchTo)
    {
        const std::string blue = Persistent("#0000FF");
        const std::string fileElement = R"(<PLML_WIDGET id="s" src="pr.xml" persistent="true"/>)";
        const std::string inlineElement =
            R"(<PLML_WIDGET id="s" persistent="true" innerPLML=")" + Escaped(Persistent("#FF0000")) + R"("/>)";
        struct CCase
        {
            const std::string* m_Element;
            int m_Type;
            std::string m_Src;
            std::uint32_t m_Color;
            double m_V;
            bool m_Warned;
        };
        const CCase cases[] = {
            {&fileElement, 0, "pb.xml", 0x0000FF, 7.0, false},
            {&fileElement, 0, "sub/../pb.xml", 0x0000FF, 7.0, false},
            {&fileElement, 0, "pr.xml", 0xFF0000, 7.0, false},
            {&fileElement, 0, "../outside.xml", 0xFF0000, 0.0, true},
            {&fileElement, 0, m_Folder + "/outside.xml", 0xFF0000, 0.0, true},
            {&fileElement, 1, blue, 0xFF0000, 0.0, true},
            {&fileElement, 2, "pb.xml", 0xFF0000, 0.0, true},
            {&fileElement, 0, "", 0xFFFFFF, -1.0, false},
            // A long name inside the skin's folder is allowed: missing, it falls back to the element's file.
            {&fileElement, 0, std::string(10 << 20, 'a'), 0xFF0000, 7.0, false},
            {&inlineElement, 1, blue, 0x0000FF, 7.0, false},
            {&inlineElement, 0, "pb.xml", 0x0000FF, 7.0, false},
            {&inlineElement, 0, "../outside.xml", 0xFF0000, 0.0, true},
            {&inlineElement, 2, "", 0xFF0000, 0.0, true},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.m_Element->substr(0, 40) << " " << c.m_Type << " "
                                              << c.m_Src.substr(0, 40));
            NewSkin();
            ASSERT_TRUE(Load(*c.m_Element, kIds));
            AE::CGUISubSkinLightWidget* sub = Sub();
            ASSERT_NE(sub, nullptr);
            InnerParam(sub)->SetValue(4.0);
            CSubSkinPersistentData value;
            value.SetSrcType(c.m_Type);
            value.SetSrc(c.m_Src.c_str());
            value.GetState().m_params.emplace_back("v", 7.0);
            CSubSkinPersistentWrapper* wrapper = Wrapper();
            ASSERT_NE(wrapper, nullptr);
            wrapper->SetValue(value);
            Testing::ProcessEvents();
            EXPECT_EQ(PixelAt(10, 10), c.m_Color);
            EXPECT_TRUE(sub->GetLoadResult());
            EXPECT_EQ(Value("s.loaded"), c.m_Color == 0xFFFFFF ? 0 : 1) << "an empty sub-skin shows nothing";
            if (c.m_V >= 0)
            {
                ASSERT_NE(InnerParam(sub), nullptr);
                EXPECT_EQ(InnerParam(sub)->GetValue(), c.m_V);
            }
            EXPECT_EQ(Warnings("s.persistent_data: "), c.m_Warned ? 1 : 0);
        }
        // A value of another class (the default a full state gives what it does not mention): the element's own
        // source, an empty state; an inline element keeps its text.
        NewSkin();
        ASSERT_TRUE(Load(fileElement, kIds));
        SetText("s.src", "pb.xml");
        InnerParam(Sub())->SetValue(4.0);
        Wrapper()->SetValue(COtherValue());
        Testing::ProcessEvents();
        EXPECT_EQ(PixelAt(10, 10), 0xFF0000u);
        EXPECT_EQ(InnerParam(Sub())->GetValue(), 0.0);
        EXPECT_EQ(Text("s.src"), "pr.xml");
        NewSkin();
        ASSERT_TRUE(Load(inlineElement, kIds));
        InnerParam(Sub())->SetValue(4.0);
        RestoreOuter(AE::CModelState());
        ASSERT_NE(Sub(), nullptr);
        EXPECT_EQ(PixelAt(10, 10), 0xFF0000u);
        EXPECT_EQ(InnerParam(Sub())->GetValue(), 0.0);
        EXPECT_EQ(Warnings("s.persistent_data: "), 0);
    }

    // A restore that reloads at once leaves the property clean; one whose reload is posted marks it changed when
    // the reload runs, so that the next read captures the inner state again.
    TEST_F(SkinSubSkinStateTest, DirtyAfterRestores)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" persistent="true"/>)", kIds));
        CSubSkinPersistentWrapper* wrapper = Wrapper();
        ASSERT_NE(wrapper, nullptr);
        AE::CGUISubSkinLightWidget* sub = nullptr;
        CSubSkinPersistentData value;
        value.SetSrc("pr.xml");
        value.GetState().m_params.emplace_back("v", 7.0);
        // Restored with the outer state: the outer model, hence the inner one, is disabled meanwhile.
        AE::CModelState outer;
        outer.m_properties.emplace_back("s.persistent_data", value.Clone());
        m_Skin->GetSkinData().GetSkinModel().SetModelState(outer);
        EXPECT_FALSE(wrapper->IsDirty());
        EXPECT_EQ(Value("s.loaded"), 1) << "loaded at once";
        Testing::ProcessEvents();
        sub = Sub();
        ASSERT_NE(sub, nullptr);
        EXPECT_EQ(sub->GetPendingRequestCount(), 0u);
        EXPECT_FALSE(wrapper->IsDirty());
        EXPECT_EQ(InnerParam(sub)->GetValue(), 7.0);

        InnerParam(sub)->SetValue(3.0);
        EXPECT_TRUE(wrapper->IsDirty());
        const auto* read = CSubSkinPersistentData::From(wrapper->GetValue());
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(wrapper->IsDirty());
        EXPECT_EQ(ParamOf(read->GetState(), "v"), 3.0);

        value.SetSrc("pb.xml");
        wrapper->SetValue(value);
        EXPECT_EQ(sub->GetPendingRequestCount(), 1u) << "the loaded skin reloads later";
        EXPECT_FALSE(wrapper->IsDirty());
        Testing::ProcessEvents();
        EXPECT_EQ(sub->GetPendingRequestCount(), 0u);
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
        EXPECT_EQ(InnerParam(sub)->GetValue(), 7.0);
        EXPECT_TRUE(wrapper->IsDirty());
    }

    // A sub-skin inside a sub-skin: its state travels inside the outer sub-skin's state.
    TEST_F(SkinSubSkinStateTest, NestedSubSkins)
    {
        Write("skin/mid.xml",
              R"(<SKIN width="60" height="40"><PLML_WIDGET id="t" src="pr.xml" persistent="true"/></SKIN>)");
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="mid.xml" persistent="true"/>)", kIds));
        AE::CGUISubSkinLightWidget* mid = Sub();
        ASSERT_NE(mid, nullptr);
        AE::CGUISubSkinLightWidget* inner = FindBelow(*mid);
        ASSERT_NE(inner, nullptr);
        InnerParam(inner)->SetValue(5.0);
        const AE::CModelState saved = SaveOuter();
        const CSubSkinPersistentData* outer = PropertyOf(saved, "s.persistent_data");
        ASSERT_NE(outer, nullptr);
        const CSubSkinPersistentData* nested = PropertyOf(outer->GetState(), "t.persistent_data");
        ASSERT_NE(nested, nullptr);
        EXPECT_STREQ(nested->GetSrc(), "pr.xml");
        EXPECT_EQ(ParamOf(nested->GetState(), "v"), 5.0);

        InnerParam(inner)->SetValue(1.0);
        RestoreOuter(saved);
        ASSERT_EQ(FindBelow(*mid), inner);
        EXPECT_EQ(InnerParam(inner)->GetValue(), 5.0);
    }

    // The inner skin gets the outer objects it asks for, by reference, and never the outer "alive" or
    // "window.loaded".
    TEST_F(SkinSubSkinStateTest, InnerSkinGetsOnlyWhatItAsks)
    {
        Write("skin/asks.xml", R"(<SKIN width="40" height="30" background_color="#FF0000">)"
                               R"(<EXPOSED_OBJECTS object_ids="gain;alive;window.loaded"/></SKIN>)");
        Write("skin/outer.xml", R"(<SKIN width="300" height="200" background_color="#FFFFFF">)"
                                R"(<PARAM id="gain" max="10" exposed="true"/><PARAM id="other" max="10"/>)"
                                R"(<PLML_WIDGET src="asks.xml"/></SKIN>)");
        ASSERT_TRUE(m_Skin->Load((m_Folder + "/skin/outer.xml").c_str(), 1.0))
            << ::testing::PrintToString(MessagesOf(*m_Skin, 0));
        ASSERT_TRUE(m_Skin->CreateInNativeView(Content()));
        Testing::ProcessEvents();
        AE::CGUISubSkinLightWidget* sub = Sub();
        ASSERT_NE(sub, nullptr);
        auto& outer = m_Skin->GetSkinData().GetSkinModel().GetObjects();
        auto& inner = sub->GetSkinData().GetSkinModel().GetObjects();
        ASSERT_NE(outer.GetObject("gain"), nullptr);
        EXPECT_EQ(inner.GetObject("gain"), outer.GetObject("gain"));
        EXPECT_EQ(inner.GetObject("other"), nullptr);
        ASSERT_NE(outer.GetObject("alive"), nullptr);
        EXPECT_NE(inner.GetObject("alive"), outer.GetObject("alive"));
        ASSERT_NE(outer.GetObject("window.loaded"), nullptr) << "published for the inner skin, which asked for it";
        EXPECT_NE(inner.GetObject("window.loaded"), outer.GetObject("window.loaded"));
    }

    // Edit gestures in the sub-skin are gestures of the outer skin: nested captures make one outer gesture.
    TEST_F(SkinSubSkinStateTest, InnerGesturesCountAsOuterOnes)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="pr.xml"/>)", kIds));
        AE::CGUISubSkinLightWidget* sub = Sub();
        ASSERT_NE(sub, nullptr);
        AE::CGUISkinData& outer = m_Skin->GetSkinData();
        CEventCount starts(outer.GetCaptureEvent());
        CEventCount ends(outer.GetReleaseEvent());
        sub->GetSkinData().Capture();
        sub->GetSkinData().Capture();
        EXPECT_TRUE(outer.IsCaptured());
        sub->GetSkinData().Release();
        EXPECT_TRUE(outer.IsCaptured());
        sub->GetSkinData().Release();
        EXPECT_FALSE(outer.IsCaptured());
        EXPECT_EQ(starts.m_Count, 1);
        EXPECT_EQ(ends.m_Count, 1);
        // After a reload the new inner skin still counts, once.
        SetText("s.src", "pb.xml");
        sub->GetSkinData().Capture();
        sub->GetSkinData().Release();
        EXPECT_EQ(starts.m_Count, 2);
        EXPECT_EQ(ends.m_Count, 2);
        EXPECT_EQ(outer.GetCaptureCount(), 0);
    }

    // A reload without a given state keeps the inner values.
    TEST_F(SkinSubSkinStateTest, ReloadWithoutStateKeepsInnerValues)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="pr.xml"/>)", kIds));
        AE::CGUISubSkinLightWidget* sub = Sub();
        ASSERT_NE(sub, nullptr);
        InnerParam(sub)->SetValue(6.0);
        EXPECT_TRUE(sub->Reload(nullptr));
        ASSERT_NE(InnerParam(sub), nullptr);
        EXPECT_EQ(InnerParam(sub)->GetValue(), 6.0);
        SetText("s.src", "pb.xml");
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
        ASSERT_NE(InnerParam(sub), nullptr);
        EXPECT_EQ(InnerParam(sub)->GetValue(), 6.0);
    }

    // A failing inline skin: one loading report, an error one even when the parser gave no reason.
    TEST_F(SkinSubSkinStateTest, FailingInlineSkinReportsOnce)
    {
        m_Skin->SetLoadingReportEnabled(true);
        for (int i = 0; i < 4; ++i)
            Testing::QueueModalAnswer("button 1");
        EXPECT_FALSE(Load(R"(<PLML_WIDGET id="s" innerPLML="&lt;SKIN&gt;&lt;ROW&gt;"/>)", kIds));
        int errors = 0;
        for (const Testing::CAlertRecord& alert : Testing::GetAlerts())
            errors += alert.m_MessageText == "PLML Loading Error" ? 1 : 0;
        EXPECT_EQ(errors, 1) << ::testing::PrintToString(MessagesOf(*m_Skin));
    }

    // A source set while the sub-skin runs (as its own script or action would) is not loaded inside the caller: it
    // waits in the invoker and loads once the caller has returned.
    TEST_F(SkinSubSkinStateTest, SourceSetFromInsideLoadsAfterTheCallerReturned)
    {
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="pr.xml"/>)", kIds));
        AE::CGUISubSkinLightWidget* sub = Sub();
        ASSERT_NE(sub, nullptr);
        ICaptureParam* before = InnerParam(sub);
        Object<ICaptureString>("s.src")->SetValue("pb.xml");
        EXPECT_EQ(sub->GetPendingRequestCount(), 1u);
        EXPECT_EQ(InnerParam(sub), before) << "the running skin stays until the caller returned";
        EXPECT_TRUE(sub->GetSkinData().IsLoaded());
        Testing::ProcessEvents();
        EXPECT_EQ(sub->GetPendingRequestCount(), 0u);
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
    }

    // An inner script that sets its own sub-skin's ".src": the skin that runs the script stays until the script
    // returned, then the new one loads.
    TEST_F(SkinSubSkinStateTest, InnerScriptSettingItsOwnSource)
    {
        Write("skin/script.xml", R"(<SKIN width="40" height="30" background_color="#00FF00">)"
                                 R"(<EXPOSED_OBJECTS object_ids="s.src;go;seen"/><STRING id="seen"/>)"
                                 R"(<PARAM id="go" max="1" on_value_changed_script="s.src = &quot;pb.xml&quot;; )"
                                 R"(seen = s.src;"/></SKIN>)");
        ASSERT_TRUE(Load(R"(<PLML_WIDGET id="s" src="pr.xml"/>)", kIds));
        AE::CGUISubSkinLightWidget* sub = Sub();
        ASSERT_NE(sub, nullptr);
        SetText("s.src", "script.xml");
        EXPECT_EQ(PixelAt(10, 10), 0x00FF00u) << ::testing::PrintToString(MessagesOf(*m_Skin));
        ICaptureParam* go = InnerParam(sub, "go");
        ASSERT_NE(go, nullptr);
        go->SetValue(1.0);
        EXPECT_EQ(InnerParam(sub, "go"), go) << "the script's skin is still there";
        auto* seen = sub->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureString>("seen", false);
        ASSERT_NE(seen, nullptr);
        EXPECT_STREQ(seen->GetValue(), "pb.xml") << "the script ran to its end";
        EXPECT_EQ(sub->GetPendingRequestCount(), 1u);
        Testing::ProcessEvents();
        EXPECT_EQ(sub->GetPendingRequestCount(), 0u);
        EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
        EXPECT_EQ(Text("s.src"), "pb.xml");
    }
} // namespace SkinSubSkinTest
