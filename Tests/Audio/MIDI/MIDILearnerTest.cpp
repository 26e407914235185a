/*
 * Checks the learner that copies the channel and number of a CC message into a setting while it is
 * enabled. The tests write to the message, whose changed event drives the learner within the same
 * call, then compare the setting and its count of notifications. Each learner is created after the
 * fixture's members and goes before them, as it works on both through pointers.
 */
#include "Pellam/Audio/MIDI/CMIDICCMessage.h"
#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Audio/MIDI/CMIDILearner.h"
#include "Pellam/Core/ICommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace MIDILearnerTest
{
    using Pellam::Audio::Plugin::CMIDICCMessage;
    using Pellam::Audio::Plugin::CMIDICCSetting;
    using Pellam::Audio::Plugin::CMIDILearner;

    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int Take() { return std::exchange(m_Count, 0); }

    private:
        int m_Count = 0;
    };

    class MIDILearner : public ::testing::Test
    {
    protected:
        MIDILearner() { m_Setting.GetChangedEvent().AddListener(m_SettingChanges); }
        // Runs before the members are destroyed, so the event and the counter both still exist.
        ~MIDILearner() override { m_Setting.GetChangedEvent().RemoveListener(m_SettingChanges); }

        CMIDICCMessage m_Message;
        CMIDICCSetting m_Setting{true};
        CCounter m_SettingChanges;
    };

    TEST_F(MIDILearner, DisabledLearnerLeavesTheSettingAndEnablingIsNotRetroactive)
    {
        CMIDILearner learner(&m_Message, &m_Setting, false);
        m_Message.Set({5, 74, 10}, false);
        EXPECT_EQ(m_Setting.GetChannel(), 0);
        EXPECT_EQ(m_Setting.GetNumber(), 0);

        // Enabling does not take over the {5, 74} already in the message; the learner waits for
        // the next change.
        learner.SetEnabled(true);
        EXPECT_EQ(m_Setting.GetNumber(), 0);
        EXPECT_EQ(m_SettingChanges.Take(), 0);

        m_Message.Set({6, 71, 10}, false);
        EXPECT_EQ(m_Setting.GetChannel(), 6);
        EXPECT_EQ(m_Setting.GetNumber(), 71);
        // Channel and number are set one after the other, and each change notifies on its own.
        EXPECT_EQ(m_SettingChanges.Take(), 2);
    }

    TEST_F(MIDILearner, TheLastControllerMovedWinsAndNothingElseIsTouched)
    {
        m_Setting.SetCurve(Pellam::DataModel::eResponseCurveExp);
        m_Setting.SetMax(3.0);
        // Drops the notifications caused by the preparation above.
        m_SettingChanges.Take();
        CMIDILearner learner(&m_Message, &m_Setting, true);

        m_Message.Set({5, 74, 1}, false);
        EXPECT_EQ(m_Setting.GetChannel(), 5);
        EXPECT_EQ(m_Setting.GetNumber(), 74);
        EXPECT_EQ(m_SettingChanges.Take(), 2);

        m_Message.Set({5, 71, 1}, false);
        EXPECT_EQ(m_Setting.GetChannel(), 5);
        EXPECT_EQ(m_Setting.GetNumber(), 71);
        // Only the number changed.
        EXPECT_EQ(m_SettingChanges.Take(), 1);

        EXPECT_FALSE(m_Setting.IsMidiEnabled());
        EXPECT_EQ(m_Setting.GetType(), Pellam::Audio::Plugin::eMIDICCLearnTypeCC);
        EXPECT_EQ(m_Setting.GetCurve(), Pellam::DataModel::eResponseCurveExp);
        EXPECT_EQ(m_Setting.GetMax(), 3.0);
    }

    TEST_F(MIDILearner, OnlyTheChangedEventReachesTheLearner)
    {
        // The message starts at zero, so even the first write below is a repeat.
        CMIDILearner learner(&m_Message, &m_Setting, true);
        // A repeat without force fires received alone.
        m_Message.Set({0, 0, 0}, false);
        m_Message.Set({0, 0, 0}, false);
        EXPECT_EQ(m_SettingChanges.Take(), 0);
        // Writes to the message's fields are read only when changed fires.
        m_Message.SetChannel(0);
        EXPECT_EQ(m_SettingChanges.Take(), 0);
        // A change of the channel alone is enough to fire changed and reach the learner.
        m_Message.SetChannel(2);
        EXPECT_EQ(m_Setting.GetChannel(), 2);
    }

    TEST_F(MIDILearner, EnabledEventFiresOncePerChange)
    {
        CMIDILearner learner(&m_Message, &m_Setting, false);
        CCounter toggles;
        learner.GetEnabledChangedEvent().AddListener(toggles);
        learner.SetEnabled(false);
        EXPECT_EQ(toggles.Take(), 0);
        learner.SetEnabled(true);
        EXPECT_TRUE(learner.IsEnabled());
        learner.SetEnabled(true);
        learner.SetEnabled(false);
        EXPECT_FALSE(learner.IsEnabled());
        // Three calls since the last Take, but the middle one repeats the state, so two events
        // remain.
        EXPECT_EQ(toggles.Take(), 2);
        // The counter is destroyed before the learner, so it has to leave the event first.
        learner.GetEnabledChangedEvent().RemoveListener(toggles);
    }

    TEST_F(MIDILearner, DestructionStopsAllWrites)
    {
        // Held by pointer so that the learner can end while the message and the setting live on.
        auto learner = std::make_unique<CMIDILearner>(&m_Message, &m_Setting, true);
        m_Message.Set({1, 1, 1}, false);
        EXPECT_EQ(m_Setting.GetNumber(), 1);
        learner.reset();
        // Both values differ from the learned ones, so a listener left behind would show in the
        // setting.
        m_Message.Set({9, 99, 1}, false);
        EXPECT_EQ(m_Setting.GetChannel(), 1);
        EXPECT_EQ(m_Setting.GetNumber(), 1);
    }
} // namespace MIDILearnerTest
