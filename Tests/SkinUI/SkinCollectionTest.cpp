// Collections in the interface pass: the widgets of each item are built where the COLLECTION element stands, each
// item continuing where the previous one ended; removing items deletes their widgets and their objects; a count
// change lays the enclosing cell out once and reports failing items together.

#include "SkinUIFixture.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/ICollection.h"
#include "Pellam/DataModel/ICollectionItem.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/ILightWidget.h"

#include <memory>

namespace SkinCollectionTest
{
    using namespace SkinUIFixture;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICollection;
    using Pellam::DataModel::IConstCaptureParam;

    // Makes no widget for an element whose "index" is 0 or more (an item), a box otherwise (the template item).
    class CItemFailingFactory : public AE::ICustomWidgetFactory
    {
    public:
        AE::ICustomWidget* CreateWidget(const Pellam::Containers::IConstNamedAttributes& attributes) const override
        {
            if (Pellam::Containers::GetIntAttribute(attributes, "index", -1) >= 0)
                return nullptr;
            return new CColorBox(0, 0, 1);
        }
    };

    class SkinCollectionTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Skin = std::make_unique<AE::CGUISkinWidget>(0);
            m_Skin->SetLoadingReportEnabled(false);
            m_Skin->RegisterCustomWidgetFactory("BOX", &m_Boxes, false);
            m_Skin->RegisterCustomWidgetFactory("ITEM_BOX", &m_ItemFailing, false);
        }
        void TearDown() override
        {
            m_Skin.reset();
            CSkinWindowTest::TearDown();
        }

        // The body in a SKIN whose first elements refer to the listed ids (so that the model pass builds them).
        static std::string Skin(const std::string& body, std::initializer_list<const char*> ids)
        {
            std::string skin = "<SKIN>";
            for (const char* id : ids)
                skin += std::string("<REQUIRED_OBJECTS object_ids=\"") + id + "\"/>";
            return skin + body + "</SKIN>";
        }
        ::testing::AssertionResult Load(const std::string& body, std::initializer_list<const char*> ids)
        {
            if (!m_Skin->LoadFromString(Skin(body, ids).c_str(), 1.0))
                return ::testing::AssertionFailure() << ::testing::PrintToString(MessagesOf(*m_Skin));
            if (!m_Skin->CreateInNativeView(Content()))
                return ::testing::AssertionFailure() << "no view";
            Testing::ProcessEvents();
            return ::testing::AssertionSuccess();
        }
        Pellam::Runtime::IDynamicObject* Find(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject(id);
        }
        double Value(const char* id)
        {
            auto* object =
                m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>(id, false);
            EXPECT_NE(object, nullptr) << id;
            return object != nullptr ? object->GetValue() : -12345.0;
        }
        ICaptureParam* Writable(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICaptureParam>(id, false);
        }
        ICollection* Collection(const char* id)
        {
            return m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<ICollection>(id, false);
        }
        int ChildCount()
        {
            int count = 0;
            std::unique_ptr<Pellam::Containers::I2WaysIterator<Pellam::GUI::ILightWidget>> it(
                m_Skin->GetLightWidget()->CreateChildrenIterator());
            for (it->MoveToFirst(); !it->IsAtEnd(); it->MoveToNext())
                ++count;
            return count;
        }

        CColorBoxFactory m_Boxes;
        CItemFailingFactory m_ItemFailing;
        std::unique_ptr<AE::CGUISkinWidget> m_Skin;
    };

    // Each item is two cells; item 1 starts right after item 0's last cell, whatever stands before the collection.
    TEST_F(SkinCollectionTest, ThreeItemsInARowFollowOneAnother)
    {
        ASSERT_TRUE(Load(R"(<ROW><CELL width="7" height="5"/>
  <COLLECTION id="c" count="3"><CELL id="$item_id$.a" width="10" height="5"/><BOX id="$item_id$.b" color="#00FF00" width="4" height="5"/></COLLECTION>
</ROW>)",
                         {"c[].a.h_position", "c[].b.h_position"}));
        const struct
        {
            const char* m_Id;
            double m_X;
        } cells[] = {{"c[0].a.h_position", 7},  {"c[0].b.h_position", 17}, {"c[1].a.h_position", 21},
                     {"c[1].b.h_position", 31}, {"c[2].a.h_position", 35}, {"c[2].b.h_position", 45}};
        for (const auto& c : cells)
            EXPECT_EQ(Value(c.m_Id), c.m_X) << c.m_Id;
        EXPECT_EQ(ChildCount(), 3);
        EXPECT_EQ(PixelAt(18, 2), 0x00FF00u);
        EXPECT_EQ(PixelAt(46, 2), 0x00FF00u);
        EXPECT_EQ(PixelAt(30, 2), 0x000000u);
        // The item reaches its objects by their local names.
        ICollection* collection = Collection("c");
        ASSERT_NE(collection, nullptr);
        ASSERT_NE(collection->GetItem(1), nullptr);
        EXPECT_EQ(collection->GetItem(1)->GetObject("a.h_position"), Find("c[1].a.h_position"));
    }

    // Shrinking deletes the widgets of the removed items and their objects in the skin's model; growing again
    // builds them anew; the load's own widgets stay.
    TEST_F(SkinCollectionTest, ShrinkingDeletesItemWidgetsAndTheirObjects)
    {
        ASSERT_TRUE(Load(R"(<ROW><BOX width="3" height="3"/>
  <COLLECTION id="c" count="3"><BOX id="$item_id$.b" width="4" height="5"/></COLLECTION></ROW>)",
                         {"c.count", "c[].b.h_position"}));
        EXPECT_EQ(ChildCount(), 4);
        ASSERT_NE(Find("c[2].b.h_position"), nullptr);
        EXPECT_EQ(PixelAt(9, 2), 0xFF0000u) << "item 1's box";
        ICaptureParam* count = Writable("c.count");
        ASSERT_NE(count, nullptr);
        count->SetValue(1);
        EXPECT_EQ(ChildCount(), 2);
        EXPECT_NE(Find("c[0].b.h_position"), nullptr);
        EXPECT_EQ(Find("c[1].b.h_position"), nullptr);
        EXPECT_EQ(Find("c[2].b.h_position"), nullptr);
        EXPECT_NE(PixelAt(9, 2), 0xFF0000u) << "item 1's box is gone from the window";

        count->SetValue(2);
        EXPECT_EQ(ChildCount(), 3);
        EXPECT_EQ(Value("c[1].b.h_position"), 7.0);
        count->SetValue(0);
        EXPECT_EQ(ChildCount(), 1);
        m_Skin->Unload();
        EXPECT_EQ(ChildCount(), 0);
    }

    // A collection without content has no item widgets; one without "id" fails with its message and builds
    // nothing; and the second does not hand its content to the first.
    TEST_F(SkinCollectionTest, EmptyCollectionsAndCollectionsWithoutId)
    {
        ASSERT_TRUE(Load(R"(<ROW><COLLECTION id="a" count="2"/></ROW>)", {"a.count"}));
        ASSERT_NE(Collection("a"), nullptr);
        EXPECT_EQ(Collection("a")->GetItem(0), nullptr);
        EXPECT_EQ(ChildCount(), 0);
        m_Skin->Unload();

        const struct
        {
            const char* m_Body;
        } cases[] = {
            {R"(<ROW><COLLECTION count="2"><BOX/></COLLECTION></ROW>)"},
            {R"(<ROW><COLLECTION id="" count="2"><BOX/></COLLECTION></ROW>)"},
            {R"(<ROW><COLLECTION id="a" count="2"/><COLLECTION count="2"><BOX/></COLLECTION></ROW>)"},
            {R"(<ROW><COLLECTION id="a" count="2"></COLLECTION><COLLECTION id="" count="1"><BOX/></COLLECTION></ROW>)"},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.m_Body);
            m_Boxes.m_Created = 0;
            EXPECT_FALSE(m_Skin->LoadFromString(Skin(c.m_Body, {}).c_str(), 1.0));
            EXPECT_TRUE(Contains(MessagesOf(*m_Skin, 0), "Cannot create collection, id field is empty."));
            EXPECT_EQ(m_Boxes.m_Created, 1) << "only the first pass's look at the element: no collection builds it";
            m_Skin->Unload();
        }
    }

    // A count change from 0 to 50 lays the enclosing row out once, not once per item.
    TEST_F(SkinCollectionTest, ACountChangeLaysTheRowOutOnce)
    {
        ASSERT_TRUE(Load(R"(<ROW id="r"><COLLECTION id="c" count="0"><CELL width="2" height="2"/></COLLECTION></ROW>)",
                         {"c.count", "r.width"}));
        auto* width = m_Skin->GetSkinData().GetSkinModel().GetObjects().GetObject<IConstCaptureParam>("r.width", false);
        ASSERT_NE(width, nullptr);
        struct CCounter
        {
            void Count() { ++m_Count; }
            int m_Count = 0;
        } counter;
        Pellam::Core::TCommand<CCounter> listener(&counter, &CCounter::Count);
        width->GetValueChangedEvent().AddListener(listener);
        Writable("c.count")->SetValue(50);
        width->GetValueChangedEvent().RemoveListener(listener);
        EXPECT_EQ(width->GetValue(), 100.0);
        EXPECT_EQ(counter.m_Count, 1);
    }

    // Items that log errors are reported together, once per count change, each message under its item's id.
    TEST_F(SkinCollectionTest, FailingItemsAreReportedOncePerCountChange)
    {
        ASSERT_TRUE(Load(R"(<ROW><COLLECTION id="c" count="0"><ITEM_BOX index="$item_index$"/></COLLECTION></ROW>)",
                         {"c.count"}));
        Testing::QueueModalAnswer("button 1");
        Writable("c.count")->SetValue(3);
        const auto alerts = Testing::GetAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].m_MessageText, "PLML Loading Error");
        for (const char* id : {"c[0]: ", "c[1]: ", "c[2]: "})
            EXPECT_NE(alerts[0].m_InformativeText.find(id), std::string::npos) << alerts[0].m_InformativeText;
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
    }
} // namespace SkinCollectionTest
