/*
 * Drives CPluginMIDIControl through raw MIDI events and checks what comes out of it. A fixture
 * wires one control to parameter infos, output values and captures, and small helpers build events
 * and configure assignments. Incoming control changes should move and capture input parameters,
 * bank selects and program changes should wait until ApplyProgramChange hands them to a selector,
 * and output values should come back as control change events. Further tests cover defaults copied
 * from shared settings, allocation-free processing and the handover of program changes between two
 * threads.
 */
#include "PluginCoreTestSupport.h"

#include "Support/AllocationCounter.h"

#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Pellam/Audio/Plugin/CPluginMIDIControl.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/ICommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>
#include <limits>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace PluginMIDIControlTest
{
    using Pellam::Audio::MIDI::CMIDIEvent;
    using Pellam::Audio::Plugin::CMIDIController;
    using Pellam::Audio::Plugin::CPluginMIDIControl;
    using Pellam::Audio::Plugin::IMIDICCSetting;
    using Pellam::Audio::Plugin::SMIDICCMessageData;
    using PluginCoreTest::CParamCaptures;
    using PluginCoreTest::CParamInfos;
    using PluginCoreTest::RealParam;

    // Copies the bytes in order and sets the byte count to match, so a list shorter than its
    // status byte calls for makes a truncated message, and an empty list makes an event with count
    // 0. Writes to m_Data aren't bounds checked, so keep the lists as short as the one to three
    // bytes used here.
    CMIDIEvent Event(std::initializer_list<unsigned char> bytes)
    {
        CMIDIEvent event;
        int count = 0;
        for (unsigned char byte : bytes)
            event.m_Data[count++] = byte;
        event.m_ByteCount = count;
        return event;
    }

    // Channels 1 to 16.
    CMIDIEvent CC(int channel, int number, int value)
    {
        // The status byte carries the channel zero-based in its low four bits: channel 3 gives
        // 0xB0 | 2 = 0xB2. Nothing is clamped, so channel 0 would turn into 0xFF rather than a
        // control change.
        return Event({static_cast<unsigned char>(0xB0 | (channel - 1)), static_cast<unsigned char>(number),
                      static_cast<unsigned char>(value)});
    }

    // Takes channels 1 to 16 like CC, but a program change has only one data byte. Channel 17
    // would spill into the upper bits and make 0xD0, a different kind of message.
    CMIDIEvent PC(int channel, int program)
    {
        return Event({static_cast<unsigned char>(0xC0 | (channel - 1)), static_cast<unsigned char>(program)});
    }

    // Records the selections in call order, so that a test can compare the whole history and
    // notice an extra or repeated call as well as a wrong one.
    class CSelector : public Pellam::Audio::Plugin::IMIDIProgramSelector
    {
    public:
        void SelectProgram(int bank, int program) override { m_Calls.emplace_back(bank, program); }
        std::vector<std::pair<int, int>> m_Calls;
    };

    // Listens to a parameter's release event and counts how often it fires, which tells one
    // release from several where IsCaptured alone could not.
    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // "Bypass" and three parameters A, B, C over 0..10; two output parameters over 0..10.
    class PluginMIDIControlTest : public ::testing::Test
    {
    protected:
        // m_InputInfos and m_Captures are built from the same Inputs() list, so an index means the
        // same parameter in both. Connecting the captures is a separate step, without which
        // control changes are refused.
        PluginMIDIControlTest()
            : m_InputInfos(Inputs()),
              m_OutputInfos({RealParam("Level", 0.0, 10.0, 0.0), RealParam("Peak", 0.0, 10.0, 0.0)}),
              m_Captures(Inputs()), m_Control(m_InputInfos, m_OutputInfos, m_Values)
        {
            m_Control.ConnectInputParams(&m_Captures);
        }

        // Static, because the constructor's initializer list and the bank select cases both call
        // it. A, B and C start at 5.0, the middle of their range, so an untouched parameter can't
        // be mistaken for one driven to either end.
        static std::vector<Pellam::DataModel::Objects::CParamInfo> Inputs()
        {
            return {Pellam::DataModel::Objects::CParamInfo(0, 0.0, 1.0, 0.0, "Bypass"), RealParam("A", 0.0, 10.0, 5.0),
                    RealParam("B", 0.0, 10.0, 5.0), RealParam("C", 0.0, 10.0, 5.0)};
        }

        // Returns a reference into the controller of m_Control, so whatever a test changes through
        // it applies to the next event without connecting anything again.
        IMIDICCSetting& Input(int index) { return m_Control.GetController().GetInputCCSettings().GetItem(index); }
        IMIDICCSetting& Output(int index) { return m_Control.GetController().GetOutputCCSettings().GetItem(index); }

        // An enabled control change assignment over min..max.
        static void Assign(IMIDICCSetting& setting, int channel, int number, double min = 0.0, double max = 10.0)
        {
            // Enabling is part of the assignment, so a test that wants a configured but inactive
            // one has to switch it off afterwards. Channel 0 stands for any channel, and min may
            // be greater than max to reverse the direction.
            setting.SetMidiEnabled(true);
            setting.SetType(Pellam::Audio::Plugin::eMIDICCLearnTypeCC);
            setting.SetChannel(channel);
            setting.SetNumber(number);
            setting.SetMin(min);
            setting.SetMax(max);
        }

        // Returns whether the event was taken as a control change. A program change gives false
        // here even when it is noted for ApplyProgramChange, so the tests don't read false as
        // ignored in that case.
        bool Send(const CMIDIEvent& event)
        {
            SMIDICCMessageData message{-1, -1, -1};
            return m_Control.ProcessMIDIInput(event, message);
        }

        void SendAll(std::initializer_list<CMIDIEvent> events)
        {
            for (const CMIDIEvent& event : events)
                Send(event);
        }

        // The order of these members matters: m_Control is given the infos, the output values and
        // a pointer to the captures, so it is declared after them, constructed later and destroyed
        // earlier.
        CParamInfos m_InputInfos;
        CParamInfos m_OutputInfos;
        // Tests write the output parameters' current values straight into this object, and
        // SendMIDIFeedback picks them up on its next call.
        PluginCoreTest::COutputValues m_Values{2};
        CParamCaptures m_Captures;
        CPluginMIDIControl m_Control;
        CSelector m_Selector;
    };

    TEST_F(PluginMIDIControlTest, ControllerHasOneAssignmentPerParameterAutomationOnInputsOnly)
    {
        const CMIDIController& controller = m_Control.GetController();
        ASSERT_EQ(controller.GetInputCCSettings().GetCount(), 4);
        ASSERT_EQ(controller.GetOutputCCSettings().GetCount(), 2);
        for (int i = 0; i < 4; ++i)
        {
            const IMIDICCSetting& s = controller.GetInputCCSettings().GetItem(i);
            EXPECT_TRUE(s.IsAutomationEnabled());
            EXPECT_FALSE(s.IsMidiEnabled());
            EXPECT_EQ(s.GetCurve(), Pellam::DataModel::eResponseCurveLinear);
        }
        for (int i = 0; i < 2; ++i)
            EXPECT_FALSE(controller.GetOutputCCSettings().GetItem(i).IsAutomationEnabled());
        EXPECT_EQ(controller.GetLastMessage().GetValue(), 0);
        // Written through the writable accessor and read back through the const reference taken at
        // the top, which shows that both reach the same message.
        m_Control.GetController().GetWritableLastMessage().Set({3, 7, 99}, true);
        EXPECT_EQ(controller.GetLastMessage().GetNumber(), 7);
        // -1 means that program changes are ignored, so tests that need them set a channel first.
        EXPECT_EQ(m_Control.GetProgramChangeChannel().GetValue(), -1);
        EXPECT_TRUE(m_Control.GetMIDIInputDefault().GetValue());
        EXPECT_TRUE(m_Control.GetMIDIOutputDefault().GetValue());
        // Negative counts must be treated as zero rather than reach a container as a huge size.
        EXPECT_EQ(CMIDIController(-1, -5).GetInputCCSettings().GetCount(), 0);
    }

    // The bank is MSB x 128 + LSB when both controllers arrive: 1 x 128 + 5 = 133. With only one
    // of them, its value is the bank itself, so an MSB of 2 alone means bank 2 and not 256. A
    // channel setting of 0 accepts any channel, even when the bank select and the program change
    // come on different ones. A control change that follows a program change withdraws it before
    // it is applied.
    TEST_F(PluginMIDIControlTest, ProgramChangesSelectTheBankOfTheLastBankSelect)
    {
        struct SCase
        {
            const char* what;
            int programChangeChannel;
            std::vector<CMIDIEvent> events;
            // Empty: nothing selected.
            std::vector<std::pair<int, int>> selected;
        };
        const SCase cases[] = {
            {"MSB and LSB", 1, {CC(1, 0, 1), CC(1, 32, 5), PC(1, 7)}, {{133, 7}}},
            {"MSB only", 1, {CC(1, 0, 2), PC(1, 3)}, {{2, 3}}},
            {"LSB only", 1, {CC(1, 32, 4), PC(1, 3)}, {{4, 3}}},
            {"no bank select keeps bank 0", 1, {PC(1, 3)}, {{0, 3}}},
            {"any channel", 0, {CC(5, 0, 1), PC(9, 2)}, {{1, 2}}},
            {"control change after the program change", 1, {PC(1, 3), CC(1, 7, 64)}, {}},
            {"program change on another channel", 1, {CC(1, 0, 1), PC(2, 3)}, {}},
            {"program changes ignored", -1, {CC(1, 0, 1), PC(1, 3)}, {}},
            {"program change too short", 1, {Event({0xC0})}, {}},
            {"bank select too short", 1, {Event({0xB0, 0x00}), PC(1, 3)}, {}},
            {"events without data", 0, {Event({}), CMIDIEvent()}, {}},
        };
        for (const SCase& c : cases)
        {
            SCOPED_TRACE(c.what);
            // Fresh captures and a fresh control for each case, since a noted bank or a waiting
            // program change would otherwise carry over into the next one.
            CParamCaptures captures(Inputs());
            CPluginMIDIControl control(m_InputInfos, m_OutputInfos, m_Values);
            control.ConnectInputParams(&captures);
            control.GetProgramChangeChannel().SetValue(c.programChangeChannel);
            for (const CMIDIEvent& event : c.events)
            {
                SMIDICCMessageData message{};
                control.ProcessMIDIInput(event, message);
            }
            CSelector selector;
            // The return value has to agree with the selector: true exactly when a selection was
            // made.
            EXPECT_EQ(control.ApplyProgramChange(selector), !c.selected.empty());
            EXPECT_EQ(selector.m_Calls, c.selected);
            // Applied once only.
            EXPECT_FALSE(control.ApplyProgramChange(selector));
        }
    }

    TEST_F(PluginMIDIControlTest, ALaterProgramChangeKeepsTheBankAndABankSelectIsConsumedOnce)
    {
        m_Control.GetProgramChangeChannel().SetValue(1);
        SendAll({CC(1, 0, 1), CC(1, 32, 5), PC(1, 7)});
        EXPECT_TRUE(m_Control.ApplyProgramChange(m_Selector));
        // No bank select comes before this program change, so it stays in bank 133.
        Send(PC(1, 8));
        EXPECT_TRUE(m_Control.ApplyProgramChange(m_Selector));
        // A new MSB alone after the pair replaces the bank with itself.
        SendAll({CC(1, 0, 3), PC(1, 9)});
        EXPECT_TRUE(m_Control.ApplyProgramChange(m_Selector));
        // The last entry shows that the earlier LSB is not reused: combining MSB 3 with the old 5
        // would have given 3 x 128 + 5 = 389.
        EXPECT_EQ(m_Selector.m_Calls, (std::vector<std::pair<int, int>>{{133, 7}, {133, 8}, {3, 9}}));
    }

    // The fixture's control starts with program change channel -1, so controllers 0 and 32 have no
    // bank meaning here. Value 127 drives its parameter to 10.0 and value 0 drives the other to
    // 0.0, both away from the starting 5.0.
    TEST_F(PluginMIDIControlTest, WithoutAProgramChangeChannelBankControllersAreOrdinaryControllers)
    {
        Assign(Input(1), 0, 0);
        Assign(Input(2), 0, 32);
        EXPECT_TRUE(Send(CC(1, 0, 127)));
        EXPECT_TRUE(Send(CC(1, 32, 0)));
        Send(PC(1, 5));
        EXPECT_EQ(m_Captures[1].GetValue(), 10.0);
        EXPECT_EQ(m_Captures[2].GetValue(), 0.0);
        EXPECT_FALSE(m_Control.ApplyProgramChange(m_Selector));
        // No bank select was noted meanwhile.
        m_Control.GetProgramChangeChannel().SetValue(1);
        Send(PC(1, 4));
        EXPECT_TRUE(m_Control.ApplyProgramChange(m_Selector));
        // Bank 0 proves the point: had the earlier 127 and 0 been remembered, this program change
        // would have landed in another bank.
        EXPECT_EQ(m_Selector.m_Calls, (std::vector<std::pair<int, int>>{{0, 4}}));
        // On the program change channel they still move their parameters.
        EXPECT_TRUE(Send(CC(1, 0, 0)));
        EXPECT_EQ(m_Captures[1].GetValue(), 0.0);
    }

    // One message may move several parameters. On channel 3, inputs 1 and 2 match through channel
    // 0, input 3 listens to channel 2 only and input 0 is disabled. Input 2 has its range
    // reversed, so the same 127 that takes input 1 to 10.0 takes it to 0.0.
    TEST_F(PluginMIDIControlTest, EveryMatchingAssignmentMovesItsParameter)
    {
        Assign(Input(1), 0, 7);
        Assign(Input(2), 0, 7, 10.0, 0.0);
        Assign(Input(3), 2, 7);
        Assign(Input(0), 0, 7);
        Input(0).SetMidiEnabled(false);
        SMIDICCMessageData message{-1, -1, -1};
        EXPECT_TRUE(m_Control.ProcessMIDIInput(CC(3, 7, 127), message));
        // The message is reported with its channel counted from 1, as in the settings, not as the
        // zero-based status bits.
        EXPECT_EQ(message.channel, 3);
        EXPECT_EQ(message.number, 7);
        EXPECT_EQ(message.value, 127);
        EXPECT_EQ(m_Captures[1].GetValue(), 10.0);
        EXPECT_EQ(m_Captures[2].GetValue(), 0.0);
        EXPECT_TRUE(m_Captures[1].IsCaptured());
        EXPECT_TRUE(m_Captures[2].IsCaptured());
        EXPECT_EQ(m_Captures[3].GetValue(), 5.0);
        EXPECT_FALSE(m_Captures[3].IsCaptured());
        EXPECT_EQ(m_Captures[0].GetValue(), 0.0);

        // Half way, through the position scale.
        EXPECT_TRUE(m_Control.ProcessMIDIInput(CC(2, 7, 64), message));
        EXPECT_NEAR(m_Captures[3].GetValue(), 64.0 / 127.0 * 10.0, 1e-12);

        // An assignment of another kind never reacts to controllers.
        Input(3).SetType(Pellam::Audio::Plugin::eMIDICCLearnTypeNoteOnOff);
        // Put back to 5.0 because the previous message moved it. The controller value 0 sent next
        // would pull it to 0.0 if the assignment still reacted.
        m_Captures[3].SetValue(5.0);
        EXPECT_TRUE(m_Control.ProcessMIDIInput(CC(2, 7, 0), message));
        EXPECT_EQ(m_Captures[3].GetValue(), 5.0);
    }

    // A refused event must leave both the parameter and the caller's message alone, which is why
    // the message starts at -1. Without connected captures even a complete, matching control
    // change is refused.
    TEST_F(PluginMIDIControlTest, OnlyWholeControlChangesWithConnectedParametersAreTaken)
    {
        Assign(Input(1), 0, 7);
        const struct
        {
            const char* what;
            CMIDIEvent event;
        } cases[] = {
            {"note on", Event({0x90, 7, 127})},
            {"program change", PC(1, 7)},
            {"control change without a value", Event({0xB0, 7})},
            {"control change without data", Event({0xB0})},
            {"no data", Event({})},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.what);
            SMIDICCMessageData message{-1, -1, -1};
            EXPECT_FALSE(m_Control.ProcessMIDIInput(c.event, message));
            EXPECT_EQ(message.channel, -1);
            EXPECT_EQ(m_Captures[1].GetValue(), 5.0);
        }
        m_Control.ConnectInputParams(nullptr);
        EXPECT_FALSE(Send(CC(1, 7, 127)));
        EXPECT_EQ(m_Captures[1].GetValue(), 5.0);
    }

    TEST_F(PluginMIDIControlTest, ATouchedParameterStaysCapturedUntilItsCountdownEnds)
    {
        Assign(Input(1), 0, 7);
        CCounter releases;
        m_Captures[1].GetReleaseEvent().AddListener(releases);
        // 0.5 x 1000 + 100 = 600 samples.
        m_Control.SetupProcessing(1000.0, 100);
        Send(CC(1, 7, 10));
        const auto tick = [&](int times) {
            for (int i = 0; i < times; ++i)
                m_Control.TickReleaseCountdowns(256);
        };
        // Two ticks cover 512 of the 600 samples, so the parameter is still held.
        tick(2);
        EXPECT_TRUE(m_Captures[1].IsCaptured());
        // A new message starts the countdown again.
        Send(CC(1, 7, 20));
        // Had the countdown not been restarted, these ticks would bring the total to 1024 samples
        // and release the parameter. Counted from the new message they reach 512, and the single
        // tick after them reaches 768 and ends it.
        tick(2);
        EXPECT_TRUE(m_Captures[1].IsCaptured());
        tick(1);
        EXPECT_FALSE(m_Captures[1].IsCaptured());
        EXPECT_EQ(releases.m_Count, 1);
        // An ended countdown must not fire the release event again on later ticks.
        tick(4);
        EXPECT_EQ(releases.m_Count, 1);
        // The counter is local to this test while the captures belong to the fixture and live
        // longer, so it is taken off the event before it goes away.
        m_Captures[1].GetReleaseEvent().RemoveListener(releases);

        // A set-up with a rate that is no number still releases after one sample.
        m_Control.SetupProcessing(std::numeric_limits<double>::quiet_NaN(), 0);
        Send(CC(1, 7, 30));
        EXPECT_TRUE(m_Captures[1].IsCaptured());
        m_Control.TickReleaseCountdowns(1);
        EXPECT_FALSE(m_Captures[1].IsCaptured());
    }

    TEST_F(PluginMIDIControlTest, FeedbackIsSentOnlyWhenTheControllerValueChanges)
    {
        EXPECT_FALSE(m_Control.HasFeedbackAssignments()) << "no output is assigned at first";
        Assign(Output(0), 5, 20);
        EXPECT_TRUE(m_Control.HasFeedbackAssignments());
        // 126.6 on the controller scale rounds to 127.
        m_Values.m_Values[0] = 126.6 / 12.7;
        CMIDIEvent event;
        EXPECT_TRUE(m_Control.SendMIDIFeedback(0, event));
        // Channel 5 is written zero-based into the status byte: 0xB0 | 4 = 0xB4.
        EXPECT_EQ(event.m_Data[0], 0xB4);
        EXPECT_EQ(event.m_Data[1], 20);
        EXPECT_EQ(event.m_Data[2], 127);
        EXPECT_EQ(event.m_ByteCount, 3);
        EXPECT_EQ(event.m_TimeStamp, 0.0);
        EXPECT_FALSE(m_Control.SendMIDIFeedback(0, event));
        // 12.0 lies above the assigned maximum of 10 and is clamped to 127, the controller value
        // already sent, so a changed parameter alone causes no new event.
        m_Values.m_Values[0] = 12.0;
        EXPECT_FALSE(m_Control.SendMIDIFeedback(0, event));

        // Resetting forgets what was sent last, so the same 127 goes out again. SetupProcessing
        // has the same effect.
        m_Control.ResetFeedbackValues();
        EXPECT_TRUE(m_Control.SendMIDIFeedback(0, event));
        m_Control.SetupProcessing(48000.0, 512);
        EXPECT_TRUE(m_Control.SendMIDIFeedback(0, event));
        m_Values.m_Values[0] = 5.0;
        EXPECT_TRUE(m_Control.SendMIDIFeedback(0, event));
        // 5.0 is half the range, 63.5 on the controller scale, and the half is rounded up.
        EXPECT_EQ(event.m_Data[2], 64);

        // Not enabled, or no such output.
        for (int index : {1, 2, -1})
            EXPECT_FALSE(m_Control.SendMIDIFeedback(index, event)) << index;

        // Whether any output is assigned follows every way a setting changes: its setter, and a whole setting
        // copied over it (as a state or the global defaults are taken), which notifies nothing.
        Output(0).SetMidiEnabled(false);
        EXPECT_FALSE(m_Control.HasFeedbackAssignments());
        Pellam::Audio::Plugin::CMIDICCSetting assigned;
        Assign(assigned, 1, 7);
        // Copies the whole setting over the element and bypasses its setters, so an answer kept up
        // to date only by change notifications would be stale here.
        m_Control.GetController().m_OutputCCSettings.m_Elements[1] = assigned;
        EXPECT_TRUE(m_Control.HasFeedbackAssignments());
        m_Values.m_Values[1] = 10.0;
        EXPECT_TRUE(m_Control.SendMIDIFeedback(1, event));
        m_Control.GetController().m_OutputCCSettings.m_Elements[1] = Pellam::Audio::Plugin::CMIDICCSetting();
        EXPECT_FALSE(m_Control.HasFeedbackAssignments());
    }

    // An output on channel 0 has no channel of its own, so the low four bits of the status byte
    // already in the event are kept: 0x98 becomes 0xB8. With min equal to max, the usual division
    // by the range would be a division by zero. The expected 64 fits positions on the 0..10
    // parameter: 0.9 - 0.4 = 0.5, times 127 is 63.5, rounded up.
    TEST_F(PluginMIDIControlTest, FeedbackOnChannelZeroKeepsTheEventsChannelAndASinglePointRangeIsNotDivided)
    {
        Assign(Output(1), 0, 21, 4.0, 4.0);
        // Half the scale above the single point, not divided by the empty range.
        m_Values.m_Values[1] = 9.0;
        CMIDIEvent event = Event({0x98, 0, 0});
        EXPECT_TRUE(m_Control.SendMIDIFeedback(1, event));
        EXPECT_EQ(event.m_Data[0], 0xB8);
        EXPECT_EQ(event.m_Data[2], 64);
        // Clamped to the controller's range on both sides.
        m_Values.m_Values[1] = 20.0;
        EXPECT_TRUE(m_Control.SendMIDIFeedback(1, event));
        EXPECT_EQ(event.m_Data[2], 127);
        m_Values.m_Values[1] = 3.0;
        EXPECT_TRUE(m_Control.SendMIDIFeedback(1, event));
        EXPECT_EQ(event.m_Data[2], 0);
        // An event without data is given its three bytes.
        CMIDIEvent empty = Event({});
        // The value has to change from the 3.0 before it, because a repeated controller value
        // would not be sent and the empty event would stay empty.
        m_Values.m_Values[1] = 9.0;
        EXPECT_TRUE(m_Control.SendMIDIFeedback(1, empty));
        EXPECT_EQ(empty.m_ByteCount, 3);
        EXPECT_EQ(empty.m_Data[0] & 0xF0, 0xB0);
        EXPECT_EQ(empty.m_Data[1], 21);
    }

    TEST_F(PluginMIDIControlTest, GlobalDefaultsAreCopiedOnlyWhileTheDefaultFlagIsOn)
    {
        Pellam::Audio::Plugin::CAudioPluginDefaultSettings settings(nullptr);
        settings.InitParams(m_InputInfos, m_OutputInfos);
        // The counts match the four inputs and two outputs of the fixture, so that settings
        // correspond by index when they are handed over.
        CMIDIController edits(4, 2);
        Assign(edits.GetInputCCSettings().GetItem(1), 3, 42);
        Assign(edits.GetOutputCCSettings().GetItem(0), 4, 43);
        settings.SetInputCCSettings(edits.GetInputCCSettings());
        settings.SetOutputCCSettings(edits.GetOutputCCSettings());

        // Connecting copies both at once.
        m_Control.ConnectDefaultSettings(&settings);
        EXPECT_EQ(Input(1).GetNumber(), 42);
        EXPECT_EQ(Input(1).GetChannel(), 3);
        EXPECT_EQ(Output(0).GetNumber(), 43);

        edits.GetInputCCSettings().GetItem(1).SetNumber(50);
        settings.SetInputCCSettings(edits.GetInputCCSettings());
        // While connected, the control follows each new set of defaults as soon as it is stored,
        // without being connected again.
        EXPECT_EQ(Input(1).GetNumber(), 50);

        // The input and output flags work separately: with the input flag off, number 51 is not
        // taken over, while the output still follows to 52.
        m_Control.GetMIDIInputDefault().SetValue(false);
        edits.GetInputCCSettings().GetItem(1).SetNumber(51);
        settings.SetInputCCSettings(edits.GetInputCCSettings());
        EXPECT_EQ(Input(1).GetNumber(), 50);
        edits.GetOutputCCSettings().GetItem(0).SetNumber(52);
        settings.SetOutputCCSettings(edits.GetOutputCCSettings());
        EXPECT_EQ(Output(0).GetNumber(), 52);

        m_Control.GetMIDIOutputDefault().SetValue(false);
        m_Control.GetMIDIInputDefault().SetValue(true);
        edits.GetOutputCCSettings().GetItem(0).SetNumber(53);
        settings.SetOutputCCSettings(edits.GetOutputCCSettings());
        EXPECT_EQ(Output(0).GetNumber(), 52);
        // The edited setting still holds the 51 that was passed over earlier, and storing it again
        // with the flag back on brings it in.
        settings.SetInputCCSettings(edits.GetInputCCSettings());
        EXPECT_EQ(Input(1).GetNumber(), 51);

        // Disconnecting stops the copying. It also matters for lifetime, as the settings are local
        // to this test while m_Control belongs to the fixture and is destroyed later.
        m_Control.ConnectDefaultSettings(nullptr);
        edits.GetInputCCSettings().GetItem(1).SetNumber(60);
        settings.SetInputCCSettings(edits.GetInputCCSettings());
        EXPECT_EQ(Input(1).GetNumber(), 51);
    }

    TEST_F(PluginMIDIControlTest, TheAudioThreadOperationsAllocateNothing)
    {
        Assign(Input(1), 0, 7);
        Assign(Input(2), 1, 8);
        Assign(Output(0), 1, 20);
        Assign(Output(1), 0, 21);
        m_Control.GetProgramChangeChannel().SetValue(1);
        m_Control.SetupProcessing(48000.0, 256);
        CMIDIEvent feedback;
        // One round first, so that anything made once on first use is made.
        Send(CC(1, 7, 1));
        m_Control.SendMIDIFeedback(0, feedback);
        int sent = 0;
        {
            // Counts only within this inner scope, so the assignments and the first round above
            // stay out of the result.
            PellamTest::CAllocationCounter allocations;
            for (int block = 0; block < 10000; ++block)
            {
                // Each block mixes the different paths: two control changes that match an
                // assignment, one that matches none, a bank select, a program change and feedback
                // for both outputs.
                m_Control.TickReleaseCountdowns(256);
                const int value = block % 128;
                Send(CC(1, 7, value));
                Send(CC(1, 8, 127 - value));
                Send(CC(2, 9, value));
                Send(CC(1, 0, 1));
                Send(PC(1, 3));
                // Dividing by 12.7 undoes the scaling of 0..10 to 0..127, so the controller value
                // is the block's own value and differs from the one before.
                m_Values.m_Values[0] = value / 12.7;
                m_Values.m_Values[1] = (block % 7) * 1.5;
                for (int output = 0; output < 2; ++output)
                    sent += m_Control.SendMIDIFeedback(output, feedback) ? 1 : 0;
                m_Control.TickReleaseCountdowns(256);
            }
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        // An output can send at most once per block, so more than 10000 events over 10000 blocks
        // means that both outputs really sent and the loop did not just measure early returns.
        EXPECT_GT(sent, 10000);
        // The last block has the value 9999 % 128 = 15, so the parameter ends at 15 x 10 / 127,
        // about 1.18.
        EXPECT_EQ(m_Captures[1].GetValue(), (9999 % 128) * 10.0 / 127.0);
    }

    // One thread sends while another applies. Every group sent means bank 133, so a program paired
    // with a half-updated bank, such as the MSB 1 alone, would show up as a different number.
    // Programs may be overtaken by the next group before they are applied, so the test checks the
    // validity of each selection and not their total.
    TEST_F(PluginMIDIControlTest, ProgramChangesCrossToTheApplyingThread)
    {
        class CCheckingSelector : public Pellam::Audio::Plugin::IMIDIProgramSelector
        {
        public:
            void SelectProgram(int bank, int program) override
            {
                ++m_Count;
                m_Valid = m_Valid && bank == 133 && program >= 0 && program < 128;
            }
            // Plain members suffice: only the applying thread writes them, and the test reads them
            // after join.
            int m_Count = 0;
            bool m_Valid = true;
        };
        m_Control.GetProgramChangeChannel().SetValue(1);
        std::atomic<bool> done{false};
        CCheckingSelector selector;
        std::thread applier([&] {
            while (!done.load())
                m_Control.ApplyProgramChange(selector);
            // The last program change may arrive after the loop's final call but before done is
            // seen, so one more call after the loop is needed to pick it up.
            m_Control.ApplyProgramChange(selector);
        });
        for (int i = 0; i < 20000; ++i)
            SendAll({CC(1, 0, 1), CC(1, 32, 5), PC(1, i % 128)});
        // Set only after everything is sent. The atomic store and load order the two threads, so
        // once the applier sees true, the last program change is visible to it too.
        done.store(true);
        applier.join();
        EXPECT_TRUE(selector.m_Valid);
        EXPECT_GE(selector.m_Count, 1);
        // The last program change is applied by the final call at the latest.
        EXPECT_FALSE(m_Control.ApplyProgramChange(selector));
    }
} // namespace PluginMIDIControlTest
