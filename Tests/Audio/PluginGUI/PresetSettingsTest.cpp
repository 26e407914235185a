// "Current Preset Settings" of the plug-in's GUI over a real plug-in core: what the dialog is handed, what "Ok"
// writes back (in one undo step) and what "Cancel" leaves alone. The dialog runs modally; a probe on the GUI's timer
// finds it as the modal window, edits what a user would and closes it.

#include "Audio/PluginGUI/PluginGUITestSupport.h"
#include "SkinUI/SkinUIFixture.h"
#include "System/FileTestSupport.h"

#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Audio/Plugin/IMIDIController.h"
#include "Pellam/Audio/PluginGUI/CAudioPluginSkinGUI.h"
#include "Pellam/Audio/PluginGUI/CPluginSettingsDialog.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Pellam/GUI/CWindowRoot.h"
#include "Pellam/Serialization/IHistoryManager.h"
#include "Platform/AppKit/NSApplication.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace PresetSettingsTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Support = PluginInternalsTestSupport;
    using Plugin::CPluginSettingsDialog;
    using CInputSettings =
        Pellam::CoreUtilities::TDynamicCollection<Plugin::CInputMIDICCSetting, Plugin::IMIDICCSetting,
                                                  Pellam::Containers::IVector<Plugin::IMIDICCSetting>>;

    // The two skins differ in size, 40 by 30 against 50 by 20, so a test can tell from the
    // widget's size which one is loaded.
    const char* const kRed = R"(<SKIN width="40" height="30" background_color="#FF0000"/>)";
    const char* const kBlue = R"(<SKIN width="50" height="20" background_color="#0000FF"/>)";

    // Counts the notifications of an event.
    struct CCounter : Core::ICommand
    {
        void Execute() override { ++m_Count; }
        int m_Count = 0;
    };

    // Runs a function once from a timer, inside the modal session ("wait" answers).
    struct CInSession : Core::ICommand
    {
        std::function<void(CPluginSettingsDialog&)> m_Function;
        void Execute() override
        {
            // The timer can fire again while the dialog is open; after the first run there is
            // nothing left to call.
            if (!m_Function)
                return;
            // Taken out and cleared before it runs, so a timer tick during the function cannot
            // start it a second time. The explicit nullptr matters: a moved-from std::function has
            // an unspecified state, and Open() tests it for empty afterwards.
            auto function = std::move(m_Function);
            m_Function = nullptr;
            auto* window = Pellam::GUI::CWindowRoot::FromNativeHandle(AppKit::NSApp->modalWindow());
            // Gives null when the modal window is of another kind, for example an alert. The test
            // then fails with a message instead of calling the function on the wrong window.
            auto* dialog = dynamic_cast<CPluginSettingsDialog*>(window);
            ADD_FAILURE_IF_NULL(dialog);
            if (dialog != nullptr)
                function(*dialog);
        }
        static void ADD_FAILURE_IF_NULL(const void* dialog)
        {
            if (dialog == nullptr)
                ADD_FAILURE() << "no settings dialog runs";
        }
    };

    // Global settings that count their saves.
    class CCountingSettings : public Plugin::CAudioPluginDefaultSettings
    {
    public:
        using CAudioPluginDefaultSettings::CAudioPluginDefaultSettings;
        // Counts and then really saves, so the stored settings behave as they would without the
        // counter.
        bool Save() override
        {
            ++m_Saves;
            return CAudioPluginDefaultSettings::Save();
        }
        std::string GetSkin() const
        {
            // The getter hands out an array that the caller must release with delete[]. It is
            // copied into a string first, and a null path becomes "".
            char* path = nullptr;
            GetSkinFile(path);
            const std::string result = path != nullptr ? path : "";
            delete[] path;
            return result;
        }

        int m_Saves = 0;
    };

    using CStaticSettings = PluginGUITestSupport::TStaticSettings<PluginGUITestSupport::CSkinPaths, CCountingSettings>;

    // The plug-in core owns the GUI and follows the global settings in m_Static. Cases open the
    // dialog through Open(), act as the user inside it, and check the plug-in once the dialog has
    // closed.
    class PresetSettingsTest : public CSkinWindowTest
    {
    protected:
        void SetUp() override
        {
            CSkinWindowTest::SetUp();
            m_Data = m_Folder.Path() + "/data";
            // Parents come before children: "/data" has to exist when "/data/Skins" is made.
            for (const char* folder : {"/data", "/data/Skins", "/elsewhere"})
                PellamTests::MakeFolder(m_Folder.Path() + folder);
            PellamTests::WriteFile(m_Data + "/Skins/Default.xml", kRed);
            PellamTests::WriteFile(m_Data + "/Skins/Blue.xml", kBlue);
            // Lies beside the data folder, not in it, which makes it a file that a preset may not
            // name by itself.
            PellamTests::WriteFile(m_Folder.Path() + "/elsewhere/Out.xml", kBlue);
            m_Static = std::make_unique<CStaticSettings>(m_Data);
            auto* gui = new Plugin::CAudioPluginSkinGUI();
            gui->GetSkinWidget().SetLoadingReportEnabled(false);
            m_Plugin = std::make_unique<Plugin::CAudioPluginFromCore>(new Plugin::CAudioPluginInternalsBase(
                Support::MakeConfig(new Support::CObjectsCore(false), gui), *m_Static, "Builtin"));
            // Set before the ASSERT below: googletest runs TearDown even when SetUp fails, and
            // TearDown uses this pointer.
            m_GUI = gui;
            ASSERT_TRUE(m_GUI->Open(Content()));
            // Listening starts after the GUI is open, so the count covers what the tests do and
            // not the opening.
            m_GUI->GetStateChangedEvent().AddListener(m_StateChanges);
        }
        void TearDown() override
        {
            // The listener is removed and the GUI closed while both still exist; the reset of
            // m_Plugin then deletes the GUI. m_Static follows last because the core was built on
            // it.
            m_GUI->GetStateChangedEvent().RemoveListener(m_StateChanges);
            m_GUI->Close();
            m_Plugin.reset();
            m_Static.reset();
            CSkinWindowTest::TearDown();
        }

        // These go through the GUI's connections on each call and expect them to be there, as they
        // are with the core that SetUp builds.
        Plugin::IMIDIController& MIDI() { return *m_GUI->GetConnections().GetMIDIController(); }
        Core::TIValue<bool>& InputDefault() { return *m_GUI->GetConnections().GetMIDIInputDefault(); }
        Core::TIValue<bool>& OutputDefault() { return *m_GUI->GetConnections().GetMIDIOutputDefault(); }
        Pellam::Serialization::IHistoryManager& History() { return *m_GUI->GetConnections().GetUndoHistory(); }

        // Opens the preset settings on the tab (-2: whatever the menu's queued answer chooses); the probe runs in the
        // dialog's session and must close it.
        void Open(int tab, std::function<void(CPluginSettingsDialog&)> probe)
        {
            CInSession session;
            session.m_Function = std::move(probe);
            // Started before the dialog, because the command that opens it does not return until
            // it is closed. The session lives on the stack, so its timer has to be stopped again
            // before this function ends.
            m_GUI->GetSkinWidget().GetTimerProvider().StartTimer(1, &session);
            // Keeps the dialog's session running so that the timer can fire. With the menu (-2),
            // the test has queued the menu's answer earlier, so the menu takes that one and the
            // dialog takes this.
            Testing::QueueModalAnswer("wait 1");
            // Tabs 1 and 2 go through the commands made for them. The remaining values reach
            // OpenPresetSettings: 0 names a tab, and -1 asks for the one left last.
            if (tab == 1)
                m_GUI->GetOpenInputSettingsCommand().Execute();
            else if (tab == 2)
                m_GUI->GetOpenOutputSettingsCommand().Execute();
            else if (tab == -2)
                m_GUI->OpenMenu();
            else
                m_GUI->OpenPresetSettings(tab);
            m_GUI->GetSkinWidget().GetTimerProvider().StopTimer(&session, false);
            // The function is cleared when it starts, so if it is still set the timer never fired
            // during the call.
            EXPECT_FALSE(session.m_Function) << "the dialog did not run";
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
        }

        static std::string TitleOf(CPluginSettingsDialog& dialog)
        {
            // A handle that is no window, or a window without a title, gives an empty string,
            // which then fails the comparison in the test.
            auto* window = AppKit::NSObjectCast<AppKit::NSWindow>(dialog.GetNativeHandle());
            return window != nullptr && window->title() != nullptr ? window->title()->GetText() : std::string();
        }

        PellamTests::CTestFolder m_Folder;
        std::string m_Data;
        std::unique_ptr<CStaticSettings> m_Static;
        std::unique_ptr<Plugin::CAudioPluginFromCore> m_Plugin;
        Plugin::CAudioPluginSkinGUI* m_GUI = nullptr;
        CCounter m_StateChanges;
    };

    TEST_F(PresetSettingsTest, OkWritesTheCopiesBackAndReloadsTheSkinInOneUndoStep)
    {
        const std::string blue = m_Data + "/Skins/Blue.xml";
        // The starting point: global skin, unmodified and nothing to undo. Without it the checks
        // after "Ok" could hold for other reasons.
        ASSERT_TRUE(m_GUI->IsUsingDefaultSkin());
        ASSERT_FALSE(m_GUI->IsPresetModified());
        ASSERT_FALSE(History().CanUndo());
        const int inputChannel = MIDI().GetInputCCSettings().GetItem(1).GetChannel();
        const int inputs = MIDI().GetInputCCSettings().GetCount();
        const int outputs = MIDI().GetOutputCCSettings().GetCount();
        ASSERT_GT(inputs, 1);
        ASSERT_GT(outputs, 0);
        const int outputNumber = MIDI().GetOutputCCSettings().GetItem(0).GetNumber();
        // The dialog will set the number to 12; if it were 12 already, the edit could not be seen.
        ASSERT_NE(outputNumber, 12);
        std::string title;
        int selected = -1;
        int tabs = 0;
        Open(1, [&](CPluginSettingsDialog& dialog) {
            // Kept in locals and compared after the dialog has closed, as the dialog is not
            // available any more by then.
            title = TitleOf(dialog);
            selected = dialog.GetTabView().GetSelectedTab();
            tabs = dialog.GetTabCount();
            // The dialog edits copies: the plug-in sees nothing before "Ok".
            ASSERT_EQ(dialog.GetInputSettings()->GetCount(), inputs);
            ASSERT_EQ(dialog.GetOutputSettings()->GetCount(), outputs);
            // Four channels away from the present value, so the copy and the plug-in's own setting
            // can be told apart while the dialog is open.
            dialog.GetInputSettings()->GetItem(1).SetChannel(inputChannel + 4);
            dialog.GetOutputSettings()->GetItem(0).SetNumber(12);
            EXPECT_EQ(MIDI().GetInputCCSettings().GetItem(1).GetChannel(), inputChannel);
            dialog.GetInputUseGlobal()->SetValue(false);
            dialog.GetOutputUseGlobal()->SetValue(false);
            EXPECT_TRUE(InputDefault().GetValue());
            // The user leaves the global skin and types a path.
            Plugin::CGeneralSettingsPane& general = dialog.GetGeneralPane();
            // The box starts ticked because the preset uses the global skin. The click clears it,
            // and that enables the path box.
            general.GetUseGlobalSkinCheckBox()->Click();
            EXPECT_TRUE(general.GetSkinPathBox().IsEnabled());
            general.GetSkinPathBox().GetTextValue().SetValue(blue.c_str());
            EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
            // Ends the modal session, which lets Open() return.
            dialog.GetOkButton().Click();
        });
        const std::string product = m_GUI->GetConnections().GetProductInfo()->GetName();
        EXPECT_EQ(title, product + " Current Preset Settings");
        EXPECT_EQ(tabs, 3);
        EXPECT_EQ(selected, 1);

        EXPECT_EQ(MIDI().GetInputCCSettings().GetItem(1).GetChannel(), inputChannel + 4);
        EXPECT_EQ(MIDI().GetOutputCCSettings().GetItem(0).GetNumber(), 12);
        EXPECT_FALSE(InputDefault().GetValue());
        EXPECT_FALSE(OutputDefault().GetValue());
        EXPECT_FALSE(m_GUI->IsUsingDefaultSkin());
        EXPECT_EQ(std::string(m_GUI->GetSkinFile()), blue);
        // The size of the blue skin: the GUI has loaded the new file and not just noted its path.
        EXPECT_EQ(m_GUI->GetSkinWidget().GetSize(), C2DSize(50, 20));
        EXPECT_TRUE(m_GUI->IsPresetModified());
        // A lower bound, since "Ok" changes several things and may notify more than once.
        EXPECT_GE(m_StateChanges.m_Count, 1);
        // One step undoes it all.
        ASSERT_TRUE(History().CanUndo());
        History().Undo();
        Testing::ProcessEvents();
        // A single Undo() empties the history. Had the MIDI settings and the skin been stored as
        // separate steps, another would remain here.
        EXPECT_FALSE(History().CanUndo());
        EXPECT_EQ(MIDI().GetInputCCSettings().GetItem(1).GetChannel(), inputChannel);
        EXPECT_EQ(MIDI().GetOutputCCSettings().GetItem(0).GetNumber(), outputNumber);
        EXPECT_TRUE(InputDefault().GetValue());
        EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
        // Back to the red skin, so undoing reloads the skin as well.
        EXPECT_EQ(m_GUI->GetSkinWidget().GetSize(), C2DSize(40, 30));
    }

    TEST_F(PresetSettingsTest, CancelChangesNothingAndTheDialogReopensOnTheTabLeft)
    {
        int selected = -1;
        Open(2, [&](CPluginSettingsDialog& dialog) {
            selected = dialog.GetTabView().GetSelectedTab();
            // Three edits of different kinds, one to a MIDI setting, one to a switch and one to
            // the skin choice, so that cancelling is checked for each.
            dialog.GetInputSettings()->GetItem(0).SetChannel(9);
            dialog.GetInputUseGlobal()->SetValue(false);
            dialog.GetGeneralPane().GetUseGlobalSkinCheckBox()->Click();
            dialog.GetCancelButton().Click();
        });
        EXPECT_EQ(selected, 2);
        EXPECT_NE(MIDI().GetInputCCSettings().GetItem(0).GetChannel(), 9);
        EXPECT_TRUE(InputDefault().GetValue());
        EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
        EXPECT_FALSE(m_GUI->IsPresetModified());
        EXPECT_FALSE(History().CanUndo());
        EXPECT_EQ(m_StateChanges.m_Count, 0);
        // -1: the tab left; Escape answers like "Cancel".
        Open(-1, [&](CPluginSettingsDialog& dialog) {
            selected = dialog.GetTabView().GetSelectedTab();
            // The Escape key.
            Testing::Key("\x1b");
        });
        EXPECT_EQ(selected, 2);
        EXPECT_FALSE(m_GUI->IsPresetModified());
        // A tab that is named wins over the remembered one: the dialog was left on 2 and opens on
        // 0.
        Open(0, [&](CPluginSettingsDialog& dialog) {
            selected = dialog.GetTabView().GetSelectedTab();
            dialog.GetCancelButton().Click();
        });
        EXPECT_EQ(selected, 0);
    }

    TEST_F(PresetSettingsTest, FollowingTheGlobalMIDISettingsTakesTheirsOverTheCopy)
    {
        // The preset has its own input settings; the global ones assign channel 3 to the first parameter.
        InputDefault().SetValue(false);
        // Needs as many entries as the plug-in has input settings, one for each parameter; the
        // first then gets channel 3.
        CInputSettings global(MIDI().GetInputCCSettings().GetCount());
        global.m_Elements[0].SetChannel(3);
        m_Static->m_Settings.SetInputCCSettings(global);
        // The preset uses its own settings at this point, so the global channel must not show
        // through yet. Otherwise finding 3 at the end would prove nothing.
        ASSERT_NE(MIDI().GetInputCCSettings().GetItem(0).GetChannel(), 3);
        Open(1, [&](CPluginSettingsDialog& dialog) {
            // The preset follows the global input settings again; the copy's edit does not count then.
            EXPECT_FALSE(dialog.GetInputUseGlobal()->GetValue());
            // Two competing edits: follow the global settings, and set channel 7 in the copy.
            // After "Ok" the channel is 3, so the switch decides and the 7 is dropped.
            dialog.GetInputUseGlobal()->SetValue(true);
            dialog.GetInputSettings()->GetItem(0).SetChannel(7);
            dialog.GetOkButton().Click();
        });
        EXPECT_TRUE(InputDefault().GetValue());
        EXPECT_EQ(MIDI().GetInputCCSettings().GetItem(0).GetChannel(), 3);
        // Nothing of the skin changed, but the preset counts as modified.
        EXPECT_TRUE(m_GUI->IsUsingDefaultSkin());
        EXPECT_TRUE(m_GUI->IsPresetModified());
    }

    TEST_F(PresetSettingsTest, ATypedSkinPathCountsAsTheUsersChoice)
    {
        const std::string outside = m_Folder.Path() + "/elsewhere/Out.xml";
        // Named by a preset, a file outside the skin and data folders would load as missing.
        EXPECT_FALSE(m_GUI->IsSkinFileAllowed(outside.c_str()));
        Open(0, [&](CPluginSettingsDialog& dialog) {
            // Clears the tick so that the typed path applies in place of the global skin.
            dialog.GetGeneralPane().GetUseGlobalSkinCheckBox()->Click();
            dialog.GetGeneralPane().GetSkinPathBox().GetTextValue().SetValue(outside.c_str());
            dialog.GetOkButton().Click();
        });
        // The same question had the opposite answer before the dialog: choosing the path there is
        // what admits the file.
        EXPECT_TRUE(m_GUI->IsSkinFileAllowed(outside.c_str()));
        EXPECT_EQ(std::string(m_GUI->GetSkinFile()), outside);
        EXPECT_EQ(m_GUI->GetSkinWidget().GetSize(), C2DSize(50, 20));
        EXPECT_TRUE(Testing::GetAlerts().empty());
    }

    // The "Control" tabs hold the MIDI panes over the copies: one row per parameter, and the pane's own "Use global
    // setting" box writes the switch that "Ok" hands to the plug-in.
    TEST_F(PresetSettingsTest, TheControlTabsEditTheCopies)
    {
        // Both switches start on, so the single click below can be seen to change the input side
        // and leave the output side alone.
        ASSERT_TRUE(InputDefault().GetValue());
        ASSERT_TRUE(OutputDefault().GetValue());
        int inputRows = -1;
        int outputRows = -1;
        bool outputPane = false;
        Open(1, [&](CPluginSettingsDialog& dialog) {
            inputRows = dialog.GetInputPane().GetRowCount();
            outputRows = dialog.GetOutputPane().GetRowCount();
            outputPane = dialog.GetOutputPane().IsOutput() && !dialog.GetInputPane().IsOutput();
            const auto& controls = dialog.GetInputPane().GetControls();
            ASSERT_FALSE(controls.empty());
            // Relies on the pane creating its "Use global setting" box first. The cast turns a
            // different order into a clear failure.
            auto* useGlobal =
                dynamic_cast<Pellam::DataModel::GUIWidgets::CGUISysParamCheckBox*>(controls.front().get());
            ASSERT_NE(useGlobal, nullptr);
            useGlobal->Click();
            // The click reached the dialog's own switch, while the plug-in's stays on until "Ok".
            EXPECT_FALSE(dialog.GetInputUseGlobal()->GetValue());
            EXPECT_TRUE(InputDefault().GetValue());
            dialog.GetOkButton().Click();
        });
        EXPECT_EQ(inputRows, MIDI().GetInputCCSettings().GetCount());
        EXPECT_EQ(outputRows, MIDI().GetOutputCCSettings().GetCount());
        EXPECT_TRUE(outputPane);
        EXPECT_FALSE(InputDefault().GetValue());
        EXPECT_TRUE(OutputDefault().GetValue());
    }

    // "Global Settings...": copies of the global settings, written back and saved once on "Ok".
    TEST_F(PresetSettingsTest, GlobalSettingsOkWritesAndSavesOnceAndReloadsAPresetFollowingTheGlobalSkin)
    {
        const std::string blue = m_Data + "/Skins/Blue.xml";
        ASSERT_TRUE(m_GUI->IsUsingDefaultSkin());
        // Starts the count from zero, so saves made while the plug-in was set up are left out.
        m_Static->m_Settings.m_Saves = 0;
        std::string title;
        int tabs = 0;
        // Starts with the value the test does not want, so a probe that never ran cannot pass the
        // check.
        bool hasUseGlobalSkin = true;
        // Has to be queued before Open() adds its "wait" answer, because the menu appears before
        // the dialog does.
        Testing::QueueModalAnswer("title Global Settings...");
        Open(-2, [&](CPluginSettingsDialog& dialog) {
            title = TitleOf(dialog);
            tabs = dialog.GetTabCount();
            hasUseGlobalSkin = dialog.GetGeneralPane().GetUseGlobalSkinCheckBox() != nullptr;
            // The global settings have nothing above them to follow, so this dialog offers neither
            // this switch nor the box for the global skin.
            EXPECT_EQ(dialog.GetInputUseGlobal(), nullptr);
            dialog.GetInputSettings()->GetItem(1).SetChannel(11);
            dialog.GetOutputSettings()->GetItem(0).SetNumber(21);
            // Above the accepted range on purpose: 900 is typed and 500 is stored, as checked
            // below.
            dialog.GetGeneralPane().GetRefreshRateBox()->GetTextControl().SetValue("900");
            dialog.GetGeneralPane().GetSkinPathBox().GetTextValue().SetValue(blue.c_str());
            dialog.GetOkButton().Click();
        });
        const std::string product = m_GUI->GetConnections().GetProductInfo()->GetName();
        EXPECT_EQ(title, product + " Global Settings");
        EXPECT_EQ(tabs, 3);
        EXPECT_FALSE(hasUseGlobalSkin);
        CCountingSettings& global = m_Static->m_Settings;
        // One save for all four edits, not one per setting.
        EXPECT_EQ(global.m_Saves, 1);
        // The getter fills a collection supplied by the caller, so it is first given as many
        // entries as there are input settings.
        CInputSettings inputs(MIDI().GetInputCCSettings().GetCount());
        global.GetInputCCSettings(inputs);
        EXPECT_EQ(inputs.m_Elements[1].GetChannel(), 11);
        EXPECT_EQ(global.GetOutputRefreshRate(), 500.0);
        EXPECT_EQ(global.GetSkin(), blue);
        // The preset follows the global skin: it shows the new one, as a change of the preset, in one undo step.
        EXPECT_EQ(std::string(m_GUI->GetSkinFile()), blue);
        EXPECT_EQ(m_GUI->GetSkinWidget().GetSize(), C2DSize(50, 20));
        EXPECT_TRUE(m_GUI->IsPresetModified());
        EXPECT_TRUE(History().CanUndo());
        History().Undo();
        EXPECT_FALSE(History().CanUndo());
    }

    TEST_F(PresetSettingsTest, GlobalSettingsCancelChangesNothingAndReopensOnTheTabLeft)
    {
        m_Static->m_Settings.m_Saves = 0;
        // Compared with the value afterwards, so the test does not depend on what the default rate
        // is.
        const double rate = m_Static->m_Settings.GetOutputRefreshRate();
        int selected = -1;
        Testing::QueueModalAnswer("title Global Settings...");
        Open(-2, [&](CPluginSettingsDialog& dialog) {
            // Switched by hand, so that the second opening has a tab to remember. Cancelling
            // discards the edits but not the tab.
            dialog.SelectTab(2);
            dialog.GetGeneralPane().GetRefreshRateBox()->GetTextControl().SetValue("77");
            dialog.GetCancelButton().Click();
        });
        EXPECT_EQ(m_Static->m_Settings.m_Saves, 0);
        EXPECT_EQ(m_Static->m_Settings.GetOutputRefreshRate(), rate);
        EXPECT_FALSE(m_GUI->IsPresetModified());
        EXPECT_FALSE(History().CanUndo());
        // The first answer was used up by the first menu, so opening it again needs another.
        Testing::QueueModalAnswer("title Global Settings...");
        Open(-2, [&](CPluginSettingsDialog& dialog) {
            selected = dialog.GetTabView().GetSelectedTab();
            Testing::Key("\x1b");
        });
        EXPECT_EQ(selected, 2);
        // The preset settings keep a tab of their own.
        Open(-1, [&](CPluginSettingsDialog& dialog) {
            selected = dialog.GetTabView().GetSelectedTab();
            dialog.GetCancelButton().Click();
        });
        // The preset dialog has not been open in this test, so it starts on 0 although the global
        // one was left on 2.
        EXPECT_EQ(selected, 0);
    }
} // namespace PresetSettingsTest
