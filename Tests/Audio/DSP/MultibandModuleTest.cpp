/*
 * Runs the generic multiband module over fake two-channel strips and checks its output: flat sums,
 * an unfiltered side chain, exact silence after a reset, untouched outputs when streams are
 * lacking, and no allocations. The fixture pairs an initialised module with a host holding its
 * parameter values. SetParam only stores and marks a value; Apply hands the marked values to the
 * module, so it has to come before the block that should use them. Filter memory carries over
 * between blocks, so a check that needs a clean start resets the module or builds a new fixture.
 */
#include "Audio/DSP/MultibandTestSupport.h"
#include "Support/AllocationCounter.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/CProcessingSettings.h"
#include "Pellam/Audio/DSP/LinkwitzRileyCrossoverProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace MultibandModuleTest
{
    namespace DSP = Pellam::Audio::DSP;
    using CStereoStrip = PellamTest::TFakeTwoChannelStrip<0>;
    using CDualStrip = PellamTest::TFakeTwoChannelStrip<1>;
    using CStereoMultiband = PellamTest::TTestMultiband<CStereoStrip>;
    using CDualMultiband = PellamTest::TTestMultiband<CDualStrip>;

    // Both the limit announced to Init and the length of the longest blocks run here; the other
    // blocks have 64 to 512 samples.
    constexpr int kBlock = 1024;

    DSP::CProcessingSettings Settings()
    {
        DSP::CProcessingSettings settings;
        settings.maxBlockSize = kBlock;
        settings.maxVariationsCount = 1;
        return settings;
    }

    // A module over a fake strip with its values between blocks and the channels of its blocks.
    template <class TModule> class TMultibandFixture
    {
    public:
        // Init has to precede ApplyAll, because values handed over before the first Init are not
        // applied. ApplyAll marks every value changed, so the module receives the whole snapshot.
        TMultibandFixture() : m_module(DSP::CMultibandSettings{}), m_host(m_module)
        {
            m_module.Init(48000.0, Settings());
            m_host.ApplyAll();
        }

        // One block of every channel; inputs and outputs are as long as the block.
        void Run(std::vector<std::vector<float>>& inputs, std::vector<std::vector<float>>& outputs)
        {
            // Only pointers are gathered, so the module writes its results straight into the
            // caller's vectors.
            std::vector<float*> in, out;
            for (auto& channel : inputs)
                in.push_back(channel.data());
            for (auto& channel : outputs)
                out.push_back(channel.data());
            DSP::CAudioStreams inputStreams(in.data(), static_cast<int>(in.size()));
            DSP::CAudioStreams outputStreams(out.data(), static_cast<int>(out.size()));
            // The first input sets the length for all streams: inputs must not be empty, and no
            // input or output may be shorter than inputs[0].
            const int n = static_cast<int>(inputs[0].size());
            inputStreams.SetBuffers(in.data(), n);
            outputStreams.SetBuffers(out.data(), n);
            DSP::CProcessContext context;
            context.inputs = &inputStreams;
            context.outputs = &outputStreams;
            context.samplesCount = n;
            m_module.Process(context);
        }

        // The response of every output channel to an impulse on one input channel, until it has died away.
        std::vector<std::vector<double>> ImpulseResponse(int channel, int inputsCount, int outputsCount)
        {
            std::vector<std::vector<double>> responses(outputsCount);
            // At most 64 blocks of 1024 samples, 65536 in all or about 1.37 s at 48 kHz. The
            // module is not reset here, so whatever it still holds from earlier blocks would be
            // added to the response.
            for (int block = 0; block < 64; ++block)
            {
                std::vector<std::vector<float>> inputs(inputsCount, std::vector<float>(kBlock, 0.0f));
                std::vector<std::vector<float>> outputs(outputsCount, std::vector<float>(kBlock, 0.0f));
                if (block == 0)
                    inputs[channel][0] = 1.0f;
                Run(inputs, outputs);
                double tail = 0.0;
                for (int c = 0; c < outputsCount; ++c)
                {
                    for (float sample : outputs[c])
                    {
                        responses[c].push_back(sample);
                        // The peak is taken over all outputs, so a quiet channel cannot end the
                        // run while another still rings.
                        tail = std::max(tail, static_cast<double>(std::fabs(sample)));
                    }
                }
                // The first block never ends the loop, so a response that starts late is not
                // mistaken for one that has died away.
                if (block > 0 && tail < 1e-12)
                    break;
            }
            return responses;
        }

        // Declared before m_host, whose constructor takes a reference to the module and reads its
        // values; members are built in this order.
        TModule m_module;
        PellamTest::CPropertiesHost m_host;
    };

    // Stereo: both channels go through their own crossover memories, and with transparent strips each comes
    // out flat in magnitude whatever the layout.
    TEST(MultibandStereoTest, EachChannelIsSplitAndSummedFlat)
    {
        for (int bands : {1, 2, 4, 7})
        {
            for (int slope : {1, 2, 5, 16})
            {
                SCOPED_TRACE(::testing::Message() << bands << " bands, slope " << slope);
                TMultibandFixture<CStereoMultiband> fixture;
                CStereoMultiband& module = fixture.m_module;
                ASSERT_EQ(module.GetMainChannelsCount(), 2);
                ASSERT_EQ(module.GetSplitChannelsCount(), 2);
                fixture.m_host.SetParam(CStereoMultiband::kBandsParam, bands);
                // All six slopes are set whatever the band count, so each crossover in use has the
                // slope under test.
                for (int k = 0; k < 6; ++k)
                    fixture.m_host.SetParam(module.GetSlopeParam(k), slope);
                fixture.m_host.Apply();
                ASSERT_EQ(module.GetBandsCount(), bands);

                for (int channel : {0, 1})
                {
                    // Clears what the previous channel's impulse left behind. Even a remainder
                    // below 1e-12 would fail the exact zero check on the channel that is now
                    // silent.
                    module.Reset();
                    const auto responses = fixture.ImpulseResponse(channel, 2, 2);
                    // 28 probes: the four listed, then 24 from 20 Hz up to 0.49 * 48000 = 23520
                    // Hz.
                    for (double f : PellamTest::ProbeFrequencies(48000.0, 24, {80.0, 400.0, 2000.0, 16000.0}))
                        ASSERT_NEAR(PellamTest::MagnitudeAt(responses[channel], f, 48000.0), 1.0, 1e-6)
                            << "channel " << channel << " at " << f;
                    for (double sample : responses[1 - channel])
                        ASSERT_EQ(sample, 0.0) << "the other channel stays silent";
                }
            }
        }
    }

    // Dual with a side chain: the side chain is not split; every band strip gets it as it came in.
    TEST(MultibandDualTest, TheSideChainReachesEveryBandUnfiltered)
    {
        TMultibandFixture<CDualMultiband> fixture;
        CDualMultiband& module = fixture.m_module;
        // Three streams go in, but the side chain does not count as a split channel.
        ASSERT_EQ(module.GetSplitChannelsCount(), 2);
        fixture.m_host.SetParam(CDualMultiband::kBandsParam, 7);
        fixture.m_host.Apply();

        std::vector<std::vector<float>> inputs(3, std::vector<float>(256));
        std::vector<std::vector<float>> outputs(2, std::vector<float>(256));
        // Three different signals, so a strip that recorded a main channel in place of the side
        // chain would fail the comparison.
        for (int i = 0; i < 256; ++i)
        {
            inputs[0][i] = std::sin(0.01f * i);
            inputs[1][i] = std::sin(0.3f * i);
            inputs[2][i] = 0.5f * std::cos(0.7f * i) + 0.001f * i;
        }
        fixture.Run(inputs, outputs);
        for (int b = 0; b < 7; ++b)
        {
            SCOPED_TRACE(b);
            const CDualStrip& strip = module.GetBandFilter(b);
            // A strip sets this length to 0 at the start of each block and fills it only if a
            // third input arrives, so 256 proves that the band ran and got the side chain.
            ASSERT_EQ(strip.GetSideChainLength(), 256);
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ(strip.GetSideChain()[i], inputs[2][i]);
        }
    }

    // The band holds LP²(x), the rest AP(x) - LP²(x): together the all-pass of x, sample by sample.
    TEST(MultibandSplitTest, BandPlusRestIsTheAllPassOfTheInput)
    {
        for (int slope : {1, 2, 3, 16})
        {
            SCOPED_TRACE(slope);
            TMultibandFixture<CStereoMultiband> fixture;
            CStereoMultiband& module = fixture.m_module;
            fixture.m_host.SetParam(CStereoMultiband::kBandsParam, 2);
            fixture.m_host.SetParam(module.GetSlopeParam(0), slope);
            fixture.m_host.SetParam(module.GetFrequencyParam(0), 1000.0);
            fixture.m_host.Apply();

            DSP::Algorithm::LinkwitzRileyCrossoverProc<double> reference(16);
            reference.SetOrder(slope);
            // The reference takes radians per sample: 2π * 1000 / 48000, about 0.131.
            reference.SetFrequency(6.283185307179586 * 1000.0 / 48000.0);
            DSP::Algorithm::BiquadFiltersCascadeState<double> state;
            state.Setup(slope);

            const int n = 512;
            DSP::CAudioStreams inputs(2, n), bands(2, n), rests(2, n);
            // The sine alone would test a single frequency; the added impulse at sample 3 excites
            // the whole range. Only channel 0 is filled and compared.
            for (int i = 0; i < n; ++i)
                inputs.GetItem(0).GetWritableData()[i] = std::sin(0.05f * i) + (i == 3 ? 1.0f : 0.0f);
            module.SplitBand(0, inputs, bands, rests, n, nullptr);
            for (int i = 0; i < n; ++i)
            {
                // Filtered in place: it holds the input sample first and the all-pass output after
                // ProcessSample. The state carries over, so samples must be taken in order.
                double expected = inputs.GetItem(0).GetData()[i];
                reference.m_AllPass.ProcessSample(state, expected);
                const double sum = static_cast<double>(bands.GetItem(0).GetData()[i]) + rests.GetItem(0).GetData()[i];
                ASSERT_NEAR(sum, expected, 1e-6) << i;
            }
        }
    }

    // The loud first block fills the crossover memories of all seven bands. Its results are still
    // in outputs, so the second block must also overwrite every sample to pass.
    TEST(MultibandResetTest, AfterResetSilenceGivesExactZeros)
    {
        TMultibandFixture<CStereoMultiband> fixture;
        fixture.m_host.SetParam(CStereoMultiband::kBandsParam, 7);
        fixture.m_host.Apply();
        std::vector<std::vector<float>> inputs(2, std::vector<float>(kBlock, 0.7f));
        std::vector<std::vector<float>> outputs(2, std::vector<float>(kBlock));
        fixture.Run(inputs, outputs);
        fixture.m_module.Reset();
        for (auto& channel : inputs)
            std::fill(channel.begin(), channel.end(), 0.0f);
        fixture.Run(inputs, outputs);
        for (const auto& channel : outputs)
            for (float sample : channel)
                ASSERT_EQ(sample, 0.0f);
    }

    TEST(MultibandBadInputTest, BlocksWithTooFewStreamsLeaveTheOutputsAlone)
    {
        TMultibandFixture<CDualMultiband> fixture;
        // The dual strip needs three inputs and gets two. The outputs hold 0.25, which is neither
        // the input value nor zero, so both processing and clearing them would show.
        std::vector<std::vector<float>> inputs(2, std::vector<float>(64, 1.0f));
        std::vector<std::vector<float>> outputs(2, std::vector<float>(64, 0.25f));
        fixture.Run(inputs, outputs);
        for (const auto& channel : outputs)
            for (float sample : channel)
                ASSERT_EQ(sample, 0.25f);

        // Now the inputs suffice, but one of the two outputs is lacking.
        std::vector<std::vector<float>> allInputs(3, std::vector<float>(64, 1.0f));
        std::vector<std::vector<float>> oneOutput(1, std::vector<float>(64, 0.25f));
        fixture.Run(allInputs, oneOutput);
        for (float sample : oneOutput[0])
            ASSERT_EQ(sample, 0.25f);
    }

    TEST(MultibandBadInputTest, ValuesBeforeTheFirstInitAreNotApplied)
    {
        // Built without the fixture, which would call Init. The module keeps its initial 7 bands
        // although 2 were handed over.
        CStereoMultiband module{DSP::CMultibandSettings{}};
        PellamTest::CPropertiesHost host(module);
        host.SetParam(CStereoMultiband::kBandsParam, 2);
        host.Apply();
        EXPECT_EQ(module.GetBandsCount(), 7);
    }

    TEST(MultibandRealTimeTest, LayoutChangesAndBlocksAllocateNothing)
    {
        TMultibandFixture<CStereoMultiband> fixture;
        CStereoMultiband& module = fixture.m_module;
        std::vector<std::vector<float>> inputs(2, std::vector<float>(128, 0.3f));
        std::vector<std::vector<float>> outputs(2, std::vector<float>(128));
        // Streams and context are built once by hand, since Run creates vectors on each call and
        // would be counted.
        std::vector<float*> in = {inputs[0].data(), inputs[1].data()};
        std::vector<float*> out = {outputs[0].data(), outputs[1].data()};
        DSP::CAudioStreams inputStreams(in.data(), 2), outputStreams(out.data(), 2);
        inputStreams.SetBuffers(in.data(), 128);
        outputStreams.SetBuffers(out.data(), 128);
        DSP::CProcessContext context;
        context.inputs = &inputStreams;
        context.outputs = &outputStreams;
        context.samplesCount = 128;

        // Created after the set-up, so only the loop is measured.
        PellamTest::CAllocationCounter allocations;
        for (int block = 0; block < 200; ++block)
        {
            // The periods differ so that layouts, slopes and solos mix. Block 20 sets 7 bands,
            // slope 5 on crossover 2 and solo off on band 6. Solos overlap too: band 0 is soloed
            // from block 0 until block 7, band 3 joins at block 3 and band 6 at block 6.
            fixture.m_host.SetParam(CStereoMultiband::kBandsParam, 1 + block % 7);
            fixture.m_host.SetParam(module.GetSlopeParam(block % 6), 1 + block % 16);
            fixture.m_host.SetParam(module.GetSoloParam(block % 7), block % 3 == 0 ? 1.0 : 0.0);
            fixture.m_host.Apply();
            module.Process(context);
            module.UpdateOutputs();
            module.UpdateOutputObjects();
        }
        EXPECT_EQ(allocations.GetCount(), 0);
    }
} // namespace MultibandModuleTest
