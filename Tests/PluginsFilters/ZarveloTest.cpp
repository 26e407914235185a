/*
 * Checks the whole filter chain from outside: its public lists, its copies, how the macro controls
 * reach hosted plug-ins, who holds the mapping value, tail size and the spectrum analyser. Values
 * go in through a values host: a test sets parameters or custom properties there, calls Apply to
 * hand them over, then reads the plug-in's processor or the filter's outputs. The macro tests
 * share a fixture that initialises the filter before each test and keeps the loaded plug-ins
 * reachable. The analyser tests also run audio and wait for a curve that a worker publishes in its
 * own time.
 */
#include "PluginsFilters/ZarveloTestSupport.h"

#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/Math/IFunction.h"
#include "PluginsFilters/CZarvelo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace ZarveloTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;
    using PluginsFilters::CMixerChannel;
    using PluginsFilters::CZarvelo;
    using ZarveloTestSupport::CParamsPlugin;
    using ZarveloTestSupport::CParamsProcessor;
    using ZarveloTestSupport::Entries;
    using ZarveloTestSupport::MakeTable;

    // Core inputs come first in the public list, so an input's index in the core, 0 to 47, is also
    // its public index.
    constexpr int kCoreInputs = 48;
    // The 48 core inputs are followed by Gain at 48, Max Peak Reset at 49 and Analysis at 50,
    // which puts Control 01 at 51.
    constexpr int kFirstControl = 51;

    // Returns the display text the parameter's own converter gives for a value, or an empty string
    // if the converter leaves the pointer null.
    std::string Text(const Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        // The converter hands over an array that the caller must free. The owner frees it on
        // return, after the result string has been built from it.
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }

    // Pins both the order and the size of the four lists. Inserting an entry anywhere but at the
    // end shifts every index behind it, and other tests here use fixed indices such as 48 for the
    // gain and 8 for the spectrum curve.
    TEST(ZarveloListsTest, PublicListsAreTheCoresThenTheOutputStagesThenItsOwn)
    {
        const CZarvelo zarvelo;
        // A separate core built from the shared settings is the reference, so a renamed core
        // parameter needs no change here, but a reordered or missing public one fails.
        const PluginsFilters::CZarveloCore core(PluginsFilters::MakeZarveloCoreSettings());

        const auto& inputs = zarvelo.GetParamsInfo();
        // 48 core inputs, 3 of the output stages and 16 controls make 67. The count is asserted
        // because the lines below index up to the last entry.
        ASSERT_EQ(inputs.GetCount(), 67);
        for (int i = 0; i < kCoreInputs; ++i)
            EXPECT_STREQ(inputs.GetItem(i).GetName(), core.GetParamsInfo().GetItem(i).GetName()) << i;
        const Objects::IConstParamInfo& gain = inputs.GetItem(48);
        EXPECT_STREQ(gain.GetName(), "Gain");
        EXPECT_EQ(gain.GetMin(), -60.0);
        EXPECT_EQ(gain.GetMax(), 60.0);
        EXPECT_EQ(Text(gain, 6.0), "+6.00");
        EXPECT_STREQ(inputs.GetItem(49).GetName(), "Max Peak Reset");
        const Objects::IConstParamInfo& analysis = inputs.GetItem(50);
        EXPECT_STREQ(analysis.GetName(), "Analysis");
        EXPECT_EQ(analysis.GetMin(), 0.0);
        EXPECT_EQ(analysis.GetMax(), 1.0);
        EXPECT_EQ(analysis.GetDefault(), 1.0);
        EXPECT_EQ(Text(analysis, 0.0), "Off");
        EXPECT_EQ(Text(analysis, 1.0), "On");
        EXPECT_EQ(zarvelo.GetFirstMacroIndex(), kFirstControl);
        for (int i = 0; i < CZarvelo::kMacroControlsCount; ++i)
        {
            const Objects::IConstParamInfo& control = inputs.GetItem(kFirstControl + i);
            char name[16];
            // The number is one-based and padded to two digits: i = 0 gives "Control 01" and i =
            // 15 gives "Control 16", ten characters that fit the buffer with their terminator.
            std::snprintf(name, sizeof name, "Control %02d", i + 1);
            EXPECT_STREQ(control.GetName(), name);
            EXPECT_EQ(control.GetType(), 2);
            EXPECT_EQ(control.GetMin(), 0.0);
            EXPECT_EQ(control.GetMax(), 100.0);
            EXPECT_EQ(control.GetDefault(), 0.0);
            EXPECT_STREQ(control.GetUnit(), "%");
            // Controls show one decimal, so 12.34 reads "12.3", while the gain above shows a sign
            // and two decimals.
            EXPECT_EQ(Text(control, 12.34), "12.3");
        }

        const auto& properties = zarvelo.GetCustomPropertiesInfo();
        // Seven bands of four slots fill indices 0 to 27, so slot s of band b, both counted from
        // 0, is at 4 * b + s. The mapping follows at 28.
        ASSERT_EQ(properties.GetCount(), 29);
        EXPECT_STREQ(properties.GetItem(0).GetName(), "B1 Audio Plug-in Slot 1");
        EXPECT_STREQ(properties.GetItem(27).GetName(), "B7 Audio Plug-in Slot 4");
        EXPECT_STREQ(properties.GetItem(28).GetName(), "Params Mapping");
        EXPECT_EQ(zarvelo.GetMappingIndex(), 28);
        // The default is the empty value and not an empty table, so a new object starts with no
        // mapping table at all.
        EXPECT_TRUE(properties.GetItem(28).GetDefaultValue().IsEqual(Objects::CEmptyDynamicPropertyValue()));

        const auto& outputs = zarvelo.GetOutputParamsInfo();
        // 21 core outputs and the three peak values, which take indices 21 to 23.
        ASSERT_EQ(outputs.GetCount(), 24);
        for (int i = 0; i < 21; ++i)
            EXPECT_STREQ(outputs.GetItem(i).GetName(), core.GetOutputParamsInfo().GetItem(i).GetName()) << i;
        EXPECT_STREQ(outputs.GetItem(21).GetName(), "Peak");
        EXPECT_STREQ(outputs.GetItem(22).GetName(), "Peak Hold");
        EXPECT_STREQ(outputs.GetItem(23).GetName(), "Peak Max");

        const auto& curves = zarvelo.GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 9);
        for (int i = 0; i < 8; ++i)
            EXPECT_STREQ(curves.GetItem(i).GetName(), core.GetOutputCurvesInfo().GetItem(i).GetName()) << i;
        EXPECT_STREQ(curves.GetItem(8).GetName(), "Instant Spectrum");
    }

    TEST(ZarveloListsTest, RecordIOAndChainOrder)
    {
        CZarvelo zarvelo;
        const DSP::IConstFilterProductInfo& info = zarvelo.GetProductInfo();
        EXPECT_STREQ(info.GetManufacturer(), "Quenmar");
        EXPECT_STREQ(info.GetName(), "Zarvelo");
        EXPECT_STREQ(info.GetVersion(), "3.0");
        EXPECT_STREQ(info.GetDescription(), "Spectrum Shaper");
        EXPECT_EQ(info.GetNumber(), 13);
        // Without a short name of its own the record answers its name.
        EXPECT_STREQ(info.GetShortName(), "Zarvelo");

        const DSP::IProcessInfo& process = zarvelo.GetProcessInfo();
        // The order matters as well as the count: the configuration with two inputs is at index 0
        // and the one with a single input at index 1.
        ASSERT_EQ(process.GetIOConfigurations().GetCount(), 2);
        EXPECT_STREQ(process.GetIOConfigurations().GetItem(0).GetName(), "Mono SC");
        EXPECT_STREQ(process.GetIOConfigurations().GetItem(1).GetName(), "Mono");
        EXPECT_EQ(process.GetIOConfigurations().GetItem(0).GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(process.GetIOConfigurations().GetItem(1).GetInputsInfo().GetCount(), 1);

        ASSERT_EQ(zarvelo.GetItemsCount(), 4);
        // The loop over the names stops at 3, so the null entry is never compared. The analyser's
        // item is checked through its bypass manager instead.
        const char* names[] = {"Zarvelo Core", "Gain", "Peak Meter", nullptr};
        // Compares addresses: the chain must run the very core that GetCore returns, or settings
        // made on one would not be heard from the other.
        EXPECT_EQ(zarvelo.GetItem(CZarvelo::kCoreItem).GetFilter(), &zarvelo.GetCore());
        for (int i = 0; i < 3; ++i)
            EXPECT_STREQ(zarvelo.GetItem(i).GetFilter()->GetProductInfo().GetName(), names[i]) << i;
        EXPECT_NE(zarvelo.GetItem(CZarvelo::kAnalyzerItem).GetBypassManager(), nullptr);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(zarvelo.GetItem(i).GetOwnership(), 0) << i;
    }

    TEST(ZarveloListsTest, CopyHasItsOwnModulesAndTheSameLists)
    {
        auto source = std::make_unique<CZarvelo>();
        const std::unique_ptr<DSP::IFilter> clone(source->Clone());
        auto* copy = dynamic_cast<CZarvelo*>(clone.get());
        ASSERT_NE(copy, nullptr);
        // The copy's chain must point at the copy's own core. A member-wise copy of the chain
        // would still point into the source.
        EXPECT_EQ(copy->GetItem(CZarvelo::kCoreItem).GetFilter(), &copy->GetCore());
        EXPECT_EQ(copy->GetFirstMacroIndex(), source->GetFirstMacroIndex());
        EXPECT_EQ(copy->GetMappingIndex(), source->GetMappingIndex());
        EXPECT_EQ(copy->GetHeldMapping(), nullptr);
        // The source is destroyed before the copy's lists are read, so lists that only referred to
        // the source's entries would not survive this step.
        source.reset();
        ASSERT_EQ(copy->GetParamsInfo().GetCount(), 67);
        EXPECT_STREQ(copy->GetParamsInfo().GetItem(50).GetName(), "Analysis");
        EXPECT_STREQ(copy->GetOutputCurvesInfo().GetItem(8).GetName(), "Instant Spectrum");
        EXPECT_STREQ(copy->GetCustomPropertiesInfo().GetItem(28).GetName(), "Params Mapping");
    }

    // The top object set up in "Mono", its values between blocks, and plug-ins with parameters in slots.
    class ZarveloMacroFixture : public ::testing::Test
    {
    protected:
        void SetUp() override { m_zarvelo.Init(44100.0, MixerTest::Settings(CMixerChannel::kMono, 256, true)); }

        // Puts a new plug-in in the slot and returns it. The filter gets it only at the next
        // m_host.Apply(), so a test may load several slots first and apply once.
        std::shared_ptr<CParamsPlugin> Load(int slot)
        {
            auto plugin = std::make_shared<CParamsPlugin>();
            MixerTest::CValueItem* item = MixerTest::MakeItem(new ZarveloTestSupport::CPluginValue(plugin));
            m_host.SetCustomProperty(slot, *item);
            // Gives up the reference MakeItem returned. The host's reference keeps the item alive
            // from here on.
            item->Release();
            // This second owner lets a test read the processor's values and call counts later,
            // whatever the host does with the item.
            m_plugins.emplace_back(slot, plugin);
            return plugin;
        }

        // The host keeps the only reference unless the test takes one.
        void SetMapping(Objects::IDynamicPropertyValue* value)
        {
            MixerTest::CValueItem* item = MixerTest::MakeItem(value);
            m_host.SetCustomProperty(m_zarvelo.GetMappingIndex(), *item);
            item->Release();
        }

        // Takes a zero-based control, so 0 moves Control 01 at public index 51. Like the other
        // setters it needs an Apply to take effect.
        void MoveControl(int control, double percent) { m_host.SetParam(kFirstControl + control, percent); }

        // Finds the processor of a slot filled through Load, or null for any other slot. The macro
        // test uses the result unchecked, so a case that captures a parameter must list its slot
        // as loaded.
        CParamsProcessor* Processor(int slot)
        {
            for (auto& [index, plugin] : m_plugins)
                if (index == slot)
                    return &plugin->GetProcessor();
            return nullptr;
        }

        CZarvelo m_zarvelo;
        // Built from m_zarvelo, so it has to be declared after it; it is then also destroyed
        // before it.
        MixerTest::CValuesHost m_host{m_zarvelo};
        std::vector<std::pair<int, std::shared_ptr<CParamsPlugin>>> m_plugins;
    };

    // One row of the macro table. The mapping is applied first on its own, then the gesture is
    // started, then all listed controls move to the same percentage.
    struct SMacroCase
    {
        const char* what;
        // The position in the list is the control: entry 0 belongs to Control 01. Each entry is a
        // slot and a parameter, both counted from 0.
        Entries mapping;
        std::vector<int> loaded;
        std::vector<int> controls;
        double percent;
        // A parameter held by a gesture (slot, parameter), or none.
        std::pair<int, int> captured;
        // The parameters that move (slot, parameter, value); every other stays at its default.
        std::vector<std::tuple<int, int, double>> moved;
    };

    // Adds the table rows to the fixture. The fixture stays free of parameters so that plain
    // TEST_F tests can use it too.
    class ZarveloMacroTest : public ZarveloMacroFixture, public ::testing::WithParamInterface<SMacroCase>
    {};

    // Parameter 0 of slots 0 to 19, four entries more than there are controls.
    Entries TwentyEntries()
    {
        Entries entries;
        for (int i = 0; i < 20; ++i)
            entries.emplace_back(i, 0);
        return entries;
    }

    std::vector<int> Range(int count)
    {
        std::vector<int> values;
        for (int i = 0; i < count; ++i)
            values.push_back(i);
        return values;
    }

    // At 100 % the linear parameter reaches its top, 10. Slots 16 to 19 are left out, so the test
    // expects them at their default of 1.
    std::vector<std::tuple<int, int, double>> SixteenMoved()
    {
        std::vector<std::tuple<int, int, double>> moved;
        for (int i = 0; i < 16; ++i)
            moved.emplace_back(i, 0, 10.0);
        return moved;
    }

    // The linear parameters run from 0 to 10, so 70 % gives 7. Parameter 3 runs logarithmically
    // from 20 to 20000: 40 % gives 20 * 1000^0.4, about 317, and 50 % the geometric mean, about
    // 632. In the second row four entries of -1 serve as padding, so that the fifth entry meets
    // the fifth control. The rows that skip an entry load a nearby or valid slot, to show that
    // nothing is moved in its place.
    const SMacroCase kMacroCases[] = {
        {"entry (9, 3): Control 01 sets parameter 3 of band 3's second slot",
         {{9, 3}},
         {8, 9, 13},
         {0},
         40.0,
         {-1, -1},
         {{9, 3, 20.0 * std::pow(1000.0, 0.4)}}},
        {"50 % is the middle of a linear scale",
         {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {0, 1}},
         {0},
         {4},
         50.0,
         {-1, -1},
         {{0, 1, 5.0}}},
        {"50 % is the middle of a logarithmic scale",
         {{0, 3}},
         {0},
         {0},
         50.0,
         {-1, -1},
         {{0, 3, std::sqrt(20.0 * 20000.0)}}},
        {"a parameter held by a gesture is left alone", {{0, 1}, {0, 2}}, {0}, {0, 1}, 70.0, {0, 1}, {{0, 2, 7.0}}},
        {"twenty entries drive only the sixteen controls",
         TwentyEntries(),
         Range(20),
         Range(16),
         100.0,
         {-1, -1},
         SixteenMoved()},
        {"changing only the mapping moves nothing", {{0, 1}}, {0}, {}, 0.0, {-1, -1}, {}},
        {"a control that is not mapped moves nothing", {{0, 1}}, {0}, {1}, 30.0, {-1, -1}, {}},
        {"a negative slot is skipped", {{-1, 1}}, {0}, {0}, 30.0, {-1, -1}, {}},
        {"a negative parameter is skipped", {{0, -1}}, {0}, {0}, 30.0, {-1, -1}, {}},
        {"a slot beyond 27 is skipped", {{28, 0}, {1000000, 0}}, {0, 27}, {0, 1}, 30.0, {-1, -1}, {}},
        {"an empty slot is skipped", {{5, 0}}, {0, 4, 6}, {0}, 30.0, {-1, -1}, {}},
        {"a parameter beyond the plug-in's is skipped",
         {{0, CParamsProcessor::kParamsCount}},
         {0},
         {0},
         30.0,
         {-1, -1},
         {}},
        {"the last slot is reached", {{27, 5}}, {27}, {0}, 20.0, {-1, -1}, {{27, 5, 2.0}}},
    };

    // Compares every parameter of every loaded plug-in, so a value sent to a wrong slot or
    // parameter fails just as a missing one does.
    TEST_P(ZarveloMacroTest, MovesTheMappedParameterAcrossItsScale)
    {
        const SMacroCase& c = GetParam();
        for (int slot : c.loaded)
            Load(slot);
        SetMapping(MakeTable(c.mapping));
        m_host.Apply();
        // Handing over a mapping must not push the controls' present values into the plug-ins;
        // otherwise loading a table would overwrite their settings with the controls' 0 %.
        for (auto& [slot, plugin] : m_plugins)
            EXPECT_EQ(plugin->GetProcessor().m_setCalls, 0) << "slot " << slot << " moved by the mapping alone";

        if (c.captured.first >= 0)
            Processor(c.captured.first)->Param(c.captured.second).Capture();
        for (int control : c.controls)
            MoveControl(control, c.percent);
        m_host.Apply();

        for (auto& [slot, plugin] : m_plugins)
        {
            for (int param = 0; param < CParamsProcessor::kParamsCount; ++param)
            {
                // Start from the default, 1000 for the logarithmic parameter and 1 for the others;
                // a matching entry in the moved list replaces it.
                double expected = param == CParamsProcessor::kLogParam ? 1000.0 : 1.0;
                for (const auto& [movedSlot, movedParam, value] : c.moved)
                    if (movedSlot == slot && movedParam == param)
                        expected = value;
                // The tolerance is relative, about 1e-6 at 1000, because the logarithmic values
                // come from floating-point powers. An expected value of 0 would demand an exact
                // match.
                EXPECT_NEAR(plugin->GetProcessor().Value(param), expected, 1e-9 * std::fabs(expected))
                    << "slot " << slot << " parameter " << param;
            }
        }
    }

    INSTANTIATE_TEST_SUITE_P(Cases, ZarveloMacroTest, ::testing::ValuesIn(kMacroCases));

    TEST_F(ZarveloMacroFixture, AValueOfAnotherTypeDisablesTheControlsUntilATableComes)
    {
        // The reference stays valid for the whole test because the fixture's list shares ownership
        // of the plug-in.
        CParamsProcessor& processor = Load(2)->GetProcessor();
        SetMapping(new Objects::CEmptyDynamicPropertyValue());
        MoveControl(0, 30.0);
        m_host.Apply();
        EXPECT_EQ(processor.m_setCalls, 0);

        // The control already stands at 30 % when the table arrives. That earlier move is not made
        // up for: only a move after the table counts, so 60 % then gives 6.
        SetMapping(MakeTable({{2, 0}}));
        m_host.Apply();
        EXPECT_EQ(processor.m_setCalls, 0);
        MoveControl(0, 60.0);
        m_host.Apply();
        EXPECT_DOUBLE_EQ(processor.Value(0), 6.0);

        // A later value of another type stops them again.
        SetMapping(new Objects::CEmptyDynamicPropertyValue());
        // Had the old table stayed in force, 90 % would have set the parameter to 9.
        MoveControl(0, 90.0);
        m_host.Apply();
        EXPECT_DOUBLE_EQ(processor.Value(0), 6.0);
    }

    // Counts references on the items. The test keeps its own reference to both, so the counts can
    // still be read after the host and the filter have let go.
    TEST(ZarveloMappingTest, HeldValueIsReleasedOnReplacementAndAtDestruction)
    {
        // Held by pointer so that the filter can be destroyed in mid-test, while the host and the
        // items live on.
        auto zarvelo = std::make_unique<CZarvelo>();
        zarvelo->Init(44100.0, MixerTest::Settings(CMixerChannel::kMono, 256, true));
        MixerTest::CValuesHost host(*zarvelo);
        const int index = zarvelo->GetMappingIndex();

        MixerTest::CValueItem* first = MixerTest::MakeItem(MakeTable({{0, 1}}));
        host.SetCustomProperty(index, *first);
        // Taken before Apply, this is the count without the filter's share. Later checks are
        // relative to it, so they don't depend on how many references the host takes.
        const int withHost = first->GetRefCount();
        host.Apply();
        EXPECT_EQ(first->GetRefCount(), withHost + 1);
        EXPECT_EQ(zarvelo->GetHeldMapping(), &first->GetValue());
        // Handing the same value again holds it once.
        host.SetCustomProperty(index, *first);
        host.Apply();
        // A filter that took a new reference without dropping the old one would show withHost + 2
        // here.
        EXPECT_EQ(first->GetRefCount(), withHost + 1);

        MixerTest::CValueItem* second = MixerTest::MakeItem(MakeTable({{0, 2}}));
        host.SetCustomProperty(index, *second);
        host.Apply();
        // Only the test's own reference is left: both the host and the filter have dropped the
        // replaced item.
        EXPECT_EQ(first->GetRefCount(), 1);
        EXPECT_EQ(second->GetRefCount(), withHost + 1);
        EXPECT_EQ(zarvelo->GetHeldMapping(), &second->GetValue());

        // From here on the host must not be used, since it was built on the filter just destroyed.
        zarvelo.reset();
        EXPECT_EQ(second->GetRefCount(), withHost);
        first->Release();
        second->Release();
    }

    TEST(ZarveloTailTest, LongestTailOfTheFourModulesUnboundedAsSoonAsOneIs)
    {
        CZarvelo zarvelo;
        zarvelo.Init(44100.0, MixerTest::Settings(CMixerChannel::kMono, 256, true));
        int longest = 0;
        for (int i = 0; i < zarvelo.GetItemsCount(); ++i)
            longest = std::max(longest, zarvelo.GetItem(i).GetFilter()->GetTailSize());
        // Makes sure the comparison below isn't between two zeros.
        EXPECT_GT(longest, 0);
        EXPECT_EQ(zarvelo.GetTailSize(), longest);

        MixerTest::CValuesHost host(zarvelo);
        // Slot 6 is the third slot of band 2. Its plug-in reports -1, which a plain maximum would
        // lose behind any positive tail, so the unbounded case needs its own handling.
        host.SetPlugin(6, std::make_shared<MixerTest::CFakePlugin>(1, 1, 0, -1));
        host.Apply();
        EXPECT_EQ(zarvelo.GetTailSize(), -1);
    }
    // The analyser's worker runs on the shared pool and signals nothing: the test waits for the published curve,
    // with a deadline only a failure reaches.
    template <class Predicate> bool WaitUntil(Predicate predicate)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The condition is tried before the clock is read, so it is evaluated at least once and a
        // result that is already there returns at once.
        while (!predicate())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

    // A sine of 0.25 centred on bin 60 of the analyser's 2048-point transform, as one block so that the worker
    // finds all of it pending: the instant spectrum reads about -18 dB there, 6 dB more after +6 dB of output gain.
    TEST(ZarveloAnalysisTest, TheAnalyserSeesTheSignalAfterTheOutputGain)
    {
        constexpr double kRate = 44100.0;
        constexpr int kLength = 8192;
        // Bin 60 is about 1292 Hz. The sine then makes exactly 60 cycles in 2048 samples, so its
        // peak falls on the bin and not between two.
        const double frequency = 60 * kRate / 2048;
        double levels[2] = {};
        // Each gain gets a new filter, so the second reading cannot come from the first one's
        // spectrum.
        for (int i = 0; i < 2; ++i)
        {
            CZarvelo zarvelo;
            zarvelo.Init(kRate, MixerTest::Settings(CMixerChannel::kMono, kLength, true));
            MixerTest::CValuesHost host(zarvelo);
            host.SetParam(48, i == 0 ? 0.0 : 6.0);
            host.Apply();
            MixerTest::CChannels inputs(1, kLength), outputs(1, kLength);
            for (int n = 0; n < kLength; ++n)
                inputs[0][n] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * frequency * n / kRate));
            MixerTest::RunBlocks(zarvelo, inputs, outputs, kLength);
            const Pellam::Math::IFunction* curve = nullptr;
            ASSERT_TRUE(WaitUntil([&] {
                zarvelo.UpdateOutputObjects();
                // Fetched again after each update, so the curve read is the current one. The
                // pointer leads into the filter, which ends with this pass of the loop; only the
                // level is kept.
                curve = &zarvelo.GetOutputCurves().GetValue(8);
                return curve->Evaluate(frequency) > -150.0;
            }));
            levels[i] = curve->Evaluate(frequency);
        }
        // -18.06 dB is 20 * log10(0.125), half the sine's amplitude of 0.25.
        EXPECT_NEAR(levels[0], -18.06, 0.5);
        // The difference has a tighter limit than the level, since whatever offset the analysis
        // adds is the same in both readings. 6.02 dB is a doubling; a gain of exactly 6.00 dB is
        // within the limit too.
        EXPECT_NEAR(levels[1] - levels[0], 6.02, 0.1);
    }

    // "Analysis" switched off while a sine plays leaves the analyser at rest on silence; switched on again, the
    // analyser shows what it hears from then on (each time at another bin, so that an old spectrum cannot pass).
    // The sine keeps playing while the test waits, as a host's audio does: a worker that a loaded machine holds
    // back takes only the latest blocks, and audio that stopped could leave it less than one transform.
    TEST(ZarveloAnalysisTest, SwitchedOffAndOnAgainWhileAudioRunsItShowsTheSignal)
    {
        constexpr double kRate = 44100.0;
        constexpr int kBlock = 256;
        constexpr int kLength = 16384;
        CZarvelo zarvelo;
        zarvelo.Init(kRate, MixerTest::Settings(CMixerChannel::kMono, kBlock, true));
        MixerTest::CValuesHost host(zarvelo);
        // Looked up by name, so this test doesn't depend on the parameter's place in the list. The
        // assertion below keeps -1 from being used as an index.
        int analysis = -1;
        for (int i = 0; i < zarvelo.GetParamsInfo().GetCount(); ++i)
            if (std::string(zarvelo.GetParamsInfo().GetItem(i).GetName()) == "Analysis")
                analysis = i;
        ASSERT_GE(analysis, 0);
        MixerTest::CChannels inputs(1, kLength), outputs(1, kLength);
        auto levelAt = [&](double frequency) {
            zarvelo.UpdateOutputObjects();
            return zarvelo.GetOutputCurves().GetValue(8).Evaluate(frequency);
        };
        for (const int bin : {40, 90, 150})
        {
            SCOPED_TRACE(bin);
            const double frequency = bin * kRate / 2048;
            // The buffer holds 8 * bin whole cycles, for example 320 at bin 40. Its end therefore
            // meets its start, and the wait below can play it over and over without a jump that
            // would spread energy to other bins.
            for (int n = 0; n < kLength; ++n)
                inputs[0][n] = static_cast<float>(0.25 * std::sin(2.0 * M_PI * frequency * n / kRate));
            host.SetParam(analysis, 0.0);
            host.Apply();
            // 64 blocks pass with the analysis off before it is switched on again, so the change
            // happens while audio runs and not between two silent states.
            MixerTest::RunBlocks(zarvelo, inputs, outputs, kBlock);
            host.SetParam(analysis, 1.0);
            host.Apply();
            MixerTest::RunBlocks(zarvelo, inputs, outputs, kBlock);
            // A failed wait is recorded without ending the test, so the remaining bins are still
            // tried.
            EXPECT_TRUE(WaitUntil([&] {
                MixerTest::RunBlocks(zarvelo, inputs, outputs, kBlock);
                // -30 dB is 12 dB under the level the gain test reads for the same sine at 0 dB,
                // which leaves room for a spectrum that is still building up.
                return levelAt(frequency) > -30.0;
            }));
        }
    }
} // namespace ZarveloTest
