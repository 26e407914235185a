/*
 * Builds small aggregates from probe filters, sends public values in and checks what each probe
 * received, from input routing and bypass to initialisation, in-block variations and output
 * gathering. The wiring comes first and refers to the sub-filter added last, then Init runs, then
 * values travel from a public property set through the aggregate into the probes, which keep the
 * last hand-over for inspection. Values and dirty flags travel side by side, so most checks look
 * at both. Outputs go the other way, from the probes to the aggregate's public objects, when the
 * update calls run. The last tests repeat the routing under an allocation counter and from two
 * threads.
 */
#include "CAggregateFilterTestSupport.h"
#include "RampModuleTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CAudioInitSettings.h"
#include "Pellam/Audio/DSP/CFilterBypassManager.h"
#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/IAudioInitConfig.h"
#include "Pellam/Core/RefCountItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace CAggregateFilterRoutingTest
{
    using PellamTest::CProbeFilter;
    using PellamTest::CTestAggregate;
    namespace DSP = Pellam::Audio::DSP;
    namespace Objects = Pellam::DataModel::Objects;

    // Serves as a custom activity rule for the bypass tests. Negative values count as active here,
    // while a NaN fails both comparisons and counts as zero.
    bool IsNotZero(double x)
    {
        return x < 0.0 || x > 0.0;
    }

    // The public side of an aggregate: one value per public input, flags set by the test.
    class CPublicValues
    {
    public:
        // Clearing the flags after the set-up gives a quiet start: from here on a value arrives as
        // changed only if the test marked it through Set.
        explicit CPublicValues(const DSP::IFilter& filter)
        {
            m_values.SetupFromFilter(filter);
            m_values.ClearDirtyFlags();
        }

        // Value and flag are stored separately, so both have to be written; a value without its
        // flag would reach the sub-filter unannounced. Returning the object lets a test chain Set
        // and SendTo.
        CPublicValues& Set(int index, double value)
        {
            m_values.GetParamsValues().SetValue(index, value);
            m_values.GetDirtyFlags(DSP::kParams).GetItem(index).SetDirty();
            return *this;
        }

        // Gives direct access for callers that pass the values on themselves; flags are then not
        // cleared after the call as SendTo does.
        DSP::CFilterProperties& Get() { return m_values; }

        // Sends the values and starts the next round clean.
        void SendTo(DSP::IFilter& filter)
        {
            // The order matters: clearing before the call would wipe out the very changes the
            // aggregate is meant to see.
            filter.SetInputProperties(m_values);
            m_values.ClearDirtyFlags();
        }

    private:
        DSP::CFilterProperties m_values;
    };

    // The channel counts and the configuration index keep the defaults of the settings type; tests
    // that depend on the index set it afterwards.
    DSP::CProcessingSettings Settings(bool applyDefaults = false, int maxBlockSize = 64, int maxVariationsCount = 4)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = applyDefaults;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = maxVariationsCount;
        return settings;
    }

    // Reads the probe's record of its last hand-over, so the result is the value after mapping and
    // not the public one.
    double Received(const CProbeFilter& probe, int index)
    {
        return probe.m_received.GetParamsValues().GetValue(index);
    }

    // The kind selects the flag list, from DSP::kParams up to but excluding
    // DSP::kFilterPropertyKindsCount, and the index counts within that kind in the probe's own
    // order.
    bool ReceivedDirty(const CProbeFilter& probe, int kind, int index)
    {
        return probe.m_received.GetDirtyFlags(kind).GetItem(index).IsDirty();
    }

    // One row of the switch table: a public value, the rule that judges it and the state expected
    // from it.
    struct CSwitchCase
    {
        const char* name;
        // Null selects the built-in threshold, which the cases below pin at 0.5, with 0.5 itself
        // counting as active.
        DSP::CAggregateFilter::ToActivePredicate toActive;
        double value;
        bool bypassed;
    };

    class CAggregateFilterSwitch : public testing::TestWithParam<CSwitchCase>
    {};

    // The outcome is read in three places, because the item, its bypass manager and the sub-filter
    // each hold their own idea of the state and must agree.
    TEST_P(CAggregateFilterSwitch, BypassParameterValueDecidesTheSubFiltersState)
    {
        const CSwitchCase& c = GetParam();
        CTestAggregate aggregate(1);
        // The default of 1.0 is active under both rules, so the bypassed cases have to be brought
        // about by the value sent later.
        aggregate.AddInputParam(Objects::CParamInfo(2, -1.0, 1.0, 1.0, "Switch"));
        aggregate.AddFilter(new CProbeFilter(), 1);
        // Index 0 is the aggregate's own public parameter added above. The sub-filter is not
        // named: the call concerns the one added last, so it has to follow AddFilter.
        aggregate.SetBypassParam(0, c.toActive);
        aggregate.Init(44100.0, Settings());

        CPublicValues values(aggregate);
        values.Set(0, c.value).SendTo(aggregate);

        const DSP::CAggregateFilter::CFilterItem& item = aggregate.GetItem(0);
        EXPECT_EQ(item.m_bypassed, c.bypassed);
        EXPECT_EQ(item.GetBypassManager()->IsActive(), !c.bypassed);
        EXPECT_EQ(aggregate.Probe(0).m_bypassed, c.bypassed);
    }

    // The pair 0.49 and 0.5 encloses the threshold from both sides. The value -1.0 lies below the
    // threshold and is active only because IsNotZero replaces it.
    INSTANTIATE_TEST_SUITE_P(Cases, CAggregateFilterSwitch,
                             testing::Values(CSwitchCase{"ThresholdBelow", nullptr, 0.49, true},
                                             CSwitchCase{"ThresholdAt", nullptr, 0.5, false},
                                             CSwitchCase{"NotZeroAtZero", &IsNotZero, 0.0, true},
                                             CSwitchCase{"NotZeroNegative", &IsNotZero, -1.0, false}),
                             [](const testing::TestParamInfo<CSwitchCase>& info) {
                                 // GoogleTest puts this text into the test's name, so the names in
                                 // the table must be unique and consist of letters, digits and
                                 // underscores.
                                 return std::string(info.param.name);
                             });

    // The micro EQ's wiring: two fixed values and one linear mapping of an own parameter.
    class CAggregateFilterRouting : public testing::Test
    {
    protected:
        // Builds the wiring without calling Init, so that each test can choose its own settings.
        CAggregateFilterRouting() : m_aggregate(2)
        {
            auto* peak = new CProbeFilter();
            peak->AddParam("Frequency", 1000.0).AddParam("Bandwidth", 1.0).AddParam("Gain", 0.0);
            // One object of each remaining kind gives every property kind an item 0, which the
            // loops over the kinds rely on.
            peak->AddString("Label", "peak").AddCurve("Shape").AddSurface("Map").AddCustomProperty("Data");
            // The returned index is kept because the mappings of both sub-filters refer to this
            // public parameter. Its default of 20 is what the applyDefaults test calculates with.
            m_bass = m_aggregate.AddInputParam(Objects::CParamInfo(2, -100.0, 100.0, 20.0, "Bass", "%"));
            m_aggregate.AddFilter(peak, 1);
            // The first argument counts the parameters of the sub-filter added last, so 0 is
            // Frequency and its own default of 1000 gives way to 34.
            m_aggregate.SetFilterParamValue(0, 34.0);
            m_aggregate.SetFilterParamValue(1, 5.34);
            // The sub-filter gets public value * 0.15 + 0, so a Bass of 20 arrives as a Gain of 3.
            m_aggregate.SetInputParamMapping(2, m_bass, 0.15, 0.0);

            auto* gain = new CProbeFilter();
            gain->AddParam("Gain", 0.0);
            m_aggregate.AddFilter(gain, 1);
            // Index 0 now means the second probe's Gain, since that probe was added last. Here a
            // Bass of 20 becomes -2 * 20 + 1.5 = -38.5.
            m_aggregate.SetInputParamMapping(0, m_bass, -2.0, 1.5);
        }

        CTestAggregate m_aggregate;
        int m_bass = -1;
    };

    // Fixed values have no public input that could announce them, so the aggregate itself must
    // flag them, once after every Init. Flagging them in each block would make the sub-filter take
    // up unchanged values again and again.
    TEST_F(CAggregateFilterRouting, FixedValuesArriveChangedOnceAfterEachInit)
    {
        m_aggregate.Init(48000.0, Settings());
        CPublicValues values(m_aggregate);
        const CProbeFilter& peak = m_aggregate.Probe(0);

        values.SendTo(m_aggregate);
        EXPECT_EQ(Received(peak, 0), 34.0);
        EXPECT_EQ(Received(peak, 1), 5.34);
        EXPECT_TRUE(ReceivedDirty(peak, DSP::kParams, 0));
        EXPECT_TRUE(ReceivedDirty(peak, DSP::kParams, 1));
        // The third parameter is mapped, so its flag follows the public one, which is still clean.
        EXPECT_FALSE(ReceivedDirty(peak, DSP::kParams, 2));
        // The loop needs the kinds to be numbered without gaps. Nothing but parameters is wired in
        // this fixture, so the objects checked here are the ones the item holds itself.
        for (int kind = DSP::kStrings; kind < DSP::kFilterPropertyKindsCount; ++kind)
            EXPECT_TRUE(ReceivedDirty(peak, kind, 0)) << kind;
        EXPECT_STREQ(peak.m_received.GetStrings().GetValue(0).GetValue(), "peak");

        values.SendTo(m_aggregate);
        // The second hand-over still carries the value; only the flag is gone.
        EXPECT_EQ(Received(peak, 0), 34.0);
        for (int kind = DSP::kParams; kind < DSP::kFilterPropertyKindsCount; ++kind)
            EXPECT_FALSE(ReceivedDirty(peak, kind, 0)) << kind;

        // Another Init must arm the flags again, even though the public values are the same object
        // as before and bring no change of their own.
        m_aggregate.Init(48000.0, Settings());
        values.SendTo(m_aggregate);
        EXPECT_TRUE(ReceivedDirty(peak, DSP::kParams, 0));
        EXPECT_TRUE(ReceivedDirty(peak, DSP::kStrings, 0));
    }

    // Both probes hang on the same public parameter with different factors, which shows that each
    // mapping is worked out per sub-filter.
    TEST_F(CAggregateFilterRouting, LinearMappingFollowsThePublicValueAndItsFlag)
    {
        m_aggregate.Init(48000.0, Settings());
        CPublicValues values(m_aggregate);
        const CProbeFilter& peak = m_aggregate.Probe(0);
        const CProbeFilter& gain = m_aggregate.Probe(1);

        values.Set(m_bass, 100.0).SendTo(m_aggregate);
        // The doubles are compared exactly, which works because the expectation repeats the same
        // operations in the same order. The product 0.15 * 100.0 also rounds to exactly 15.0, as
        // the next check states.
        EXPECT_EQ(Received(peak, 2), 0.15 * 100.0);
        EXPECT_EQ(Received(peak, 2), 15.0);
        EXPECT_TRUE(ReceivedDirty(peak, DSP::kParams, 2));
        // The offset is added after scaling: -200 + 1.5 = -198.5.
        EXPECT_EQ(Received(gain, 0), -2.0 * 100.0 + 1.5);
        EXPECT_TRUE(ReceivedDirty(gain, DSP::kParams, 0));

        // With no Set in between, the public flag is clean and both mapped parameters have to
        // arrive as unchanged.
        values.SendTo(m_aggregate);
        EXPECT_FALSE(ReceivedDirty(peak, DSP::kParams, 2));
        EXPECT_FALSE(ReceivedDirty(gain, DSP::kParams, 0));
    }

    // No values are sent by the test: the single call counted by the probe comes from Init itself.
    // The Bass default of 20 must arrive as 3 and -38.5, next to the fixed 34.
    TEST_F(CAggregateFilterRouting, ApplyDefaultsHandsEverySubFilterThePublicDefaultsThroughTheirMapping)
    {
        m_aggregate.Init(48000.0, Settings(true));
        const CProbeFilter& peak = m_aggregate.Probe(0);
        const CProbeFilter& gain = m_aggregate.Probe(1);
        EXPECT_EQ(peak.m_setInputCount, 1);
        EXPECT_EQ(Received(peak, 0), 34.0);
        EXPECT_EQ(Received(peak, 2), 0.15 * 20.0);
        EXPECT_TRUE(ReceivedDirty(peak, DSP::kParams, 2));
        EXPECT_EQ(Received(gain, 0), -2.0 * 20.0 + 1.5);
        // The setting is also handed on to the sub-filter's own Init and not used up by the
        // aggregate.
        EXPECT_EQ(peak.m_initSettings.applyDefaults, true);
    }

    // A reference left behind by a hand-over would raise the count with every block and keep the
    // item from ever being freed; one released too often would free it while it is still held.
    TEST_F(CAggregateFilterRouting, HandOverKeepsNoReferencesBetweenCalls)
    {
        m_aggregate.Init(48000.0, Settings());
        CPublicValues values(m_aggregate);
        values.SendTo(m_aggregate);
        // A plain C++ reference does not count as an owner, so looking at the item does not
        // disturb the number under test.
        const DSP::IStringItem& held = m_aggregate.GetItem(0).GetProperties().GetStrings().GetValue(0);
        // The count is taken after the first hand-over, because from then on the probe keeps a
        // reference and each later hand-over has to replace it with an equal one.
        const int count = held.GetRefCount();
        values.SendTo(m_aggregate);
        values.SendTo(m_aggregate);
        EXPECT_EQ(held.GetRefCount(), count);
        // The held record and what the probe keeps of the last hand-over.
        EXPECT_EQ(count, 3);
    }

    // The aggregate remembers the state and reports through HandlesBypass that it does not act on
    // it, so whoever runs the aggregate has to carry out the bypass. The sub-filters are not told.
    TEST_F(CAggregateFilterRouting, SetBypassedIsOnlyStored)
    {
        m_aggregate.Init(48000.0, Settings());
        // Read after Init, so that only notifications caused by SetBypassed make a difference.
        const int told = m_aggregate.Probe(0).m_setBypassedCount;
        m_aggregate.SetBypassed(true);
        EXPECT_TRUE(m_aggregate.IsBypassed());
        EXPECT_FALSE(m_aggregate.HandlesBypass());
        EXPECT_EQ(m_aggregate.Probe(0).m_setBypassedCount, told);
        EXPECT_FALSE(m_aggregate.Probe(0).m_bypassed);
    }

    TEST_F(CAggregateFilterRouting, ResetAndUninitReachEverySubFilterAndManager)
    {
        // This gives a bypass manager to the second sub-filter, which the fixture added last.
        m_aggregate.AddBypassParam("Gain On", true, nullptr);
        m_aggregate.Init(48000.0, Settings());
        m_aggregate.Reset();
        m_aggregate.Uninit();
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_EQ(m_aggregate.Probe(i).m_resetCount, 1) << i;
            EXPECT_EQ(m_aggregate.Probe(i).m_uninitCount, 1) << i;
            EXPECT_EQ(m_aggregate.Probe(i).m_initRate, 48000.0) << i;
        }
        // The manager must have no transition under way after the reset, and must still point at
        // its sub-filter after Uninit, so that the aggregate can be initialised again.
        EXPECT_EQ(m_aggregate.GetItem(1).GetBypassManager()->GetState(), DSP::CFilterBypassManager::kSteady);
        EXPECT_EQ(m_aggregate.GetItem(1).GetBypassManager()->GetFilter(), &m_aggregate.Probe(1));
    }

    // The checks compare addresses and not contents: a mapped property must be the public object
    // itself, an unmapped one the object that the item holds.
    TEST(CAggregateFilterCustomProperties, MappedOnesFollowThePublicItemUnmappedOnesTheHeldValue)
    {
        auto* probe = new CProbeFilter();
        probe->AddCustomProperty("Impulse").AddCustomProperty("Held");
        CTestAggregate aggregate(1);
        aggregate.AddFilter(probe, 1);
        // Only "Impulse" is made public; "Held" stays with the item. The returned number is the
        // public index, which need not equal the index within the sub-filter.
        const int impulse = aggregate.MapCustomProperty(0, nullptr);
        aggregate.Init(44100.0, Settings());

        DSP::CFilterProperties values;
        // CPublicValues is avoided here because it clears the flags; the first hand-over needs
        // them as SetupFromFilter leaves them for the mapped property to arrive as changed.
        values.SetupFromFilter(aggregate);
        const DSP::ICustomPropertyItem& publicItem = values.GetCustomProperties().GetValue(impulse);
        aggregate.SetInputProperties(values);
        EXPECT_EQ(&probe->m_received.GetCustomProperties().GetValue(0), &publicItem);
        EXPECT_TRUE(ReceivedDirty(*probe, DSP::kCustomProperties, 0));
        EXPECT_EQ(&probe->m_received.GetCustomProperties().GetValue(1),
                  &aggregate.GetItem(0).GetProperties().GetCustomProperties().GetValue(1));
        EXPECT_TRUE(ReceivedDirty(*probe, DSP::kCustomProperties, 1));

        // Clearing the public flags quiets the mapped property, while the held one falls silent by
        // itself after its first hand-over.
        values.ClearDirtyFlags();
        aggregate.SetInputProperties(values);
        EXPECT_FALSE(ReceivedDirty(*probe, DSP::kCustomProperties, 0));
        EXPECT_FALSE(ReceivedDirty(*probe, DSP::kCustomProperties, 1));
    }

    // Records what it was asked and answers with a smaller set-up.
    class CShrinkingInitConfig : public DSP::IAudioInitConfig
    {
    public:
        // The answer starts as a copy of the request, so the sample rate and all other fields pass
        // through; just the block size and the channel counts shrink.
        DSP::CAudioInitSettings GetAudioInitSettings(const DSP::IProcessInfo& processInfo,
                                                     const DSP::CAudioInitSettings& requested) const override
        {
            m_requested = requested;
            m_processInfo = &processInfo;
            DSP::CAudioInitSettings result = requested;
            result.maxBlockSize = 32;
            result.inputsCount = 1;
            result.outputsCount = 1;
            return result;
        }

        // Mutable because the interface's method is const, yet the test needs to see what was
        // asked.
        mutable DSP::CAudioInitSettings m_requested;
        // Kept for comparing the address; the object is not owned.
        mutable const DSP::IProcessInfo* m_processInfo = nullptr;
    };

    // The main configuration has four channels, and the alternatives with 1, 2 and 4 channels sit
    // at indices 0, 1 and 2. The index a probe receives therefore tells which channel count it was
    // matched against.
    DSP::CProcessInfo MakeFourChannelsProbeInfo()
    {
        const DSP::CIOConfiguration configurations[] = {DSP::CIOConfiguration(1, 1), DSP::CIOConfiguration(2, 2),
                                                        DSP::CIOConfiguration(4, 4)};
        return DSP::CProcessInfo(DSP::CIOConfiguration(4, 4), 3, configurations, -1);
    }

    // Follows the order of steps in Init: the aggregate settles its own configuration, fills in
    // the channel counts, lets the init config change them, and then looks for the matching
    // configuration of the sub-filter.
    TEST(CAggregateFilterInit, OpenChannelCountsComeFromTheAggregatesConfigurationBeforeTheSubFilterChooses)
    {
        CTestAggregate aggregate(2);
        auto* wide = new CProbeFilter(MakeFourChannelsProbeInfo());
        aggregate.AddFilter(wide, 1);
        auto* adapted = new CProbeFilter(MakeFourChannelsProbeInfo());
        aggregate.AddFilter(adapted, 1);
        CShrinkingInitConfig config;
        // Applies to "adapted" alone, the sub-filter added last; "wide" gets the aggregate's
        // settings unaltered and serves as the comparison.
        aggregate.SetFilterInitConfig(&config);
        aggregate.SetProcessInfo(DSP::ProcessInfoUtils::MakeSymmetricProcessInfo(2));

        DSP::CProcessingSettings settings = Settings(false, 128);
        settings.ioConfigurationIndex = 7;
        aggregate.Init(44100.0, settings);

        // Index 7 names no alternative: the main configuration (2 in, 2 out) stands.
        EXPECT_EQ(aggregate.GetCurrentIOConfigurationIndex(), 7);
        // The process info is itself the main configuration. The cast brings both pointers to the
        // same base class, so that the comparison is about the object.
        EXPECT_EQ(&aggregate.GetCurrentIOConfiguration(),
                  static_cast<const DSP::IIOConfiguration*>(&aggregate.GetProcessInfo()));
        EXPECT_EQ(aggregate.GetInputsCount(), 2);
        EXPECT_EQ(aggregate.GetOutputsCount(), 2);
        EXPECT_EQ(aggregate.GetSampleRate(), 44100.0);

        // Two channels come from the aggregate, although this probe's main configuration has four.
        // Its 2 in, 2 out alternative is at index 1; the aggregate's own index of 7 must not be
        // passed on.
        EXPECT_EQ(wide->m_initSettings.inputsCount, 2);
        EXPECT_EQ(wide->m_initSettings.outputsCount, 2);
        EXPECT_EQ(wide->m_initSettings.ioConfigurationIndex, 1);
        EXPECT_EQ(wide->m_initSettings.maxBlockSize, 128);

        // The request already contains the resolved channel counts, so the config can base its
        // answer on real numbers; the bus count is still 0 at this point.
        EXPECT_EQ(config.m_requested.sampleRate, 44100.0);
        EXPECT_EQ(config.m_requested.maxBlockSize, 128);
        EXPECT_EQ(config.m_requested.inputsCount, 2);
        EXPECT_EQ(config.m_requested.outputsCount, 2);
        EXPECT_EQ(config.m_requested.inputBusesCount, 0);
        // The config is asked about the sub-filter it was set for, not about the aggregate.
        EXPECT_EQ(config.m_processInfo, &adapted->GetProcessInfo());
        EXPECT_EQ(adapted->m_initSettings.maxBlockSize, 32);
        EXPECT_EQ(adapted->m_initSettings.inputsCount, 1);
        // Matching happens after the config has answered: one channel leads to index 0, where the
        // two requested channels would have led to index 1.
        EXPECT_EQ(adapted->m_initSettings.ioConfigurationIndex, 0);
    }

    // Counterpart to the index without an alternative: index 0 names the 1 in, 1 out entry, which
    // must win over the four-channel main configuration and decide what the sub-filter gets.
    TEST(CAggregateFilterInit, ChosenAlternativeIsTheCurrentConfiguration)
    {
        CTestAggregate aggregate(1);
        aggregate.AddFilter(new CProbeFilter(MakeFourChannelsProbeInfo()), 1);
        aggregate.SetProcessInfo(MakeFourChannelsProbeInfo());
        DSP::CProcessingSettings settings = Settings();
        settings.ioConfigurationIndex = 0;
        aggregate.Init(44100.0, settings);

        EXPECT_EQ(aggregate.GetCurrentIOConfiguration().GetInputsInfo().GetCount(), 1);
        EXPECT_EQ(aggregate.GetInputsCount(), 1);
        EXPECT_EQ(aggregate.Probe(0).m_initSettings.inputsCount, 1);
        EXPECT_EQ(aggregate.Probe(0).m_initSettings.ioConfigurationIndex, 0);
    }

    // Two sub-filters, each fed by its own public parameter; a block moves only the first one's.
    class CAggregateFilterVariations : public testing::Test
    {
    protected:
        CAggregateFilterVariations() : m_aggregate(2)
        {
            auto* first = new CProbeFilter();
            first->AddParam("Cutoff", 500.0).AddParam("Fixed", 3.0).AddCustomProperty("Data");
            m_aggregate.AddFilter(first, 1);
            m_aggregate.MapInputParam(0, nullptr);
            // MapInputParam has created public parameter 0 for Cutoff; this replaces the direct
            // mapping by public value * 2 + 10. "Fixed" gets no mapping and stays at 3.
            m_aggregate.SetInputParamMapping(0, 0, 2.0, 10.0);
            m_aggregate.MapCustomProperty(0, nullptr);
            auto* second = new CProbeFilter();
            second->AddParam("Level", 1.0);
            m_aggregate.AddFilter(second, 1);
            m_aggregate.MapInputParam(0, nullptr);
            m_aggregate.Init(44100.0, Settings(false, 100, 4));
            // The public set mirrors the aggregate's inputs, so it can be set up only when all
            // mappings exist. It allows four variations, the same number as the settings for Init.
            m_public.Setup(m_aggregate, 4);
        }

        CTestAggregate m_aggregate;
        DSP::CFilterPropertiesVariations m_public;
    };

    // Plays the host for one block of 100 samples in which the first public parameter goes from
    // 500 to 600 and the second one rests.
    TEST_F(CAggregateFilterVariations, StepsAreScaledPerSubFilterAndQuietOnesHaveNone)
    {
        DSP::CFilterProperties& end = m_public.GetEndProperties();
        end.GetParamsValues().SetValue(0, 600.0);
        end.GetDirtyFlags(DSP::kParams).GetItem(0).SetDirty();
        // A changed object counts as a public variation too, but has no numeric step; the
        // hand-over is expected to list none for it below.
        end.GetDirtyFlags(DSP::kCustomProperties).GetItem(0).SetDirty();
        m_public.ComputeVariations(100, nullptr);
        // An assertion that ends the test, because the checks below build on there being exactly
        // one variation.
        ASSERT_EQ(m_public.GetVariations(DSP::kParams).GetCount(), 1);
        ASSERT_EQ(m_public.GetVariations(DSP::kCustomProperties).GetCount(), 1);

        // The aggregate has one such object for all its sub-filters, so it must be released after
        // each use before the next item fills it.
        DSP::CFilterPropertiesVariations& handOver = m_aggregate.GetVariationsHandOver();
        m_aggregate.GetItem(0).PrepareVariations(m_public, handOver);
        const auto& steps = handOver.GetVariations(DSP::kParams);
        ASSERT_EQ(steps.GetCount(), 1);
        ASSERT_EQ(steps.GetItem(0).GetCount(), 2);
        // A step is a difference per sample, so the factor applies but the offset of 10 drops out:
        // 2 * (100 / 100) = 2.
        EXPECT_EQ(steps.GetItem(0).GetValue(0), 2.0 * ((600.0 - 500.0) * (1.0 / 100)));
        // Each variation has one value per parameter of the sub-filter; those that do not move get
        // a step of zero.
        EXPECT_EQ(steps.GetItem(0).GetValue(1), 0.0);
        for (int kind = DSP::kStrings; kind < DSP::kFilterPropertyKindsCount; ++kind)
            EXPECT_EQ(handOver.GetVariations(kind).GetCount(), 0) << kind;
        // Snapshots: mapped values through the mapping, the fixed one flagged in the start snapshot only.
        EXPECT_EQ(handOver.GetStartProperties().GetParamsValues().GetValue(0), 2.0 * 500.0 + 10.0);
        // The numbers agree with the step: the start is 2 * 500 + 10 = 1010, and 100 samples of 2
        // lead to 1210.
        EXPECT_EQ(handOver.GetEndProperties().GetParamsValues().GetValue(0), 2.0 * 600.0 + 10.0);
        EXPECT_EQ(handOver.GetStartProperties().GetParamsValues().GetValue(1), 3.0);
        EXPECT_TRUE(handOver.GetStartProperties().GetDirtyFlags(DSP::kParams).GetItem(1).IsDirty());
        EXPECT_FALSE(handOver.GetEndProperties().GetDirtyFlags(DSP::kParams).GetItem(1).IsDirty());
        EXPECT_TRUE(handOver.GetEndProperties().GetDirtyFlags(DSP::kParams).GetItem(0).IsDirty());
        handOver.ReleaseItems();

        // The second sub-filter's parameter did not move, so it gets no variation although the
        // public side has one. Its snapshots are filled all the same.
        m_aggregate.GetItem(1).PrepareVariations(m_public, handOver);
        EXPECT_EQ(handOver.GetVariations(DSP::kParams).GetCount(), 0);
        EXPECT_EQ(handOver.GetEndProperties().GetParamsValues().GetCount(), 1);
        handOver.ReleaseItems();
    }

    // Covers the empty item: the calls must come back without touching the missing sub-filter, and
    // silence is reported as not handled.
    TEST(CAggregateFilterItem, ItemWithoutSubFilterDoesNothing)
    {
        DSP::CAggregateFilter::CFilterItem item;
        DSP::CProcessContext context;
        EXPECT_EQ(item.GetFilter(), nullptr);
        EXPECT_FALSE(item.ProcessSilentInput(context));
        item.Process(context);
    }

    // Item 0 has no manager and asks its probe directly, item 1 goes through its manager. The
    // count of 1 on both probes shows that the manager asks the sub-filter as well and does not
    // answer alone.
    TEST(CAggregateFilterItem, SilentInputGoesThroughTheManagerWhenThereIsOne)
    {
        CTestAggregate aggregate(2);
        auto* plain = new CProbeFilter();
        plain->SetSilentResult(true);
        aggregate.AddFilter(plain, 1);
        aggregate.AddFilter(new CProbeFilter(), 1);
        aggregate.AddBypassParam("On", true, nullptr);
        aggregate.Init(44100.0, Settings());
        PellamTest::CTestChannels channels(1, 16);
        DSP::CProcessContext context;
        // Input and output are the same streams, so the block is handled in place.
        context.inputs = &channels.GetStreams();
        context.outputs = &channels.GetStreams();
        context.samplesCount = 16;

        EXPECT_TRUE(aggregate.GetItem(0).ProcessSilentInput(context));
        EXPECT_FALSE(aggregate.GetItem(1).ProcessSilentInput(context));
        EXPECT_EQ(plain->m_silentCount, 1);
        EXPECT_EQ(aggregate.Probe(1).m_silentCount, 1);
    }

    // Parameters are fetched by UpdateOutputs, strings, curves and the other objects by
    // UpdateOutputObjects. Outputs that the aggregate defines itself must come through both
    // untouched.
    TEST(CAggregateFilterOutputs, UpdatesTakeValuesObjectsAndChangesFromTheSubFilters)
    {
        auto* probe = new CProbeFilter();
        probe->AddOutputParam("Meter").AddPrivateOutputParam("Phase").AddOutputString("Status", "idle");
        probe->AddOutputCurve("Response", 1.0).AddOutputSurface("Map").AddOutputCustomProperty("State");
        Objects::CParamInfo axis;
        // Declared before the aggregate and thus destroyed after it, since the aggregate refers to
        // this very object and does not copy it.
        const Pellam::Math::CConstantFunction own(9.0);
        CTestAggregate aggregate(1);
        aggregate.AddFilter(probe, 1);
        aggregate.MapAll(nullptr, nullptr);
        const int ownPrivate = aggregate.AddPrivateOutputParam(Objects::CParamInfo(2, 0.0, 1.0, 0.0, "Own Phase"));
        const int ownCurve = aggregate.AddOutputCurve(Objects::CCurveInfo("Spectrum", "", axis, axis, nullptr));
        // Starts the own curve clean. Neither SetOutputCurve nor an update may set this flag,
        // which is checked further down.
        aggregate.GetOutputCurvesDirtyFlags().GetItem(ownCurve).SetClean();
        aggregate.SetPrivateOutputParamValue(ownPrivate, 0.75);
        aggregate.SetOutputCurve(ownCurve, own);

        probe->SetOutputParam(0, 0.5);
        probe->SetPrivateOutputParam(0, 0.25);
        aggregate.UpdateOutputs();
        EXPECT_EQ(probe->m_updateOutputsCount, 1);
        EXPECT_EQ(aggregate.GetOutputParamsValues().GetValue(0), 0.5);
        EXPECT_EQ(aggregate.GetPrivateOutputParamsValues().GetValue(0), 0.25);
        EXPECT_EQ(aggregate.GetPrivateOutputParamsValues().GetValue(ownPrivate), 0.75);

        probe->SetOutputString(0, "busy");
        probe->ReplaceOutputCurve(0, 2.0);
        aggregate.UpdateOutputObjects();
        EXPECT_EQ(probe->m_updateObjectsCount, 1);
        EXPECT_STREQ(aggregate.GetOutputStrings().GetValue(0), "busy");
        EXPECT_TRUE(aggregate.GetOutputStringsDirtyFlags().GetItem(0).IsDirty());
        // The change is moved, not copied: the public flag takes over and the probe's is cleared,
        // ready to announce the next change.
        EXPECT_FALSE(probe->GetOutputStringsDirtyFlags().GetItem(0).IsDirty());
        // The public side refers to the sub-filter's object, so after a replacement the update has
        // to pick up the new address; the value 2.0 confirms that it is the new curve.
        EXPECT_EQ(&aggregate.GetOutputCurves().GetValue(0), &probe->GetOutputCurveObject(0));
        EXPECT_EQ(aggregate.GetOutputCurves().GetValue(0).Evaluate(0.0), 2.0);
        EXPECT_TRUE(aggregate.GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        EXPECT_FALSE(probe->GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        EXPECT_FALSE(aggregate.GetOutputSurfacesDirtyFlags().GetItem(0).IsDirty());
        // The own curve is the derived class's.
        EXPECT_EQ(&aggregate.GetOutputCurves().GetValue(ownCurve), &own);
        EXPECT_FALSE(aggregate.GetOutputCurvesDirtyFlags().GetItem(ownCurve).IsDirty());

        // Only the owner clears a public flag.
        aggregate.UpdateOutputObjects();
        EXPECT_TRUE(aggregate.GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
    }

    // A change of any output object of either sub-filter reaches its own public object at the next update and
    // no other: the public flag is set, the sub-filter's cleared, and the public object is the sub-filter's.
    TEST(CAggregateFilterOutputs, EachSubFiltersChangeReachesItsPublicObjectAtTheNextUpdate)
    {
        // A numbering for this test alone, separate from the DSP kinds for inputs. The last entry
        // is the count and must stay at the end.
        enum EKind
        {
            kStrings,
            kCurves,
            kSurfaces,
            kProperties,
            kKinds
        };
        CTestAggregate aggregate(2);
        CProbeFilter* probes[2] = {new CProbeFilter(), new CProbeFilter()};
        for (int p = 0; p < 2; ++p)
        {
            probes[p]->AddOutputString("A", "a").AddOutputString("B", "b").AddOutputCurve("A", 1.0);
            probes[p]->AddOutputCurve("B", 2.0).AddOutputSurface("A").AddOutputSurface("B");
            probes[p]->AddOutputCustomProperty("A").AddOutputCustomProperty("B");
            aggregate.AddFilter(probes[p], 1);
            aggregate.MapAll(nullptr, nullptr);
        }
        // The return type is spelled out because a lambda would otherwise deduce a value and try
        // to copy the abstract list instead of referring to it.
        const auto publicFlags = [&aggregate](int kind) -> Pellam::Containers::IVector<Pellam::Core::IDirty>& {
            switch (kind)
            {
            case kStrings:
                return aggregate.GetOutputStringsDirtyFlags();
            case kCurves:
                return aggregate.GetOutputCurvesDirtyFlags();
            case kSurfaces:
                return aggregate.GetOutputSurfacesDirtyFlags();
            default:
                return aggregate.GetOutputCustomPropertiesDirtyFlags();
            }
        };
        const auto subFlags = [&probes](int kind, int p) -> Pellam::Containers::IVector<Pellam::Core::IDirty>& {
            switch (kind)
            {
            case kStrings:
                return probes[p]->GetOutputStringsDirtyFlags();
            case kCurves:
                return probes[p]->GetOutputCurvesDirtyFlags();
            case kSurfaces:
                return probes[p]->GetOutputSurfacesDirtyFlags();
            default:
                return probes[p]->GetOutputCustomPropertiesDirtyFlags();
            }
        };
        // Both sides need clearing: an update resets the flag of the sub-filter, but the public
        // flag stays set until its owner clears it.
        const auto cleanAll = [&] {
            for (int kind = 0; kind < kKinds; ++kind)
            {
                for (int i = 0; i < publicFlags(kind).GetCount(); ++i)
                    publicFlags(kind).GetItem(i).SetClean();
                for (int p = 0; p < 2; ++p)
                    for (int i = 0; i < subFlags(kind, p).GetCount(); ++i)
                        subFlags(kind, p).GetItem(i).SetClean();
            }
        };
        // Carries over whatever was flagged while the filters were set up, so that the loop starts
        // from a known clean state.
        aggregate.UpdateOutputObjects();
        cleanAll();

        const char* const texts[2][2] = {{"p0 a", "p0 b"}, {"p1 a", "p1 b"}};
        for (int kind = 0; kind < kKinds; ++kind)
        {
            // Two sub-filters with two objects each give four public objects per kind; the index
            // calculation below depends on it.
            ASSERT_EQ(publicFlags(kind).GetCount(), 4);
            for (int p = 0; p < 2; ++p)
            {
                for (int sub = 0; sub < 2; ++sub)
                {
                    SCOPED_TRACE(::testing::Message() << "kind " << kind << ", filter " << p << ", object " << sub);
                    // Objects of the first sub-filter come first, each in its own order.
                    const int index = p * 2 + sub;
                    // Strings and curves are really replaced, so their new content or address can
                    // be checked too. For surfaces and custom properties the flag alone stands for
                    // the change.
                    if (kind == kStrings)
                        probes[p]->SetOutputString(sub, texts[p][sub]);
                    else if (kind == kCurves)
                        probes[p]->ReplaceOutputCurve(sub, 10.0 * p + sub);
                    else
                        subFlags(kind, p).GetItem(sub).SetDirty();
                    aggregate.UpdateOutputObjects();
                    // Goes through all 16 public flags, not just the expected one, so a change
                    // that lands on a neighbour or in another kind is found. Object 0 of the
                    // second filter, for example, may set index 2 only.
                    for (int other = 0; other < kKinds; ++other)
                        for (int i = 0; i < publicFlags(other).GetCount(); ++i)
                            EXPECT_EQ(publicFlags(other).GetItem(i).IsDirty(), other == kind && i == index)
                                << other << " " << i;
                    EXPECT_FALSE(subFlags(kind, p).GetItem(sub).IsDirty());
                    if (kind == kStrings)
                    {
                        EXPECT_STREQ(aggregate.GetOutputStrings().GetValue(index), texts[p][sub]);
                    }
                    if (kind == kCurves)
                    {
                        EXPECT_EQ(&aggregate.GetOutputCurves().GetValue(index), &probes[p]->GetOutputCurveObject(sub));
                    }
                    if (kind == kSurfaces)
                    {
                        EXPECT_EQ(&aggregate.GetOutputSurfaces().GetValue(index),
                                  &probes[p]->GetOutputSurfaces().GetValue(sub));
                    }
                    if (kind == kProperties)
                    {
                        EXPECT_EQ(&aggregate.GetOutputCustomProperties().GetValue(index),
                                  &probes[p]->GetOutputCustomProperties().GetValue(sub));
                    }
                    // Needed before the next change, as the check above expects exactly one flag
                    // to be set.
                    cleanAll();
                }
            }
        }
    }

    // Blocks allocate nothing once Init has run: input routing across sub-filters of different sizes, in-block
    // variations, bypass switches with their cross-fades, and output gathering.
    TEST(CAggregateFilterRealTime, BlocksAllocateNothing)
    {
        constexpr int kBlock = 64;
        CTestAggregate aggregate(3);
        // Four parameters here and one in the next sub-filter, so the routing has to cope with
        // going from a larger set to a smaller one within a block.
        auto* large = new CProbeFilter();
        large->AddParam("A", 1.0).AddParam("B", 0.0).AddParam("C", 0.0).AddParam("D", 0.0);
        large->AddString("Name", "x").AddCurve("Curve").AddCustomProperty("Data").AddOutputParam("Meter");
        aggregate.AddFilter(large, 1);
        aggregate.MapAll(nullptr, nullptr);
        auto* small = new CProbeFilter();
        small->AddParam("Gain", 1.0).AddOutputCurve("Response", 1.0);
        aggregate.AddFilter(small, 1);
        aggregate.MapInputParams("Small ", nullptr, nullptr);
        const int bypass = aggregate.AddBypassParam("Small On", true, nullptr);
        aggregate.MapOutputCurves(nullptr, nullptr);
        aggregate.AddFilter(new CProbeFilter(), 1);
        // Bypasses the third sub-filter without a public parameter, so that a permanently bypassed
        // item is part of every block.
        aggregate.BypassFilter();
        aggregate.SetBypassFadeTime(1.0);
        aggregate.Init(44100.0, Settings(true, kBlock, 4));

        DSP::CFilterPropertiesVariations host;
        host.Setup(aggregate, 4);
        PellamTest::CTestChannels inputs(1, kBlock);
        PellamTest::CTestChannels outputs(1, kBlock);
        for (int i = 0; i < kBlock; ++i)
            inputs[0][i] = 0.5f;

        // Runs one block in the order a host needs: set the end values, hand them over, compute
        // the variations, process each item, close the block, and then gather the outputs.
        auto runBlock = [&](int block) {
            DSP::CFilterProperties& end = host.GetEndProperties();
            end.GetParamsValues().SetValue(0, 1.0 + block);
            end.GetDirtyFlags(DSP::kParams).GetItem(0).SetDirty();
            // Switches every third block: on for blocks 0 to 2, off for 3 to 5, on again from 6.
            // The flag is set each time, so unchanged values are also announced.
            end.GetParamsValues().SetValue(bypass, (block / 3) % 2 == 0 ? 1.0 : 0.0);
            end.GetDirtyFlags(DSP::kParams).GetItem(bypass).SetDirty();
            aggregate.SetInputProperties(host.GetEndProperties());
            host.ComputeVariations(kBlock, nullptr);
            DSP::CProcessContext context;
            context.inputs = &inputs.GetStreams();
            context.outputs = &outputs.GetStreams();
            context.samplesCount = kBlock;
            for (int i = 0; i < aggregate.GetItemsCount(); ++i)
            {
                DSP::CFilterPropertiesVariations& handOver = aggregate.GetVariationsHandOver();
                aggregate.GetItem(i).PrepareVariations(host, handOver);
                // A copy for each item, so that its variations pointer does not end up in the
                // context the others start from.
                DSP::CProcessContext subContext = context;
                subContext.variations = &handOver;
                aggregate.GetItem(i).Process(subContext);
                // The hand-over object is shared, so its references have to be gone before the
                // next item is prepared.
                handOver.ReleaseItems();
            }
            // Comes after the item loop, because every item still reads the start and end values
            // of this block.
            host.EndBlock(true);
            // Announces a curve change in every block, so that gathering output objects is
            // measured with real work to do.
            small->GetOutputCurvesDirtyFlags().GetItem(0).SetDirty();
            aggregate.UpdateOutputs();
            aggregate.UpdateOutputObjects();
        };

        // The first block runs before counting starts, so anything that happens just once on a
        // first pass is not measured.
        runBlock(0);
        int allocations = 0;
        {
            PellamTest::CAllocationCounter counter;
            for (int block = 1; block < 40; ++block)
                runBlock(block);
            // Read inside the scope and checked outside it, so that the test framework's own
            // allocations cannot be counted. The 39 blocks contain 13 bypass switches.
            allocations = counter.GetCount();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_TRUE(aggregate.GetItem(2).m_bypassed);
        // Makes sure the zero was earned: the switched sub-filter must really have been processed.
        EXPECT_GT(small->m_processCount, 0);
    }

    // Held values are shared between an aggregate and its copies, which may run on different audio threads.
    TEST(CAggregateFilterRealTime, SharedHeldValuesAreCountedAtomically)
    {
        auto* probe = new CProbeFilter();
        probe->AddParam("Gain", 1.0)
            .AddString("Mode", "a")
            .AddCurve("Curve")
            .AddSurface("Map")
            .AddCustomProperty("Data");
        CTestAggregate source(1);
        source.AddFilter(probe, 1);
        source.MapInputParams(nullptr, nullptr, nullptr);
        source.Init(44100.0, Settings());
        // The clone is a separate filter and needs its own Init, but it shares the held items with
        // its source, as the address check below confirms.
        std::unique_ptr<DSP::IFilter> copy(source.Clone());
        copy->Init(44100.0, Settings());

        const DSP::IConstFilterProperties& held = source.GetItem(0).GetProperties();
        const DSP::IStringItem& text = held.GetStrings().GetValue(0);
        const DSP::ICurveItem& curve = held.GetCurves().GetValue(0);
        using CTextItem = Pellam::Core::MTRefCountItem<const char*, Pellam::Core::CCharString>;
        using CCurveItem = Pellam::Core::MTRefCountItem<const Pellam::Math::IFunction&,
                                                        Pellam::Core::OwnedPtr<const Pellam::Math::IFunction>>;
        // The pointer form of the cast gives null for another type, so these checks tie the held
        // items to the multi-threaded reference count.
        EXPECT_NE(dynamic_cast<const CTextItem*>(&text), nullptr);
        EXPECT_NE(dynamic_cast<const CCurveItem*>(&curve), nullptr);
        EXPECT_EQ(&dynamic_cast<CTestAggregate&>(*copy).GetItem(0).GetProperties().GetStrings().GetValue(0), &text);

        CPublicValues sourceValues(source);
        CPublicValues copyValues(*copy);
        // One hand-over on each side first, so that both probes already keep their references when
        // the counts are noted.
        sourceValues.SendTo(source);
        copyValues.SendTo(*copy);
        const int textCount = text.GetRefCount();
        const int curveCount = curve.GetRefCount();

        // Each thread uses its own filter and its own values; what they have in common are the
        // held items. Every round takes and releases references to them, and with a plain counter
        // updates from the two threads could get lost.
        auto hammer = [](DSP::IFilter& filter, DSP::CFilterProperties& values) {
            for (int i = 0; i < 20000; ++i)
                filter.SetInputProperties(values);
        };
        // std::thread copies its arguments, so std::ref is needed to work on the original filter
        // and values.
        std::thread first(hammer, std::ref(source), std::ref(sourceValues.Get()));
        std::thread second(hammer, std::ref(*copy), std::ref(copyValues.Get()));
        // Both threads must have ended before the counts are read, or references of a hand-over
        // still under way would be included.
        first.join();
        second.join();

        EXPECT_EQ(text.GetRefCount(), textCount);
        EXPECT_EQ(curve.GetRefCount(), curveCount);
    }
} // namespace CAggregateFilterRoutingTest
