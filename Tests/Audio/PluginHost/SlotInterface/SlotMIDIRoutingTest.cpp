/*
 * Checks the MIDI input and output sub-menus of a plug-in slot against a routing table: what they
 * tick, and how a chosen entry rewrites the table. A test writes rows into the routing property
 * with SetRows, lets ShowMenus build both sub-menus and answer the pop-up, then reads the rows
 * back with CurrentRows. Two listeners on the same property count value changes and captures, so a
 * test can tell a single edit from several or from none. The action must be configured before it
 * is connected to the model, and the modal answer must be queued before the menu is shown.
 */
#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "GUI/Fixtures/WidgetFixture.h"
#include "Pellam/Audio/MIDI/CMIDIRoutingTable.h"
#include "Pellam/GUI/OSX/CPopupMenu.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace SlotMIDIRoutingTest
{
    namespace Core = Pellam::Core;
    namespace DM = Pellam::DataModel;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using Pellam::Audio::MIDI::CMIDIRoutingTable;
    using Pellam::Audio::PluginHost::CLoadAudioPluginAction;
    using SlotInterfaceTestSupport::CModel;
    using SlotInterfaceTestSupport::CPlugin;
    using SlotInterfaceTestSupport::CStateCapture;
    using SlotInterfaceTestSupport::CStateChanged;
    using SlotInterfaceTestSupport::CValue;
    // Source type, source index, destination type, destination index, channel.
    using Row = std::tuple<int, int, int, int, int>;
    using Rows = std::vector<Row>;

    // A row the table refuses fails the test here, but the remaining rows are still added, so a
    // later mismatch may just be the consequence of this failure.
    CMIDIRoutingTable MakeTable(const Rows& rows)
    {
        CMIDIRoutingTable table;
        for (const auto& [st, si, dt, di, ch] : rows)
            EXPECT_TRUE(table.AddConnection(CMIDIRoutingTable::MIDIConnection(st, si, dt, di, ch)));
        return table;
    }

    // Keeps the order in which the table lists its connections, and the tests compare that order
    // too. When All Inputs is chosen with the output row {1, 2, 0, 0, 0} already present, the two
    // new input rows are expected in front of it, not appended behind it.
    Rows RowsOf(const CMIDIRoutingTable& table)
    {
        Rows rows;
        for (const auto& c : table.GetConnections())
            rows.emplace_back(c.m_SourceType, c.m_SourceIndex, c.m_DestinationType, c.m_DestinationIndex, c.m_Channel);
        return rows;
    }

    // Attached to an event as a listener, it turns notifications into a number. The tests that use
    // it reset the count or compare it against a known start.
    class CCounter : public Core::ICommand
    {
    public:
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Slot 2 with a loaded plug-in, two MIDI input ports and two output ports.
    class SlotMIDIRouting : public WidgetFixture::CWidgetTest
    {
    protected:
        // The property is registered under "midi" before Configure runs, because Configure names
        // that id and then connects the action to the model. The counters are attached before
        // Configure as well, so its assignments may be counted; SetRows clears them.
        void SetUp() override
        {
            CWidgetTest::SetUp();
            // The cast names the same interface as the type ID, so the registered pointer is the
            // one that belongs to that interface and not merely the address of the object.
            model.AddObject("midi", Pellam::Runtime::TTypeInfo<DM::ICaptureCustomProperty>::s_TypeID,
                            static_cast<DM::ICaptureCustomProperty*>(&routing));
            routing.GetValueChangedEvent().AddListener(assigned);
            routing.GetCaptureEvent().AddListener(captured);
            Configure();
        }
        // The listeners are taken off and the action is disconnected while the model, the property
        // and the counters are still alive, and before the base fixture is taken down.
        void TearDown() override
        {
            routing.GetValueChangedEvent().RemoveListener(assigned);
            routing.GetCaptureEvent().RemoveListener(captured);
            action.Disconnect();
            CWidgetTest::TearDown();
        }

        // The standard set-up: a loaded plug-in and an empty table.
        void Configure()
        {
            // Also called once per case by the last test, so it has to put back whatever a case
            // may have altered: the table, both property ids, both port lists and the loaded
            // plug-in. The ids are set before Connect, because a changed id is expected to count
            // after connecting.
            routing.SetValue(CMIDIRoutingTable());
            auto& config = action.GetConfig();
            // The digit at the end is the slot number, which is why the rows of this slot carry
            // index 2. The last test uses an id without a digit to get a slot without a number.
            config.pluginPropertyId = "dsp.input_property2";
            config.midiRoutingPropertyId = "midi";
            // A port's position in its list is its index in the rows: Keys is input 0 and Pads is
            // input 1, Synth is output 0 and Drums is output 1.
            config.midiInputPorts = {"Keys", "Pads"};
            config.midiOutputPorts = {"Synth", "Drums"};
            action.Connect(model);
            model.slot.SetValue(CValue(new CPlugin()));
        }

        // The counters are cleared after the assignment, since this write raises the value-changed
        // event itself. What they hold later comes from the menu command under test.
        void SetRows(const Rows& rows)
        {
            routing.SetValue(MakeTable(rows));
            assigned.m_Count = 0;
            captured.m_Count = 0;
        }
        // A property value that is not a routing table gives an empty result, the same as a table
        // without rows, so this cannot tell the two apart.
        Rows CurrentRows() const
        {
            const auto* table = Pellam::Runtime::GetInterfaceOf<CMIDIRoutingTable>(routing.GetValue());
            return table != nullptr ? RowsOf(*table) : Rows{};
        }

        // Builds both sub-menus into a pop-up menu, shows it with the answer and returns what it showed.
        std::string ShowMenus(const std::string& answer)
        {
            Pellam::GUI::CPopupMenu menu;
            action.AddMIDIInputMenu(menu);
            action.AddMIDIOutputMenu(menu);
            // Popup is modal, so the answer has to be waiting before it is called. The answer
            // "dismiss" closes the menu without a choice; a path such as "title MIDI Input > Keys
            // > Channel 3" picks the entry at its end.
            Testing::QueueModalAnswer(answer);
            menu.Popup(nullptr, Core::C2DPoint(0, 0));
            // The last menu shown is the one just closed. An empty string means that no menu was
            // recorded.
            const auto shown = Testing::GetShownMenus();
            return shown.empty() ? std::string() : shown.back().m_Text;
        }

        // The dump line by line.
        static std::vector<std::string> LinesOf(const std::string& dump)
        {
            std::vector<std::string> lines;
            std::size_t start = 0;
            while (start < dump.size())
            {
                std::size_t end = dump.find('\n', start);
                if (end == std::string::npos)
                    end = dump.size();
                lines.push_back(dump.substr(start, end - start));
                start = end + 1;
            }
            return lines;
        }

        // The order of the last three members matters: the state capture is passed to the change
        // handler, and both are passed to the action, so each must be constructed before the one
        // that uses it and destroyed after it.
        CModel model;
        DM::Objects::CCaptureCustomProperty routing;
        CCounter assigned;
        CCounter captured;
        CStateCapture capture;
        CStateChanged changed{capture};
        CLoadAudioPluginAction action{capture, &changed};
    };

    // Builds the twenty lines expected for one input port: its title, None, All Channels, a
    // separator and sixteen channels, indented by two spaces per level. None is ticked exactly
    // when the port is not routed. For Pads with channels {3, 10}, the title, Channel 3 and
    // Channel 10 are ticked, while None and All Channels are not.
    std::vector<std::string> PortMenu(const char* port, bool routed, bool all, const std::vector<int>& channels)
    {
        std::vector<std::string> lines{std::string("  ") + (routed ? "[x] " : "") + port + " >",
                                       std::string("    ") + (routed ? "" : "[x] ") + "None",
                                       std::string("    ") + (all ? "[x] " : "") + "All Channels", "    -"};
        for (int c = 1; c <= 16; ++c)
        {
            bool on = false;
            for (const int channel : channels)
                on = on || channel == c;
            lines.push_back(std::string("    ") + (on ? "[x] " : "") + "Channel " + std::to_string(c));
        }
        return lines;
    }

    // Compares the whole dump, so a missing, additional or reordered entry fails as well as a
    // wrong tick.
    TEST_F(SlotMIDIRouting, TheSubMenusTickWhatTheTableRoutes)
    {
        struct CCase
        {
            const char* name;
            Rows rows;
            // MIDI Input entry, None, All Inputs; then per port: routed, all channels, channels.
            bool inputTicked, inputNone, allInputs;
            bool keysRouted, keysAll;
            std::vector<int> keysChannels;
            bool padsRouted, padsAll;
            std::vector<int> padsChannels;
            // MIDI Output entry, None, All Outputs, Synth, Drums.
            bool outputTicked, outputNone, allOutputs, synth, drums;
        };
        // Channel 0 in a row means every channel: {0, 0, 1, 2, 0} ticks All Channels under Keys
        // and no single channel. All Inputs is ticked once both ports are routed, on whatever
        // channels: Keys on all and Pads on channel 5 are enough. A row to slot 3, or one naming
        // input 7 when there are two, ticks nothing.
        const std::vector<CCase> cases = {
            {"empty table",
             {},
             false,
             true,
             false,
             false,
             false,
             {},
             false,
             false,
             {},
             false,
             true,
             false,
             false,
             false},
            {"keys on every channel, synth out",
             {{0, 0, 1, 2, 0}, {1, 2, 0, 0, 0}},
             true,
             false,
             false,
             true,
             true,
             {},
             false,
             false,
             {},
             true,
             false,
             false,
             true,
             false},
            {"pads on channels 3 and 10, both outputs",
             {{0, 1, 1, 2, 3}, {0, 1, 1, 2, 10}, {1, 2, 0, 0, 0}, {1, 2, 0, 1, 0}},
             true,
             false,
             false,
             false,
             false,
             {},
             true,
             false,
             {3, 10},
             true,
             false,
             true,
             true,
             true},
            {"both inputs",
             {{0, 0, 1, 2, 0}, {0, 1, 1, 2, 5}},
             true,
             false,
             true,
             true,
             true,
             {},
             true,
             false,
             {5},
             false,
             true,
             false,
             false,
             false},
            {"other slots' rows and unknown ports count for nothing",
             {{0, 0, 1, 3, 0}, {1, 3, 0, 0, 0}, {0, 7, 1, 2, 0}, {1, 2, 0, 9, 0}},
             false,
             true,
             false,
             false,
             false,
             {},
             false,
             false,
             {},
             false,
             true,
             false,
             false,
             false},
            {"another slot feeding this one marks its index as a routed port",
             {{1, 1, 1, 2, 0}},
             true,
             false,
             false,
             false,
             false,
             {},
             true,
             true,
             {},
             false,
             true,
             false,
             false,
             false},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            SetRows(test.rows);
            std::vector<std::string> expected{std::string(test.inputTicked ? "[x] " : "") + "MIDI Input >",
                                              std::string("  ") + (test.inputNone ? "[x] " : "") + "None",
                                              std::string("  ") + (test.allInputs ? "[x] " : "") + "All Inputs", "  -"};
            for (const auto& line : PortMenu("Keys", test.keysRouted, test.keysAll, test.keysChannels))
                expected.push_back(line);
            for (const auto& line : PortMenu("Pads", test.padsRouted, test.padsAll, test.padsChannels))
                expected.push_back(line);
            // The separator is spelled as a std::string because the loop deduces one element type
            // from the braced list; a bare literal among the strings would not compile.
            for (const std::string& line :
                 {std::string(test.outputTicked ? "[x] " : "") + "MIDI Output >",
                  std::string("  ") + (test.outputNone ? "[x] " : "") + "None",
                  std::string("  ") + (test.allOutputs ? "[x] " : "") + "All Outputs", std::string("  -"),
                  std::string("  ") + (test.synth ? "[x] " : "") + "Synth",
                  std::string("  ") + (test.drums ? "[x] " : "") + "Drums"})
                expected.push_back(line);
            const std::string dump = ShowMenus("dismiss");
            EXPECT_EQ(LinesOf(dump), expected);
            // Building, showing and dismissing the menus must not write to the property.
            EXPECT_EQ(assigned.m_Count, 0);
        }
    }

    // Covers both halves of the rule: a choice that alters the table is written once, and a choice
    // whose result equals the present table is not written.
    TEST_F(SlotMIDIRouting, ChosenEntriesEditTheTableAndAnEditThatChangesNothingAssignsNothing)
    {
        struct CCase
        {
            const char* name;
            Rows before;
            const char* answer;
            Rows after;
        };
        // A port holds either the all-channel row or single-channel rows, not both. With Keys on
        // all channels, choosing Channel 3 leaves {0, 0, 1, 2, 3} alone; with Keys on 3 and 7,
        // choosing 3 leaves 7, and choosing All Channels puts one row with channel 0 in place of
        // both.
        const std::vector<CCase> cases = {
            {"All Inputs adds an all-channel row per port",
             {{1, 2, 0, 0, 0}},
             "title MIDI Input > All Inputs",
             {{0, 0, 1, 2, 0}, {0, 1, 1, 2, 0}, {1, 2, 0, 0, 0}}},
            {"None removes every input row of the slot and no other",
             {{0, 0, 1, 2, 0}, {0, 1, 1, 2, 4}, {0, 0, 1, 3, 0}, {1, 2, 0, 0, 0}},
             "title MIDI Input > None",
             {{0, 0, 1, 3, 0}, {1, 2, 0, 0, 0}}},
            {"a channel of an all-channel port replaces the all-channel row",
             {{0, 0, 1, 2, 0}},
             "title MIDI Input > Keys > Channel 3",
             {{0, 0, 1, 2, 3}}},
            {"a ticked channel is taken away",
             {{0, 0, 1, 2, 3}, {0, 0, 1, 2, 7}},
             "title MIDI Input > Keys > Channel 3",
             {{0, 0, 1, 2, 7}}},
            {"All Channels replaces the channel rows",
             {{0, 0, 1, 2, 3}, {0, 0, 1, 2, 7}},
             "title MIDI Input > Keys > All Channels",
             {{0, 0, 1, 2, 0}}},
            {"a port's None removes only that port",
             {{0, 0, 1, 2, 3}, {0, 1, 1, 2, 0}},
             "title MIDI Input > Pads > None",
             {{0, 0, 1, 2, 3}}},
            {"All Outputs", {}, "title MIDI Output > All Outputs", {{1, 2, 0, 0, 0}, {1, 2, 0, 1, 0}}},
            {"an output port toggles on", {}, "title MIDI Output > Drums", {{1, 2, 0, 1, 0}}},
            {"an output port toggles off",
             {{1, 2, 0, 0, 0}, {1, 2, 0, 1, 0}},
             "title MIDI Output > Synth",
             {{1, 2, 0, 1, 0}}},
            {"output None leaves the other slots",
             {{1, 2, 0, 0, 0}, {1, 3, 0, 0, 0}},
             "title MIDI Output > None",
             {{1, 3, 0, 0, 0}}},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            SetRows(test.before);
            ShowMenus(test.answer);
            EXPECT_EQ(CurrentRows(), test.after);
            // One assignment and one capture are expected even where several rows change, as when
            // All Inputs adds two, so the edit must reach the property as one finished table.
            EXPECT_EQ(assigned.m_Count, 1);
            EXPECT_EQ(captured.m_Count, 1);
        }

        struct CNoChange
        {
            const char* name;
            Rows rows;
            const char* answer;
        };
        // These entries can be chosen in the menu, but the table already has the state they ask
        // for. The property must then not even be captured.
        const std::vector<CNoChange> unchanged = {
            {"None on an empty table", {}, "title MIDI Input > None"},
            {"All Inputs when both are in place", {{0, 0, 1, 2, 0}, {0, 1, 1, 2, 0}}, "title MIDI Input > All Inputs"},
            {"All Channels in place", {{0, 0, 1, 2, 0}}, "title MIDI Input > Keys > All Channels"},
            {"a port's None on an unrouted port", {{0, 0, 1, 2, 0}}, "title MIDI Input > Pads > None"},
            {"All Outputs in place", {{1, 2, 0, 0, 0}, {1, 2, 0, 1, 0}}, "title MIDI Output > All Outputs"},
            {"output None without outputs", {{1, 3, 0, 0, 0}}, "title MIDI Output > None"},
        };
        for (const CNoChange& test : unchanged)
        {
            SCOPED_TRACE(test.name);
            SetRows(test.rows);
            ShowMenus(test.answer);
            EXPECT_EQ(CurrentRows(), test.rows);
            EXPECT_EQ(assigned.m_Count, 0);
            EXPECT_EQ(captured.m_Count, 0);
        }
    }

    TEST_F(SlotMIDIRouting, WithoutAnythingToRouteThereIsNoMenuAndNoEdit)
    {
        Pellam::GUI::CPopupMenu menu;
        struct CCase
        {
            const char* name;
            std::function<void()> setUp;
        };
        // Each case takes away one thing the menus need. The functions run later, inside the loop,
        // and work on the fixture by reference.
        const std::vector<CCase> cases = {
            {"no plug-in loaded", [&] { model.slot.SetValue(DM::Objects::CEmptyDynamicPropertyValue()); }},
            {"no routing property",
             [&] {
                 action.GetConfig().midiRoutingPropertyId = "";
                 action.Connect(model);
             }},
            {"no slot number",
             [&] {
                 action.GetConfig().pluginPropertyId = "slot";
                 // The same slot property is registered under a name without a digit, so the
                 // plug-in is still found and the slot number is the one thing missing.
                 model.AddObject("slot", Pellam::Runtime::TTypeInfo<DM::IConstCaptureCustomProperty>::s_TypeID,
                                 static_cast<DM::IConstCaptureCustomProperty*>(&model.slot));
                 action.Connect(model);
             }},
            {"no ports",
             [&] {
                 // There is no new Connect here, unlike in the two cases above: the action is
                 // expected to look at the port lists when a menu is built.
                 action.GetConfig().midiInputPorts.clear();
                 action.GetConfig().midiOutputPorts.clear();
             }},
        };
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(test.name);
            // Undoes the previous case; without it the removed plug-in or id would carry over, and
            // the next case would pass for the wrong reason.
            Configure();
            test.setUp();
            // A result of -1 stands for no sub-menu added. The menu object is shared by the cases,
            // so its item count has to stay 0 through the whole loop.
            EXPECT_EQ(action.AddMIDIInputMenu(menu), -1);
            EXPECT_EQ(action.AddMIDIOutputMenu(menu), -1);
            EXPECT_EQ(menu.GetItemCount(), 0);
        }

        // A routing property without a table: the commands leave it alone.
        routing.SetValue(DM::Objects::CEmptyDynamicPropertyValue());
        // Cleared after the assignment above, so that a write by one of the two commands below is
        // what would be counted.
        assigned.m_Count = 0;
        action.AddMIDIInputRoute(CLoadAudioPluginAction::MIDIInSpec{-1, 0});
        action.AddMIDIOutputRoute(0);
        EXPECT_EQ(assigned.m_Count, 0);
    }
} // namespace SlotMIDIRoutingTest
