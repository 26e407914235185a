/*
 * Checks the behaviour a processing module gets from its base, using a ramp module that records
 * calls, order stamps and the streams it was handed. Init picks an IO configuration and channel
 * counts, applies default values and resets; after that blocks come in through Process, or through
 * ProcessSilentInput when their input is silent. The two share a silence count and a flag for real
 * input seen, which together with the tail decide whether a silent block is processed or skipped.
 * The remaining tests cover descriptors, cloning, parameter changes and the absence of allocations
 * while blocks run.
 */
#include "RampModuleTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Core/IDirty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace CoreModuleBaseTest
{
    namespace DSP = Pellam::Audio::DSP;
    using PellamTest::CRampHost;
    using PellamTest::CRampModule;
    using PellamTest::CTestChannels;

    // Builds the settings for Init. A count of -1 leaves the number of channels to the
    // configuration, and a configuration index of -1 selects the main one.
    DSP::CProcessingSettings Settings(int inputs = -1, int outputs = -1, int configuration = -1,
                                      bool applyDefaults = true, int maxBlockSize = 512)
    {
        DSP::CProcessingSettings settings;
        settings.applyDefaults = applyDefaults;
        settings.maxBlockSize = maxBlockSize;
        settings.maxVariationsCount = 1;
        settings.ioConfigurationIndex = configuration;
        settings.inputsCount = inputs;
        settings.outputsCount = outputs;
        return settings;
    }

    void Fill(CTestChannels& channels, int channelsCount, float value)
    {
        for (int c = 0; c < channelsCount; ++c)
            std::fill(channels[c].begin(), channels[c].end(), value);
    }

    // --- Set-up ---

    struct SInitCase
    {
        const char* name;
        int inputs;
        int outputs;
        int configuration;
        int expectedInputs;
        int expectedOutputs;
        // Inputs of the configuration the module ends up in.
        int configurationInputs;
    };

    // The channel counts come out as the smaller of what was asked for and what the configuration
    // offers, with -1 taking the full offer. Asking for 2/2 on the first alternative therefore
    // gives 1/1, while asking for 8/8 on the main one gives 2/2.
    TEST(CoreModuleBaseTest, InitTakesChannelCountsFromTheChosenConfiguration)
    {
        // The module offers a main 2/2 configuration and the alternatives 1/1 and 2/2.
        const SInitCase cases[] = {
            {"automatic counts", -1, -1, -1, 2, 2, 2},
            {"counts above the configuration", 8, 8, -1, 2, 2, 2},
            {"one input, automatic outputs", 1, -1, -1, 1, 2, 2},
            {"no channels", 0, 0, -1, 0, 0, 2},
            {"first alternative", -1, -1, 0, 1, 1, 1},
            {"first alternative limits", 2, 2, 0, 1, 1, 1},
            {"second alternative", -1, 1, 1, 2, 1, 2},
            {"index past the alternatives", -1, -1, 3, 2, 2, 2},
            {"other negative index", -1, -1, -2, 2, 2, 2},
        };
        for (const SInitCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CRampModule module;
            module.Init(48000.0, Settings(c.inputs, c.outputs, c.configuration));
            EXPECT_EQ(module.GetInputsCount(), c.expectedInputs);
            EXPECT_EQ(module.GetOutputsCount(), c.expectedOutputs);
            // The index is reported as it was given, even when it selects no alternative: 3 and -2
            // both run on the main configuration but still read back as 3 and -2. Code that needs
            // the configuration in use has to ask for it and not look it up by this index.
            EXPECT_EQ(module.GetCurrentIOConfigurationIndex(), c.configuration);
            EXPECT_EQ(module.GetCurrentIOConfiguration().GetInputsInfo().GetCount(), c.configurationInputs);
            // The frame processor must be set to the resolved count, not to the -1 or 8 that was
            // asked for.
            EXPECT_EQ(module.GetFrameProcessor().GetInputsCount(), c.expectedInputs);
        }
    }

    TEST(CoreModuleBaseTest, CurrentConfigurationIsTheAlternativeOrTheMainOne)
    {
        CRampModule module;
        const DSP::IProcessInfo& info = module.GetProcessInfo();
        // Addresses are compared, not contents, because the main configuration and the second
        // alternative are both 2/2 and would look the same. Before Init the main one is current.
        EXPECT_EQ(&module.GetCurrentIOConfiguration(), static_cast<const DSP::IIOConfiguration*>(&info));
        module.Init(44100.0, Settings(-1, -1, 1));
        EXPECT_EQ(&module.GetCurrentIOConfiguration(), &info.GetIOConfigurations().GetItem(1));
        // There are two alternatives, 0 and 1, so index 2 is the first past the end and must lead
        // back to the main configuration.
        module.Init(44100.0, Settings(-1, -1, 2));
        EXPECT_EQ(&module.GetCurrentIOConfiguration(), static_cast<const DSP::IIOConfiguration*>(&info));
    }

    // Init first calls the set-up hook, then hands over the default parameter values, then resets.
    // The stamps prove the order, so by the time of the reset a module knows its sample rate,
    // channel counts and parameters.
    TEST(CoreModuleBaseTest, InitCallsTheHooksInOrderWithDefaultsApplied)
    {
        CRampModule module;
        module.Init(96000.0, Settings(1, 2, -1, true, 256));

        EXPECT_EQ(module.GetSampleRate(), 96000.0);
        EXPECT_EQ(module.m_onInit.count, 1);
        EXPECT_EQ(module.m_onInitSampleRate, 96000.0);
        EXPECT_EQ(module.m_onInitInputs, 1);
        EXPECT_EQ(module.m_onInitOutputs, 2);
        EXPECT_EQ(module.m_onInitMaxBlockSize, 256);

        ASSERT_EQ(module.m_paramsChanged.count, 1);
        EXPECT_EQ(module.m_changedValues[CRampModule::kGain], 1.0);
        EXPECT_EQ(module.m_changedValues[CRampModule::kOffset], 0.0);
        EXPECT_EQ(module.m_onReset.count, 1);
        EXPECT_LT(module.m_onInit.stamp, module.m_paramsChanged.stamp);
        EXPECT_LT(module.m_paramsChanged.stamp, module.m_onReset.stamp);

        // Without defaults the parameter step drops out, but the reset still happens.
        CRampModule withoutDefaults;
        withoutDefaults.Init(96000.0, Settings(-1, -1, -1, false));
        EXPECT_EQ(withoutDefaults.m_paramsChanged.count, 0);
        EXPECT_EQ(withoutDefaults.m_onReset.count, 1);
    }

    // Makes both parts of the bookkeeping non-zero first, the flag through a real block and the
    // count through a silent one of 64 samples, so that the second Init has something to take
    // back.
    TEST(CoreModuleBaseTest, InitRestartsTheSilenceBookkeeping)
    {
        CRampModule module;
        module.SetTail(1000);
        module.Init(48000.0, Settings());
        CTestChannels in(2, 64), out(2, 64);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 64};
        module.Process(context);
        module.ProcessSilentInput(context);
        ASSERT_TRUE(module.HasProcessed());
        ASSERT_EQ(module.GetSilentSamplesCount(), 64);

        module.Init(48000.0, Settings());
        EXPECT_FALSE(module.HasProcessed());
        EXPECT_EQ(module.GetSilentSamplesCount(), 0);
        // Nothing real since Init: a silent block is skipped at once despite the tail.
        EXPECT_FALSE(module.ProcessSilentInput(context));
    }

    // Unlike Init, Reset calls the module's hook but leaves the flag and the count as they were,
    // so a tail that is running out keeps its place.
    TEST(CoreModuleBaseTest, ResetKeepsTheSilenceBookkeeping)
    {
        CRampModule module;
        module.SetTail(1000);
        module.Init(48000.0, Settings());
        CTestChannels in(2, 100), out(2, 100);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 100};
        module.Process(context);
        module.ProcessSilentInput(context);
        const int resets = module.m_onReset.count;

        module.Reset();
        EXPECT_EQ(module.m_onReset.count, resets + 1);
        EXPECT_TRUE(module.HasProcessed());
        EXPECT_EQ(module.GetSilentSamplesCount(), 100);
    }

    TEST(CoreModuleBaseTest, DescriptorListsAreCopiesThatCanBeReplaced)
    {
        CRampModule module;
        ASSERT_EQ(module.GetParamsInfo().GetCount(), 2);
        EXPECT_STREQ(module.GetParamsInfo().GetItem(0).GetName(), "Gain");
        EXPECT_EQ(module.GetParamsInfo().GetItem(1).GetMin(), -1.0);

        using Pellam::DataModel::Objects::CParamInfo;
        using Pellam::DataModel::Objects::IConstParamInfo;
        using CTable = Pellam::CoreUtilities::TCollection<CParamInfo, IConstParamInfo,
                                                          Pellam::Containers::IConstVector<IConstParamInfo>>;
        {
            // The arguments are type, minimum, maximum, default and name, which is why the third
            // entry must read back as type 1.
            const CParamInfo meters[] = {CParamInfo(2, -60.0, 0.0, -60.0, "Level L"),
                                         CParamInfo(2, -60.0, 0.0, -60.0, "Level R"),
                                         CParamInfo(1, 0.0, 1.0, 0.0, "Clip")};
            const CTable table(meters, 3);
            module.InstallOutputParams(table);
        }
        // The table is gone: the module holds copies.
        ASSERT_EQ(module.GetOutputParamsInfo().GetCount(), 3);
        EXPECT_STREQ(module.GetOutputParamsInfo().GetItem(2).GetName(), "Clip");
        EXPECT_EQ(module.GetOutputParamsInfo().GetItem(2).GetType(), 1);

        const CParamInfo single[] = {CParamInfo(2, 0.0, 1.0, 0.5, "Only")};
        // A new list replaces the old one and is not added to it, so the count goes from three to
        // one.
        module.InstallOutputParams(CTable(single, 1));
        ASSERT_EQ(module.GetOutputParamsInfo().GetCount(), 1);
        EXPECT_STREQ(module.GetOutputParamsInfo().GetItem(0).GetName(), "Only");

        // Handing a module its own list changes nothing.
        module.InstallInputParams(module.GetParamsInfo());
        // Source and target were the same list here. An install that emptied the target before
        // copying would end up with no parameters.
        ASSERT_EQ(module.GetParamsInfo().GetCount(), 2);
        EXPECT_STREQ(module.GetParamsInfo().GetItem(1).GetName(), "Offset");

        module.InstallInputParams(CTable());
        EXPECT_EQ(module.GetParamsInfo().GetCount(), 0);
    }

    // Sets each property to something other than its default before cloning, so that a member left
    // out of the copy shows up as a wrong value.
    TEST(CoreModuleBaseTest, CloneCopiesTheSetUpAndTheDescriptors)
    {
        CRampModule module;
        module.SetTail(300);
        module.SetLatency(12);
        module.AddStringInput();
        module.Init(44100.0, Settings(1, -1, 1));
        CTestChannels in(2, 32), out(2, 32);
        DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 32};
        module.Process(context);
        module.ProcessSilentInput(context);

        // The caller owns what Clone returns. The cast to a reference on the next line throws if
        // the copy is not of the module's own type.
        std::unique_ptr<DSP::IFilter> clone(module.Clone());
        auto& copy = dynamic_cast<CRampModule&>(*clone);
        EXPECT_EQ(copy.GetSampleRate(), 44100.0);
        EXPECT_EQ(copy.GetInputsCount(), 1);
        EXPECT_EQ(copy.GetOutputsCount(), 2);
        EXPECT_EQ(copy.GetCurrentIOConfigurationIndex(), 1);
        EXPECT_EQ(copy.GetTailSize(), 300);
        EXPECT_EQ(copy.GetLatency(), 12);
        // The silence bookkeeping is copied as well, so the clone goes on with the tail from the
        // same place, 32 silent samples in.
        EXPECT_TRUE(copy.HasProcessed());
        EXPECT_EQ(copy.GetSilentSamplesCount(), 32);
        ASSERT_EQ(copy.GetParamsInfo().GetCount(), 2);
        // Different addresses show that the clone has its own descriptors and does not point into
        // those of the original.
        EXPECT_NE(&copy.GetParamsInfo().GetItem(0), &module.GetParamsInfo().GetItem(0));
        EXPECT_STREQ(copy.GetParamsInfo().GetItem(0).GetName(), "Gain");
        ASSERT_EQ(copy.GetStringsInfo().GetCount(), 1);
        EXPECT_STREQ(copy.GetStringsInfo().GetItem(0).GetDefaultValue(), "text");
    }

    TEST(CoreModuleBaseTest, PlainOperationsAnswerTheirDefaults)
    {
        CRampModule module;
        EXPECT_FALSE(module.HandlesBypass());
        EXPECT_EQ(module.GetOutputDataSync(), nullptr);
        EXPECT_EQ(module.GetInternalState(), nullptr);
        EXPECT_EQ(module.GetTailSize(), 0);
        EXPECT_EQ(module.GetLatency(), 0);
        module.SetBypassed(true);
        EXPECT_TRUE(module.IsBypassed());
        module.SetBypassed(false);
        EXPECT_FALSE(module.IsBypassed());

        module.UpdateOutputs();
        EXPECT_EQ(module.m_updatePrivateOutputs.count, 1);
        EXPECT_EQ(module.m_updateOutputs.count, 1);
        // The private outputs are updated first, then the public ones.
        EXPECT_LT(module.m_updatePrivateOutputs.stamp, module.m_updateOutputs.stamp);
        // Nothing is checked for these two calls; they just have to return on a module that was
        // not initialised.
        module.UpdateOutputObjects();
        module.Uninit();
    }

    // Modules without outputs refer to common empty vectors, so the same address comes back from
    // two separate modules. Such a vector must not be filled on behalf of one module, since the
    // other would see it too.
    TEST(CoreModuleBaseTest, ModulesWithoutOutputsShareEmptyVectors)
    {
        CRampModule first(1);
        CRampModule second(2);
        DSP::IFilter& a = first;
        DSP::IFilter& b = second;

        EXPECT_EQ(&a.GetOutputParamsValues(), &b.GetOutputParamsValues());
        EXPECT_EQ(&a.GetPrivateOutputParamsValues(), &b.GetPrivateOutputParamsValues());
        // Public and private values have to be two separate vectors even though both are empty.
        // The casts to void pointers compare bare addresses whatever the static types are.
        EXPECT_NE(static_cast<const void*>(&a.GetOutputParamsValues()),
                  static_cast<const void*>(&a.GetPrivateOutputParamsValues()));
        EXPECT_EQ(&a.GetOutputStrings(), &b.GetOutputStrings());
        EXPECT_EQ(&a.GetOutputCurves(), &b.GetOutputCurves());
        EXPECT_EQ(&a.GetOutputSurfaces(), &b.GetOutputSurfaces());
        EXPECT_EQ(&a.GetOutputCustomProperties(), &b.GetOutputCustomProperties());
        EXPECT_EQ(&a.GetOutputStringsDirtyFlags(), &b.GetOutputStringsDirtyFlags());
        EXPECT_EQ(&a.GetOutputCurvesDirtyFlags(), &b.GetOutputCurvesDirtyFlags());
        EXPECT_EQ(&a.GetOutputSurfacesDirtyFlags(), &b.GetOutputSurfacesDirtyFlags());
        EXPECT_EQ(&a.GetOutputCustomPropertiesDirtyFlags(), &b.GetOutputCustomPropertiesDirtyFlags());

        EXPECT_EQ(a.GetOutputParamsValues().GetCount(), 0);
        EXPECT_EQ(a.GetPrivateOutputParamsValues().GetCount(), 0);
        EXPECT_EQ(a.GetOutputStrings().GetCount(), 0);
        EXPECT_EQ(a.GetOutputCurves().GetCount(), 0);
        EXPECT_EQ(a.GetOutputSurfaces().GetCount(), 0);
        EXPECT_EQ(a.GetOutputCustomProperties().GetCount(), 0);
        EXPECT_EQ(a.GetOutputCurvesDirtyFlags().GetCount(), 0);
        EXPECT_EQ(a.GetOutputParamsInfo().GetCount(), 0);
        EXPECT_EQ(a.GetPrivateOutputParamsInfo().GetCount(), 0);
        EXPECT_EQ(a.GetOutputStringsInfo().GetCount(), 0);
        EXPECT_EQ(a.GetOutputCurvesInfo().GetCount(), 0);
        EXPECT_EQ(a.GetOutputSurfacesInfo().GetCount(), 0);
        EXPECT_EQ(a.GetOutputCustomPropertiesInfo().GetCount(), 0);
        EXPECT_EQ(a.GetCurvesInfo().GetCount(), 0);
        EXPECT_EQ(a.GetSurfacesInfo().GetCount(), 0);
        EXPECT_EQ(a.GetCustomPropertiesInfo().GetCount(), 0);
    }

    // --- Input values ---

    TEST(CoreModuleBaseTest, OnlyParameterChangesReachTheModule)
    {
        CRampModule module;
        module.AddStringInput();
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        // Flags left over from the set-up would count as changes, so they are cleared; from here
        // on the flags that are set are those raised by the test.
        values.ClearDirtyFlags();

        // A changed string must not trigger the parameter hook.
        values.GetDirtyFlags(DSP::kStrings).GetItem(0).SetDirty();
        module.SetInputProperties(values);
        EXPECT_EQ(module.m_paramsChanged.count, 0);

        values.GetParamsValues().SetValue(CRampModule::kOffset, 0.25);
        // The flag is raised by hand next to the new value, because SetInputProperties goes by the
        // flags to decide whether parameters have changed.
        values.GetDirtyFlags(DSP::kParams).GetItem(CRampModule::kOffset).SetDirty();
        module.SetInputProperties(values);
        ASSERT_EQ(module.m_paramsChanged.count, 1);
        // The whole vector is handed over, changed or not.
        EXPECT_EQ(module.m_changedValues[CRampModule::kGain], 1.0);
        EXPECT_EQ(module.m_changedValues[CRampModule::kOffset], 0.25);
    }

    // --- Blocks ---

    TEST(CoreModuleBaseTest, ProcessRunsPreProcessOnlyWithBothVectors)
    {
        CRampModule module;
        module.Init(48000.0, Settings());
        CTestChannels in(2, 16), out(2, 16);

        DSP::CProcessContext full{&in.GetStreams(), &out.GetStreams(), 16};
        module.Process(full);
        EXPECT_EQ(module.m_preProcess.count, 1);
        EXPECT_EQ(module.m_preInputs, &in.GetStreams());
        EXPECT_EQ(module.m_preOutputs, &out.GetStreams());
        EXPECT_EQ(module.m_preSamples, 16);
        EXPECT_EQ(module.m_coreProcess.count, 1);
        EXPECT_LT(module.m_preProcess.stamp, module.m_coreProcess.stamp);

        // With one vector missing, the step before processing is left out but the core still runs.
        // It therefore has to cope with null inputs or outputs: the core count reaches 3 while the
        // other stays at 1.
        DSP::CProcessContext noOutputs{&in.GetStreams(), nullptr, 16};
        module.Process(noOutputs);
        DSP::CProcessContext noInputs{nullptr, &out.GetStreams(), 16};
        module.Process(noInputs);
        EXPECT_EQ(module.m_preProcess.count, 1);
        EXPECT_EQ(module.m_coreProcess.count, 3);
    }

    // An empty block sets the silence count back to 0 but does not count as real input. On a fresh
    // module the following silent block is skipped; after a real block the tail of 1000 starts
    // over, with silent blocks starting at 0 and 512 processed and the one at 1024 skipped.
    TEST(CoreModuleBaseTest, EmptyBlockRestartsTheSilenceCountButArmsNothing)
    {
        CRampModule module;
        module.SetTail(1000);
        module.Init(48000.0, Settings());
        CTestChannels in(2, 512), out(2, 512);
        DSP::CProcessContext block{&in.GetStreams(), &out.GetStreams(), 512};
        DSP::CProcessContext empty{&in.GetStreams(), &out.GetStreams(), 0};

        module.Process(empty);
        EXPECT_FALSE(module.HasProcessed());
        EXPECT_FALSE(module.ProcessSilentInput(block));

        module.Process(block);
        EXPECT_TRUE(module.ProcessSilentInput(block));
        EXPECT_EQ(module.GetSilentSamplesCount(), 512);
        module.Process(empty);
        EXPECT_TRUE(module.HasProcessed());
        EXPECT_EQ(module.GetSilentSamplesCount(), 0);
        // The tail starts again from the empty block.
        EXPECT_TRUE(module.ProcessSilentInput(block));
        EXPECT_TRUE(module.ProcessSilentInput(block));
        EXPECT_FALSE(module.ProcessSilentInput(block));
    }

    struct STailCase
    {
        const char* name;
        int tail;
        bool realBlockFirst;
        bool processWhileSilent;
        // Results of four silent blocks of 512 samples.
        bool processed[4];
    };

    // A silent block is processed if the silence counted before it is still shorter than the tail.
    // For 1024 the blocks start at 0, 512 and 1024, and the third is skipped because 1024 is not
    // below 1024; a tail of 1025 lets it through. A finite tail also needs a real block since
    // Init, whereas a tail of -1 or a module that sounds by itself does not.
    TEST(CoreModuleBaseTest, SilentBlocksAreProcessedUntilTheTailHasRunOut)
    {
        const STailCase cases[] = {
            {"tail 1000: two blocks start inside it", 1000, true, false, {true, true, false, false}},
            {"tail 1024 ends with the second block", 1024, true, false, {true, true, false, false}},
            {"tail 1025 reaches into the third block", 1025, true, false, {true, true, true, false}},
            {"tail 0", 0, true, false, {false, false, false, false}},
            {"nothing processed since Init", 1000, false, false, {false, false, false, false}},
            {"unbounded tail", -1, true, false, {true, true, true, true}},
            {"unbounded tail before any real block", -1, false, false, {true, true, true, true}},
            {"module that sounds without input", 0, false, true, {true, true, true, true}},
        };
        for (const STailCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            CRampModule module;
            module.SetTail(c.tail);
            module.SetProcessWhileSilent(c.processWhileSilent);
            module.Init(48000.0, Settings());
            CTestChannels in(2, 512), out(2, 512);
            // The block's inputs are deliberately not silent. If they reached the module during a
            // silent block, the zero expected at the output would come out as 0.5.
            Fill(in, 2, 0.5f);
            DSP::CProcessContext context{&in.GetStreams(), &out.GetStreams(), 512};
            if (c.realBlockFirst)
                module.Process(context);

            std::int64_t expectedCount = 0;
            for (int b = 0; b < 4; ++b)
            {
                SCOPED_TRACE(b);
                const int coreCalls = module.m_coreProcess.count;
                const int silenceCalls = module.m_processSilence.count;
                // Refilled for each block so that zeros found afterwards were written in this
                // round, whichever of the two paths was taken.
                Fill(out, 2, 7.0f);
                out.View(0, 512);

                EXPECT_EQ(module.ProcessSilentInput(context), c.processed[b]);
                // The count grows by the block length whether the block was processed or skipped.
                expectedCount += 512;
                EXPECT_EQ(module.GetSilentSamplesCount(), expectedCount);
                if (c.processed[b])
                {
                    EXPECT_EQ(module.m_coreProcess.count, coreCalls + 1);
                    EXPECT_EQ(module.m_processSilence.count, silenceCalls);
                    // The module ran on silent stand-ins for its configuration's inputs, not on the block's.
                    EXPECT_NE(module.m_coreInputs, &in.GetStreams());
                    EXPECT_EQ(module.m_coreInputsCount, 2);
                    EXPECT_TRUE(module.m_coreInputsSilent);
                    EXPECT_EQ(module.m_coreInputsStride, 0);
                    EXPECT_EQ(module.m_preInputs, module.m_coreInputs);
                    EXPECT_EQ(out[1][511], 0.0f);
                }
                else
                {
                    EXPECT_EQ(module.m_coreProcess.count, coreCalls);
                    EXPECT_EQ(module.m_processSilence.count, silenceCalls + 1);
                    EXPECT_EQ(module.m_silenceSamples, 512);
                    for (int ch = 0; ch < 2; ++ch)
                    {
                        // A skipped block must both mark its streams silent and write the zeros,
                        // since a reader may look at the samples without asking for the mark.
                        EXPECT_TRUE(out.GetStreams().GetItem(ch).IsSilent());
                        EXPECT_EQ(out[ch][0], 0.0f);
                        EXPECT_EQ(out[ch][511], 0.0f);
                    }
                }
            }
        }
    }

    // The base has to ask the module for its tail on each silent block, exactly once, so a module
    // whose tail changes with its parameters is heard. The null inputs show that a silent block
    // doesn't need any.
    TEST(CoreModuleBaseTest, TailOfTheModuleIsAskedThroughItsOverride)
    {
        CRampModule module;
        module.Init(48000.0, Settings());
        CTestChannels out(2, 8);
        DSP::CProcessContext context{nullptr, &out.GetStreams(), 8};
        const int queries = module.m_tailQueries;
        module.ProcessSilentInput(context);
        EXPECT_EQ(module.m_tailQueries, queries + 1);
    }

    TEST(CoreModuleBaseTest, SilentBlockWithoutOutputsDoesNothing)
    {
        CRampModule module;
        // With an unbounded tail the block would be processed, so the result below is due to the
        // missing outputs alone. It isn't counted as silence either.
        module.SetTail(-1);
        module.Init(48000.0, Settings());
        CTestChannels in(2, 64);
        DSP::CProcessContext context{&in.GetStreams(), nullptr, 64};
        EXPECT_FALSE(module.ProcessSilentInput(context));
        EXPECT_EQ(module.m_coreProcess.count, 0);
        EXPECT_EQ(module.m_processSilence.count, 0);
        EXPECT_EQ(module.GetSilentSamplesCount(), 0);
    }

    // The tail is 0, so the silent block is skipped, but its parameter change must not be lost:
    // the module would otherwise go on with an old gain when sound returns.
    TEST(CoreModuleBaseTest, SkippedBlockAppliesStartThenEndValues)
    {
        CRampModule module;
        module.Init(48000.0, Settings());
        CRampHost host(module);
        CTestChannels in(2, 128), out(2, 128);
        // Uses up the start snapshot's flags, so that the skipped block has one change to deliver
        // and not two.
        host.Block(&in.GetStreams(), &out.GetStreams(), 128);

        module.ForgetChangedValues();
        host.SetParam(CRampModule::kGain, 3.0);
        const DSP::CProcessContext context = host.BeginBlock(&in.GetStreams(), &out.GetStreams(), 128);
        EXPECT_FALSE(module.ProcessSilentInput(context));
        host.EndBlock();

        // The start snapshot has no flag left after the first block; only the end values come through.
        EXPECT_EQ(module.m_paramsChanged.count, 1);
        EXPECT_EQ(module.GetGain(), 3.0);
        // The end values are applied after the silence has been written, in the order a processed
        // block would reach them.
        EXPECT_LT(module.m_processSilence.stamp, module.m_paramsChanged.stamp);
    }

    TEST(CoreModuleBaseTest, SkippedBlockAppliesStartValuesBeforeTheSilence)
    {
        CRampModule module;
        // Defaults are turned off so that Init makes no parameter call of its own; the two calls
        // counted below both belong to the skipped block.
        module.Init(48000.0, Settings(-1, -1, -1, false));
        CRampHost host(module);
        CTestChannels out(2, 64);
        // Start and end get different gains, so the recorded values tell which came first: 0.5 has
        // to arrive before 2.0, and 2.0 is what the module keeps.
        host.SetStartParam(CRampModule::kGain, 0.5);
        host.SetParam(CRampModule::kGain, 2.0);
        const DSP::CProcessContext context = host.BeginBlock(nullptr, &out.GetStreams(), 64);
        EXPECT_FALSE(module.ProcessSilentInput(context));

        ASSERT_EQ(module.m_paramsChanged.count, 2);
        EXPECT_EQ(module.m_firstChangedValues[CRampModule::kGain], 0.5);
        EXPECT_EQ(module.m_changedValues[CRampModule::kGain], 2.0);
        EXPECT_EQ(module.GetGain(), 2.0);
        EXPECT_EQ(module.m_silenceSamples, 64);
    }

    // Repeats the tail rule with a host around the blocks, as in real use. Silent blocks start at
    // 0, 512 and 1024 samples of silence, so with a tail of 1000 two are processed and the third
    // is skipped.
    TEST(CoreModuleBaseTest, TailOfAThousandSamplesWithBlocksOf512)
    {
        CRampModule module;
        module.SetTail(1000);
        module.Init(48000.0, Settings());
        CRampHost host(module);
        CTestChannels in(2, 512), out(2, 512);
        Fill(in, 2, 0.25f);
        host.Block(&in.GetStreams(), &out.GetStreams(), 512);
        // With the default gain of 1 and offset of 0 the input passes unchanged, which confirms
        // that the first block was really processed.
        ASSERT_EQ(out[0][100], 0.25f);

        bool processed[3];
        for (bool& p : processed)
        {
            const DSP::CProcessContext context = host.BeginBlock(&in.GetStreams(), &out.GetStreams(), 512);
            p = module.ProcessSilentInput(context);
            host.EndBlock();
        }
        EXPECT_TRUE(processed[0]);
        EXPECT_TRUE(processed[1]);
        EXPECT_FALSE(processed[2]);
        // One real block and two silent ones reach the core. The skipped block still adds to the
        // silence count, giving 3 * 512 = 1536.
        EXPECT_EQ(module.m_coreProcess.count, 3);
        EXPECT_EQ(module.m_processSilence.count, 1);
        EXPECT_EQ(module.GetSilentSamplesCount(), 1536);

        // Real input re-arms the tail.
        host.Block(&in.GetStreams(), &out.GetStreams(), 512);
        EXPECT_EQ(module.GetSilentSamplesCount(), 0);
        const DSP::CProcessContext context = host.BeginBlock(&in.GetStreams(), &out.GetStreams(), 512);
        // The real block has put the count back to 0, so the next silent block is inside the tail
        // again.
        EXPECT_TRUE(module.ProcessSilentInput(context));
        host.EndBlock();
    }

    // --- Real-time behaviour ---

    TEST(CoreModuleBaseTest, BlocksAllocateNothingWithChangesRampsAndSilence)
    {
        // Small blocks with a tail of three of them make each run of ten silent blocks take both
        // paths: three start at 0, 64 and 128 samples, inside the tail of 192, and the other seven
        // are skipped.
        constexpr int kBlock = 64;
        CRampModule module;
        module.SetTail(3 * kBlock);
        module.SetFeedback(0.25);
        module.Init(48000.0, Settings(-1, -1, -1, true, kBlock));
        CRampHost host(module);
        CTestChannels in(2, kBlock), out(2, kBlock);
        Fill(in, 2, 0.5f);
        const double rates[] = {0.002, 0.0};
        const DSP::CParamsValues maxRates(2, rates);

        int allocations = 0;
        int silentProcessed = 0;
        int silentSkipped = 0;
        for (int b = 0; b < 400; ++b)
        {
            // The periods 3 and 5 have no common factor, so over the run there are blocks where
            // both parameters change, just one does, or neither.
            if (b % 3 == 0)
                host.SetParam(CRampModule::kGain, 0.5 + 0.01 * (b % 17));
            if (b % 5 == 0)
                host.SetParam(CRampModule::kOffset, 0.001 * (b % 7));
            in.View(0, kBlock);
            out.View(0, kBlock);
            // Rate limits are passed on even blocks and null on odd ones, so that both kinds of
            // block are covered by the count.
            const DSP::CProcessContext context =
                host.BeginBlock(&in.GetStreams(), &out.GetStreams(), kBlock, b % 2 == 0 ? &maxRates : nullptr);
            // Alternates ten real blocks with ten silent ones: 0 to 9 are real, 10 to 19 silent.
            // The real ones in between re-arm the tail for the next silent run.
            const bool silent = (b / 10) % 2 == 1;
            {
                // The counter lives in its own scope, around the module's calls alone. What the
                // host does to begin and end a block is left out, and the count has to be read
                // before the scope closes.
                PellamTest::CAllocationCounter counter;
                if (silent)
                {
                    if (module.ProcessSilentInput(context))
                        ++silentProcessed;
                    else
                        ++silentSkipped;
                }
                else
                {
                    module.Process(context);
                }
                module.UpdateOutputs();
                allocations += counter.GetCount();
            }
            host.EndBlock();
        }
        EXPECT_EQ(allocations, 0);
        // Both silent paths were exercised.
        EXPECT_GT(silentProcessed, 0);
        // Without these checks the zero allocations could simply mean that one of the paths was
        // not run.
        EXPECT_GT(silentSkipped, 0);
        EXPECT_GT(module.m_applyCount, 0);
    }
} // namespace CoreModuleBaseTest
