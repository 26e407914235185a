/*
 * Checks how string viewers and string controls behave while attached to a capture string, after
 * moving to another one and while attached to none. A viewer passes on the value, the description
 * and the change event of its string; a control also writes the value and brackets edits with
 * capture and release. The tests perform edits on one side and compare listener counts and texts
 * on the other. Strings are declared before the viewer or control that points at them, and a
 * listener after the object whose event it counts, so destruction runs in the opposite order.
 */
#include "DataModel/DescriptionTestSupport.h"
#include "Pellam/DataModel/CCaptureString.h"
#include "Pellam/DataModel/CStringControl.h"
#include "Pellam/DataModel/CStringViewer.h"

#include <gtest/gtest.h>

#include <string>

namespace StringViewerTest
{
    using DescriptionTest::TScopedListener;
    using Pellam::Core::IEventProvider;
    using Pellam::DataModel::Controls::CStringControl;
    using Pellam::DataModel::Controls::CStringViewer;
    using Pellam::DataModel::Objects::CCaptureString;
    using Pellam::DataModel::Objects::CStringInfo;

    using Listener = TScopedListener<IEventProvider>;

    TEST(StringViewer, RepointingAnnouncesOnlyADifferentText)
    {
        struct CCase
        {
            const char* m_Name;
            const char* m_First;
            const char* m_Second;
            bool m_Connect;
            int m_Changes;
        };
        // What counts is the text, not the string object: first and second are separate objects in
        // the row with "Lead" twice, and the expected count is still 0. Disconnecting is silent
        // too, although the value read from the viewer turns from a text into null.
        const CCase cases[] = {
            {"same text", "Lead", "Lead", true, 0},
            {"other text", "Lead", "Pad", true, 1},
            {"empty to empty", "", "", true, 0},
            {"disconnect", "Lead", nullptr, false, 0},
            {"empty then disconnect", "", nullptr, false, 0},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.m_Name);
            CCaptureString first(test.m_First);
            CCaptureString second(test.m_Second);
            CStringViewer viewer(&first);
            // Attached after the viewer already points at the first string, so the initial
            // connection is not part of the count.
            Listener changed(viewer.GetValueChangedEvent());
            if (test.m_Connect)
            {
                viewer.Connect(&second);
                EXPECT_STREQ(viewer.GetValue(), test.m_Second);
            }
            else
            {
                viewer.Disconnect();
                // Without a string the value is a null pointer, while the description still
                // answers with empty texts, so its callers get something to read.
                EXPECT_EQ(viewer.GetValue(), nullptr);
                EXPECT_STREQ(viewer.GetInfo().GetName(), "");
                EXPECT_STREQ(viewer.GetInfo().GetDefaultValue(), "");
            }
            EXPECT_EQ(changed.m_Count, test.m_Changes);
            // The first string is left: its changes reach the viewer no more.
            first.SetValue("Other");
            EXPECT_EQ(changed.m_Count, test.m_Changes);
        }
    }

    TEST(StringViewer, AConnectedViewerRelaysChangesAndShowsTheStringsDescription)
    {
        CCaptureString string("Lead");
        string.GetWritableInfo().CopyFrom(CStringInfo("Preset", "The preset's name", "Init"));
        CStringViewer viewer;
        Listener changed(viewer.GetValueChangedEvent());
        EXPECT_EQ(viewer.GetValue(), nullptr);
        // From no string to a text: announced.
        viewer.Connect(&string);
        EXPECT_EQ(changed.m_Count, 1);
        EXPECT_STREQ(viewer.GetInfo().GetName(), "Preset");
        EXPECT_STREQ(static_cast<const CStringViewer&>(viewer).GetInfo().GetDefaultValue(), "Init");
        string.SetValue("Bass");
        EXPECT_EQ(changed.m_Count, 2);
        EXPECT_STREQ(viewer.GetValue(), "Bass");
        // Writing the text that is already there is no change, so the count stays at 2.
        string.SetValue("Bass");
        EXPECT_EQ(changed.m_Count, 2);
        // A viewer never captures: the string's own gesture is not its own.
        string.Capture();
        EXPECT_FALSE(viewer.IsCaptured());
        string.Release();
    }

    TEST(StringViewer, AViewerGoneBeforeItsStringLeavesItAlone)
    {
        CCaptureString string("Lead");
        {
            // The viewer is destroyed at the end of this block while its string lives on; it has
            // to take its listener off the string by then.
            CStringViewer viewer(&string);
        }
        // No listener of a deleted viewer is left to call.
        string.SetValue("Pad");
        EXPECT_STREQ(string.GetValue(), "Pad");
    }

    // What one edit through a string control does, to the control and to its string.
    TEST(StringControl, WritesAndBracketsEditsAndWithoutAStringOnlyItsOwnEventsFire)
    {
        for (const bool connected : {true, false})
        {
            SCOPED_TRACE(connected ? "connected" : "without a string");
            CCaptureString string("Lead");
            CStringControl control(connected ? &string : nullptr);
            Listener controlCaptured(control.GetCaptureEvent());
            Listener controlReleased(control.GetReleaseEvent());
            Listener controlChanged(control.GetValueChangedEvent());
            Listener stringCaptured(string.GetCaptureEvent());
            Listener stringReleased(string.GetReleaseEvent());
            // A release with no capture before it must announce nothing. Together with the two
            // captures and two releases below, three Release calls end in one release event, and
            // two Capture calls in one capture event.
            control.Release();
            control.Capture();
            control.Capture();
            EXPECT_TRUE(control.IsCaptured());
            // The control keeps a captured state of its own: without a string it reports captured,
            // and the unconnected string stays free.
            EXPECT_EQ(string.IsCaptured(), connected);
            control.SetValue("Pad");
            control.Release();
            control.Release();
            EXPECT_FALSE(control.IsCaptured());
            EXPECT_FALSE(string.IsCaptured());
            EXPECT_EQ(controlCaptured.m_Count, 1);
            EXPECT_EQ(controlReleased.m_Count, 1);
            EXPECT_EQ(stringCaptured.m_Count, connected ? 1 : 0);
            EXPECT_EQ(stringReleased.m_Count, connected ? 1 : 0);
            // With no string the written text is dropped: the string keeps "Lead", the control
            // reads as null and no change is announced.
            EXPECT_STREQ(string.GetValue(), connected ? "Pad" : "Lead");
            EXPECT_EQ(controlChanged.m_Count, connected ? 1 : 0);
            if (connected)
                EXPECT_STREQ(control.GetValue(), "Pad");
            else
                EXPECT_EQ(control.GetValue(), nullptr);
        }
    }

    TEST(StringControl, ConnectingLaterWritesTheNewStringAndDisconnectingWritesNothing)
    {
        CCaptureString first("A");
        CCaptureString second("B");
        CStringControl control;
        // Written with no target, so the text is lost; it is not held back for the string
        // connected next.
        control.SetValue("ignored");
        control.Connect(&first);
        control.SetValue("A2");
        control.Connect(&second);
        control.SetValue("B2");
        control.Disconnect();
        control.SetValue("C");
        // "A2" shows that the later "B2" went to the second string alone, and neither string
        // received "C", which was written after the disconnect.
        EXPECT_STREQ(first.GetValue(), "A2");
        EXPECT_STREQ(second.GetValue(), "B2");
        EXPECT_EQ(control.GetTarget(), nullptr);
        EXPECT_EQ(control.GetValue(), nullptr);
    }

    TEST(StringControl, AControlGoneInTheMiddleOfAnEditEndsIt)
    {
        CCaptureString string("Lead");
        Listener released(string.GetReleaseEvent());
        {
            CStringControl control(&string);
            // Left without a matching Release: the control's destruction has to end the capture.
            // The release listener sits on the string's event, since the string is what survives
            // the block.
            control.Capture();
        }
        EXPECT_FALSE(string.IsCaptured());
        EXPECT_EQ(released.m_Count, 1);
    }
} // namespace StringViewerTest
