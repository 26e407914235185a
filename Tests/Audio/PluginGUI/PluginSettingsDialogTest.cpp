// The plug-in settings dialog on its own: which tabs it shows, its sizes, the "General" pane's rows and how they
// edit the values handed in, and how it closes. Modal runs take their answers from the scripted queue; a probe runs
// inside the session on the dialog's timer.

#include "SkinUI/SkinUIFixture.h"
#include "Support/GoldenImage.h"
#include "System/FileTestSupport.h"

#include "Platform/AppKit/Testing/ControlsTesting.h"

#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Audio/PluginGUI/CPluginSettingsDialog.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CCaptureText.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTextEditBoxes.h"
#include "Pellam/DataModel/TValue.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Platform/AppKit/NSTabView.h"
#include "Platform/AppKit/NSWindow.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace PluginSettingsDialogTest
{
    using namespace SkinUIFixture;
    namespace Plugin = Pellam::Audio::Plugin;
    using Plugin::CPluginSettingsDialog;
    using CBool = Core::TValue<bool, Core::CEventProvider, std::equal_to<bool>>;
    using CDouble = Core::TValue<double, Core::CEventProvider, std::equal_to<double>>;
    using CSettings = Pellam::CoreUtilities::TDynamicCollection<Plugin::CMIDICCSetting, Plugin::IMIDICCSetting,
                                                                Pellam::Containers::IVector<Plugin::IMIDICCSetting>>;

    // Runs a function from a timer, inside the modal session ("wait" answers).
    struct CInSession : Core::ICommand
    {
        // The probe for the next tick; while it is empty, a tick does nothing.
        std::function<void()> m_Function;
        void Execute() override
        {
            // The timer can tick again after the probe has run, and calling an empty std::function
            // would throw, so later ticks stop here.
            if (m_Function)
            {
                // Once: a probe that closes the dialog must not run again.
                auto function = std::move(m_Function);
                // A moved-from std::function is left in an unspecified state, so it is emptied
                // explicitly for the check above to hold on the next tick.
                m_Function = nullptr;
                // Runs from the local copy with the member already cleared, so a tick that arrives
                // while the probe is still running finds nothing to start.
                function();
            }
        }
    };

    // What a dialog is handed: every value of its own, settings of one item per side unless said otherwise.
    struct CValues
    {
        // The dialog receives pointers to these members, so a CValues must outlive it. The tests
        // declare the values before the dialog, which makes the dialog go first.
        CValues()
        {
            input.m_Elements.SetCount(1, true);
            output.m_Elements.SetCount(1, true);
            // The refresh rate test builds on this 20: its box must open with "20", and typing
            // "fast" must leave the rate at 20.
            rate.SetValue(20.0);
            useGlobalSkin.SetValue(false);
        }

        Pellam::DataModel::CCaptureText skinPath;
        CSettings input;
        CSettings output;
        // Make can withhold the rate, the global skin flag and both setting collections; the skin
        // path and the two per-side flags are always handed in.
        CDouble rate;
        CBool useGlobalSkin;
        CBool inputUseGlobal;
        CBool outputUseGlobal;
    };

    // Tests go through the helpers in a fixed order: Make builds the dialog over a CValues,
    // SetShowSkinFile is applied if needed, and Create makes the native window. Then either Run
    // drives a modal session, which leaves the dialog without a window, or the test inspects the
    // widgets and calls DestroySystemObject itself.
    class PluginSettingsDialogTest : public CSkinWindowTest
    {
    protected:
        // The dialog with the values given (null leaves one out).
        static std::unique_ptr<CPluginSettingsDialog> Make(CValues& values, bool withRate, bool withUseGlobalSkin,
                                                           bool withSettings = true)
        {
            // The third and fifth arguments are the input and output parameter lists. They stay
            // null here, so a test that needs parameters in the control tabs constructs its dialog
            // directly, as GoldenOfTheControlTabs does.
            return std::make_unique<CPluginSettingsDialog>(
                nullptr, &values.skinPath, nullptr, withSettings ? &values.input : nullptr, nullptr,
                withSettings ? &values.output : nullptr, withRate ? &values.rate : nullptr,
                withUseGlobalSkin ? &values.useGlobalSkin : nullptr, &values.inputUseGlobal, &values.outputUseGlobal);
        }

        // The dialog is switched to hidden before its native window is built and to shown only
        // once that has succeeded. When creation fails the result is false and it stays hidden, so
        // callers wrap this in ASSERT_TRUE before touching a widget.
        static bool Create(CPluginSettingsDialog& dialog)
        {
            dialog.Show(false);
            if (!dialog.CreateWithNativeParent(nullptr))
                return false;
            dialog.Show(true);
            return true;
        }

        // Gives the tests the window itself for what the dialog's own interface does not cover
        // here: keyboard focus, the close box and the composed picture. Call it only after Create.
        static AppKit::NSWindow* NativeOf(CPluginSettingsDialog& dialog)
        {
            return AppKit::NSObjectCast<AppKit::NSWindow>(dialog.GetNativeHandle());
        }

        // Runs the created dialog modally with the answers; the probe runs once, at the first "wait".
        static bool Run(CPluginSettingsDialog& dialog, const std::vector<std::string>& answers,
                        std::function<void()> probe)
        {
            // The timer gets a pointer to this local, which is why it has to be stopped before the
            // function returns.
            CInSession session;
            session.m_Function = std::move(probe);
            // ShowModal does not return until the session is over, so both the timer and the
            // answers have to be in place before it.
            dialog.GetTimerProvider().StartTimer(1, &session);
            for (const std::string& answer : answers)
                Testing::QueueModalAnswer(answer);
            const bool accepted = dialog.ShowModal();
            // The session may have ended with the native window destroyed, but the dialog object
            // still exists, so its timer provider can still be reached.
            dialog.GetTimerProvider().StopTimer(&session, false);
            // An answer left in the queue would be taken by the next modal run and falsify it, so
            // each run has to use up its own.
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
            return accepted;
        }

        // Reads the labels from the native tab view, so it reports the tabs really on display,
        // joined as in "Control Input|Control Output". No tabs give an empty string.
        static std::string TabLabels(CPluginSettingsDialog& dialog)
        {
            auto* tabs = AppKit::NSObjectCast<AppKit::NSTabView>(dialog.GetTabView().GetNativeHandle());
            std::string labels;
            // The null check sits in the loop condition, so a tab view that cannot be had also
            // gives an empty string.
            for (int i = 0; tabs != nullptr && i < tabs->numberOfTabViewItems(); ++i)
                labels += (i > 0 ? "|" : "") + tabs->tabViewItemAtIndex(i)->label()->GetText();
            return labels;
        }
    };

    TEST_F(PluginSettingsDialogTest, TheTabsFollowWhatTheOpenerHandsIn)
    {
        // The first four flags are what the opener does, the last three members what must follow.
        // "General" is expected when there is a rate or the skin file is shown. The global skin
        // row needs both its value and the shown skin file: "preset settings, skins hidden" hands
        // the value in but gets neither the row nor the tab.
        struct CCase
        {
            const char* m_Name;
            bool m_Rate;
            bool m_ShowSkinFile;
            bool m_UseGlobalSkin;
            bool m_Settings;
            const char* m_Tabs;
            bool m_UseGlobalRow;
            bool m_SkinRows;
        };
        const CCase cases[] = {
            // The global settings: always "General" (the rate row), never "Use global skin".
            {"global settings", true, true, false, true, "General|Control Input|Control Output", false, true},
            {"global settings, skins hidden", true, false, false, true, "General|Control Input|Control Output", false,
             false},
            // The preset's settings: "General" only with the skin rows.
            {"preset settings", false, true, true, true, "General|Control Input|Control Output", true, true},
            {"preset settings, skins hidden", false, false, true, true, "Control Input|Control Output", false, false},
            {"nothing to show", false, false, true, false, "", false, false},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CValues values;
            auto dialog = Make(values, c.m_Rate, c.m_UseGlobalSkin, c.m_Settings);
            // Set between Make and Create, because the tabs and rows checked below are those made
            // at creation.
            dialog->SetShowSkinFile(c.m_ShowSkinFile);
            ASSERT_TRUE(Create(*dialog));
            EXPECT_EQ(TabLabels(*dialog), c.m_Tabs);
            Plugin::CGeneralSettingsPane& general = dialog->GetGeneralPane();
            // The check box and the rate box come as pointers and are tested for null first. The
            // path box and the Browse button come as references, so for them IsCreated alone tells
            // whether the row is there.
            const bool hasUseGlobalRow =
                general.GetUseGlobalSkinCheckBox() != nullptr && general.GetUseGlobalSkinCheckBox()->IsCreated();
            EXPECT_EQ(hasUseGlobalRow, c.m_UseGlobalRow);
            EXPECT_EQ(general.GetSkinPathBox().IsCreated(), c.m_SkinRows);
            EXPECT_EQ(general.GetBrowseButton().IsCreated(), c.m_SkinRows);
            EXPECT_EQ(general.GetRefreshRateBox() != nullptr && general.GetRefreshRateBox()->IsCreated(), c.m_Rate);
            // The fixed sizes, and the buttons below the tab view.
            EXPECT_EQ(dialog->GetTabView().GetSize(), C2DSize(710, 540));
            // Each page is sized before it is added; the tab view fits the page it shows to its content area.
            if (c.m_Settings)
            {
                EXPECT_EQ(dialog->GetOutputPane().GetSize(), C2DSize(695, 510));
            }
            EXPECT_STREQ(dialog->GetOkButton().GetText(), "Ok");
            EXPECT_STREQ(dialog->GetCancelButton().GetText(), "Cancel");
            EXPECT_GT(dialog->GetOkButton().GetPosition().y, 540);
            EXPECT_LT(dialog->GetOkButton().GetPosition().x, dialog->GetCancelButton().GetPosition().x);
            // No modal run closes the dialog in this test, so each round takes its window down
            // itself.
            dialog->DestroySystemObject();
        }
    }

    TEST_F(PluginSettingsDialogTest, TabIndexesCountGeneralEvenWhenItIsLeftOut)
    {
        // m_Index is what SelectTab is given and always counts "General"; m_Selected is the
        // position among the tabs really there. Without "General", 2 therefore becomes 1. An index
        // that names no tab, 3 without "General" or -1 with it, leaves the first tab selected.
        struct CCase
        {
            bool m_ShowSkinFile;
            int m_Index;
            int m_Selected;
        };
        // Without "General": 1 and 0 both give the input tab, 2 the output tab; with it, as given.
        const CCase cases[] = {{false, 1, 0}, {false, 0, 0}, {false, 2, 1}, {false, 3, 0},
                               {true, 1, 1},  {true, 2, 2},  {true, 0, 0},  {true, -1, 0}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.m_ShowSkinFile) + " " + std::to_string(c.m_Index));
            CValues values;
            // The rate is withheld because it would bring "General" in by itself; this way the
            // skin file flag alone decides.
            auto dialog = Make(values, false, true);
            dialog->SetShowSkinFile(c.m_ShowSkinFile);
            ASSERT_TRUE(Create(*dialog));
            dialog->SelectTab(c.m_Index);
            EXPECT_EQ(dialog->GetTabView().GetSelectedTab(), c.m_Selected);
            dialog->DestroySystemObject();
        }
    }

    TEST_F(PluginSettingsDialogTest, TheViewStateKeepsTheTabAndAStreamWithoutATabSelectsNothing)
    {
        CValues values;
        // Declared outside the block so that it outlives the first dialog; the second one can know
        // of tab 2 only through this object.
        Pellam::Serialization::CMemDataObject state;
        {
            auto dialog = Make(values, true, false);
            ASSERT_TRUE(Create(*dialog));
            dialog->SelectTab(2);
            EXPECT_TRUE(dialog->SerializeTo(state));
        }
        // Starting at -1 keeps a failed read from passing as version 0.
        std::int32_t version = -1;
        std::int32_t tab = -1;
        EXPECT_TRUE(state.ReadInt32("v", version));
        EXPECT_TRUE(state.ReadInt32("tab", tab));
        EXPECT_EQ(version, 0);
        EXPECT_EQ(tab, 2);
        {
            auto dialog = Make(values, true, false);
            ASSERT_TRUE(Create(*dialog));
            EXPECT_TRUE(dialog->DeSerializeFrom(state));
            EXPECT_EQ(dialog->GetTabView().GetSelectedTab(), 2);
            Pellam::Serialization::CMemDataObject noTab;
            noTab.WriteInt32("v", 0);
            // Moves off the restored tab 2, so that a failed load which fell back to tab 0 or went
            // to 2 again would show up below.
            dialog->SelectTab(1);
            EXPECT_FALSE(dialog->DeSerializeFrom(noTab));
            EXPECT_EQ(dialog->GetTabView().GetSelectedTab(), 1);
            // A tab that is not there selects nothing either.
            Pellam::Serialization::CMemDataObject beyond;
            beyond.WriteInt32("v", 0);
            beyond.WriteInt32("tab", 7);
            // Here the load itself succeeds, unlike the one without a tab entry: the number could
            // be read, but 7 lies beyond the tabs 0 to 2, so the selection stays at 1.
            EXPECT_TRUE(dialog->DeSerializeFrom(beyond));
            EXPECT_EQ(dialog->GetTabView().GetSelectedTab(), 1);
        }
    }

    TEST_F(PluginSettingsDialogTest, UseGlobalSkinGreysOutThePathAndBrowseAndTheyFollowItBothWays)
    {
        // Both start values are walked through. Starting with true, the path box is disabled, the
        // click makes the value false and enables it, and writing true back disables it again.
        for (const bool startGlobal : {true, false})
        {
            SCOPED_TRACE(startGlobal);
            CValues values;
            values.useGlobalSkin.SetValue(startGlobal);
            auto dialog = Make(values, false, true);
            ASSERT_TRUE(Create(*dialog));
            Plugin::CGeneralSettingsPane& general = dialog->GetGeneralPane();
            EXPECT_EQ(general.GetSkinPathBox().IsEnabled(), !startGlobal);
            EXPECT_EQ(general.GetBrowseButton().IsEnabled(), !startGlobal);
            // A click on the box writes the holder and flips both.
            general.GetUseGlobalSkinCheckBox()->Click();
            EXPECT_EQ(values.useGlobalSkin.GetValue(), !startGlobal);
            EXPECT_EQ(general.GetSkinPathBox().IsEnabled(), startGlobal);
            EXPECT_EQ(general.GetBrowseButton().IsEnabled(), startGlobal);
            // Written straight to the holder, without a click: the widgets have to follow the
            // value and not just the check box.
            values.useGlobalSkin.SetValue(startGlobal);
            EXPECT_EQ(general.GetSkinPathBox().IsEnabled(), !startGlobal);
            // Built again, the widgets start as the value says.
            dialog->DestroySystemObject();
            // Changed while no window exists, so the new widgets cannot rely on a change notice
            // and must read the value when they are created.
            values.useGlobalSkin.SetValue(true);
            ASSERT_TRUE(Create(*dialog));
            EXPECT_FALSE(general.GetSkinPathBox().IsEnabled());
            EXPECT_FALSE(general.GetBrowseButton().IsEnabled());
            dialog->DestroySystemObject();
        }
    }

    TEST_F(PluginSettingsDialogTest, BrowseProposesOnlyAnExistingPathAndACancelKeepsIt)
    {
        // The files have to exist on disk, since the dialog proposes the current path only if it
        // is there. "Gone.xml" is deliberately never written.
        PellamTests::CTestFolder folder;
        const std::string existing = folder.Path() + "/Dark.xml";
        const std::string chosen = folder.Path() + "/Light.xml";
        PellamTests::WriteFile(existing, "<SKIN/>");
        PellamTests::WriteFile(chosen, "<SKIN/>");
        // m_Proposed says whether the panel must open on the current file; m_After is the path
        // expected once the panel has closed.
        struct CCase
        {
            std::string m_Current;
            std::string m_Answer;
            bool m_Proposed;
            std::string m_After;
        };
        const CCase cases[] = {
            {existing, "cancel", true, existing},
            {folder.Path() + "/Gone.xml", "cancel", false, folder.Path() + "/Gone.xml"},
            {"", "choose " + chosen, false, chosen},
            {existing, "choose " + chosen, true, chosen},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Current + " " + c.m_Answer);
            CValues values;
            values.skinPath.SetValue(c.m_Current.c_str());
            auto dialog = Make(values, false, true);
            ASSERT_TRUE(Create(*dialog));
            // The list of panel runs keeps growing over the rounds, so the new run is recognised
            // by the count before the click.
            const std::size_t before = Testing::GetPanelRuns().size();
            // Queued before the click, because the click runs the panel and the panel needs its
            // answer at once.
            Testing::QueueModalAnswer(c.m_Answer);
            dialog->GetGeneralPane().GetBrowseButton().Click();
            // Held in a local of its own, because run below is a reference into it.
            const auto runs = Testing::GetPanelRuns();
            ASSERT_EQ(runs.size(), before + 1);
            const Testing::CPanelRecord& run = runs.back();
            EXPECT_EQ(run.m_Kind, "open");
            EXPECT_TRUE(run.m_HasTypes);
            EXPECT_EQ(run.m_Types, std::vector<std::string>{"xml"});
            // True only when file name and folder both match. A mismatch alone could still be a
            // half-filled proposal, so the cases without one also require an empty file name.
            EXPECT_EQ(run.m_File == "Dark.xml" && run.m_Directory == folder.Path() + "/", c.m_Proposed)
                << run.m_Directory << " " << run.m_File;
            if (!c.m_Proposed)
            {
                EXPECT_EQ(run.m_File, "");
            }
            EXPECT_EQ(values.skinPath.GetValue(), c.m_After);
            // The box shows what the value holds.
            EXPECT_EQ(std::string(dialog->GetGeneralPane().GetSkinPathBox().GetText()), c.m_After);
            dialog->DestroySystemObject();
        }
    }

    TEST_F(PluginSettingsDialogTest, TheRefreshRateIsHeldToItsRangeAndShownWithoutDecimals)
    {
        struct CCase
        {
            const char* m_Typed;
            double m_Rate;
            const char* m_Shown;
        };
        // 0 is raised to the lower limit 1 and 900 cut to the upper limit 500. 48.4 lies in the
        // range and is kept exactly, though the box shows "48". "fast" is no number, so the
        // earlier 20 stays and is shown again.
        const CCase cases[] = {{"0", 1.0, "1"}, {"900", 500.0, "500"}, {"48.4", 48.4, "48"}, {"fast", 20.0, "20"}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Typed);
            CValues values;
            auto dialog = Make(values, true, false);
            ASSERT_TRUE(Create(*dialog));
            auto* box = dialog->GetGeneralPane().GetRefreshRateBox();
            ASSERT_NE(box, nullptr);
            EXPECT_STREQ(box->GetText(), "20");
            // Typed over the whole text; Return ends the edit.
            NativeOf(*dialog)->makeKeyAndOrderFront(nullptr);
            // Keys go to the first responder of the key window, so the window is made key first
            // and the box is then given the focus.
            NativeOf(*dialog)->makeFirstResponder(AppKit::NSObjectCast<AppKit::NSResponder>(box->GetNativeHandle()));
            // Without the selection the typed characters would be added to the "20" already there
            // instead of replacing it.
            box->SelectAll();
            for (const char* key = c.m_Typed; *key != '\0'; ++key)
                Testing::Key(std::string(1, *key).c_str());
            Testing::Key("\r");
            EXPECT_DOUBLE_EQ(values.rate.GetValue(), c.m_Rate);
            EXPECT_STREQ(box->GetText(), c.m_Shown);
            dialog->DestroySystemObject();
        }
    }

    TEST_F(PluginSettingsDialogTest, OnlyOkAnswersTrueAndEscapeOrTheCloseBoxAnswerFalse)
    {
        enum class EClose
        {
            Ok,
            Cancel,
            Escape,
            CloseBox,
            OkButtonAnswer
        };
        struct CCase
        {
            const char* m_Name;
            EClose m_Close;
            bool m_Result;
        };
        const CCase cases[] = {{"ok", EClose::Ok, true},
                               {"cancel", EClose::Cancel, false},
                               {"escape", EClose::Escape, false},
                               {"close box", EClose::CloseBox, false}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            CValues values;
            auto dialog = Make(values, true, true);
            ASSERT_TRUE(Create(*dialog));
            // Three of the four cases expect false, which a session that ended without running the
            // probe could also give; this flag tells the two apart.
            bool probed = false;
            // "wait 1" keeps the session going for the timer to fire. The lambda may capture
            // locals by reference because Run does not return until the session is over.
            const bool result = Run(*dialog, {"wait 1"}, [&] {
                probed = true;
                switch (c.m_Close)
                {
                case EClose::Ok:
                    dialog->GetOkButton().Click();
                    break;
                case EClose::Cancel:
                    dialog->GetCancelButton().Click();
                    break;
                case EClose::Escape:
                    // The escape character, sent as a key press and not to a button, so it has to
                    // find its way through the window.
                    Testing::Key("\x1b");
                    break;
                default:
                    // The close box belongs to the native window and not to the dialog's widgets,
                    // so it is clicked there.
                    Testing::ClickCloseBox(NativeOf(*dialog));
                    break;
                }
            });
            EXPECT_TRUE(probed);
            EXPECT_EQ(result, c.m_Result);
            // ShowModal has to take the native window down itself, whichever way the dialog was
            // closed, which is why no DestroySystemObject follows here.
            EXPECT_FALSE(dialog->IsCreated());
        }
    }

    TEST_F(PluginSettingsDialogTest, ASecondCreationListensToTheButtonsOnce)
    {
        CValues values;
        auto dialog = Make(values, true, false);
        ASSERT_TRUE(Create(*dialog));
        // The first window is destroyed without ever being run, so the same dialog object goes
        // through creation twice before a button is clicked.
        dialog->DestroySystemObject();
        ASSERT_TRUE(Create(*dialog));
        const bool result = Run(*dialog, {"wait 1"}, [&] { dialog->GetOkButton().Click(); });
        EXPECT_TRUE(result);
        EXPECT_FALSE(dialog->IsCreated());
        // Created a third time and cancelled: the flag goes back to false.
        ASSERT_TRUE(Create(*dialog));
        EXPECT_FALSE(Run(*dialog, {"wait 1"}, [&] { dialog->GetCancelButton().Click(); }));
    }

    // The "General" tab with every row (use global skin, skin path, refresh rate), at both screen scales.
    TEST_F(PluginSettingsDialogTest, GoldenOfTheGeneralTab)
    {
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            // Set before Create, so that the window is made on a screen of this scale. The screen
            // measures 1024 by 768 at both scales.
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1024, 768), static_cast<float>(scale)}});
            CValues values;
            values.skinPath.SetValue("/Skins/Dark.xml");
            values.rate.SetValue(30.0);
            auto dialog = Make(values, true, true);
            ASSERT_TRUE(Create(*dialog));
            dialog->SetTitle("Settings");
            // Lets pending events be handled before the picture is taken.
            Testing::ProcessEvents();
            // The surface belongs to the caller and is released below.
            cairo_surface_t* picture = Testing::ComposeWindow(NativeOf(*dialog));
            ASSERT_NE(picture, nullptr);
            // EXPECT and not ASSERT, so that a mismatch still reaches the release of the surface
            // and the other scale is compared too. The picture name carries the scale, as in
            // "settings_tab_general_2x".
            EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_PLUGINGUI_GOLDENS_DIR, PELLAM_PLUGINGUI_OUTPUT_DIR,
                                                   "settings_tab_general_" + std::to_string(scale) + "x"));
            cairo_surface_destroy(picture);
            dialog->DestroySystemObject();
        }
    }

    // Parameters held by value, seen as the list a settings pane reads.
    class CParams : public Pellam::Containers::IVector<Pellam::DataModel::IConstCaptureParam>
    {
    public:
        // Appends a parameter and copies the description into it, so the caller's info may be a
        // temporary.
        void Add(const Pellam::DataModel::Objects::CParamInfo& info)
        {
            m_Params.emplace_back().GetWritableInfo() = info;
        }
        int GetCount() const override { return static_cast<int>(m_Params.size()); }
        // The index is not checked; it must lie between 0 and GetCount() - 1.
        const Pellam::DataModel::IConstCaptureParam& GetItem(int index) const override { return m_Params[index]; }
        Pellam::DataModel::IConstCaptureParam& GetItem(int index) override { return m_Params[index]; }

    private:
        // A deque, because appending to it leaves the existing elements where they are, so
        // references handed out by GetItem stay valid and the parameters need not be movable.
        std::deque<Pellam::DataModel::Objects::CCaptureParam> m_Params;
    };

    // The "Control Input" and "Control Output" tabs over three parameters each, at both screen scales.
    TEST_F(PluginSettingsDialogTest, GoldenOfTheControlTabs)
    {
        using Pellam::DataModel::Objects::CParamInfo;
        // Both lists are filled once and declared outside the loop; the dialog of each round gets
        // pointers to them.
        CParams inputs;
        inputs.Add(CParamInfo(2, -24.0, 24.0, 0.0, "Gain", "dB"));
        inputs.Add(CParamInfo(2, 20.0, 20000.0, 1000.0, "Frequency", "Hz"));
        inputs.Add(CParamInfo(0, 0.0, 1.0, 0.0, "Bypass"));
        CParams outputs;
        outputs.Add(CParamInfo(2, -60.0, 0.0, -60.0, "Level", "dB"));
        outputs.Add(CParamInfo(2, 0.0, 1.0, 0.0, "Reduction"));
        outputs.Add(CParamInfo(1, 0.0, 8.0, 0.0, "Band"));
        for (const int scale : {1, 2})
        {
            SCOPED_TRACE(scale);
            Testing::SetScreens({{AppKit::NSMakeRect(0, 0, 1024, 768), static_cast<float>(scale)}});
            CValues values;
            // CValues starts with one setting per side; the counts are raised to match the three
            // parameters in each list.
            values.input.m_Elements.SetCount(3, true);
            values.output.m_Elements.SetCount(3, true);
            // Only the first input and the second output are changed, so each picture shows a row
            // that was set next to rows left as they were.
            values.input.m_Elements[0].SetMidiEnabled(true);
            values.input.m_Elements[0].SetChannel(2);
            values.input.m_Elements[0].SetNumber(7);
            values.output.m_Elements[1].SetAutomationEnabled(true);
            // The two sides get opposite flags, so between them the pictures cover a tab with the
            // global settings off and one with them on.
            values.inputUseGlobal.SetValue(false);
            values.outputUseGlobal.SetValue(true);
            // Constructed directly because Make has no way to pass the parameter lists. The null
            // after the output settings is the refresh rate, which is left out.
            CPluginSettingsDialog dialog(nullptr, &values.skinPath, &inputs, &values.input, &outputs, &values.output,
                                         nullptr, &values.useGlobalSkin, &values.inputUseGlobal,
                                         &values.outputUseGlobal);
            ASSERT_TRUE(Create(dialog));
            dialog.SetTitle("Settings");
            // SelectTab counts "General" whether or not it is there, so 1 is the input tab and 2
            // the output tab in either case.
            for (const int tab : {1, 2})
            {
                dialog.SelectTab(tab);
                // The newly selected page needs its events handled before it is drawn into the
                // picture.
                Testing::ProcessEvents();
                cairo_surface_t* picture = Testing::ComposeWindow(NativeOf(dialog));
                ASSERT_NE(picture, nullptr);
                const std::string name =
                    std::string("settings_tab_") + (tab == 1 ? "input_" : "output_") + std::to_string(scale) + "x";
                EXPECT_TRUE(GoldenImage::MatchesGolden(picture, PELLAM_PLUGINGUI_GOLDENS_DIR,
                                                       PELLAM_PLUGINGUI_OUTPUT_DIR, name));
                // Each tab is composed into a surface of its own, so it is released inside the tab
                // loop.
                cairo_surface_destroy(picture);
            }
            dialog.DestroySystemObject();
        }
    }
} // namespace PluginSettingsDialogTest
