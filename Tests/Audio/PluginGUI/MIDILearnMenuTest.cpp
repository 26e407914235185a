// The MIDI menu of one parameter over a real plug-in core: learning from control changes injected into the core's
// MIDI controller (seen through the GUI's 50 ms proxy), unlearning, automation, the set-up dialog it opens once and
// moves, and the preset leaving the global MIDI settings of the direction.

#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Audio/PluginGUI/ControlSetupTestSupport.h"
#include "Audio/PluginGUI/PluginGUITestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Pellam/Audio/MIDI/CMIDILearner.h"
#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Audio/Plugin/CMIDIController.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Audio/PluginGUI/CGUIControlSetupDialog.h"
#include "Pellam/Audio/PluginGUI/CMIDIAutomSetupCommand.h"
#include "Pellam/Audio/PluginGUI/CPluginSettingsDialog.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/GUI/OSX/CWindowBase.h"
#include "Pellam/GUI/OSXGUIUtils/CAutoreleasePool.h"
#include "Platform/AppKit/NSApplication.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace MIDILearnMenuTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;
    namespace DMO = Pellam::DataModel::Objects;
    using CCommand = Plugin::CAudioPluginSkinGUI::CMIDIAutomSetupCommand;
    using PluginGUITestSupport::CStaticSettings;

    // The menu with nothing ticked. The answers "item 1" to "item 5" count these lines from the
    // top, so a new or moved entry changes what the tests choose.
    const char* const kMenuInput = "MIDI Learn\nMIDI Unlearn\nEnable Automation (disabled)\nControl Settings...\n"
                                   "All Controls Settings...\n";

    // Builds the plug-in with its GUI open and lets a test make the menu command itself through
    // Make. The command then works on the core's real settings, while its last item is wired to a
    // counter instead of a dialog.
    class MIDILearnMenuTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            for (const char* folder : {"/Skins", "/Factory", "/User"})
                PellamTests::MakeFolder(m_Folder.Path() + folder);
            m_Static = std::make_unique<CStaticSettings>(m_Folder.Path());
            // The skin requires the exported menu action of the first input, which the last two
            // tests look up by this identifier and execute in place of m_Command.
            PellamTests::WriteFile(m_Folder.Path() + "/Skins/Default.xml",
                                   R"(<SKIN width="40" height="30" background_color="#FF0000">)"
                                   R"(<REQUIRED_OBJECTS object_ids="Show_dsp.input0_ControlSetup"/></SKIN>)");
            auto* gui = new Plugin::CAudioPluginSkinGUI();
            gui->GetSkinWidget().SetLoadingReportEnabled(false);
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(new Plugin::CAudioPluginInternalsBase(
                Support::MakeConfig(new Support::CObjectsCore(false), gui), *m_Static, "Builtin"));
            m_GUI = gui;
            ASSERT_TRUE(m_GUI->Open(Content()));
            Testing::ProcessEvents();
            // The tests need the concrete controller to inject messages and reach the settings of
            // both directions, so the cast must succeed before any test runs.
            m_Controller = dynamic_cast<Plugin::CMIDIController*>(m_GUI->GetConnections().GetMIDIController());
            ASSERT_NE(m_Controller, nullptr);
            // Setting(true) takes item 0 without checking, so at least one output setting has to
            // exist.
            ASSERT_GT(m_Controller->GetOutputCCSettings().GetCount(), 0);
        }
        void TearDown() override
        {
            // The command holds pointers to the GUI's skin, to a setting of the controller and to
            // the global switches, so it is freed while the plug-in is still alive.
            m_Command.reset();
            m_Plugin.reset();
            m_Static.reset();
            CSkinWindowTest::TearDown();
        }

        // The command of the first input (or output) parameter, as the GUI makes it.
        void Make(bool output)
        {
            const Plugin::CGUIConnections& connections = m_GUI->GetConnections();
            const DMO::IConstParamInfo* info = output ? &connections.GetOutputParams()->GetItem(0).GetInfo()
                                                      : &connections.GetInputParams()->GetItem(0).GetInfo();
            // Setting, parameter info, global switch and direction flag must all be of the same
            // direction. Calling Make again replaces the command, and with it any learner or
            // dialog the old one had.
            m_Command = std::make_unique<CCommand>(&m_GUI->GetSkinWidget(), &Setting(output), m_GUI->GetLastCCMessage(),
                                                   info, &m_GUI->GetSkinWidget().GetSkinData(),
                                                   output ? connections.GetMIDIOutputDefault()
                                                          : connections.GetMIDIInputDefault(),
                                                   output, &m_GUI->GetChangeSignalCommand(), &m_OpenSettings);
        }
        Plugin::IMIDICCSetting& Setting(bool output)
        {
            return output ? m_Controller->GetOutputCCSettings().GetItem(0)
                          : m_Controller->GetInputCCSettings().GetItem(0);
        }
        // True means that the preset follows the global MIDI settings of that direction, false
        // that it uses its own.
        Pellam::Core::TIValue<bool>& Switch(bool output)
        {
            return output ? *m_GUI->GetConnections().GetMIDIOutputDefault()
                          : *m_GUI->GetConnections().GetMIDIInputDefault();
        }
        // Runs the menu with one answer; the menu's dump.
        // Runs the menu with one answer; the menu's dump. The skin is held from before the menu shows until after
        // the choice.
        std::string Choose(const char* answer)
        {
            struct CMenusSeen : Pellam::Core::ICommand
            {
                // Notes how many menus had been shown at the moment of the event, which places the
                // capture or release before or after the menu without relying on time.
                void Execute() override { m_Counts.push_back(Testing::GetShownMenus().size()); }
                std::vector<std::size_t> m_Counts;
            } captured, released;
            Pellam::Core::ICapture& skin = m_GUI->GetSkinWidget().GetSkinData();
            skin.GetCaptureEvent().AddListener(captured);
            skin.GetReleaseEvent().AddListener(released);
            const std::size_t before = Testing::GetShownMenus().size();
            // Queued before Execute because the menu is modal: the call does not return until an
            // answer has been taken.
            Testing::QueueModalAnswer(answer);
            m_Command->Execute();
            // Both listeners are local objects, so they are removed before the function ends and
            // the skin's events could reach them after their destruction.
            skin.GetCaptureEvent().RemoveListener(captured);
            skin.GetReleaseEvent().RemoveListener(released);
            // An answer left over would mean that no menu took it, and it would go to the next
            // modal menu or dialog instead.
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
            EXPECT_FALSE(skin.IsCaptured()) << "released after the choice";
            // If 2 menus had been shown earlier, the capture list must be exactly {2} and the
            // release list {3}: one capture before the new menu and one release after it.
            EXPECT_EQ(captured.m_Counts, std::vector<std::size_t>{before});
            EXPECT_EQ(released.m_Counts, std::vector<std::size_t>{before + 1});
            const auto shown = Testing::GetShownMenus();
            return shown.empty() ? std::string() : shown.back().m_Text;
        }
        // A control change received by the core, seen by the GUI through its proxy.
        void Receive(int channel, int number, int value)
        {
            m_Controller->GetWritableLastMessage().Set({channel, number, value}, true);
            // The GUI's copy of the last message is refreshed by a timer, so the test clock has to
            // move on by one period and the events have to run before the GUI sees what the core
            // received.
            m_Clock.Advance(50);
            Testing::ProcessEvents();
        }

        PellamTests::CTestFolder m_Folder;
        std::unique_ptr<CStaticSettings> m_Static;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
        Plugin::CAudioPluginSkinGUI* m_GUI = nullptr;
        Plugin::CMIDIController* m_Controller = nullptr;
        // Stands in for the command that opens the preset settings, and counts its calls. It is
        // declared before m_Command, which keeps its address.
        ControlSetupTestSupport::CCount m_OpenSettings;
        std::unique_ptr<CCommand> m_Command;
    };

    TEST_F(MIDILearnMenuTest, LearnTwiceLearnsInBetweenAndLeavesMIDIOn)
    {
        Make(false);
        // Automation and MIDI are off and the global switch is on, so the menu shows no ticks and
        // each change made by learning can be told from the start.
        Setting(false).SetAutomationEnabled(false);
        Setting(false).SetMidiEnabled(false);
        Switch(false).SetValue(true);
        // What the switch says when MIDI control goes on.
        struct CSwitchWhenMidiOn : Pellam::Core::ICommand
        {
            CSwitchWhenMidiOn(Plugin::IMIDICCSetting& setting, Pellam::Core::TIValue<bool>& value)
                : m_Setting(setting), m_Switch(value)
            {}
            void Execute() override
            {
                // Keeps the first observation alone: -1 until MIDI is seen on, then 1 or 0 for the
                // switch at that moment. Later changes of the setting, such as a learned channel,
                // do not overwrite it.
                if (m_Setting.IsMidiEnabled() && m_Seen < 0)
                    m_Seen = m_Switch.GetValue() ? 1 : 0;
            }
            Plugin::IMIDICCSetting& m_Setting;
            Pellam::Core::TIValue<bool>& m_Switch;
            int m_Seen = -1;
        } probe(Setting(false), Switch(false));
        Setting(false).GetChangedEvent().AddListener(probe);
        EXPECT_EQ(Choose("item 1"), kMenuInput);
        // The probe is a local object and is only meant to watch the first choice, not the
        // messages that follow.
        Setting(false).GetChangedEvent().RemoveListener(probe);
        EXPECT_EQ(probe.m_Seen, 0) << "the switch goes off before MIDI control goes on";
        ASSERT_NE(m_Command->GetLearner(), nullptr);
        EXPECT_FALSE(Switch(false).GetValue()) << "the preset stops using the global input settings";
        EXPECT_TRUE(Setting(false).IsMidiEnabled());

        // Channel 3 and number 7 are copied into the setting. The value 64 belongs to the message
        // but plays no part in what is learned here.
        Receive(3, 7, 64);
        EXPECT_EQ(Setting(false).GetChannel(), 3);
        EXPECT_EQ(Setting(false).GetNumber(), 7);

        // The same item now carries a tick and works as a toggle, so choosing it again ends
        // learning. The search from position 0 checks that the menu starts with the ticked line.
        EXPECT_EQ(Choose("item 1").rfind("[x] MIDI Learn\n", 0), 0u);
        EXPECT_EQ(m_Command->GetLearner(), nullptr);
        EXPECT_TRUE(Setting(false).IsMidiEnabled());
        // Sent with a different channel and number, so a learner still listening would change the
        // 7 to 9.
        Receive(4, 9, 1);
        EXPECT_EQ(Setting(false).GetNumber(), 7) << "learning stopped";
        EXPECT_TRUE(m_GUI->IsPresetModified());
    }

    TEST_F(MIDILearnMenuTest, TheItemsDoWhatTheySay)
    {
        struct CCase
        {
            const char* m_Name;
            bool m_Output;
            const char* m_Answer;
            bool m_MidiAfter;
            bool m_AutomationAfter;
            bool m_SwitchAfter;
            int m_OpenSettings;
        };
        // Every case starts with MIDI on, automation off and the preset following the global settings.
        const CCase cases[] = {
            {"unlearn while idle", false, "item 2", false, false, true, 0},
            {"automation of an output", true, "item 3", true, true, false, 0},
            {"all controls", false, "item 5", true, false, true, 1},
            {"dismissed", true, "dismiss", true, false, true, 0},
        };
        // Unlearning turns MIDI off but leaves the switch on. Turning on automation for an output
        // changes the setting and takes the preset off the global settings. "All Controls
        // Settings" adds one call to the counter and touches no setting, and a dismissed menu
        // changes nothing at all.
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // The counter belongs to the fixture, so it is cleared for each case to compare with 0
            // or 1.
            m_OpenSettings.m_Count = 0;
            Make(c.m_Output);
            // The core is shared by the cases, so all three values are set again each time.
            // Otherwise a case would start from what the one before it left behind.
            Setting(c.m_Output).SetMidiEnabled(true);
            Setting(c.m_Output).SetAutomationEnabled(false);
            Switch(c.m_Output).SetValue(true);
            const std::string menu = Choose(c.m_Answer);
            // The automation item can be chosen for an output only. The line breaks on both sides
            // make the search match the whole line, so a ticked or wrongly disabled item does not
            // pass.
            EXPECT_NE(menu.find(c.m_Output ? "\nEnable Automation\n" : "\nEnable Automation (disabled)\n"),
                      std::string::npos)
                << menu;
            EXPECT_EQ(m_Command->GetLearner(), nullptr);
            EXPECT_EQ(Setting(c.m_Output).IsMidiEnabled(), c.m_MidiAfter);
            EXPECT_EQ(Setting(c.m_Output).IsAutomationEnabled(), c.m_AutomationAfter);
            EXPECT_EQ(Switch(c.m_Output).GetValue(), c.m_SwitchAfter);
            EXPECT_EQ(m_OpenSettings.m_Count, c.m_OpenSettings);
        }
        // An input's automation item stays disabled but shows the setting.
        Make(false);
        Setting(false).SetAutomationEnabled(true);
        // The tick and the disabled mark are independent: the item shows that automation is on
        // even though it cannot be changed from an input's menu. Dismissing leaves the setting as
        // it is.
        EXPECT_NE(Choose("dismiss").find("\n[x] Enable Automation (disabled)\n"), std::string::npos);
    }

    TEST_F(MIDILearnMenuTest, ControlSettingsOpensOneDialogAndMovesItToTheMouse)
    {
        Make(false);
        Testing::MouseMove(m_Window, At(10, 10));
        Choose("item 4");
        Plugin::CGUIControlSetupDialog* dialog = m_Command->GetDialog();
        ASSERT_NE(dialog, nullptr);
        // Choose has already returned, so the dialog stays open beside the window and is not
        // modal.
        EXPECT_TRUE(dialog->IsCreated());
        EXPECT_TRUE(dialog->IsShown());

        Testing::MouseMove(m_Window, At(120, 90));
        // Read before the menu is run again, so the expected position is the one the mouse had
        // when the item was chosen.
        const Pellam::Core::C2DPoint mouse = Pellam::GUI::GUIUtils::GetMousePosition(nullptr);
        Choose("item 4");
        // The same pointer shows that the open dialog was moved, not replaced by a second one.
        EXPECT_EQ(m_Command->GetDialog(), dialog) << "one dialog";
        EXPECT_EQ(dialog->GetPosition(), mouse);

        // A control of the dialog captured: the preset uses its own input settings.
        Switch(false).SetValue(true);
        auto ranges = ControlSetupTestSupport::LightWidgetsOf<Pellam::DataModel::GUIWidgets::CGUIParamTextControl>(
            dialog->GetBackgroundHost());
        // One minimum and one maximum field, checked before index 0 is used.
        ASSERT_EQ(ranges.size(), 2u);
        // Capturing alone must turn the switch off, before any value has changed, so that the edit
        // that follows already applies to the preset's own settings.
        ranges[0]->m_Control.Capture();
        EXPECT_FALSE(Switch(false).GetValue());
        ranges[0]->m_Control.Release();
        EXPECT_FALSE(m_GUI->GetSkinWidget().GetSkinData().IsCaptured());
    }

    // The exported action's last item opens the preset settings on the tab of the parameter's direction.
    TEST_F(MIDILearnMenuTest, AllControlsSettingsOpensThePresetSettingsOnTheInputTab)
    {
        struct CProbe : Pellam::Core::ICommand
        {
            void Execute() override
            {
                // The test cannot reach the dialog through the action, so the probe asks the
                // application which window is modal at the moment.
                auto* dialog = dynamic_cast<Plugin::CPluginSettingsDialog*>(
                    Pellam::GUI::CWindowRoot::FromNativeHandle(AppKit::NSApp->modalWindow()));
                // Does nothing while another window or none is modal, and nothing more once a tab
                // has been read, so further timer ticks do not press Cancel twice.
                if (dialog == nullptr || m_Tab != -2)
                    return;
                // The input tab follows "General" when that tab is shown.
                m_Tab = dialog->GetTabView().GetSelectedTab() + (dialog->HasGeneralTab() ? 0 : 1);
                // Ends the modal dialog, which allows Execute in the test to return.
                dialog->GetCancelButton().Click();
            }
            // -2 marks that no dialog has been read. The input tab gives 1 either way: index 1
            // when "General" is shown, or index 0 plus 1 when it is not. If the probe never finds
            // the dialog, the final check fails.
            int m_Tab = -2;
        } probe;
        auto* action = m_GUI->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject<DMO::IConstAction>(
            "Show_dsp.input0_ControlSetup", false);
        ASSERT_NE(action, nullptr);
        // Started before the action runs, because Execute blocks in the menu and then in the
        // dialog, and by then only a timer can still act.
        m_GUI->GetSkinWidget().GetTimerProvider().StartTimer(1, &probe);
        // The answers are taken in order, the first by the menu and the second by the preset
        // settings dialog.
        Testing::QueueModalAnswer("item 5");
        Testing::QueueModalAnswer("wait 1");
        action->Execute();
        Testing::ProcessEvents();
        // The probe is local and must be off the timer before the test ends.
        m_GUI->GetSkinWidget().GetTimerProvider().StopTimer(&probe, false);
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        EXPECT_EQ(probe.m_Tab, 1);
    }

    // A skin reload frees the commands with their dialogs, here while a field of the dialog is dragged: the skin's
    // capture is not left held, so later changes do not count as one endless gesture.
    TEST_F(MIDILearnMenuTest, AReloadWhileAFieldIsDraggedLeavesTheSkinReleased)
    {
        auto* action = m_GUI->GetSkinWidget().GetSkinData().GetSkinModel().GetObjects().GetObject<DMO::IConstAction>(
            "Show_dsp.input0_ControlSetup", false);
        ASSERT_NE(action, nullptr);
        Testing::QueueModalAnswer("item 4");
        action->Execute();
        Testing::ProcessEvents();
        EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        // The skin must be free at this point, so that the capture found later can be put down to
        // the drag and not to the menu.
        EXPECT_FALSE(m_GUI->GetSkinWidget().GetSkinData().IsCaptured());

        // The dialog among the application's windows; press in its Min field and drag.
        Plugin::CGUIControlSetupDialog* dialog = nullptr;
        {
            // Collects the autoreleased objects that the window list may create and frees them at
            // the end of this block. The dialog pointer found here is not affected.
            const Pellam::GUI::OSXGUIUtils::CAutoreleasePool pool;
            AppKit::NSArray* windows = AppKit::NSApplication::sharedApplication()->windows();
            // The cast gives null for windows of other kinds, so the loop goes on until it meets
            // the first set-up dialog or runs out of windows.
            for (std::size_t i = 0; windows != nullptr && i < windows->count() && dialog == nullptr; ++i)
                dialog = dynamic_cast<Plugin::CGUIControlSetupDialog*>(
                    Pellam::GUI::CWindowBase::FromNativeWindow(windows->objectAtIndex(i)));
        }
        ASSERT_NE(dialog, nullptr);
        auto* panel = AppKit::NSObjectCast<AppKit::NSWindow>(dialog->GetNativeHandle());
        ASSERT_NE(panel, nullptr);
        auto ranges = ControlSetupTestSupport::LightWidgetsOf<Pellam::DataModel::GUIWidgets::CGUIParamTextControl>(
            dialog->GetBackgroundHost());
        ASSERT_EQ(ranges.size(), 2u);
        const Pellam::Core::C2DPoint field = ranges[0]->GetPosition();
        // The field's position is relative to the background, so the background's own offset is
        // added to get panel coordinates. With a field at (100, 40) and a background at (0, 20),
        // the press goes to (105, 65) and the drag to (105, 55).
        const Pellam::Core::C2DPoint background = dialog->GetBackground().GetPosition();
        Testing::MouseDown(panel, At(field.x + background.x + 5, field.y + background.y + 5));
        Testing::MouseMove(panel, At(field.x + background.x + 5, field.y + background.y - 5));
        // Without a capture at this moment the reload would have nothing to release, and the rest
        // of the test would prove nothing.
        ASSERT_TRUE(m_GUI->GetSkinWidget().GetSkinData().IsCaptured());

        // The reload frees the command, its dialog and the dialog's window.
        m_GUI->SetZoomPercent(150);
        // From here on dialog, panel and the entries of ranges point to freed objects and must not
        // be used.
        Testing::ProcessEvents();
        // The check that follows is only meaningful once the reload has finished.
        ASSERT_FALSE(m_GUI->IsReloadPending());
        EXPECT_FALSE(m_GUI->GetSkinWidget().GetSkinData().IsCaptured());
        // Read after the reload, so that changes counted during it are not mistaken for the one
        // made next.
        const int before = m_GUI->GetSkinWidget().GetChangeCount();
        // A change made outside any gesture has to raise the count at once. With the capture still
        // held it would be taken as part of the unfinished drag.
        Setting(false).SetChannel(12);
        EXPECT_GT(m_GUI->GetSkinWidget().GetChangeCount(), before);
    }
} // namespace MIDILearnMenuTest
