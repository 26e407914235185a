/*
 * Runs the modal channel-mapping window with queued answers and looks inside it while it is open.
 * Run starts a timer whose command calls the test's probe, queues the answers and then blocks in
 * DoModal until a button or Escape ends the session. Probes record the shown rows, the selections
 * or the last menu, and the test compares them afterwards together with the CProcessorIOMap that
 * the window edits in place. The numbers in "button n" count the clickable controls currently
 * shown, so they shift as channel rows appear.
 */
#include "Audio/PluginHost/SlotInterface/SlotInterfaceTestSupport.h"
#include "GUI/Fixtures/WidgetFixture.h"
#include "Pellam/Audio/DSP/CProcessorIOMap.h"
#include "Pellam/Audio/PluginHost/SlotInterface/CAudioPluginIOWindow.h"
#include "Pellam/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Platform/AppKit/Testing/ControlsTesting.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace AudioPluginIOWindowTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Testing = Pellam::Platform::AppKit::Testing;
    using Pellam::Audio::PluginHost::CAudioPluginIOWindow;

    // A processor offering 4 inputs and 3 outputs whose current configuration uses 2 of each.
    class CProcessor : public SlotInterfaceTestSupport::CPlugin
    {
    public:
        const DSP::IProcessInfo& GetProcessInfo() const override { return m_Offered; }
        const DSP::IIOConfiguration& GetCurrentIOConfiguration() const override { return m_Current; }

    private:
        // The offered counts bound the menu: 4 inputs give the items "0 Inputs" to "4 Inputs".
        DSP::CProcessInfo m_Offered{4, 3};
        // The current count is what the automatic item shows in parentheses.
        DSP::CProcessInfo m_Current{2, 2};
    };

    // Runs a function from the window's timer, inside its modal session ("wait" answers).
    struct CInSession : Pellam::Core::ICommand
    {
        std::function<void()> m_Function;
        void Execute() override
        {
            // Calling an empty std::function throws, so a session without a probe does nothing.
            if (m_Function)
                m_Function();
        }
    };

    class AudioPluginIOWindow : public WidgetFixture::CWidgetTest
    {
    protected:
        // The menu the last tracking showed.
        static std::string LastMenu()
        {
            const auto shown = Testing::GetShownMenus();
            // Taking back() of an empty list is undefined, hence the empty text when no menu was
            // shown.
            return shown.empty() ? std::string() : shown.back().m_Text;
        }

        // Which input channel rows show and what each list selects.
        static std::string Rows(CAudioPluginIOWindow& window, int count)
        {
            std::string text;
            for (int i = 0; i < count; ++i)
            {
                // Index 0 is "None" and index n is host channel n, while "-" marks a hidden row.
                // Two rows on channels 1 and 2 out of four read "1 2 - - ", with a space after the
                // last entry too.
                auto& list = window.GetInputChannelList(i);
                text += list.IsShown() ? std::to_string(list.GetSelectedIndex()) : std::string("-");
                text += ' ';
            }
            return text;
        }

        // Runs the window with the answers; at each "wait" the probe runs once.
        bool Run(CAudioPluginIOWindow& window, const std::vector<std::string>& answers, std::function<void()> probe)
        {
            CInSession session;
            session.m_Function = std::move(probe);
            // DoModal does not return until the window closes, so the timer and the answers have
            // to be in place before it.
            window.GetTimerProvider().StartTimer(1, &session);
            for (const std::string& answer : answers)
                Testing::QueueModalAnswer(answer);
            const bool accepted = window.DoModal(nullptr);
            // The session is a local object, so the timer must let go of it before this function
            // returns.
            window.GetTimerProvider().StopTimer(&session, false);
            // Answers left over would mean that the window closed earlier than the script
            // expected.
            EXPECT_EQ(Testing::GetPendingModalAnswerCount(), 0u);
            return accepted;
        }

        CProcessor processor;
    };

    TEST_F(AudioPluginIOWindow, AnAutomaticMapOffersTheCurrentCountAndChoosingTwoShowsTwoRows)
    {
        DSP::CProcessorIOMap map;
        CAudioPluginIOWindow window(map, processor, 2, 2);
        std::vector<std::string> probes;
        std::string countMenu;
        // Clickables in order: the two count lists, the shown channel lists, the check box, "Ok", "Cancel".
        const bool accepted = Run(window,
                                  {"wait 1", "button 1", "dismiss", "button 1", "item 4", "wait 1", "button 3",
                                   "item 1", "wait 1", "button 6"},
                                  [&] {
                                      // Once filled, the text is kept, so the channel menu opened
                                      // later does not replace the count menu.
                                      if (countMenu.empty())
                                          countMenu = LastMenu();
                                      probes.push_back(Rows(window, 4));
                                  });
        EXPECT_TRUE(accepted);
        // Looks at the first line alone. The 2 is the processor's current input count, not the 4
        // it offers.
        EXPECT_EQ(countMenu.substr(0, countMenu.find('\n')).find("Automatic (2)") != std::string::npos, true)
            << countMenu;
        ASSERT_GE(probes.size(), 3u);
        EXPECT_EQ(probes[0], "- - - - ");
        // Count 2: rows 01. and 02. show, fed by host channels 1 and 2.
        EXPECT_EQ(probes[1], "1 2 - - ");
        // "None" for the first input.
        EXPECT_EQ(probes[2], "0 2 - - ");
        EXPECT_EQ(map.GetInputsCount(), 2);
        // The map counts channels from 0 and uses -1 for "None", so a list index is the mapping
        // plus one: index 0 gives -1 and index 2 gives 1.
        EXPECT_EQ(map.GetInputMapping(0), -1);
        EXPECT_EQ(map.GetInputMapping(1), 1);
        // The output list was not touched, and -1 is the automatic count.
        EXPECT_EQ(map.GetOutputsCount(), -1);
        EXPECT_FALSE(window.IsCreated());
    }

    TEST_F(AudioPluginIOWindow, AFixedCountShowsPlainAutomaticAndSelectsItsItem)
    {
        DSP::CProcessorIOMap map;
        map.SetInputsCount(1);
        CAudioPluginIOWindow window(map, processor, 2, 2);
        int selected = -2;
        std::string countMenu;
        // One input shows one channel row, which makes button 4 the check box, 5 "Ok" and 6
        // "Cancel".
        const bool accepted = Run(window, {"button 1", "dismiss", "wait 1", "button 6"}, [&] {
            selected = window.GetInputsCountList()->GetSelectedIndex();
            countMenu = LastMenu();
        });
        EXPECT_FALSE(accepted);
        // "Automatic" takes index 0 and "0 Inputs" index 1, so a fixed count of 1 sits at index 2.
        EXPECT_EQ(selected, 2);
        std::vector<std::string> lines;
        for (std::size_t start = 0; start < countMenu.size();)
        {
            // The last line may have no line break; find then returns npos, and the minimum turns
            // that into the end of the text.
            const std::size_t end = std::min(countMenu.find('\n', start), countMenu.size());
            lines.push_back(countMenu.substr(start, end - start));
            start = end + 1;
        }
        ASSERT_EQ(lines.size(), 6u) << countMenu;
        const std::vector<std::string> titles = {"Automatic", "0 Inputs", "1 Input",
                                                 "2 Inputs",  "3 Inputs", "4 Inputs"};
        for (std::size_t i = 0; i < titles.size(); ++i)
            EXPECT_NE(lines[i].find(titles[i]), std::string::npos) << lines[i];
        // With a fixed count the automatic item does not name a number.
        EXPECT_EQ(lines[0].find("("), std::string::npos);
    }

    TEST_F(AudioPluginIOWindow, RefillingTheListsWritesNothingBackAndEscapeCancels)
    {
        // Input 2 names host channel 5, beyond the two offered: it shows as "None" and keeps its channel.
        DSP::CProcessorIOMap map;
        map.SetInputsCount(2);
        map.SetInputMapping(1, 5);
        CAudioPluginIOWindow window(map, processor, 2, 2);
        std::vector<std::string> probes;
        bool escaped = false;
        // "item 5" picks "3 Inputs", so the lists are filled again with one row more before the
        // second probe looks at them.
        const bool accepted = Run(window, {"wait 1", "button 1", "item 5", "wait 1"}, [&] {
            probes.push_back(Rows(window, 4));
            // No answer is left to close the window, so the second probe presses Escape itself,
            // after it has recorded the rows.
            if (probes.size() == 2 && !escaped)
            {
                escaped = true;
                Testing::Key("\x1b");
            }
        });
        EXPECT_FALSE(accepted);
        ASSERT_GE(probes.size(), 2u);
        EXPECT_EQ(probes[0], "1 0 - - ");
        EXPECT_EQ(probes[1], "1 0 0 - ");
        // Choices go straight into the map: cancelling returns false but does not bring back the
        // count of 2.
        EXPECT_EQ(map.GetInputsCount(), 3);
        EXPECT_EQ(map.GetInputMapping(0), 0);
        // The row showed "None" through both fillings, yet -1 was not written over the stored
        // channel.
        EXPECT_EQ(map.GetInputMapping(1), 5);
        EXPECT_EQ(map.GetInputMapping(2), -1);
        EXPECT_FALSE(window.IsCreated());
    }

    TEST_F(AudioPluginIOWindow, APluginWithoutChannelsOffersAutomaticAndZeroOnly)
    {
        class CSilent : public SlotInterfaceTestSupport::CPlugin
        {
        public:
            const DSP::IProcessInfo& GetProcessInfo() const override { return m_None; }

        private:
            // With no channels the count list holds "Automatic" and "0 Inputs".
            DSP::CProcessInfo m_None{0, 0};
        } silent;
        DSP::CProcessorIOMap map;
        CAudioPluginIOWindow window(map, silent, 2, 2);
        int items = -1;
        const bool accepted =
            Run(window, {"wait 1", "button 5"}, [&] { items = window.GetInputsCountList()->GetItemCount(); });
        EXPECT_FALSE(accepted);
        EXPECT_EQ(items, 2);
    }
} // namespace AudioPluginIOWindowTest
