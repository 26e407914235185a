/*
 * Drives the drop-down dialog with scripted input and checks which index and result its Run gives
 * back, and how its content is laid out. The tests fill a dialog before creating its native
 * window, and select in the list only after that. Run blocks in a modal session, so whatever
 * closes the window, a timer command or a queued modal answer, has to be in place before the call.
 * The last two tests skip Run: they order the window to the front themselves, then click in it or
 * compare its picture with a golden image.
 */
#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/GUI/CDefaultButtonManager.h"
#include "Pellam/GUI/OSX/CDropDownDialog.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/NSPopUpButton.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"
#include "Platform/RunLoop/VirtualTime.h"
#include "Support/GoldenImage.h"

#include <cairo.h>

#include <functional>

namespace DropDownDialogTest
{
    using namespace WidgetFixture;
    using GUI::Dialogs::CDropDownDialog;

    // Runs a function from the dialog's timer, inside its modal session.
    struct CInSession : Core::ICommand
    {
        // Set by the test before the timer starts, since calling an empty std::function throws.
        std::function<void()> m_Function;
        void Execute() override { m_Function(); }
    };

    class DropDownDialogTest : public CWidgetTest
    {
    protected:
        // The dialog takes items while it has no native window and puts them in its list on
        // creation.
        static void Fill(CDropDownDialog& dialog, const std::vector<const char*>& items)
        {
            dialog.SetText("Please select the plug-in to insert:");
            for (const char* item : items)
                dialog.AddItem(item);
        }

        // Meant for the time between creation and destruction, while the dialog has a native
        // window.
        static AppKit::NSWindow* Native(CDropDownDialog& dialog)
        {
            return AppKit::NSObjectCast<AppKit::NSWindow>(dialog.GetNativeHandle());
        }
    };

    // Each case gets a new dialog, because Run leaves the old one without its native window.
    TEST_F(DropDownDialogTest, ButtonsEscapeAndTheCloseBoxAnswerTheRun)
    {
        enum class EClose
        {
            kOk,
            kCancel,
            kEscape,
            kCloseBox,
        };
        struct CCase
        {
            const char* m_Name;
            std::vector<const char*> m_Items;
            // -1: the list keeps its first item.
            int m_Select;
            EClose m_Close;
            // The index Run must write. Cancel still reports the item shown, but Escape and the
            // close box report -1 even though item 1 was selected before the run.
            int m_Index;
            bool m_Accepted;
        };
        const CCase cases[] = {
            {"ok without items", {}, -1, EClose::kOk, -1, true},
            {"cancel without items", {}, -1, EClose::kCancel, -1, false},
            {"ok on the first item", {"Alpha", "Beta", "Gamma"}, -1, EClose::kOk, 0, true},
            {"ok on the third", {"Alpha", "Beta", "Gamma"}, 2, EClose::kOk, 2, true},
            {"cancel gives the item shown", {"Alpha", "Beta", "Gamma"}, 1, EClose::kCancel, 1, false},
            {"escape", {"Alpha", "Beta"}, 1, EClose::kEscape, -1, false},
            {"close box", {"Alpha", "Beta"}, 1, EClose::kCloseBox, -1, false},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CDropDownDialog dialog;
            Fill(dialog, c.m_Items);
            ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
            EXPECT_EQ(dialog.GetList().GetItemCount(), static_cast<int>(c.m_Items.size()));
            // A filled list shows its first item without any SelectItem call; an empty one has no
            // selection.
            EXPECT_EQ(dialog.GetList().GetSelectedIndex(), c.m_Items.empty() ? -1 : 0);
            EXPECT_EQ(dialog.GetOkButton().GetText(), std::string("Ok"));
            EXPECT_EQ(dialog.GetCancelButton().GetText(), std::string("Cancel"));
            EXPECT_EQ(dialog.GetDefaultButtonManager().GetDefaultButton(),
                      static_cast<GUI::IButton*>(&dialog.GetOkButton()));
            // Selected only after creation, when the list holds the items. With -1 the call is
            // skipped, so the case tests the initial selection.
            if (c.m_Select >= 0)
                dialog.GetList().SelectItem(c.m_Select);
            CInSession closer;
            // Captures the case and the dialog by reference, which holds because it runs inside
            // Run, within this iteration.
            closer.m_Function = [&] {
                switch (c.m_Close)
                {
                case EClose::kOk:
                    dialog.GetOkButton().Click();
                    break;
                case EClose::kCancel:
                    dialog.GetCancelButton().Click();
                    break;
                case EClose::kEscape:
                    Testing::Key("\x1b");
                    break;
                case EClose::kCloseBox:
                    Testing::ClickCloseBox(Native(dialog));
                    break;
                }
            };
            // Started before Run, which does not return until the window closes; the command fires
            // from inside the session.
            dialog.GetTimerProvider().StartTimer(0, &closer);
            // This answer does not press anything itself, so the closing is left to the timer's
            // command.
            Testing::QueueModalAnswer("wait 10");
            // No case expects 42, so a Run that leaves the index unwritten fails the test.
            int index = 42;
            EXPECT_EQ(dialog.Run(index), c.m_Accepted);
            // The closer is declared after the dialog and dies first, so the timer must let go of
            // it here.
            dialog.GetTimerProvider().StopTimer(&closer, false);
            EXPECT_EQ(index, c.m_Index);
            // However the run was closed, Run itself destroys the window and ends the modal
            // session.
            EXPECT_FALSE(dialog.IsCreated());
            EXPECT_EQ(AppKit::NSApplication::sharedApplication()->modalWindow(), nullptr);
        }
    }

    TEST_F(DropDownDialogTest, TheScriptedButtonAnswersCloseTheDialogFromTheButtonsAction)
    {
        // "button N" clicks the N-th clickable view of the modal window (the list is the first, then "Ok" and
        // "Cancel"): the button's own action closes the window it sits in, which must outlive the click.
        for (const int button : {2, 3})
        {
            SCOPED_TRACE(button);
            auto dialog = std::make_unique<CDropDownDialog>();
            Fill(*dialog, {"One", "Two"});
            ASSERT_TRUE(dialog->CreateWithNativeParent(nullptr));
            dialog->GetList().SelectItem(1);
            Testing::QueueModalAnswer("button " + std::to_string(button));
            int index = 42;
            const bool accepted = dialog->Run(index);
            // Both buttons report the selected item, index 1; only the returned bool tells them
            // apart, true for button 2 and false for button 3.
            EXPECT_EQ(index, 1);
            EXPECT_EQ(accepted, button == 2);
            // Nothing left in the queue shows that the run ended by using the scripted answer.
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
            dialog.reset();
        }
    }

    TEST_F(DropDownDialogTest, TheSelectedItemChosenAgainStillFires)
    {
        CDropDownDialog dialog;
        Fill(dialog, {"One", "Two", "Three"});
        ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
        CCounter selections(dialog.GetList().GetSelectionChangedEvent());
        AppKit::NSWindow* window = Native(dialog);
        // There is no modal run in this test, so the window is shown by hand before it is clicked.
        window->makeKeyAndOrderFront(nullptr);
        const C2DPoint listAt = dialog.GetList().GetPosition();
        // Taken from the list's actual position, so the click still lands in it if the layout
        // moves.
        const AppKit::NSPoint inList = At(listAt.x + 10, listAt.y + 10);
        // Queued before the click, because the click opens the menu. Scripted items count from 1,
        // so "item 1" is index 0, already selected; the event must fire all the same.
        Testing::QueueModalAnswer("item 1");
        Testing::Click(window, inList);
        EXPECT_EQ(selections.m_Count, 1);
        EXPECT_EQ(dialog.GetList().GetSelectedIndex(), 0);
        // Moves the clock past the double-click time, so the next click counts as a new single
        // click.
        Pellam::Platform::RunLoop::AdvanceVirtualTime(1000);
        Testing::QueueModalAnswer("item 3");
        Testing::Click(window, inList);
        EXPECT_EQ(selections.m_Count, 2);
        EXPECT_EQ(dialog.GetList().GetSelectedIndex(), 2);
        // Deleted with its window still open.
    }

    TEST_F(DropDownDialogTest, GoldenOfTheContentCentredAtScales1And2)
    {
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            // Set before the dialog is created, so that it is built and centred for this screen.
            // The screen is 800 wide, which puts the centre at 400.
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 800, 600), static_cast<AppKit::CGFloat>(scale)}});
            CDropDownDialog dialog;
            Fill(dialog, {"Bass Shaper", "Wide Mid Band Compressor", "Air"});
            ASSERT_TRUE(dialog.CreateWithNativeParent(nullptr));
            AppKit::NSWindow* window = Native(dialog);
            ASSERT_NE(window, nullptr);
            // Label, list across the width, buttons at the right; the window centred on the screen.
            const C2DSize content = dialog.GetContentWidget()->GetSize();
            // A margin of 20 on both sides: content 300 wide would give a list of 260 and a Cancel
            // button ending at 280.
            EXPECT_EQ(dialog.GetList().GetSize().width, content.width - 40);
            EXPECT_EQ(dialog.GetCancelButton().GetPosition().x + dialog.GetCancelButton().GetSize().width,
                      content.width - 20);
            EXPECT_LT(dialog.GetList().GetPosition().y, dialog.GetOkButton().GetPosition().y);
            const AppKit::NSRect frame = window->frame();
            // A tolerance of 1 leaves room for an origin rounded to a whole point.
            EXPECT_NEAR(frame.origin.x + frame.size.width / 2, 400, 1);
            window->makeKeyAndOrderFront(nullptr);
            Testing::ProcessEvents();
            cairo_surface_t* picture = Testing::ComposeWindow(window);
            ASSERT_NE(picture, nullptr);
            // Each scale has its own golden, named with the suffix 1x or 2x.
            EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_GUI_GOLDENS_DIR, PELLAM_GUI_OUTPUT_DIR,
                                                   "drop_down_dialog_" + std::to_string(scale) + "x"));
            // The composed surface belongs to the caller and is released once it has been
            // compared.
            cairo_surface_destroy(picture);
            dialog.DestroySystemObject();
        }
    }
} // namespace DropDownDialogTest
