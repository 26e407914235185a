// The MIDI CC settings pane: its rows and columns in both directions, the "All Parameters " row, exclusive learning
// from the last message, and "Use global setting" greying out the table.

#include "Audio/PluginGUI/ControlSetupTestSupport.h"
#include "GUI/Fixtures/WidgetFixture.h"

#include "Pellam/Audio/MIDI/CMIDICCMessage.h"
#include "Pellam/Audio/MIDI/CMIDICCSetting.h"
#include "Pellam/Audio/PluginGUI/CMIDICCSettingsPane.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysTextEditBoxes.h"
#include "Pellam/DataModel/TValue.h"
#include "Platform/AppKit/Testing/AppKitTesting.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MIDICCSettingsPaneTest
{
    using namespace ControlSetupTestSupport;
    namespace Plugin = Pellam::Audio::Plugin;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;
    using Pellam::Core::C2DRectangle;

    // A list of borrowed items.
    template <class I> class CList : public Pellam::Containers::IVector<I>
    {
    public:
        int GetCount() const override { return static_cast<int>(m_Items.size()); }
        // An index outside the list throws std::out_of_range instead of reading past the end, so a
        // pane asking for one row too many is noticed.
        const I& GetItem(int index) const override { return *m_Items.at(index); }
        I& GetItem(int index) override { return *m_Items.at(index); }
        // Pointers to objects owned elsewhere. They stay valid while the fixture's deques grow,
        // because adding at the end of a deque does not move its elements; a vector in that place
        // could move them.
        std::vector<I*> m_Items;
    };

    // Owns what the pane works on: the parameters, the settings and the last MIDI message. A test
    // that opens the pane more than once must reset the pane and empty the stores and lists in
    // between, since Open appends to them.
    class MIDICCSettingsPaneTest : public WidgetFixture::CWidgetTest
    {
    protected:
        // paramCount parameters "P0".. and settingCount settings, each at curve 3 and channel 9.
        void Open(bool output, int paramCount, int settingCount, Pellam::Core::TIValue<bool>* useGlobal)
        {
            for (int i = 0; i < paramCount; ++i)
            {
                auto& param = m_ParamStore.emplace_back();
                // The names are numbered from zero, "P0", "P1" and so on, and the expected texts
                // of the rows rely on them.
                param.GetWritableInfo() = DMO::CParamInfo(2, 0.0, 10.0, 0.0, ("P" + std::to_string(i)).c_str(), "");
                m_Params.m_Items.push_back(&param);
            }
            for (int i = 0; i < settingCount; ++i)
            {
                auto& setting = m_SettingStore.emplace_back();
                // Curve and channel are chosen to differ from what the master controls show on
                // opening ("Linear" and channel 0 or 1). A master that wrote its value into the
                // rows while the pane is built would therefore show up.
                setting.SetCurve(DM::eResponseCurveLog0);
                setting.SetChannel(9);
                m_Settings.m_Items.push_back(&setting);
            }
            // The pane is given addresses only, so the message, both lists and the use-global
            // value have to outlive it.
            m_Pane = std::make_unique<Plugin::CMIDICCSettingsPane>(&m_Message, &m_Params, &m_Settings, useGlobal);
            // The direction is set before the controls are made, because it decides whether there
            // is an automation column and which channel range the headings show.
            m_Pane->SetOutput(output);
            // The parent stays from one case to the next. Only the pane in it is made anew, so it
            // is created on the first call alone.
            if (!m_Parent.IsCreated())
                Make(m_Parent, C2DRectangle(0, 0, 300, 200));
            m_Pane->SetSize(Pellam::Core::C2DSize(300, 200));
            ASSERT_TRUE(m_Pane->CreateInWidget(m_Parent));
            Testing::ProcessEvents();
        }
        void TearDown() override
        {
            // The pane is a child of m_Parent and goes before the base fixture takes down the
            // rest.
            m_Pane.reset();
            WidgetFixture::CWidgetTest::TearDown();
        }

        // Finds a native control by its position in the pane's list. The type asked for must be
        // the type at that position, so the index helpers below have to follow any change in the
        // order of the controls.
        template <class W> W& Control(int index)
        {
            auto* widget = dynamic_cast<W*>(m_Pane->GetControls().at(index).get());
            EXPECT_NE(widget, nullptr) << index;
            return *widget;
        }
        // The native controls: [the use-global box], the masters ([automation], MIDI, channel, curve), then per
        // row [automation], MIDI, channel, number, learn, curve.
        int MastersStart() const { return m_UseGlobalShown ? 1 : 0; }
        int MastersCount() const { return m_Pane->IsOutput() ? 4 : 3; }
        int RowSize() const { return m_Pane->IsOutput() ? 6 : 5; }
        // Without the use-global box, row 1 of an input pane starts at 0 + 3 + 1 * 5 = 8 and row 1
        // of an output pane at 0 + 4 + 1 * 6 = 10. With the box each index is one higher. Called
        // with the number of rows, it gives the total number of controls.
        int RowStart(int row) const { return MastersStart() + MastersCount() + row * RowSize(); }
        GW::CGUISysParamDropDownList& MasterCurve()
        {
            return Control<GW::CGUISysParamDropDownList>(MastersStart() + MastersCount() - 1);
        }
        GW::CGUISysParamCheckBox& LearnOf(int row)
        {
            // In an input pane without the use-global box, row 0 starts at 3 and its learn box is
            // at 6. An output row has the automation box in front, which moves the box one place
            // on.
            return Control<GW::CGUISysParamCheckBox>(RowStart(row) + (m_Pane->IsOutput() ? 4 : 3));
        }
        GW::CGUISysParamTextEditBox& ChannelOf(int row)
        {
            return Control<GW::CGUISysParamTextEditBox>(RowStart(row) + (m_Pane->IsOutput() ? 2 : 1));
        }
        // A click's gesture on a check box, as the box makes it.
        static void Press(GW::CGUISysParamCheckBox& box, bool on)
        {
            // The position changes between capture and release, so listeners see one complete
            // gesture as from a real click, not a bare change of value.
            box.m_Control.Capture();
            box.m_Control.SetPosition(on ? 1.0 : 0.0);
            box.m_Control.Release();
        }

        WidgetFixture::CTestWidget m_Parent;
        std::deque<DM::Objects::CCaptureParam> m_ParamStore;
        CList<DM::IConstCaptureParam> m_Params;
        std::deque<Plugin::CMIDICCSetting> m_SettingStore;
        CList<Plugin::IMIDICCSetting> m_Settings;
        Plugin::CMIDICCMessage m_Message;
        // Must be set to match the useGlobal argument of Open, as MastersStart depends on it and
        // nothing derives it from the pane.
        bool m_UseGlobalShown = false;
        // Declared last and so destroyed first, while the objects it points to still exist.
        std::unique_ptr<Plugin::CMIDICCSettingsPane> m_Pane;
    };

    TEST_F(MIDICCSettingsPaneTest, RowsColumnsAndDirections)
    {
        struct CCase
        {
            const char* m_Name;
            bool m_Output;
            int m_Params;
            int m_Settings;
            const char* m_Texts;
            // The texts in order, each followed by a bar. A heading on two lines counts as two
            // texts, hence "Control|Min|".
            double m_MasterChannel;
            const char* m_FirstCurve;
        };
        // The cases cover no rows at all, more parameters than settings, where "P2" gets no row
        // for want of a setting, and an output pane with its extra "Autom." column and channels
        // from 1 instead of 0.
        const CCase cases[] = {
            {"no parameter", false, 0, 2,
             "Parameter Name|Enable|MIDI|Channel|(0-16)|CC|(0-127)|Control|Response|"
             "Control|Min|Control|Max|All Parameters |",
             0.0, "Fast 5"},
            {"more parameters than settings", false, 3, 2,
             "Parameter Name|Enable|MIDI|Channel|(0-16)|CC|(0-127)|Control|Response|Control|Min|Control|Max|"
             "All Parameters |P0|P1|",
             0.0, "Fast 5"},
            {"output", true, 1, 1,
             "Parameter Name|Enable|Autom.|Enable|MIDI|Channel|(1-16)|CC|(0-127)|Control|Response|Control|Min|"
             "Control|Max|All Parameters |P0|",
             1.0, "Slow 5"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            Open(c.m_Output, c.m_Params, c.m_Settings, nullptr);
            EXPECT_EQ(TextsOf(m_Pane->GetBackgroundHost()), c.m_Texts);
            // A row needs both a parameter and a setting, so the shorter list decides: 3
            // parameters and 2 settings give 2 rows.
            const int rows = std::min(c.m_Params, c.m_Settings);
            EXPECT_EQ(m_Pane->GetRowCount(), rows);
            // For the second case this is 3 masters plus 2 rows of 5 controls, 13 in all; for the
            // output case 4 plus 6, which is 10.
            EXPECT_EQ(static_cast<int>(m_Pane->GetControls().size()), RowStart(rows));
            // The minimum and maximum fields are light widgets in the background host, two per
            // row, and are therefore not part of the native count above.
            EXPECT_EQ(LightWidgetsOf<GW::CGUIParamTextControl>(m_Pane->GetBackgroundHost()).size(),
                      static_cast<std::size_t>(2 * rows));
            // The channel is the last master but one in both directions: index 1 in an input pane
            // and 2 in an output pane.
            auto& masterChannel = Control<GW::CGUISysParamTextEditBox>(MastersStart() + MastersCount() - 2);
            EXPECT_STREQ(masterChannel.GetText(), c.m_MasterChannel == 0.0 ? "0" : "1");
            EXPECT_EQ(ItemsOf(MasterCurve()).front(), c.m_FirstCurve);
            EXPECT_EQ(SelectedItemOf(MasterCurve()), "Linear");
            // Building pushes no master into the rows.
            for (Plugin::CMIDICCSetting& setting : m_SettingStore)
            {
                EXPECT_EQ(setting.GetCurve(), DM::eResponseCurveLog0);
                EXPECT_EQ(setting.GetChannel(), 9);
            }
            if (rows > 0)
            {
                // Fields come in pairs of minimum and maximum, so index 1 is the maximum of row 0.
                auto ranges = LightWidgetsOf<GW::CGUIParamTextControl>(m_Pane->GetBackgroundHost());
                EXPECT_STREQ(ranges[1]->m_Control.GetTarget()->GetInfo().GetName(), "Max P0");
            }
            // The pane is freed before the parameters and settings it points to, and the lists are
            // emptied along with the stores so that no pointer to a freed element reaches the next
            // pane.
            m_Pane.reset();
            m_ParamStore.clear();
            m_Params.m_Items.clear();
            m_SettingStore.clear();
            m_Settings.m_Items.clear();
        }
    }

    TEST_F(MIDICCSettingsPaneTest, AMasterWritesItsColumnOfEveryRow)
    {
        Open(true, 3, 3, nullptr);
        // Chooses by normalized position: 0.0 is the first item of the list and 0.5 is "Linear".
        const auto chooseCurve = [this](double position) {
            MasterCurve().m_Control.Capture();
            MasterCurve().m_Control.SetPosition(position);
            MasterCurve().m_Control.Release();
        };
        // The pane opens with the master on "Linear", so it is moved away first. Otherwise
        // choosing 0.5 would not be a change, and the check below would not show that the master
        // writes anything.
        chooseCurve(0.0);
        // One row is set apart by hand, so the next choice has to overwrite rows that differ from
        // each other.
        m_SettingStore[1].SetCurve(DM::eResponseCurveExp3);
        // Curve 0 is the first item, "Slow 5" in an output pane.
        EXPECT_EQ(SelectedItemOf(MasterCurve()), "Slow 5");
        chooseCurve(0.5);
        EXPECT_EQ(SelectedItemOf(MasterCurve()), "Linear");
        for (Plugin::CMIDICCSetting& setting : m_SettingStore)
            EXPECT_EQ(setting.GetCurve(), DM::eResponseCurveLinear);
        // Index 0 is the automation master in an output pane, which puts the MIDI master at 1.
        auto& masterMidi = Control<GW::CGUISysParamCheckBox>(MastersStart() + 1);
        Press(masterMidi, true);
        for (Plugin::CMIDICCSetting& setting : m_SettingStore)
            EXPECT_TRUE(setting.IsMidiEnabled());
        // A row keeps its own value until the master changes again.
        m_SettingStore[1].SetMidiEnabled(false);
        EXPECT_TRUE(m_SettingStore[0].IsMidiEnabled());
    }

    TEST_F(MIDICCSettingsPaneTest, OneRowLearnsAtATimeFromTheLastMessageAndStopsWithTheView)
    {
        // The message is filled before the pane exists, so what learning copies at once can only
        // come from the last message already held.
        m_Message.SetChannel(4);
        m_Message.SetNumber(11);
        Open(false, 2, 2, nullptr);
        Press(LearnOf(0), true);
        // At once, before a new message.
        EXPECT_EQ(m_SettingStore[0].GetChannel(), 4);
        EXPECT_EQ(m_SettingStore[0].GetNumber(), 11);
        EXPECT_STREQ(ChannelOf(0).GetText(), "4");

        Press(LearnOf(1), true);
        EXPECT_EQ(LearnOf(0).m_Control.GetPosition(), 0.0) << "the other row's button goes off";
        // The second row also copies the last message as soon as it starts, which is why it has 11
        // before the next number arrives.
        EXPECT_EQ(m_SettingStore[1].GetNumber(), 11);
        m_Message.SetNumber(12);
        EXPECT_EQ(m_SettingStore[1].GetNumber(), 12);
        EXPECT_EQ(m_SettingStore[0].GetNumber(), 11);

        Press(LearnOf(1), false);
        m_Message.SetNumber(13);
        EXPECT_EQ(m_SettingStore[1].GetNumber(), 12);

        // Closed while learning: the values copied stay, later messages change nothing.
        Press(LearnOf(0), true);
        // Learning again first picks up 13, the last number held, and then follows to 14. The
        // value 14 is what must survive the closing.
        m_Message.SetNumber(14);
        // Destroys the controls while the pane object and the settings live on. Learning has to
        // end here as well, or the 15 sent next would still be written to row 0.
        m_Pane->DestroySystemObject();
        EXPECT_TRUE(m_Pane->GetControls().empty());
        m_Message.SetNumber(15);
        EXPECT_EQ(m_SettingStore[0].GetNumber(), 14);

        // Made again, the pane shows what the settings kept, and nothing learns.
        ASSERT_TRUE(m_Pane->CreateInWidget(m_Parent));
        EXPECT_EQ(static_cast<int>(m_Pane->GetControls().size()), RowStart(2));
        EXPECT_STREQ(ChannelOf(0).GetText(), "4");
        EXPECT_EQ(LearnOf(0).m_Control.GetPosition(), 0.0);
        m_Message.SetNumber(16);
        EXPECT_EQ(m_SettingStore[0].GetNumber(), 14);
    }

    TEST_F(MIDICCSettingsPaneTest, UseGlobalSettingGreysOutTheTableButNotItself)
    {
        struct CCase
        {
            const char* m_Name;
            bool m_WithValue;
            bool m_Ticked;
        };
        // The last two cases start from opposite states, so between them both ticking and
        // unticking are tried. Without a value the pane has no box, and the table must stay
        // enabled.
        const CCase cases[] = {
            {"no use-global value", false, false}, {"unticked", true, false}, {"ticked at opening", true, true}};
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Name);
            // Local to the pass, so the pane that holds its address is reset before the pass ends.
            Pellam::Core::TValue<bool, Pellam::Core::CEventProvider, std::equal_to<bool>> useGlobal;
            useGlobal.SetValue(c.m_Ticked);
            m_UseGlobalShown = c.m_WithValue;
            Open(true, 2, 2, c.m_WithValue ? &useGlobal : nullptr);
            // Searching backwards from position 0 can match at the very start alone, so the
            // comparison asks whether the texts begin with the box's label.
            EXPECT_EQ(TextsOf(m_Pane->GetBackgroundHost()).rfind("Use global setting|", 0) == 0, c.m_WithValue);
            const auto& controls = m_Pane->GetControls();
            // Unticked, each control is enabled. Ticked, only index 0 is, the use-global box
            // itself, since a greyed-out box could not be unticked again.
            for (std::size_t i = 0; i < controls.size(); ++i)
                EXPECT_EQ(controls[i]->IsEnabled(), !c.m_Ticked || (c.m_WithValue && i == 0)) << i;
            for (auto* range : LightWidgetsOf<GW::CGUIParamTextControl>(m_Pane->GetBackgroundHost()))
                EXPECT_EQ(range->IsEnabled(), !c.m_Ticked);
            if (c.m_WithValue)
            {
                // Ticking writes the value and greys out; unticking brings the controls back.
                auto& box = Control<GW::CGUISysParamCheckBox>(0);
                // Presses to the opposite of the starting state: "unticked" becomes ticked and the
                // last control goes grey, "ticked at opening" becomes unticked and the last
                // control comes back.
                Press(box, !c.m_Ticked);
                EXPECT_EQ(useGlobal.GetValue(), !c.m_Ticked);
                EXPECT_EQ(controls.back()->IsEnabled(), c.m_Ticked);
                EXPECT_TRUE(box.IsEnabled());
            }
            m_Pane.reset();
            m_ParamStore.clear();
            m_Params.m_Items.clear();
            m_SettingStore.clear();
            m_Settings.m_Items.clear();
        }
    }
} // namespace MIDICCSettingsPaneTest
