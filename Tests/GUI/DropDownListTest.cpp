/*
 * Checks the drop-down list at two levels: the base class, through a subclass that logs its
 * callbacks, and the plain list, through its selection event. The items live in the native pop-up
 * button, so a list has to be created in the fixture's parent widget before it can hold any. User
 * choices are simulated by queueing an answer and then clicking the list, in that order, because
 * the click opens the menu that uses up the answer. Selecting from code must stay silent, while a
 * choice from the menu is reported even if it changes nothing.
 */
#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/OSX/CDropDownList.h"
#include "Pellam/GUI/OSX/CDropDownListWidgetBase.h"
#include "Pellam/Graphics/CFont.h"
#include "Pellam/Graphics/Fonts.h"
#include "Platform/AppKit/NSPopUpButton.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Platform/RunLoop/VirtualTime.h"

namespace DropDownListTest
{
    using namespace WidgetFixture;
    using GUI::Widgets::CDropDownListWidgetBase;

    // A font that reports whatever native size the test asks for, with any context, even a null
    // one.
    class CSizedFont final : public Graphics::CFont
    {
    public:
        // Takes the default font's description, so the size is what sets it apart.
        explicit CSizedFont(double size) : CFont(Graphics::GetDefaultFont().GetDescription()), m_Size(size) {}
        double GetNativeSize(Graphics::CGContextRef) const override { return m_Size; }
        // The copy carries m_Size along, so a cloned font still reports the size the test chose.
        Graphics::IFont* Clone() const override { return new CSizedFont(*this); }

    private:
        double m_Size;
    };

    // Acts as its own events handler, so the callbacks can also read the list's state.
    class CTestList final : public CDropDownListWidgetBase, public IDropDownListEventsHandler
    {
    public:
        IDropDownListEventsHandler& GetEventsHandler() override { return *this; }
        void OnBeginSelection() override { m_Calls.emplace_back("begin"); }
        // Logs the index passed in next to the one the list reports at that moment. "2 shown 2"
        // therefore proves the selection was updated before the callback.
        void OnItemSelected(int index) override
        {
            m_Calls.push_back(std::to_string(index) + " shown " + std::to_string(GetSelectedIndex()));
        }
        void OnEndSelection() override { m_Calls.emplace_back("end"); }

        // One entry for each callback, in call order.
        std::vector<std::string> m_Calls;
    };

    class DropDownListTest : public CWidgetTest
    {
    protected:
        void SetUp() override
        {
            // The base fixture goes first, because the parent widget is made on top of what it
            // sets up.
            CWidgetTest::SetUp();
            Make(m_Parent, C2DRectangle(0, 0, 300, 200));
        }

        void Create(CTestList& list)
        {
            // At the default size of 80 by 25 the list covers x 10 to 90 and y 10 to 35, so the
            // clicks at (20, 20) hit it.
            list.SetPosition(C2DPoint(10, 10));
            ASSERT_TRUE(list.CreateInWidget(m_Parent));
        }

        static AppKit::NSPopUpButton* Native(const GUI::IWidget& widget)
        {
            return AppKit::NSObjectCast<AppKit::NSPopUpButton>(widget.GetNativeHandle());
        }

        // Outlives the lists, which are locals of the tests and are destroyed before the fixture.
        CTestWidget m_Parent;
    };

    TEST_F(DropDownListTest, ItemsLiveInTheNativePopUpOnly)
    {
        CTestList list;
        EXPECT_EQ(list.GetSize(), C2DSize(80, 25));
        EXPECT_TRUE(list.CanBecomeKeyView());
        // Without a native control, adding and inserting answer -1 and nothing is kept for later;
        // selecting and removing do nothing.
        EXPECT_EQ(list.AddItem("early"), -1);
        EXPECT_EQ(list.InsertItem(0, "early"), -1);
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(list.GetSelectedIndex(), -1);
        list.SelectItem(0);
        list.RemoveItem(0);
        list.RemoveAllItems();
        Create(list);
        AppKit::NSPopUpButton* popUp = Native(list);
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->pullsDown(), ObjC::NO);
        EXPECT_EQ(popUp->bezelStyle(), 1u);
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(list.GetSelectedIndex(), -1);
        // "Two" comes twice on purpose. AppKit's addItemWithTitle: drops an existing item of the
        // same title, so a list relying on it would lose one.
        for (const char* text : {"One", "Two", "Two"})
            list.AddItem(text);
        // Null text adds an item with an empty title instead of being refused.
        EXPECT_EQ(list.AddItem(nullptr), 3);
        EXPECT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(popUp->itemAtIndex(2)->title()->GetText(), "Two");
        EXPECT_EQ(popUp->itemAtIndex(3)->title()->GetText(), "");
        // The first item added to the empty list shows.
        EXPECT_EQ(list.GetSelectedIndex(), 0);
        EXPECT_EQ(list.InsertItem(1, "Between"), 1);
        EXPECT_EQ(list.InsertItem(-1, "Nowhere"), -1);
        // An index past the end appends, yet the answer is the index asked for, 99, not the real
        // position 5. The negative index before it adds nothing, hence six items.
        EXPECT_EQ(list.InsertItem(99, "Last"), 99);
        EXPECT_EQ(list.GetItemCount(), 6);
        // Index 5 is "Last" and index 1 is "Between". The higher one goes first, since removing
        // index 1 would shift "Last" to 4. Index 17 is out of range and ignored.
        list.RemoveItem(5);
        list.RemoveItem(1);
        list.RemoveItem(17);
        EXPECT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(list.SetListMetrics(13, 120), 13);
        list.RemoveAllItems();
        EXPECT_EQ(list.GetItemCount(), 0);
        EXPECT_EQ(list.GetSelectedIndex(), -1);
    }

    TEST_F(DropDownListTest, AChoiceSelectsTheItemBetweenBeginAndEndAndSelectItemTellsNobody)
    {
        CTestList list;
        Create(list);
        for (const char* text : {"One", "Two", "Three", "Four"})
            list.AddItem(text);
        list.SelectItem(2);
        EXPECT_EQ(list.GetSelectedIndex(), 2);
        // An index out of range clears the selection instead of keeping the old one.
        list.SelectItem(9);
        EXPECT_EQ(list.GetSelectedIndex(), -1);
        EXPECT_TRUE(list.m_Calls.empty());
        // A click on the list shows its menu; the third item is chosen.
        Testing::QueueModalAnswer("item 3");
        Testing::Click(m_Window, At(20, 20));
        // Script items count from 1, so "item 3" arrives as index 2.
        EXPECT_EQ(list.m_Calls, (std::vector<std::string>{"begin", "2 shown 2", "end"}));
        // Chosen again (a click later than a double click's), it is told again.
        Pellam::Platform::RunLoop::AdvanceVirtualTime(1000);
        Testing::QueueModalAnswer("title Three");
        Testing::Click(m_Window, At(20, 20));
        // Three calls for each of the two choices; the dismissed menu below must leave the total
        // at six.
        EXPECT_EQ(list.m_Calls.size(), 6u);
        // Dismissed: nothing.
        Pellam::Platform::RunLoop::AdvanceVirtualTime(1000);
        Testing::QueueModalAnswer("dismiss");
        Testing::Click(m_Window, At(20, 20));
        EXPECT_EQ(list.m_Calls.size(), 6u);
        // The recorded menu still marks "Three", the last item chosen.
        EXPECT_EQ(Testing::GetShownMenus().back().m_Text, "One\nTwo\n[x] Three\nFour\n");
    }

    TEST_F(DropDownListTest, AFontFurtherThanAPointFromTheDefaultGetsTheSquareBezelAndTheArrowAtTheBottom)
    {
        const double base = Graphics::GetDefaultFont().GetNativeSize(nullptr);
        // Both sides of the limit: exactly one point larger keeps bezel style 1 and the centred
        // arrow, two points larger changes both.
        for (const double offset : {1.0, 2.0})
        {
            SCOPED_TRACE(offset);
            CTestList list;
            // The font is a temporary that is gone after this statement, so the list needs a copy
            // of its own.
            list.SetFont(CSizedFont(base + offset));
            // Passes the list's own font back to it, which must work even though setting a font
            // replaces the stored one.
            list.SetFont(list.GetFont());
            Create(list);
            const bool square = offset > 1.0;
            EXPECT_EQ(Native(list)->bezelStyle(), square ? 2u : 1u);
            EXPECT_EQ(Native(list)->cell()->arrowPosition(),
                      square ? AppKit::NSPopUpArrowAtBottom : AppKit::NSPopUpArrowAtCenter);
            EXPECT_NE(Native(list)->font(), nullptr);
        }
        CTestList plain;
        // With no font set, repeated calls must return the same object, not a new one each time.
        EXPECT_EQ(&plain.GetFont(), &plain.GetFont());
    }
    TEST_F(DropDownListTest, ThePlainListTellsEveryChoiceOnceAfterShowingIt)
    {
        GUI::Widgets::CDropDownList list;
        std::vector<int> shown;
        // Listeners read the selected index from the list.
        struct CReader
        {
            GUI::Widgets::CDropDownList* m_List;
            std::vector<int>* m_Shown;
            void Read() { m_Shown->push_back(m_List->GetSelectedIndex()); }
        } reader{&list, &shown};
        // Binds Read to the reader; both are locals that live until the end of the test.
        Core::TCommand<CReader> listener(&reader, &CReader::Read);
        list.GetSelectionChangedEvent().AddListener(listener);
        EXPECT_EQ(list.GetSize(), C2DSize(80, 25));
        EXPECT_EQ(list.AddItem("early"), -1);
        EXPECT_EQ(list.GetItemCount(), 0);
        list.SetPosition(C2DPoint(10, 10));
        ASSERT_TRUE(list.CreateInWidget(m_Parent));
        for (const char* text : {"A", "B", "B"})
            list.AddItem(text);
        EXPECT_EQ(list.AddItem("C"), 3);
        EXPECT_EQ(list.GetItemCount(), 4);
        EXPECT_EQ(list.SetListMetrics(13, 120), 13);
        // Selecting from code moves the selection without telling the listener.
        list.SelectItem(2);
        EXPECT_TRUE(shown.empty());
        Testing::QueueModalAnswer("item 4");
        Testing::Click(m_Window, At(20, 20));
        // The same item chosen again is told again.
        Pellam::Platform::RunLoop::AdvanceVirtualTime(1000);
        Testing::QueueModalAnswer("item 4");
        Testing::Click(m_Window, At(20, 20));
        Pellam::Platform::RunLoop::AdvanceVirtualTime(1000);
        Testing::QueueModalAnswer("dismiss");
        Testing::Click(m_Window, At(20, 20));
        // "item 4" is index 3, reported once for each of the two choices; the dismissed menu adds
        // nothing.
        EXPECT_EQ(shown, (std::vector<int>{3, 3}));
        // The listener is destroyed before the list, so it is taken off the event first.
        list.GetSelectionChangedEvent().RemoveListener(listener);
    }
} // namespace DropDownListTest
