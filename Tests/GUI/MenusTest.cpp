/*
 * Drives the pop-up and menu classes through the AppKit testing layer. A test that shows a menu
 * builds it, queues an answer for the coming modal tracking, calls Popup, and then compares three
 * things: the text recorded for the shown menu, the returned index, and the entries that actions
 * and listeners left in m_Log. Since both kinds of entry go into one list, their order shows what
 * ran first. Tests about lifetime count destructor calls instead, through integers that must
 * outlive the counted objects. The fixture resets the testing layer before and after each test, so
 * queued answers and records do not pass from one to the next.
 */
#include "Pellam/DataModel/CAction.h"
#include "Pellam/GUI/OSX/CMenu.h"
#include "Pellam/GUI/OSX/CPopupMenu.h"
#include "Pellam/GUI/OSX/OSXViewServices.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSMenu.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/AppKit/NSWindow.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Platform/RunLoop/Clock.h"
#include "Support/RuntimeFaults.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MenusTest
{
    namespace AppKit = Pellam::Platform::AppKit;
    namespace ObjC = Pellam::Platform::ObjC;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace OSXGUIUtils = Pellam::GUI::OSXGUIUtils;
    using Pellam::Core::C2DPoint;
    using Pellam::DataModel::Objects::CAction;
    using Pellam::GUI::CMenu;
    using Pellam::GUI::CPopupMenu;
    using Pellam::GUI::IMenu;

    // A command that runs a function.
    class CFunctionCommand final : public Pellam::Core::ICommand
    {
    public:
        explicit CFunctionCommand(std::function<void()> function) : m_Function(std::move(function)) {}
        void Execute() override { m_Function(); }

    private:
        std::function<void()> m_Function;
    };

    // An action named name that runs function; deleted counts into deleted when given.
    class CTestAction final : public CAction
    {
    public:
        CTestAction(const char* name, std::function<void()> function, int* deleted = nullptr)
            : CAction(new CFunctionCommand(std::move(function)), 1), m_Deleted(deleted)
        {
            // The name becomes the item's title, which is how the expected menu texts can contain
            // it.
            GetWritableInfo().SetName(name);
        }
        ~CTestAction() override
        {
            if (m_Deleted != nullptr)
                ++*m_Deleted;
        }

    private:
        int* m_Deleted;
    };

    // Adds one to *deleted when destroyed. Unlike CTestAction it takes no null counter: the
    // destructor writes through the pointer unchecked.
    class CCountedMenu final : public CMenu
    {
    public:
        CCountedMenu(const char* title, int* deleted) : CMenu(title), m_Deleted(deleted) {}
        ~CCountedMenu() override { ++*m_Deleted; }

    private:
        int* m_Deleted;
    };

    // Returns an NSView subclass whose isFlipped answers YES, so y runs downwards from the view's
    // top edge.
    ObjC::Class FlippedViewClass()
    {
        // A class name can be registered only once per process, so the static keeps the first
        // result for later calls.
        static const ObjC::Class cls = [] {
            ObjC::Class made = ObjC::objc_allocateClassPair(AppKit::NSView::ClassObject(), "MenusTestFlippedView", 0);
            // The unary plus turns the lambda into a plain function pointer. This works only as
            // long as it captures nothing.
            ObjC::AddMethod(
                made, ObjC::sel_registerName("isFlipped"),
                +[](ObjC::id, ObjC::SEL) -> ObjC::BOOL { return ObjC::YES; });
            ObjC::objc_registerClassPair(made);
            return made;
        }();
        return cls;
    }

    class MenusTest : public ::testing::Test
    {
    public:
        void OnTopSelected() { m_Log.emplace_back("top event"); }
        void OnSubSelected() { m_Log.emplace_back("sub event"); }

    protected:
        void SetUp() override { Testing::Reset(); }
        void TearDown() override { Testing::Reset(); }

        // The menu as the last tracking showed it.
        static std::string Shown()
        {
            const std::vector<Testing::CMenuRecord> shown = Testing::GetShownMenus();
            // An empty string stands for no recorded menu, because back() on an empty vector is
            // undefined.
            return shown.empty() ? std::string() : shown.back().m_Text;
        }

        // Shows the menu once with the answer and says what it showed.
        static std::string ShowWith(CPopupMenu& menu, const char* answer, int* chosen = nullptr)
        {
            // The answer has to be queued first: Popup returns only after tracking has ended, so
            // there is no later moment to supply it.
            Testing::QueueModalAnswer(answer);
            // The menu is not touched after this call, since the chosen action may have deleted
            // it. Shown() reads the testing layer's records instead.
            const int index = menu.Popup(nullptr, C2DPoint(0, 0));
            if (chosen != nullptr)
                *chosen = index;
            return Shown();
        }

        // The closure keeps the raw text pointer and the fixture pointer. Callers pass string
        // literals, which live long enough.
        std::function<void()> Log(const char* text)
        {
            return [this, text] { m_Log.emplace_back(text); };
        }

        std::function<void()> Log(const char* text, std::function<void()> then)
        {
            // The entry is logged before then runs, because then may clear or delete the menu that
            // owns the action holding this function. No capture is used after then returns.
            return [this, text, then] {
                m_Log.emplace_back(text);
                then();
            };
        }

        // Tests hold the result in a local variable, because the same command goes to AddListener
        // and later to RemoveListener.
        Pellam::Core::TCommand<MenusTest> ListenerOf(void (MenusTest::*function)())
        {
            return Pellam::Core::TCommand<MenusTest>(this, function);
        }
        Pellam::Platform::RunLoop::CVirtualClock m_Clock;
        OSXGUIUtils::CAutoreleasePool m_Pool;
        std::vector<std::string> m_Log;
    };

    TEST_F(MenusTest, TitlesAndSeparatorsTakeIndexesAndChoosingATitleFiresOnlyTheEvent)
    {
        // Borrowed actions outlive the menu.
        CTestAction action("Run", Log("run"));
        // Declared after the action, so it is destroyed first and never holds an item whose
        // borrowed action is gone.
        CPopupMenu menu;
        EXPECT_EQ(menu.AddItem("Title", nullptr), 0);
        EXPECT_EQ(menu.AddSeparator(), 1);
        // The second argument tells who owns the action: 0 leaves it with the caller, 1 hands it
        // to the menu, which then deletes it.
        EXPECT_EQ(menu.AddItem(&action, 0, "r"), 2);
        EXPECT_EQ(menu.GetItemCount(), 3);
        EXPECT_STREQ(menu.GetTitle(), "");
        auto listener = ListenerOf(&MenusTest::OnTopSelected);
        menu.GetItemSelectedEvent().AddListener(listener);
        int chosen = -2;
        EXPECT_EQ(ShowWith(menu, "item 1", &chosen), "Title\n-\nRun\n");
        EXPECT_EQ(chosen, 0);
        EXPECT_EQ(m_Log, std::vector<std::string>{"top event"});
        m_Log.clear();
        // Answers count from 1 and Popup's result from 0, and the separator takes a place in both:
        // "item 3" is Run, at index 2.
        ShowWith(menu, "item 3", &chosen);
        EXPECT_EQ(chosen, 2);
        // The action runs before the selection event fires.
        EXPECT_EQ(m_Log, (std::vector<std::string>{"run", "top event"}));
        // Dismissed: -1 and nothing runs.
        m_Log.clear();
        ShowWith(menu, "dismiss", &chosen);
        EXPECT_EQ(chosen, -1);
        EXPECT_TRUE(m_Log.empty());
        menu.GetItemSelectedEvent().RemoveListener(listener);
    }

    TEST_F(MenusTest, ItemsFollowTheirActionsEnabledStateUntilDisconnected)
    {
        CTestAction action("Act", Log("act"));
        CPopupMenu menu;
        // Disabled before it is added, so the first showing checks the state taken over by
        // AddItem; the later calls check that changes are followed.
        action.SetEnabled(false);
        menu.AddItem(&action, 0, nullptr);
        EXPECT_EQ(ShowWith(menu, "dismiss"), "Act (disabled)\n");
        action.SetEnabled(true);
        EXPECT_EQ(ShowWith(menu, "dismiss"), "Act\n");
        action.SetEnabled(false);
        // A disabled item cannot be chosen: the answer fails.
        {
            // The refused answer raises one runtime fault. Capturing it lets the test count it.
            PellamTest::CRuntimeFaultCapture faults;
            int chosen = -2;
            ShowWith(menu, "item 1", &chosen);
            EXPECT_EQ(chosen, -1);
            EXPECT_EQ(faults.Take().size(), 1u);
        }
        // The item keeps the state it had at this moment, disabled, so enabling the action
        // afterwards changes nothing in the menu.
        menu.Disconnect(false);
        action.SetEnabled(true);
        EXPECT_EQ(ShowWith(menu, "dismiss"), "Act (disabled)\n");
        // Checked marks, and indexes out of range ignored.
        menu.SetItemEnabled(0, true);
        menu.SetItemChecked(0, true);
        // With one item only index 0 exists, so -1, 1 and 7 are all out of range.
        menu.SetItemChecked(-1, true);
        menu.SetItemChecked(1, true);
        menu.SetItemEnabled(7, false);
        EXPECT_EQ(ShowWith(menu, "dismiss"), "[x] Act\n");
        // Still executes its action after Disconnect.
        int chosen = -2;
        ShowWith(menu, "item 1", &chosen);
        EXPECT_EQ(chosen, 0);
        // The log was never cleared in this test, so a single entry also proves that the refused
        // choice above did not run the action.
        EXPECT_EQ(m_Log, std::vector<std::string>{"act"});
    }

    TEST_F(MenusTest, AChoiceInASubMenuRunsItsActionFiresEveryMenuAboveAndPopupAnswersMinusOne)
    {
        CTestAction deep("Deep", Log("deep"));
        CPopupMenu top;
        // Both sub-menus are added with 1 and so belong to their parent menus; the test does not
        // delete them.
        CMenu* sub = new CMenu("Sub");
        CMenu* subsub = new CMenu("Deeper");
        EXPECT_EQ(subsub->AddItem(&deep, 0, nullptr), 0);
        EXPECT_EQ(sub->AddSubMenu(subsub, 1), 0);
        EXPECT_EQ(top.AddItem("Top", ""), 0);
        EXPECT_EQ(top.AddSubMenu(sub, 1), 1);
        auto topListener = ListenerOf(&MenusTest::OnTopSelected);
        auto subListener = ListenerOf(&MenusTest::OnSubSelected);
        top.GetItemSelectedEvent().AddListener(topListener);
        sub->GetItemSelectedEvent().AddListener(subListener);
        int chosen = -2;
        EXPECT_EQ(ShowWith(top, "title Sub > Deeper > Deep", &chosen), "Top\nSub >\n  Deeper >\n    Deep\n");
        // Popup's index refers to the menu's own items only, so a choice further down gives -1,
        // the same as a dismissal. The log tells the two apart.
        EXPECT_EQ(chosen, -1);
        // The top menu listens to the sub-menu's event since the sub-menu was added, before the test's listener.
        EXPECT_EQ(m_Log, (std::vector<std::string>{"deep", "top event", "sub event"}));
        // After a recursive Disconnect the choice stays in the sub-menus.
        m_Log.clear();
        top.Disconnect(true);
        // The path reads from the inside out: submenu 2 is the top menu's second item, Sub;
        // submenu 1 is its first item, Deeper; item 1 of that is Deep.
        ShowWith(top, "item 1 of submenu 1 of submenu 2", &chosen);
        // The test's listener on Sub is still attached, so the absence of "sub event" shows that
        // the link from Deeper to Sub was cut as well, not just the one from Sub to the top menu.
        EXPECT_EQ(m_Log, std::vector<std::string>{"deep"});
        // Removed while top, and with it sub, is still alive.
        sub->GetItemSelectedEvent().RemoveListener(subListener);
        top.GetItemSelectedEvent().RemoveListener(topListener);
    }

    TEST_F(MenusTest, ClearDeletesOwnedObjectsAndEmptiesBorrowedSubMenusOnlyWhenRecursive)
    {
        int menusDeleted = 0;
        int actionsDeleted = 0;
        CMenu top("Top");
        CCountedMenu borrowed("Borrowed", &menusDeleted);
        CTestAction kept("Kept", Log("kept"), &actionsDeleted);
        borrowed.AddItem(new CTestAction("Owned", Log("owned"), &actionsDeleted), 1, nullptr);
        top.AddSubMenu(&borrowed, 0);
        top.AddSubMenu(new CCountedMenu("Owned", &menusDeleted), 1);
        top.AddItem(&kept, 0, nullptr);
        top.Clear(false);
        EXPECT_EQ(top.GetItemCount(), 0);
        // Only the owned sub-menu is deleted. The borrowed one survives with its item, so that
        // item's action is not counted yet.
        EXPECT_EQ(menusDeleted, 1);
        EXPECT_EQ(actionsDeleted, 0);
        EXPECT_EQ(borrowed.GetItemCount(), 1);
        // The borrowed sub-menu may be added again, and a recursive Clear empties it.
        EXPECT_EQ(top.AddSubMenu(&borrowed, 0), 0);
        top.Clear(true);
        EXPECT_EQ(borrowed.GetItemCount(), 0);
        // The one deletion is the action owned by the borrowed menu's item. The action named Kept
        // was added with 0 and survives both calls.
        EXPECT_EQ(actionsDeleted, 1);
        EXPECT_EQ(menusDeleted, 1);
    }

    TEST_F(MenusTest, BadInputIsRefusedWithoutHarm)
    {
        CMenu top(nullptr);
        EXPECT_STREQ(top.GetTitle(), "");
        // Three arguments select the action overload, where null is refused. The two-argument call
        // after it takes a null title as an empty one and gets index 0, so the refusal used up no
        // index.
        EXPECT_EQ(top.AddItem(nullptr, 1, nullptr), -1);
        EXPECT_EQ(top.AddItem(nullptr, nullptr), 0);
        // Not valid UTF-8: the system's text is nil, read as "".
        EXPECT_EQ(top.AddItem("\xff", "\xfe"), 1);
        EXPECT_EQ(top.AddSubMenu(nullptr, 1), -1);
        EXPECT_EQ(top.AddSubMenu(&top, 0), -1);
        CMenu* sub = new CMenu("Sub");
        CMenu* subsub = new CMenu("SubSub");
        EXPECT_EQ(top.AddSubMenu(sub, 1), 2);
        EXPECT_EQ(sub->AddSubMenu(subsub, 1), 0);
        // An ancestor would close a loop; a menu that is a sub-menu already cannot go elsewhere.
        EXPECT_EQ(subsub->AddSubMenu(&top, 0), -1);
        // At this point the chain is top, sub, subsub. Both top and sub lie above subsub, so
        // adding either there would make a cycle that a recursive walk could not leave.
        EXPECT_EQ(subsub->AddSubMenu(sub, 0), -1);
        CMenu other("Other");
        EXPECT_EQ(other.AddSubMenu(subsub, 0), -1);
        EXPECT_EQ(top.GetItemCount(), 3);
        EXPECT_EQ(other.GetItemCount(), 0);
        // Looks at the AppKit menu itself, to check that the null and undecodable strings arrived
        // there as empty text.
        auto* native = AppKit::NSObjectCast<AppKit::NSMenu>(top.GetNativeHandle());
        EXPECT_EQ(native->itemAtIndex(0)->title()->GetText(), "");
        EXPECT_EQ(native->itemAtIndex(1)->keyEquivalent()->GetText(), "");
        EXPECT_EQ(top.GetItemAction(-1), nullptr);
        // Item 0 exists but has only a title, so null means either no action or no such index.
        EXPECT_EQ(top.GetItemAction(0), nullptr);
        EXPECT_EQ(top.GetItemAction(99), nullptr);
        // Clear with recursion ends: every sub-menu is below its menu.
        top.Clear(true);
        EXPECT_EQ(top.GetItemCount(), 0);
    }

    TEST_F(MenusTest, AnActionMayClearOrDeleteTheMenuThatRunsIt)
    {
        int actionsDeleted = 0;
        {
            CPopupMenu menu;
            // The menu owns this action, so clearing the menu disposes of the action while it is
            // still executing.
            menu.AddItem(new CTestAction("Clear", Log("clear", [&] { menu.Clear(true); }), &actionsDeleted), 1,
                         nullptr);
            int chosen = -2;
            ShowWith(menu, "item 1", &chosen);
            // The index is still reported although the item no longer exists, because the menu
            // itself survived.
            EXPECT_EQ(chosen, 0);
            EXPECT_EQ(menu.GetItemCount(), 0);
            EXPECT_EQ(actionsDeleted, 1);
        }
        auto* menu = new CPopupMenu();
        CMenu* sub = new CMenu("Sub");
        menu->AddSubMenu(sub, 1);
        // The action belongs to sub and sub to menu, so deleting the top menu takes the whole
        // chain with it, including the running action.
        sub->AddItem(new CTestAction("Delete", Log("delete", [&] { delete menu; }), &actionsDeleted), 1, nullptr);
        int chosen = -2;
        ShowWith(*menu, "item 1 of submenu 1", &chosen);
        EXPECT_EQ(chosen, -1);
        EXPECT_EQ(actionsDeleted, 2);
        EXPECT_EQ(m_Log, (std::vector<std::string>{"clear", "delete"}));
        // A pop-up deleted by its own item's action.
        auto* self = new CPopupMenu();
        self->AddItem(new CTestAction("Self", Log("self", [&] { delete self; }), &actionsDeleted), 1, nullptr);
        ShowWith(*self, "item 1", &chosen);
        // Item 1 would normally give 0. With the pop-up itself gone the result is -1, unlike the
        // Clear case above.
        EXPECT_EQ(chosen, -1);
        EXPECT_EQ(actionsDeleted, 3);
    }

    TEST_F(MenusTest, PopupShowsTheMenuAtTheScreenPointOverTheView)
    {
        AppKit::NSWindow* window = AppKit::NSWindow::Create(AppKit::NSMakeRect(100, 200, 300, 200), 1);
        // Without this, close() would release the window too, and the release() at the end would
        // be one too many.
        window->setReleasedWhenClosed(ObjC::NO);
        window->makeKeyAndOrderFront(nullptr);
        for (const bool flipped : {false, true})
        {
            SCOPED_TRACE(flipped);
            AppKit::NSView* view = window->contentView();
            if (flipped)
            {
                view = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, 300, 200), FlippedViewClass());
                window->contentView()->addSubview(view);
                // The superview retains its subviews, so the reference from Create can be dropped
                // and the view stays valid.
                view->release();
            }
            CPopupMenu menu;
            menu.AddItem("One", nullptr);
            C2DPoint point(20, 30);
            // Converts the point in place. Popup expects screen coordinates and has to turn them
            // back into the view's own.
            OSXGUIUtils::ViewToScreen(view, point);
            Testing::QueueModalAnswer("dismiss");
            EXPECT_EQ(menu.Popup(view, point), -1);
            const Testing::CMenuRecord record = Testing::GetShownMenus().back();
            EXPECT_TRUE(record.m_HasView);
            // The x is 20 again, without the window's offset of 100. For y in the unflipped view,
            // row 30 from the top is row 199 - 30 = 169 from the bottom, and a rectangle 10 high
            // that has it as its top row starts 9 lower, at 160. The flipped view counts from the
            // top, so 30 stays 30.
            EXPECT_EQ(record.m_Frame.origin.x, 20);
            // Bottom-left coordinates of a view 200 high: row 30 and 10 rows down; a flipped view's own.
            EXPECT_EQ(record.m_Frame.origin.y, flipped ? 30 : 199 - 30 - 9);
            EXPECT_EQ(record.m_Frame.size.width, 10);
            EXPECT_EQ(record.m_Frame.size.height, 10);
        }
        window->close();
        window->release();
    }
} // namespace MenusTest
