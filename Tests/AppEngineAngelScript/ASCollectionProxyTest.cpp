// Scripts on the elements of a published collection while its count changes.

#include "AppEngineAngelScript/ASAppEngineTestSupport.h"

#include <string>

namespace ASCollectionProxyTest
{
    using namespace ASAppEngineTestSupport;

    // A collection "list" whose items hold a parameter p and a string s each; changing the count adds or removes
    // the items' objects between the collection's two events, as skin collections do.
    class ASCollectionProxies : public CEngineFixture
    {
    protected:
        void SetUp() override
        {
            CEngineFixture::SetUp();
            m_List = m_Model.AddCollection("list");
            m_Other = m_Model.AddCollection("other");
            m_Model.AddParam("other[0].p", 0.0, 10.0, 0.0);
            m_Model.AddString("text", "t");
            m_List->m_OnItems = [this](int previous, int count) {
                for (int i = previous; i < count; ++i)
                    AddItem(i);
                for (int i = count; i < previous; ++i)
                {
                    m_Model.Remove(Id(i, "p").c_str());
                    m_Model.Remove(Id(i, "s").c_str());
                }
            };
            m_List->SetCount(2);
            m_Other->m_Count = 1;
            ASSERT_TRUE(Publish("Pn::Param@ kept; Pn::String@ keptText; Pn::Object@ keptElement;")) << Messages(0);
        }

        static std::string Id(int index, const char* name) { return "list[" + std::to_string(index) + "]." + name; }

        void AddItem(int index)
        {
            m_Model.AddParam(Id(index, "p").c_str(), 0.0, 100.0, index);
            m_Model.AddString(Id(index, "s").c_str(), "item");
        }

        CCaptureParam* Param(int index)
        {
            return dynamic_cast<CCaptureParam*>(Pellam::Runtime::GetInterfaceOf<Pellam::DataModel::ICaptureParam>(
                *m_Model.Get(Id(index, "p").c_str())));
        }

        // The exception a statement ended with, "" when it ran to completion.
        std::string Failure(const std::string& statement)
        {
            m_Log.Clear();
            if (Run(statement))
                return "";
            return Messages(0);
        }

        CTestCollection* m_List = nullptr;
        CTestCollection* m_Other = nullptr;
    };

    TEST_F(ASCollectionProxies, ElementsAreIndexedWithinTheTable)
    {
        ASSERT_EQ(Failure("list[0].p = 5; list[1].p = 6;"), "");
        EXPECT_EQ(Param(0)->GetValue(), 5.0);
        EXPECT_EQ(Param(1)->GetValue(), 6.0);
        EXPECT_EQ(Failure("list[2].p = 1;").rfind("Exception: Index out of bounds in ", 0), 0u);
        // Catchable.
        bool caught = false;
        ASSERT_TRUE(m_Engine.GetEngine().EvaluateString("try { list[7].p = 1; } catch { return true; } return false;",
                                                        &caught, AngelScript::asTYPEID_BOOL, &m_Log));
        EXPECT_TRUE(caught);
    }

    TEST_F(ASCollectionProxies, ElementsFromTheNewCountOnGoBeforeTheItemsChange)
    {
        m_List->m_CountChangingEvent.Notify(1);
        EXPECT_EQ(Failure("list[1].p = 1;").rfind("Exception: Index out of bounds in ", 0), 0u);
        EXPECT_EQ(Failure("list[0].p = 1;"), "");
        // The change ends without any item gone: the element is published again.
        m_List->m_ChangedEvent.Notify();
        EXPECT_EQ(Failure("list[1].p = 9;"), "");
        EXPECT_EQ(Param(1)->GetValue(), 9.0);
    }

    TEST_F(ASCollectionProxies, GrownElementsArePublishedAtTheEndOfTheChange)
    {
        m_List->SetCount(4);
        EXPECT_EQ(Failure("list[3].p = 7; list[2].s = \"new\";"), "");
        EXPECT_EQ(Param(3)->GetValue(), 7.0);
        EXPECT_EQ(Text("list[2].s"), "new");
        m_List->SetCount(1);
        EXPECT_EQ(Failure("list[1].p = 1;").rfind("Exception: Index out of bounds in ", 0), 0u);
        m_List->SetCount(3);
        EXPECT_EQ(Failure("list[2].p = 2;"), "");
        EXPECT_EQ(Param(2)->GetValue(), 2.0);
    }

    TEST_F(ASCollectionProxies, NestedChangesRefreshOnceAtTheOutermostEnd)
    {
        m_Other->m_CountChangingEvent.Notify(1);
        m_List->SetCount(3);
        EXPECT_EQ(Failure("list[2].p = 1;").rfind("Exception: Index out of bounds in ", 0), 0u);
        m_Other->m_ChangedEvent.Notify();
        EXPECT_EQ(Failure("list[2].p = 1;"), "");
        EXPECT_EQ(Param(2)->GetValue(), 1.0);
    }

    TEST_F(ASCollectionProxies, AnElementWithNothingToPublishIsUninitialized)
    {
        // An index that names no element still counts among the index children: the table grows past it.
        m_Model.AddParam("list[x].p", 0.0, 10.0, 0.0);
        m_List->m_CountChangingEvent.Notify(2);
        m_List->m_ChangedEvent.Notify();
        EXPECT_EQ(Failure("list[2].p = 1;").rfind("Exception: Uninitialized element at Index in ", 0), 0u);
        EXPECT_EQ(Failure("list[1].p = 1;"), "");
    }

    TEST_F(ASCollectionProxies, KeptProxiesOfADroppedElementAreDead)
    {
        ASSERT_EQ(Failure("@kept = list[1].p; @keptText = list[1].s; @keptElement = list[1];"), "");
        m_List->SetCount(1);

        EXPECT_EQ(Failure("double x = kept + 1;").rfind("Exception: Dead object access in ", 0), 0u);
        EXPECT_EQ(Failure("kept = 1;").rfind("Exception: Dead object access in ", 0), 0u);
        EXPECT_EQ(Truth("cast<Pn::Object>(kept) !is null && keptElement !is null"), true);
        // A dead source raises, and the target gets "".
        EXPECT_EQ(Failure("text = keptText;").rfind("Exception: Dead object access in ", 0), 0u);
        EXPECT_EQ(Text("text"), "");

        // The element comes back as a new one; the kept handles stay dead.
        m_List->SetCount(2);
        EXPECT_EQ(Failure("list[1].p = 3;"), "");
        EXPECT_EQ(Param(1)->GetValue(), 3.0);
        EXPECT_EQ(Truth("list[1].p !is kept"), true);
        EXPECT_EQ(Failure("kept = 1;").rfind("Exception: Dead object access in ", 0), 0u);
    }
} // namespace ASCollectionProxyTest
