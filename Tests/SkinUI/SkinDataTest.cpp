// The per-skin data and its open list, with recording fakes: the order in which deactivation, Disconnect and
// Close undo what the handlers registered, edit gestures counted over several controls, and pending openings.

#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/GUI/ISystemObject.h"
#include "Pellam/SkinUI/CGUISkinData.h"
#include "Pellam/SkinUI/CWidgetOpenList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SkinDataTest
{
    namespace AE = Pellam::AppEngine;
    namespace Core = Pellam::Core;
    using Texts = std::vector<std::string>;

    // Traces what the skin data and the open list do to the commands they hold. The fakes append
    // their name to a shared list when they run, and some raise a flag when they are deleted, so a
    // test can tell a command that ran from one that was also let go. The trace is cleared between
    // most steps to keep their expectations apart. The gesture tests count capture and release
    // events instead.
    struct CRecordingCommand : Core::ICommand
    {
        CRecordingCommand(Texts& trace, std::string name, bool* deleted = nullptr)
            : m_Trace(trace), m_Name(std::move(name)), m_Deleted(deleted)
        {}
        ~CRecordingCommand() override
        {
            if (m_Deleted != nullptr)
                *m_Deleted = true;
        }
        void Execute() override { m_Trace.push_back(m_Name); }
        Texts& m_Trace;
        std::string m_Name;
        bool* m_Deleted;
    };

    struct CRecordingSystemWidget : Pellam::GUI::ISystemObjectDestroy
    {
        CRecordingSystemWidget(Texts& trace, bool& deleted) : m_Trace(trace), m_Deleted(deleted) {}
        ~CRecordingSystemWidget() override { m_Deleted = true; }
        void DestroySystemObject() override { m_Trace.push_back("destroy native"); }
        Texts& m_Trace;
        bool& m_Deleted;
    };

    // m_Result can be changed after the list took the command, which lets a test turn a failing
    // opening into a working one.
    struct COpenCommand : Core::TIReturnCommand<bool>
    {
        COpenCommand(Texts& trace, std::string name, bool result)
            : m_Trace(trace), m_Name(std::move(name)), m_Result(result)
        {}
        bool Execute() override
        {
            m_Trace.push_back(m_Name);
            return m_Result;
        }
        Texts& m_Trace;
        std::string m_Name;
        bool m_Result;
    };

    TEST(SkinDataTest, DeactivationDisconnectAndCloseFollowTheirOrder)
    {
        Texts trace;
        bool closeDeleted = false, laterCloseDeleted = false, disconnectDeleted = false, widgetDeleted = false;
        AE::CGUISkinData data(nullptr, nullptr, nullptr, nullptr);
        data.AddCloseCommand(new CRecordingCommand(trace, "close", &closeDeleted));
        // Made later (a tooltip inside a window made before it): closed first.
        data.AddCloseCommand(new CRecordingCommand(trace, "later close", &laterCloseDeleted));
        data.KeepSystemWidget(new CRecordingSystemWidget(trace, widgetDeleted));
        // Lives on the stack and is only lent to the data, so it has no deletion flag and is
        // removed again before it goes out of scope.
        CRecordingCommand child(trace, "child close");
        data.AddChildCloseCommand(&child);
        data.AddDisconnectCommand(new CRecordingCommand(trace, "disconnect", &disconnectDeleted));

        // Runs the close handlers without deleting them: close commands newest first, then the
        // native widget, then the child handler. They stay for the later Close.
        data.RunCloseHandlers();
        EXPECT_EQ(trace, (Texts{"later close", "close", "destroy native", "child close"}));
        EXPECT_FALSE(closeDeleted);
        EXPECT_FALSE(widgetDeleted);
        trace.clear();

        data.Disconnect();
        EXPECT_EQ(trace, (Texts{"disconnect"}));
        EXPECT_TRUE(disconnectDeleted);
        EXPECT_EQ(data.GetCloseCommandCount(), 2u) << "kept at Disconnect";
        trace.clear();

        // The handlers run a second time here, so a close command has to bear being run twice.
        // This time the data also deletes the ones it owns.
        data.Close();
        EXPECT_EQ(trace, (Texts{"later close", "close", "destroy native", "child close"}))
            << "Disconnect then Close is safe";
        EXPECT_TRUE(closeDeleted);
        EXPECT_TRUE(laterCloseDeleted);
        EXPECT_TRUE(widgetDeleted);
        EXPECT_EQ(data.GetChildCloseCommandCount(), 1u) << "borrowed: only removed by its owner";
        data.RemoveChildCloseCommand(&child);
    }

    TEST(SkinDataTest, EditGesturesCountOverEveryControl)
    {
        AE::CGUISkinData data(nullptr, nullptr, nullptr, nullptr);
        int captures = 0, releases = 0;
        struct CCount : Core::ICommand
        {
            explicit CCount(int& n) : m_N(n) {}
            void Execute() override { ++m_N; }
            int& m_N;
        } onCapture(captures), onRelease(releases);
        data.GetCaptureEvent().AddListener(onCapture);
        data.GetReleaseEvent().AddListener(onRelease);

        // If this release took the count to -1, the first capture below would only bring it back
        // to 0 and no gesture would begin.
        data.Release();
        EXPECT_EQ(releases, 0) << "a release without a capture changes nothing";
        Core::CCapture knob, slider;
        data.AddCapture(&knob);
        data.AddCapture(&slider);
        // The count goes 1, 2, 1, 0: the capture event comes at the first step up and the release
        // event at the last step down.
        knob.Capture();
        slider.Capture();
        EXPECT_EQ(captures, 1);
        knob.Release();
        EXPECT_EQ(releases, 0);
        slider.Release();
        EXPECT_EQ(releases, 1);

        // knob is in the list already, so it now has two entries and one Capture counts 2.
        // Removing it drops both and leaves slider alone, hence the size of 1.
        data.AddCapture(&knob);
        knob.Capture();
        EXPECT_EQ(data.GetCaptureCount(), 2) << "added twice, counted twice";
        knob.Release();
        data.RemoveCapture(&knob);
        EXPECT_EQ(data.GetCaptureListSize(), 1u) << "every entry of it went";
        knob.Capture();
        EXPECT_EQ(data.GetCaptureCount(), 0);
        knob.Release();

        data.Disconnect();
        slider.Capture();
        EXPECT_EQ(data.GetCaptureCount(), 0) << "Disconnect let go of every control";
        slider.Release();

        // A skin that goes in the middle of a gesture holds none after it: the gesture ends with the controls.
        Core::CCapture held;
        data.AddCapture(&held);
        held.Capture();
        ASSERT_TRUE(data.IsCaptured());
        const int releasesBefore = releases;
        data.Disconnect();
        EXPECT_FALSE(data.IsCaptured());
        EXPECT_EQ(releases, releasesBefore + 1);
        // held is no longer connected to the data, so its own release must not end the gesture a
        // second time.
        held.Release();
        EXPECT_EQ(releases, releasesBefore + 1);
        // The listeners are locals made after data and are destroyed before it, so they are taken
        // out here.
        data.GetCaptureEvent().RemoveListener(onCapture);
        data.GetReleaseEvent().RemoveListener(onRelease);
    }

    TEST(SkinDataTest, ASectionIsOneGestureAroundTheEditsInside)
    {
        AE::CGUISkinData data(nullptr, nullptr, nullptr, nullptr);
        int captures = 0, releases = 0;
        struct CCount : Core::ICommand
        {
            explicit CCount(int& n) : m_N(n) {}
            void Execute() override { ++m_N; }
            int& m_N;
        } onCapture(captures), onRelease(releases);
        data.GetCaptureEvent().AddListener(onCapture);
        data.GetReleaseEvent().AddListener(onRelease);
        Core::CCapture knob;
        data.AddCapture(&knob);

        // The depth goes 1, 2, 1, 2, 1: knob and the inner section nest inside the outer one, so
        // nothing reaches 0 before the outer LeaveSection.
        data.EnterSection();
        knob.Capture();
        knob.Release();
        data.EnterSection();
        data.LeaveSection();
        EXPECT_EQ(captures, 1);
        EXPECT_EQ(releases, 0) << "the edits inside stay within the section";
        data.LeaveSection();
        EXPECT_EQ(releases, 1);
        data.LeaveSection();
        EXPECT_EQ(releases, 1) << "leaving a section never entered changes nothing";
        EXPECT_EQ(data.GetCaptureCount(), 0);

        data.Disconnect();
        data.GetCaptureEvent().RemoveListener(onCapture);
        data.GetReleaseEvent().RemoveListener(onRelease);
    }

    TEST(SkinDataTest, TheOpenListRetriesWhatFailedAndReachesItsChildren)
    {
        Texts trace;
        AE::CWidgetOpenList list;
        auto* failing = new COpenCommand(trace, "b", false);
        list.AddOpenCommand(new COpenCommand(trace, "a", true));
        list.AddOpenCommand(failing);
        EXPECT_FALSE(list.Execute());
        EXPECT_EQ(trace, (Texts{"a", "b"}));
        trace.clear();
        // "a" is done and isn't run again; "b" stayed pending because it returned false, so it
        // gets another try.
        failing->m_Result = true;
        EXPECT_TRUE(list.Execute());
        EXPECT_EQ(trace, (Texts{"b"})) << "only the pending entry again";
        trace.clear();

        AE::CWidgetOpenList child;
        child.AddOpenCommand(new COpenCommand(trace, "child", true));
        list.AddChild(&child);
        EXPECT_EQ(trace, (Texts{"child"})) << "an open list opens a child at once";
        trace.clear();

        list.SetOpen(false);
        EXPECT_FALSE(child.IsOpen());
        // Reset makes "a", "b" and the child's entry pending again, but a closed list runs none of
        // them.
        list.Reset();
        EXPECT_FALSE(list.Execute()) << "closed";
        EXPECT_FALSE(list.OpenNext());
        EXPECT_TRUE(trace.empty());
        // Opening only changes the state, here and in the child. Nothing is traced until OpenNext
        // runs one entry.
        list.SetOpen(true);
        EXPECT_TRUE(child.IsOpen());
        EXPECT_TRUE(list.OpenNext());
        EXPECT_EQ(trace, (Texts{"a"})) << "one entry at a time";
        EXPECT_TRUE(list.Execute());
        EXPECT_EQ(trace, (Texts{"a", "b", "child"}));
        EXPECT_TRUE(list.OpenNext()) << "nothing pending";
        // child is destroyed before list, so it has to leave it first. The two entries left are
        // "a" and "b".
        list.RemoveChild(&child);
        EXPECT_EQ(list.GetCount(), 2);
    }

    TEST(SkinDataTest, AParentOpenListTakesTheSkinsList)
    {
        Texts trace;
        AE::CWidgetOpenList parent;
        // Closed before the skin's list joins, because an open parent would run "inner" at once.
        parent.SetOpen(false);
        {
            AE::CGUISkinData data(nullptr, nullptr, nullptr, nullptr);
            data.GetWidgetOpenList()->AddOpenCommand(new COpenCommand(trace, "inner", true));
            data.SetParentOpenList(&parent);
            EXPECT_FALSE(data.GetWidgetOpenList()->IsOpen()) << "takes the parent's state";
            EXPECT_TRUE(trace.empty());
            parent.SetOpen(true);
            EXPECT_TRUE(parent.Execute());
            EXPECT_EQ(trace, (Texts{"inner"}));
            // The count is read while data still exists, which shows that Disconnect itself takes
            // the list out. data ends before parent, so the parent must not keep its list.
            data.Disconnect();
            EXPECT_EQ(parent.GetCount(), 0) << "Disconnect takes the list out of the parent";
        }
    }
} // namespace SkinDataTest
