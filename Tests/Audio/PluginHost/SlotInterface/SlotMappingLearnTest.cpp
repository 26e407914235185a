/*
 * Exercises how a plug-in slot ties hosted parameters to the model's mapping controls: by toggling
 * one, mapping all, resetting, and learning from a touch. The mapping table is the shared state:
 * its entry i belongs to control i + 1 and holds a slot and a parameter index, and writing it
 * makes the action rebuild its mappings, names and enabled flags. Touches of a mapped parameter
 * travel the other way, from the plug-in to the control. On the interface thread they wait in the
 * model's queue until Drain, and from another thread they wait for the timer run by Tick. A test
 * loads a plug-in before it touches a parameter.
 */
#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "Audio/PluginHost/SlotInterface/SlotQueueInvoker.h"
#include "GUI/Fixtures/WidgetFixture.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/DataModel/CCaptureCustomProperty.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"
#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace SlotMappingLearnTest
{
    namespace Core = Pellam::Core;
    namespace DM = Pellam::DataModel;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;
    using Pellam::Audio::PluginHost::CParamsMappingTable;
    using Pellam::Runtime::TTypeInfo;
    using SlotInterfaceTestSupport::CModel;
    using SlotInterfaceTestSupport::CPlugin;
    using SlotInterfaceTestSupport::CStateCapture;
    using SlotInterfaceTestSupport::CStateChanged;
    using SlotInterfaceTestSupport::CValue;
    using SlotQueueInvoker::CQueueModel;
    using Entries = std::vector<std::pair<int, int>>;

    // Has to agree with the digit at the end of the plug-in property id set in Configure, since
    // the action writes that number into the entries it makes.
    constexpr int kSlot = 2;
    constexpr const char* kNoControl = "Mapping failed: no control available.";

    class CCounter : public Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // The table gets exactly as many entries as are given, which may be fewer than the four
    // controls. The action is expected to extend it when it needs another one: an empty table has
    // one entry after the first mapping.
    CParamsMappingTable MakeTable(const Entries& entries)
    {
        CParamsMappingTable table(static_cast<int>(entries.size()));
        for (int i = 0; i < static_cast<int>(entries.size()); ++i)
            table.GetEntry(i) = CParamsMappingTable::PluginParamIndex(entries[i].first, entries[i].second);
        return table;
    }

    // Slot 2 with four mapping controls (0 to 100), their name strings and enabled flags, the mapping property and
    // the message string, a skin widget for the alerts, and a queue as the interface thread.
    class SlotMappingLearn : public WidgetFixture::CWidgetTest
    {
    protected:
        void SetUp() override
        {
            CWidgetTest::SetUp();
            Make(m_Widget, Core::C2DRectangle(0, 0, 100, 50));
            model.AddWidget(m_Widget);
            // The ids carry a fixed zero before the number, so this scheme and the helpers below
            // hold for single digits.
            for (int i = 1; i <= 4; ++i)
            {
                const std::string control = "Control 0" + std::to_string(i);
                const std::string name = "name" + std::to_string(i);
                model.AddParam(control.c_str());
                model.Param(control.c_str()).GetWritableInfo().SetName(control.c_str());
                // The range differs from that of the hosted parameters on purpose of the checks: a
                // hosted 0.75 must arrive as 75, which a plain copy of the value would not give.
                model.Param(control.c_str()).GetWritableInfo().SetMax(100.0);
                model.AddString(name.c_str());
                // Default and current text start out equal, and "Macro 1" is what the tests expect
                // to read again once control 1 is unmapped.
                model.String(name.c_str()).GetWritableInfo().SetDefaultValue(("Macro " + std::to_string(i)).c_str());
                model.String(name.c_str()).SetValue(("Macro " + std::to_string(i)).c_str());
                model.AddParam(("enabled" + std::to_string(i)).c_str());
            }
            mapping.SetValue(CParamsMappingTable());
            model.AddObject("map", TTypeInfo<DM::ICaptureCustomProperty>::s_TypeID,
                            static_cast<DM::ICaptureCustomProperty*>(&mapping));
            model.AddString("message");
            Configure();
        }
        void Configure()
        {
            // The action is missing after a test has destroyed it, so this creates a new one with
            // the same state objects. That makes Configure usable again in the middle of a test.
            if (!action)
                action = std::make_unique<CLoadAudioPluginAction>(capture, &changed);
            auto& config = action->GetConfig();
            // The lists are filled by appending, so without clearing them a second call would
            // leave eight ids in each, with every control listed twice.
            config.mappingParamIds.clear();
            config.mappingNameStringIds.clear();
            config.mappingEnabledParamIds.clear();
            for (int i = 1; i <= 4; ++i)
            {
                config.mappingParamIds.emplace_back(("Control 0" + std::to_string(i)).c_str());
                config.mappingNameStringIds.emplace_back(("name" + std::to_string(i)).c_str());
                config.mappingEnabledParamIds.emplace_back(("enabled" + std::to_string(i)).c_str());
            }
            config.pluginPropertyId = "dsp.input_property2";
            config.paramMappingPropertyId = "map";
            config.messageStringId = "message";
            action->Connect(model);
        }
        // The action goes first and the queue is drained afterwards, so calls still waiting run
        // after their listeners were disconnected, while the model and its parameters still exist.
        void TearDown() override
        {
            action.reset();
            model.queue.Drain();
            CWidgetTest::TearDown();
        }

        // The parameters are named before the plug-in is put into the slot, so the names are there
        // when the action first sees it. The member keeps a plain pointer for Hosted, which
        // therefore reaches the plug-in loaded last.
        void Load(int paramCount)
        {
            plugin = new CPlugin(paramCount);
            for (int p = 0; p < paramCount; ++p)
                Hosted(p).GetWritableInfo().SetName(("P" + std::to_string(p)).c_str());
            model.slot.SetValue(CValue(plugin));
        }
        // Needs a previous Load, as the plug-in pointer is null until then. A parameter of another
        // type would make the reference cast throw instead of returning something unusable.
        DM::Objects::CCaptureParam& Hosted(int p)
        {
            return dynamic_cast<DM::Objects::CCaptureParam&>(plugin->m_Params.GetItem(p));
        }
        DM::Objects::CCaptureParam& Control(int i) { return model.Param(("Control 0" + std::to_string(i)).c_str()); }
        std::string Name(int i) { return model.String(("name" + std::to_string(i)).c_str()).GetValue(); }
        double Enabled(int i) { return model.Param(("enabled" + std::to_string(i)).c_str()).GetValue(); }
        std::string Message() { return model.String("message").GetValue(); }
        void SetTable(const Entries& entries) { mapping.SetValue(MakeTable(entries)); }
        // Gives pairs of slot and parameter index in control order; {-1, -1} is an entry that has
        // been freed. A property without a table yields an empty list.
        Entries GetEntries()
        {
            Entries entries;
            const auto* table = Pellam::Runtime::GetInterfaceOf<CParamsMappingTable>(mapping.GetValue());
            for (int i = 0; table != nullptr && i < table->GetCount(); ++i)
                entries.emplace_back(table->GetEntry(i).m_PluginPropIndex, table->GetEntry(i).m_ParamIndex);
            return entries;
        }
        // The skin widget's timers, on the virtual clock.
        void Tick()
        {
            m_Clock.Advance(CLoadAudioPluginAction::kHostedEventsPeriodMs);
            Testing::ProcessEvents();
        }
        // One touch of a hosted parameter: capture, a value, release.
        void Touch(int p, double value)
        {
            Hosted(p).Capture();
            Hosted(p).SetValue(value);
            Hosted(p).Release();
        }

        WidgetFixture::CTestWidget m_Widget;
        CQueueModel model;
        DM::Objects::CCaptureCustomProperty mapping;
        CStateCapture capture;
        CStateChanged changed{capture};
        // Declared after the state objects it is given, so they exist when it is constructed. It
        // is held by pointer because one test destroys it and carries on.
        std::unique_ptr<CLoadAudioPluginAction> action = std::make_unique<CLoadAudioPluginAction>(capture, &changed);
        CPlugin* plugin = nullptr;
    };

    // "Params Map": choosing a parameter maps it, choosing it again unmaps it, and a full table is an error alert.
    TEST_F(SlotMappingLearn, ChoosingAParameterTogglesItsMapping)
    {
        Load(6);
        Hosted(3).SetValue(0.75);
        // With an empty table the first control is taken, and the control adopts the parameter's
        // present position at once: 0.75 of a range up to 100 is 75. No queue has to be drained
        // for this.
        action->ToggleParameterMapping(3);
        EXPECT_EQ(GetEntries(), (Entries{{kSlot, 3}}));
        EXPECT_EQ(Message(), "P3 mapped to Control 01");
        EXPECT_DOUBLE_EQ(Control(1).GetValue(), 75.0);
        EXPECT_EQ(Name(1), "P3");
        EXPECT_EQ(Enabled(1), 1.0);

        action->ToggleParameterMapping(3);
        // The entry is freed in place and not removed, because removing it would shift later
        // entries onto other controls.
        EXPECT_EQ(GetEntries(), (Entries{{-1, -1}}));
        EXPECT_EQ(Name(1), "Macro 1");
        EXPECT_EQ(Enabled(1), 0.0);
        action->ToggleParameterMapping(3);
        EXPECT_EQ(GetEntries(), (Entries{{kSlot, 3}})) << "the first free control again";

        // Four entries for four controls, none of them free, and parameter 4 is not among them, so
        // the toggle has to map and cannot.
        SetTable({{5, 0}, {5, 1}, {kSlot, 3}, {7, 2}});
        // The alerts are compared with this earlier count, so ones recorded before do not matter.
        // The answer is queued first because the alert is modal.
        const std::size_t alerts = Testing::GetAlerts().size();
        Testing::QueueModalAnswer("button 1");
        action->ToggleParameterMapping(4);
        ASSERT_EQ(Testing::GetAlerts().size(), alerts + 1);
        EXPECT_EQ(Testing::GetAlerts().back().m_MessageText, "Parameter Mapping Failed");
        EXPECT_EQ(Testing::GetAlerts().back().m_InformativeText,
                  "Could not map parameter: all controls are already assigned.");
        EXPECT_EQ(GetEntries(), (Entries{{5, 0}, {5, 1}, {kSlot, 3}, {7, 2}}));
    }

    // Goes through mapping a whole plug-in with enough controls and with too few, and through both
    // ways of reporting a shortage.
    TEST_F(SlotMappingLearn, MapAllAssignsInOrderAndReportsOnce)
    {
        struct CCase
        {
            const char* name;
            Entries before;
            int params;
            bool messageBound;
            Entries after;
            const char* message;
            int alerts;
        };
        // In the second case the slot's own entries 0 and 2 are given up and filled again around
        // slot 5: P0 goes to control 1 and P1 to control 3, hence the message about Control 03.
        // With one control taken and six parameters, P0 to P2 are mapped and the rest dropped. An
        // entry such as {6, -1}, with no parameter, counts as free.
        const std::vector<CCase> cases = {
            {"all fit", {}, 3, true, {{kSlot, 0}, {kSlot, 1}, {kSlot, 2}}, "P2 mapped to Control 03", 0},
            {"this slot's entries are replaced, others kept",
             {{kSlot, 3}, {5, 0}, {kSlot, 1}},
             2,
             true,
             {{kSlot, 0}, {5, 0}, {kSlot, 1}},
             "P1 mapped to Control 03",
             0},
            {"too many: the first ones, one message",
             {{5, 0}},
             6,
             true,
             {{5, 0}, {kSlot, 0}, {kSlot, 1}, {kSlot, 2}},
             "Not enough controls for all parameters.",
             0},
            {"too many without a message string: one alert",
             {{5, 0}, {6, -1}},
             6,
             false,
             {{5, 0}, {kSlot, 0}, {kSlot, 1}, {kSlot, 2}},
             "",
             1},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            action->GetConfig().messageStringId = test.messageBound ? "message" : "";
            // The changed message id takes effect by connecting again. With an empty id the
            // shortage is reported by an alert, and the model's string must stay empty.
            action->Connect(model);
            model.String("message").SetValue("");
            SetTable(test.before);
            Load(test.params);
            CCounter writes;
            model.String("message").GetValueChangedEvent().AddListener(writes);
            const std::size_t alerts = Testing::GetAlerts().size();
            // Just as many answers are queued as alerts are expected, so none is left over for the
            // next case.
            for (int i = 0; i < test.alerts; ++i)
                Testing::QueueModalAnswer("button 1");
            const int brackets = capture.m_Brackets;

            action->MapAllParameters();
            EXPECT_EQ(GetEntries(), test.after);
            EXPECT_EQ(Message(), test.message);
            ASSERT_EQ(Testing::GetAlerts().size(), alerts + test.alerts);
            if (test.alerts == 1)
            {
                EXPECT_EQ(Testing::GetAlerts().back().m_MessageText, "Not Enough Controls for All Parameters");
                EXPECT_EQ(Testing::GetAlerts().back().m_InformativeText,
                          "All parameters could not be mapped: not enough controls available.");
            }
            // At most three parameters get a control in these cases: either there are no more than
            // three, or another slot or the limit of four controls leaves three places.
            EXPECT_EQ(action->GetMappedParameterCount(), test.params < 3 ? test.params : 3);
            EXPECT_EQ(capture.m_Brackets, brackets) << "the menu brackets the command, not the command itself";
            model.String("message").GetValueChangedEvent().RemoveListener(writes);
        }
    }

    TEST_F(SlotMappingLearn, ResetRestoresTheControlsNamesAndFlags)
    {
        Load(3);
        // Control 2 gets values that differ from its defaults before the table is set, so a
        // rebuild or reset that wrongly touched the other slot's control would show.
        model.String("name2").SetValue("Other Slot's");
        model.Param("enabled2").SetValue(1.0);
        SetTable({{kSlot, 0}, {5, 1}, {kSlot, 2}});
        EXPECT_EQ(Name(1), "P0");
        EXPECT_EQ(Name(3), "P2");
        EXPECT_EQ(Enabled(1), 1.0);
        EXPECT_EQ(Enabled(3), 1.0);
        EXPECT_EQ(action->GetMappedParameterCount(), 2);

        // The index -1 addresses no parameter; it frees all entries of this slot and leaves the
        // table's length and the other slots' entries as they are.
        action->ToggleParameterMapping(-1);
        EXPECT_EQ(GetEntries(), (Entries{{-1, -1}, {5, 1}, {-1, -1}}));
        EXPECT_EQ(action->GetMappedParameterCount(), 0);
        // Control 2 is left out because its entry belongs to slot 5. Control 4 has no entry at all
        // and must still read as unmapped.
        for (int i : {1, 3, 4})
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(Name(i), "Macro " + std::to_string(i));
            EXPECT_EQ(Enabled(i), 0.0);
        }
        EXPECT_EQ(Name(2), "Other Slot's") << "another slot's entry is its own";
        EXPECT_EQ(Enabled(2), 1.0);
    }

    // Shows that an entry and a live mapping are different things: an entry can stay in the table
    // although nothing is mapped through it.
    TEST_F(SlotMappingLearn, TheRebuildSkipsEntriesWithoutAParameterOrAControl)
    {
        Load(2);
        // Set before the table, so that the flag still being 1 afterwards proves the rebuild did
        // not write it.
        model.Param("enabled1").SetValue(1.0);
        // The plug-in has parameters 0 and 1. Index 5 is out of range, -1 names no parameter and
        // slot 4 is not this one, so the fourth entry is the one that becomes a mapping, on
        // control 4.
        SetTable({{kSlot, 5}, {kSlot, -1}, {4, 0}, {kSlot, 1}});
        EXPECT_EQ(action->GetMappedParameterCount(), 1);
        EXPECT_EQ(Name(4), "P1");
        EXPECT_EQ(Name(1), "Macro 1") << "beyond the plug-in's parameters: kept, not mapped";
        EXPECT_EQ(Enabled(1), 1.0) << "the entry is not free, so its flag is left as it was";

        // Unloading drops the live mappings but must not edit the table.
        model.slot.SetValue(DM::Objects::CEmptyDynamicPropertyValue());
        EXPECT_EQ(action->GetMappedParameterCount(), 0);
        EXPECT_EQ(GetEntries(), (Entries{{kSlot, 5}, {kSlot, -1}, {4, 0}, {kSlot, 1}})) << "the table stays";
    }

    // Follows one touch from the hosted parameter through the queue to the control, where it
    // should appear as one capture, the values, and one release.
    TEST_F(SlotMappingLearn, ATouchedHostedParameterDrivesItsControlByPosition)
    {
        Load(2);
        SetTable({{5, 0}, {kSlot, 1}});
        CCounter captures, releases;
        Control(2).GetCaptureEvent().AddListener(captures);
        Control(2).GetReleaseEvent().AddListener(releases);

        // A change without a capture is not a touch, so it must leave the control at 0 even after
        // the queue has run.
        Hosted(1).SetValue(0.5);
        model.queue.Drain();
        EXPECT_EQ(Control(2).GetValue(), 0.0) << "untouched, the hosted parameter does not move the control";

        // The notifying call only queues work; the control is captured and moved during Drain. A
        // position of 0.25 on a range up to 100 becomes 25.
        Hosted(1).Capture();
        Hosted(1).SetValue(0.25);
        EXPECT_FALSE(Control(2).IsCaptured()) << "nothing in the notifying call";
        model.queue.Drain();
        EXPECT_TRUE(Control(2).IsCaptured());
        EXPECT_DOUBLE_EQ(Control(2).GetValue(), 25.0);
        // The value and the release wait in the queue together. The control has to end at 100 and
        // not at 25, so the last value is applied before the capture is given back.
        Hosted(1).SetValue(1.0);
        Hosted(1).Release();
        model.queue.Drain();
        EXPECT_DOUBLE_EQ(Control(2).GetValue(), 100.0);
        EXPECT_FALSE(Control(2).IsCaptured());
        EXPECT_EQ(captures.m_Count, 1);
        EXPECT_EQ(releases.m_Count, 1);

        Control(2).GetCaptureEvent().RemoveListener(captures);
        Control(2).GetReleaseEvent().RemoveListener(releases);
    }

    // Covers table changes during a touch: the mapping must catch up with a capture it never saw,
    // and must not leave the control captured when it goes.
    TEST_F(SlotMappingLearn, AMappingBuiltWhileTouchedCapturesAtOnceAndDiscardingReleases)
    {
        Load(2);
        Hosted(0).Capture();
        SetTable({{kSlot, 0}});
        // Checked without draining, because the capture belongs to building the mapping and not to
        // a queued notification.
        EXPECT_TRUE(Control(1).IsCaptured()) << "captured when the mapping was built";
        Hosted(0).SetValue(0.5);
        model.queue.Drain();
        EXPECT_DOUBLE_EQ(Control(1).GetValue(), 50.0);

        SetTable({{-1, -1}});
        EXPECT_FALSE(Control(1).IsCaptured()) << "discarded while touched: the control is given back";
        // The parameter is still held but no longer mapped, so its later value and release must
        // not reach the control, which stays at 50.
        Hosted(0).SetValue(0.75);
        Hosted(0).Release();
        model.queue.Drain();
        EXPECT_DOUBLE_EQ(Control(1).GetValue(), 50.0);

        // A control the user holds is not the mapping's to give back.
        SetTable({{kSlot, 0}});
        // The hosted parameter was released above, so this capture is the test's own. The mapping
        // gives back what it captured itself, and the test has to release this one below.
        Control(1).Capture();
        SetTable({{-1, -1}});
        EXPECT_TRUE(Control(1).IsCaptured());
        Control(1).Release();
    }

    TEST_F(SlotMappingLearn, LearningMapsTheFirstTouchedParameterOnce)
    {
        Load(3);
        SetTable({{5, 0}, {-1, -1}});
        action->ToggleLearnMode();
        EXPECT_TRUE(action->IsLearning());
        // One learner per hosted parameter of the loaded plug-in.
        EXPECT_EQ(action->GetLearnerCount(), 3);

        Touch(2, 0.5);
        // Read between the touch and the drain, since the learning happens while the queue runs.
        // The touch queues several notifications, and just the first may open a section.
        const int brackets = capture.m_Brackets;
        model.queue.Drain();
        // The first entry is taken by slot 5, so the first free one is index 1, which is control
        // 2.
        EXPECT_EQ(GetEntries(), (Entries{{5, 0}, {kSlot, 2}}));
        EXPECT_EQ(capture.m_Brackets, brackets + 1) << "one section; the later notifications find it learnt";
        EXPECT_EQ(Name(2), "P2");
        EXPECT_EQ(Message(), "P2 mapped to Control 02");

        // Learning is still on, and the toggle command would unmap this parameter. A repeated
        // touch must not act like that toggle.
        Touch(2, 0.25);
        const int later = capture.m_Brackets;
        model.queue.Drain();
        EXPECT_EQ(GetEntries(), (Entries{{5, 0}, {kSlot, 2}})) << "learnt once, never unmapped by a touch";
        EXPECT_EQ(capture.m_Brackets, later);
        EXPECT_DOUBLE_EQ(Control(2).GetValue(), 25.0) << "mapped now: the touch moves the control";

        action->ToggleLearnMode();
        EXPECT_EQ(action->GetLearnerCount(), 0);
        Touch(0, 0.5);
        model.queue.Drain();
        EXPECT_EQ(GetEntries(), (Entries{{5, 0}, {kSlot, 2}}));
    }

    // While no control is free, learning keeps trying, and a failed attempt does not end it.
    TEST_F(SlotMappingLearn, LearningWithEveryControlTakenSaysSoAtEachNotification)
    {
        Load(2);
        SetTable({{5, 0}, {5, 1}, {6, 0}, {6, 1}});
        action->ToggleLearnMode();
        CCounter messages;
        // Captures are counted rather than value changes, because the same text is written each
        // time.
        model.String("message").GetCaptureEvent().AddListener(messages);

        Touch(1, 0.5);
        model.queue.Drain();
        // One failure for each of the capture, the value and the release that make up the touch.
        EXPECT_EQ(messages.m_Count, 3);
        EXPECT_EQ(Message(), kNoControl);
        EXPECT_EQ(GetEntries(), (Entries{{5, 0}, {5, 1}, {6, 0}, {6, 1}}));

        // A control comes free: the next touch learns.
        SetTable({{5, 0}, {-1, -1}, {6, 0}, {6, 1}});
        Touch(1, 0.5);
        model.queue.Drain();
        EXPECT_EQ(GetEntries(), (Entries{{5, 0}, {kSlot, 1}, {6, 0}, {6, 1}}));
        // Just one message more than before: the first notification learns and reports, and the
        // two after it find the parameter mapped.
        EXPECT_EQ(messages.m_Count, 4);
        model.String("message").GetCaptureEvent().RemoveListener(messages);
    }

    TEST_F(SlotMappingLearn, LearnModeEndsWithThePluginAndRestartsOnlyWhenAskedFor)
    {
        Load(2);
        action->ToggleLearnMode();
        EXPECT_EQ(action->GetLearnerCount(), 2);
        // Loading another plug-in ends learn mode, and the learners go with it. The next toggle
        // therefore switches it on, with three learners for the new plug-in, and not off.
        Load(3);
        EXPECT_FALSE(action->IsLearning());
        EXPECT_EQ(action->GetLearnerCount(), 0);
        action->ToggleLearnMode();
        EXPECT_EQ(action->GetLearnerCount(), 3);
    }

    // Calls queued for listeners that were discarded meanwhile (table changed and learn mode left, the slot action
    // disconnected or destroyed) run after the listeners were disconnected and change nothing.
    TEST_F(SlotMappingLearn, NotificationsQueuedBeforeDiscardingRunHarmlessly)
    {
        enum class EDiscard
        {
            TableChangeAndLearnModeOff,
            Disconnect,
            Destroy
        };
        for (EDiscard discard : {EDiscard::TableChangeAndLearnModeOff, EDiscard::Disconnect, EDiscard::Destroy})
        {
            SCOPED_TRACE(static_cast<int>(discard));
            // Needed at the start of each round, because the previous one may have left the action
            // disconnected or destroyed.
            Configure();
            Load(2);
            SetTable({{kSlot, 0}});
            action->ToggleLearnMode();
            // Delivered before the discard, so the mapping holds the control when it goes away.
            // The value and the second touch that follow are left in the queue.
            Hosted(0).Capture();
            model.queue.Drain();
            ASSERT_TRUE(Control(1).IsCaptured());
            Hosted(0).SetValue(0.5);
            Touch(1, 0.5);
            // Without this the test would pass with an empty queue and prove nothing about late
            // calls.
            ASSERT_GT(model.queue.GetQueued(), 0u);

            switch (discard)
            {
            case EDiscard::TableChangeAndLearnModeOff:
                SetTable({{5, 0}});
                action->ToggleLearnMode();
                break;
            case EDiscard::Disconnect:
                action->Disconnect();
                break;
            case EDiscard::Destroy:
                action.reset();
                break;
            }
            EXPECT_FALSE(Control(1).IsCaptured()) << "given back when discarded";
            model.queue.Drain();
            EXPECT_EQ(Control(1).GetValue(), 0.0) << "the queued change was not applied";
            for (const auto& entry : GetEntries())
                EXPECT_NE(entry, std::make_pair(kSlot, 1)) << "the queued touch learnt nothing";
            // Ends the touch on the hosted side after the mapping is gone, and the emptied table
            // below gives the next round a fresh start.
            Hosted(0).Release();
            model.queue.Drain();
            SetTable({});
        }
    }

    // A plug-in that automates from its process call: the audio thread only counts, the interface thread's timer
    // does the work.
    TEST_F(SlotMappingLearn, NotificationsOffTheInterfaceThreadWaitForTheTimer)
    {
        Load(2);
        SetTable({{kSlot, 0}});
        action->ToggleLearnMode();
        // Starts at -1, which is no possible count, so a thread that never stored its result
        // cannot pass as zero allocations.
        int allocations = -1;
        std::thread audio([&] {
            // Created inside the thread, so that starting the thread lies outside the count.
            const PellamTest::CAllocationCounter counter;
            Touch(0, 0.5);
            Touch(1, 0.5);
            // Parameter 0 is touched again and kept held, so the tick finds an unfinished touch
            // and has to leave the control captured at the latest value, 75.
            Hosted(0).Capture();
            Hosted(0).SetValue(0.75);
            allocations = counter.GetCount();
        });
        // Joining first makes the thread's writes visible here and ends its work before the
        // checks, so what they see is the state without any timer run.
        audio.join();
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(model.queue.GetQueued(), 0u) << "nothing is queued from the audio thread";
        EXPECT_FALSE(Control(1).IsCaptured());
        EXPECT_EQ(GetEntries(), (Entries{{kSlot, 0}}));

        // One tick has to do both jobs, move the mapped control and learn parameter 1, whose touch
        // was already over by then.
        Tick();
        EXPECT_TRUE(Control(1).IsCaptured()) << "still touched after the tick";
        EXPECT_DOUBLE_EQ(Control(1).GetValue(), 75.0);
        EXPECT_EQ(GetEntries(), (Entries{{kSlot, 0}, {kSlot, 1}})) << "learnt on the interface thread";

        // The release also comes from another thread, so the control is given back at the next
        // tick and keeps its value.
        std::thread release([&] { Hosted(0).Release(); });
        release.join();
        Tick();
        EXPECT_FALSE(Control(1).IsCaptured());
        EXPECT_DOUBLE_EQ(Control(1).GetValue(), 75.0);
    }
} // namespace SlotMappingLearnTest
