/*
 * Drives the manager that keeps track of a window's default button and reads the result from two
 * places: the manager's current default and a text log shared by the buttons. A button that is
 * told of its state appends a line such as "A default 1", so the log shows who was told and in
 * which order. Raising a focus change on a button afterwards reveals whether the manager still
 * listens to it.
 */
#include "Fixtures/TestObjects.h"

#include "Pellam/GUI/CDefaultButtonManager.h"

#include <gtest/gtest.h>

namespace DefaultButtonManagerTest
{
    using namespace Pellam;
    using namespace Pellam::Tests;
    using Log = std::vector<std::string>;

    class DefaultButtonManagerTest : public ::testing::Test
    {
    protected:
        // Comes before the buttons, which write to it, so that it is built first and destroyed
        // after them.
        Log m_Log;
        TestObjects::CTestButton m_A{"A", m_Log};
        TestObjects::CTestButton m_B{"B", m_Log};
        // Declared last: it forgets the buttons before they go.
        GUI::CDefaultButtonManager m_Manager;
    };

    TEST_F(DefaultButtonManagerTest, TheNewDefaultIsToldAfterThePreviousOne)
    {
        m_Manager.SetDefaultButton(&m_A);
        m_Manager.SetDefaultButton(&m_B);
        // A goes to 0 before B goes to 1, so at no point have two buttons been told that they are
        // the default.
        EXPECT_EQ(m_Log, (Log{"A default 1", "A default 0", "B default 1"}));
        EXPECT_EQ(m_Manager.GetDefaultButton(), &m_B);
    }

    TEST_F(DefaultButtonManagerTest, FocusMakesARegisteredButtonTheDefault)
    {
        m_Manager.AddButton(m_A);
        m_Manager.SetDefaultButton(&m_B);
        m_A.RaiseFocusChanged();
        EXPECT_EQ(m_Manager.GetDefaultButton(), &m_A);
        // Registered by SetDefaultButton: its focus keeps it the default.
        m_B.RaiseFocusChanged();
        EXPECT_EQ(m_Manager.GetDefaultButton(), &m_B);
        // Plain registration logs nothing, so the first line belongs to B. Each focus change then
        // adds a pair: the old default at 0, the new one at 1.
        EXPECT_EQ(m_Log, (Log{"B default 1", "B default 0", "A default 1", "A default 0", "B default 1"}));
    }

    TEST_F(DefaultButtonManagerTest, NullForgetsWithoutTellingTheButton)
    {
        m_Manager.SetDefaultButton(&m_A);
        m_Manager.SetDefaultButton(nullptr);
        EXPECT_EQ(m_Manager.GetDefaultButton(), nullptr);
        EXPECT_EQ(m_Log, (Log{"A default 1"}));
        // Still registered.
        m_A.RaiseFocusChanged();
        EXPECT_EQ(m_Manager.GetDefaultButton(), &m_A);
    }

    TEST_F(DefaultButtonManagerTest, RemovingAndClearing)
    {
        m_Manager.SetDefaultButton(&m_A);
        m_Manager.AddButton(m_B);
        // Removing the current default clears it and ends the listening too, so the focus change
        // below has no effect.
        m_Manager.RemoveButton(&m_A);
        EXPECT_EQ(m_Manager.GetDefaultButton(), nullptr);
        m_A.RaiseFocusChanged();
        EXPECT_EQ(m_Manager.GetDefaultButton(), nullptr);
        // Removing a button that is no longer registered, or null, must be tolerated.
        m_Manager.RemoveButton(&m_A);
        m_Manager.RemoveButton(nullptr);

        m_Manager.SetDefaultButton(&m_B);
        m_Manager.Clear();
        EXPECT_EQ(m_Manager.GetDefaultButton(), nullptr);
        m_B.RaiseFocusChanged();
        EXPECT_EQ(m_Manager.GetDefaultButton(), nullptr);
    }

    TEST_F(DefaultButtonManagerTest, ADoubleRegistrationNeedsTwoRemovals)
    {
        m_Manager.AddButton(m_A);
        m_Manager.AddButton(m_A);
        m_Manager.RemoveButton(&m_A);
        // Two registrations less one removal leave one, so the focus still reaches the manager.
        m_A.RaiseFocusChanged();
        EXPECT_EQ(m_Manager.GetDefaultButton(), &m_A);
        m_Manager.RemoveButton(&m_A);
        // The focus above made A the default. Clearing it first means that a null result below
        // proves the last focus change was ignored.
        m_Manager.SetDefaultButton(nullptr);
        m_A.RaiseFocusChanged();
        EXPECT_EQ(m_Manager.GetDefaultButton(), nullptr);
    }

    TEST_F(DefaultButtonManagerTest, AButtonThatGoesLeavesTheManager)
    {
        {
            TestObjects::CTestButton passing("C", m_Log);
            m_Manager.AddButton(passing);
            m_Manager.SetDefaultButton(&passing);
        }
        EXPECT_EQ(m_Manager.GetDefaultButton(), nullptr);
        m_Manager.SetDefaultButton(&m_A);
        // There is no "C default 0": a button being destroyed drops out without being told.
        EXPECT_EQ(m_Log, (Log{"C default 1", "A default 1"}));
    }

    TEST(DefaultButtonManagerDialogTest, MemberButtonsDieBeforeTheirWindow)
    {
        // A dialog's buttons are members: they go before its window root clears the manager.
        struct CDialog : TestObjects::CTestWindow
        {
            // The window base is complete before the member buttons and the body, so its manager
            // can already be used here.
            explicit CDialog(Log& log) : m_Ok("OK", log), m_Cancel("Cancel", log)
            {
                GetDefaultButtonManager().AddButton(m_Cancel);
                GetDefaultButtonManager().SetDefaultButton(&m_Ok);
            }
            TestObjects::CTestButton m_Ok;
            TestObjects::CTestButton m_Cancel;
        };
        Log log;
        {
            CDialog dialog(log);
            dialog.m_Cancel.RaiseFocusChanged();
            EXPECT_EQ(dialog.GetDefaultButtonManager().GetDefaultButton(), &dialog.m_Cancel);
        }
        // The log outlives the dialog, and its destruction has added no line: neither button is
        // told on the way out.
        EXPECT_EQ(log, (Log{"OK default 1", "OK default 0", "Cancel default 1"}));
    }
} // namespace DefaultButtonManagerTest
