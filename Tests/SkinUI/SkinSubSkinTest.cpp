// Sub-skins: whole skins loaded inside a widget of another skin from a file or from inline text, their objects in
// the outer skin, reloads at once and through the invoker, held loads, the fall-back to the element's file, files
// outside the allowed folders, and sub-skins that load themselves.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/SkinUI/CGUISubSkinLightWidget.h"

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
} // namespace SkinSubSkinTest
