// The parametric equalizer: its parameter and curve lists per band count, the band switches, the overall curve
// and how it is marked, and the measured response of the chain against that curve.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/CFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/Filters/CSimpleEQ.h"
#include "Pellam/Core/IDirty.h"
#include "Pellam/DataModel/IConstCurveInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace SimpleEQTest
{
    using namespace FilterModuleTestSupport;
    using Filters::CSimpleEQ;

    // Sample counts in these tests are converted at this rate: 24000 samples are half a second,
    // and a block of 64 is 1.33 ms. Expected values that depend on time, such as the fade blocks
    // in the band test, move with it.
    constexpr double kRate = 48000.0;

    // Hands back a module on which Init has not been called, owned by the caller. The list tests
    // read it as it is; the others go through a harness or CDirectEQ, which call Init before any
    // audio.
    std::unique_ptr<CSimpleEQ> MakeEQ(int bands, int channels = 1)
    {
        CSimpleEQ::Create create;
        create.channelsCount = channels;
        create.bandsCount = bands;
        return std::make_unique<CSimpleEQ>(create);
    }

    // Looks a parameter up by its exact name, because its position moves with the band count:
    // "Gain" is at 17 with three bands and at 23 with five. "Gain" does not match "LS Gain", since
    // whole strings are compared.
    int FindParam(const DSP::IFilter& module, const std::string& name)
    {
        const auto& params = module.GetParamsInfo();
        for (int i = 0; i < params.GetCount(); ++i)
            if (name == params.GetItem(i).GetName())
                return i;
        // No index is negative, so -1 can stand for an unknown name; ImpulseResponseOf and
        // CDirectEQ::Set test for it.
        return -1;
    }

    // Reads output curve 0 in decibels as the last UpdateOutputObjects left it, so call that after
    // a parameter change and before this.
    double OverallCurve(DSP::IFilter& module, double frequency)
    {
        return module.GetOutputCurves().GetValue(0).Evaluate(frequency);
    }

    // A mark stays until SetClean takes it away. Cleaning all of them first lets a later IsDirty
    // tell only of what has been marked since.
    void CleanCurves(DSP::IFilter& module)
    {
        auto& flags = module.GetOutputCurvesDirtyFlags();
        for (int i = 0; i < flags.GetCount(); ++i)
            flags.GetItem(i).SetClean();
    }

    // The chain's response to an impulse, once every switch has finished its cross-fade.
    CSignal ImpulseResponseOf(CSimpleEQ& module, const std::vector<std::pair<std::string, double>>& values, int length)
    {
        // Feeds a single stream and returns the first output, so it expects a module made with one
        // channel.
        ModuleTest::CModuleHarness harness(module);
        harness.Init(kRate, 512);
        for (const auto& [name, value] : values)
        {
            const int index = FindParam(module, name);
            // An ASSERT_ macro leaves the function with a plain return, which does not compile in
            // a function that returns a signal; hence EXPECT_ here.
            EXPECT_GE(index, 0) << name;
            harness.SetParam(index, value);
        }
        // Half a second of silence lets the switches started by the new values finish. An impulse
        // sent during a cross-fade would measure a mixture of the old and the new chain. The Reset
        // after it must keep the parameter values, or the response would not show them.
        harness.Process({ModuleTest::Silence(24000)});
        module.Reset();
        return harness.Process({ModuleTest::Impulse(length, 0)})[0];
    }

    // One row of expectations. The counts follow the bands: 12 + 3n parameters and 6 + n curves,
    // so three bands give 21 and 9. The frequencies hold one default per band, in band order.
    struct CListCase
    {
        int bands;
        int params;
        int curves;
        std::vector<double> frequencies;
    };

    TEST(SimpleEQLists, ParametersCurvesAndBandFrequenciesPerBandCount)
    {
        // The default frequencies lie evenly on a logarithmic scale between the shelves' defaults
        // of 100 and 2000 Hz, rounded to two significant digits: 100 * 20^(i / (n + 1)). For three
        // bands this gives 211, 447 and 946, hence 210, 450 and 950.
        const CListCase cases[] = {{0, 12, 6, {}},
                                   {1, 15, 7, {450.0}},
                                   {2, 18, 8, {270.0, 740.0}},
                                   {3, 21, 9, {210.0, 450.0, 950.0}},
                                   {5, 27, 11, {160.0, 270.0, 450.0, 740.0, 1200.0}}};
        for (const CListCase& c : cases)
        {
            // Adds the band count to every failure message of this pass, as the checks below are
            // the same for each row.
            SCOPED_TRACE(c.bands);
            const std::unique_ptr<CSimpleEQ> module = MakeEQ(c.bands);
            const auto& params = module->GetParamsInfo();
            // Stops the test on a wrong count, since the checks below index up to the last
            // expected parameter.
            ASSERT_EQ(params.GetCount(), c.params);
            EXPECT_EQ(module->GetOutputCurvesInfo().GetCount(), c.curves);
            for (int i = 1; i <= c.bands; ++i)
            {
                const std::string prefix = "P" + std::to_string(i) + " ";
                // Four fixed parameters come before the bands and each band takes three, so band 2
                // has k = 3 and sits at 7, 8 and 9.
                const int k = 3 * (i - 1);
                EXPECT_EQ(params.GetItem(4 + k).GetName(), prefix + "Frequency");
                EXPECT_EQ(params.GetItem(4 + k).GetDefault(), c.frequencies[static_cast<std::size_t>(i - 1)]);
                EXPECT_EQ(params.GetItem(5 + k).GetName(), prefix + "Bandwidth");
                EXPECT_EQ(params.GetItem(5 + k).GetMax(), 10.0);
                EXPECT_EQ(params.GetItem(6 + k).GetName(), prefix + "Gain");
            }
            // The parameters after the bands shift by three per band: with three bands "HS
            // Frequency" is at 13 and "IR Shift" at 20, the last of 21.
            const int n3 = 3 * c.bands;
            const std::vector<std::string> fixed = {"LC Frequency", "LC Slope", "LS Frequency", "LS Gain"};
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(params.GetItem(i).GetName(), fixed[static_cast<std::size_t>(i)]);
            const std::vector<std::string> tail = {"HS Frequency", "HS Gain",  "HC Frequency", "HC Slope",
                                                   "Gain",         "Analysis", "IR Mix",       "IR Shift"};
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(params.GetItem(4 + n3 + i).GetName(), tail[static_cast<std::size_t>(i)]);
            EXPECT_EQ(params.GetItem(2).GetDefault(), 100.0);
            EXPECT_EQ(params.GetItem(4 + n3).GetDefault(), 2000.0);
            EXPECT_EQ(params.GetItem(1).GetMax(), 20.0);
            // The slope parameter counts steps of 6 dB per octave, and its text shows the product:
            // 20 steps read as 120.
            EXPECT_EQ(ToText(params.GetItem(1), 20.0), "120");
            // EXPECT_STREQ compares the characters. Where the other side is a std::string, as with
            // the parameter names above, EXPECT_EQ does that already.
            EXPECT_STREQ(module->GetOutputCurvesInfo().GetItem(0).GetName(), "Input SimpleEQ");
            EXPECT_STREQ(module->GetOutputCurvesInfo().GetItem(1).GetName(), "Frequency Response (Gain dB)");
            EXPECT_EQ(module->GetCustomPropertiesInfo().GetCount(), 1);
        }
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3, 2);
        EXPECT_STREQ(module->GetProductInfo().GetName(), "EQ");
        EXPECT_STREQ(module->GetProductInfo().GetDescription(), "Parametric Equalizer");
        EXPECT_EQ(module->GetProcessInfo().GetInputsInfo().GetCount(), 2);
    }

    // At the defaults every band is switched out: the chain passes its input, and the overall curve reads 0 dB.
    TEST(SimpleEQResponse, DefaultsPassTheInputAndReadZeroDecibels)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3, 2);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(kRate, 256);
        // Different seeds give the two channels different noise, so an exchange or a mix of
        // channels would show as a difference.
        const CSignals input = {ModuleTest::Noise(4000, 1), ModuleTest::Noise(4000, 2)};
        const CSignals output = harness.Process(input);
        // With no latency the output can be compared with the input sample by sample, without a
        // shift.
        EXPECT_EQ(module->GetLatency(), 0);
        for (int c = 0; c < 2; ++c)
            EXPECT_LT(ModuleTest::MaxDifference(output[c], input[c]), 1e-6) << c;
        harness.UpdateOutputs();
        module->UpdateOutputObjects();
        for (const double frequency : {20.0, 100.0, 1000.0, 10000.0, 22000.0})
            EXPECT_NEAR(OverallCurve(*module, frequency), 0.0, 1e-9) << frequency;
    }

    // "P2 Gain" +6 dB brings band 2 alone into the chain: its own curve and the overall curve are marked, the
    // others are not.
    TEST(SimpleEQResponse, OneBandGainSwitchesThatBandAlone)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(kRate, 256);
        // One block and one refresh come before the cleaning, so that marks left from the start do
        // not count as marks made by the gain.
        harness.Process({ModuleTest::Silence(256)});
        module->UpdateOutputObjects();
        CleanCurves(*module);

        harness.SetParam(FindParam(*module, "P2 Gain"), 6.0);
        // 450 Hz is the default frequency of band 2 among three, where a peak band reaches its
        // full gain. The +6 dB brings the amplitude of 0.25 to about 0.5.
        const CSignal tone = ModuleTest::Sine(48000, 450.0, kRate, 0.25);
        const CSignal out = harness.Process({tone})[0];
        // The difference of the two levels cancels the tone's own amplitude and leaves the gain of
        // the chain.
        EXPECT_NEAR(ModuleTest::PeakdB(out, 24000) - ModuleTest::PeakdB(tone, 24000), 6.0, 0.05);
        module->UpdateOutputObjects();
        auto& flags = module->GetOutputCurvesDirtyFlags();
        EXPECT_TRUE(flags.GetItem(0).IsDirty());
        // Curves: 0 own, 1 low cut, 2 low shelf, 3..5 bands, 6 high shelf, 7 high cut (8, the analyser's, is its
        // own business).
        for (int i = 1; i < 8; ++i)
            EXPECT_EQ(flags.GetItem(i).IsDirty(), i == 4) << "curve " << i;
        EXPECT_NEAR(OverallCurve(*module, 450.0), 6.0, 1e-9);
        // 20 Hz is about four and a half octaves below the band. Its skirt is nearly, but not
        // exactly, flat there, hence the wider tolerance.
        EXPECT_NEAR(OverallCurve(*module, 20.0), 0.0, 0.1);

        // Nothing new: nothing marked.
        CleanCurves(*module);
        // Another block and another refresh with unchanged parameters: a refresh that marked
        // curves regardless of change would fail here.
        harness.Process({ModuleTest::Silence(256)});
        module->UpdateOutputObjects();
        for (int i = 0; i < 8; ++i)
            EXPECT_FALSE(flags.GetItem(i).IsDirty()) << "curve " << i;
    }

    // Low-cut slope 2 at 100 Hz: a 12 dB per octave high-pass, measured well below the cut-off.
    TEST(SimpleEQResponse, LowCutOfSlopeTwoFallsTwelveDecibelsPerOctave)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3);
        // Two seconds of response hold 25 periods of 12.5 Hz, the lowest frequency read from it.
        const CSignal response = ImpulseResponseOf(*module, {{"LC Frequency", 100.0}, {"LC Slope", 2.0}}, 96000);
        // Both points lie well under the cut-off, where the slope has almost reached its final
        // value. A second-order Butterworth high-pass at 100 Hz gives -24.10 dB at 25 Hz and
        // -36.12 dB at 12.5 Hz, about 12.03 dB apart.
        const double octave =
            TodB(std::abs(TransformAt(response, 25.0, kRate))) - TodB(std::abs(TransformAt(response, 12.5, kRate)));
        EXPECT_NEAR(octave, 12.0, 0.1);
        // At the cut-off half the power passes: 10 * log10(0.5) = -3.0103 dB. The measured value
        // gets a wider tolerance than the computed curve below.
        EXPECT_NEAR(TodB(std::abs(TransformAt(response, 100.0, kRate))), -3.01, 0.05);
        module->UpdateOutputObjects();
        EXPECT_NEAR(OverallCurve(*module, 100.0), -3.0103, 0.001);
    }

    // With every kind of band active the measured response of the chain is the overall curve.
    TEST(SimpleEQResponse, MeasuredResponseIsTheOverallCurve)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(3);
        // Shelf frequencies and the first two bands' frequencies stay at their defaults, so that
        // neighbouring bands overlap and the curve has to add up their gains.
        const CSignal response = ImpulseResponseOf(*module,
                                                   {{"LC Frequency", 30.0},
                                                    {"LC Slope", 2.0},
                                                    {"LS Gain", 4.0},
                                                    {"P1 Gain", -6.0},
                                                    {"P2 Gain", 5.0},
                                                    {"P2 Bandwidth", 0.5},
                                                    {"P3 Frequency", 3000.0},
                                                    {"P3 Gain", 8.0},
                                                    {"P3 Bandwidth", 7.0},
                                                    {"HS Gain", -3.0},
                                                    {"HC Frequency", 16000.0},
                                                    {"HC Slope", 3.0},
                                                    {"Gain", 2.0}},
                                                   65536);
        module->UpdateOutputObjects();
        // Steps of a third of an octave give thirty points from 20 Hz to about 16.3 kHz; the next,
        // 20480 Hz, is beyond the limit of 20200.
        for (double frequency = 20.0; frequency <= 20000.0 * 1.01; frequency *= std::pow(2.0, 1.0 / 3.0))
        {
            const double measured = TodB(std::abs(TransformAt(response, frequency, kRate)));
            EXPECT_NEAR(measured, OverallCurve(*module, frequency), 0.1) << frequency << " Hz";
        }
    }

    // The equalizer driven straight through IFilter in blocks of 64, values set between blocks. Without variations
    // the switched-off bands at rest are left out of the blocks; its twin gets with every block a variations record
    // that changes nothing, so that every band's silent block runs.
    class CDirectEQ
    {
    public:
        // Init applies the defaults before the property records are set up from the module. The
        // flags are then cleared, so that the records carry values but announce no change. The
        // noise uses seeds 5 and 6 at amplitude 0.5, and the band test builds the same noise again
        // for its comparison, so both places must change together.
        CDirectEQ(bool withVariations, int length)
            : m_module(MakeEQ(3, 2)), m_withVariations(withVariations), m_inputs(2, length), m_outputs(2, length)
        {
            DSP::CProcessingSettings settings;
            settings.maxBlockSize = kBlock;
            settings.maxVariationsCount = 1;
            settings.applyDefaults = true;
            m_module->Init(kRate, settings);
            m_properties.SetupFromFilter(*m_module);
            m_properties.ClearDirtyFlags();
            m_variations.Setup(*m_module, 1);
            m_variations.GetStartProperties().ClearDirtyFlags();
            for (int c = 0; c < 2; ++c)
                m_inputs[c] = ModuleTest::Noise(length, 5 + c, 0.5f);
        }

        // Changes one parameter between two Run calls. The value is marked, handed to the module
        // and then unmarked, so that the next Set announces only its own parameter.
        void Set(const std::string& name, double value)
        {
            const int index = FindParam(*m_module, name);
            ASSERT_GE(index, 0) << name;
            m_properties.GetParamsValues().SetValue(index, value);
            m_properties.GetDirtyFlags(DSP::kParams).GetItem(index).SetDirty();
            m_module->SetInputProperties(m_properties);
            m_properties.ClearDirtyFlags();
            // The variations record must follow the new value at its start and at its end. An old
            // value in either would make the twin's next block describe a change that the other
            // instance does not get.
            for (DSP::CFilterProperties* snapshot :
                 {&m_variations.GetStartProperties(), &m_variations.GetEndProperties()})
            {
                snapshot->GetParamsValues().SetValue(index, value);
                snapshot->ClearDirtyFlags();
            }
        }

        // Blocks from first on; silent ones go through ProcessSilentInput with silent inputs.
        void Run(int first, int blocks, bool silent = false)
        {
            // The first argument is a sample position, while the second counts blocks. Together
            // they must stay within the length given to the constructor.
            for (int b = 0; b < blocks; ++b)
            {
                const int start = first + b * kBlock;
                // Moves the windows of both buffers to this block before the context takes their
                // streams; each block is then written at its own place in the long output.
                m_inputs.View(start, kBlock);
                m_outputs.View(start, kBlock);
                DSP::CProcessContext context;
                context.inputs = &m_inputs.GetStreams();
                context.outputs = &m_outputs.GetStreams();
                context.samplesCount = kBlock;
                if (m_withVariations)
                    context.variations = &m_variations;
                if (silent)
                {
                    // Overwrites the stored noise of this block, so that the samples agree with
                    // the silence announced by the call.
                    for (int c = 0; c < 2; ++c)
                        std::fill_n(m_inputs[c].begin() + start, kBlock, 0.0f);
                    m_module->ProcessSilentInput(context);
                }
                else
                {
                    m_module->Process(context);
                }
            }
        }

        // The output over the full length, not just the block last viewed.
        const CSignal& Output(int channel) { return m_outputs[channel]; }
        CSimpleEQ& GetModule() { return *m_module; }

        static constexpr int kBlock = 64;

    private:
        std::unique_ptr<CSimpleEQ> m_module;
        bool m_withVariations;
        DSP::CFilterProperties m_properties;
        DSP::CFilterPropertiesVariations m_variations;
        PellamTest::CTestChannels m_inputs;
        PellamTest::CTestChannels m_outputs;
    };

    // Bands left out while switched off and at rest come back exactly as bands that ran every silent block: a
    // band switched on, a new frequency for a band still off, silence, a reset and a band switched off again give
    // the same samples (a band switched off with its memories full and back on again included), and a band switched
    // on changes the output within its fades.
    TEST(SimpleEQBands, BandsLeftOutWhileOffComeBackAsBandsThatRan)
    {
        constexpr int kBlock = CDirectEQ::kBlock;
        // The runs below add up to exactly this: 20 + 40 + 10 + 30 + 20 + 40 + 20 + 20 = 200
        // blocks. A longer or an added run needs a larger length, or it would go past the buffers.
        constexpr int kLength = 200 * kBlock;
        CDirectEQ skipping(false, kLength);
        CDirectEQ reference(true, kLength);
        int block = 0;
        // Gives both instances the same blocks and only then moves on, so that they stay at the
        // same position for the next change.
        auto run = [&](int blocks, bool silent = false) {
            skipping.Run(block * kBlock, blocks, silent);
            reference.Run(block * kBlock, blocks, silent);
            block += blocks;
        };
        auto set = [&](const std::string& name, double value) {
            skipping.Set(name, value);
            reference.Set(name, value);
        };

        // Everything is still off here; these blocks are compared with the input at the end.
        run(20);
        const int switchedOn = block;
        set("P2 Gain", 9.0);
        // 40 blocks are 2560 samples, or 53 ms, which outlasts the two fades of 20 ms and leaves
        // ten blocks with band 2 fully in.
        run(40);
        set("P1 Frequency", 300.0);
        set("HS Frequency", 5000.0);
        // P1 and the high shelf still have no gain, so their new frequencies reach bands that are
        // off.
        run(10);
        set("P1 Gain", -6.0);
        set("HC Slope", 2.0);
        set("HC Frequency", 3000.0);
        run(30);
        run(20, true);
        // Both are reset at the same block; a reset of one alone would make their states differ.
        skipping.GetModule().Reset();
        reference.GetModule().Reset();
        set("P2 Gain", 0.0);
        set("LC Slope", 3.0);
        run(40);
        set("LC Slope", 0.0);
        // 20 blocks are 26.7 ms, longer than one fade of 20 ms, so the low cut has faded out
        // before it is asked for again.
        run(20);
        set("LC Slope", 2.0);
        run(20);

        for (int c = 0; c < 2; ++c)
        {
            SCOPED_TRACE(c);
            // Compares the bits, without any tolerance: even 0.0 against -0.0 would count as a
            // difference.
            EXPECT_EQ(std::memcmp(skipping.Output(c).data(), reference.Output(c).data(), kLength * sizeof(float)), 0);
            // Before, everything off, the input comes out; band 2 is in within its two 20 ms fades (30 blocks of 64
            // at 48 kHz).
            const CSignal input = ModuleTest::Noise(kLength, 5 + c, 0.5f);
            // Cuts out whole blocks, the last one excluded: part(signal, 50, 60) gives samples
            // 3200 to 3839.
            const auto part = [](const CSignal& signal, int firstBlock, int lastBlock) {
                return CSignal(signal.begin() + firstBlock * kBlock, signal.begin() + lastBlock * kBlock);
            };
            EXPECT_LT(ModuleTest::MaxDifference(part(skipping.Output(c), 0, switchedOn), part(input, 0, switchedOn)),
                      1e-6);
            // Blocks 50 to 59 lie before the next parameter change, so only band 2 can cause the
            // difference. This also shows that the equal outputs above are not just two copies of
            // the input.
            EXPECT_GT(ModuleTest::MaxDifference(part(skipping.Output(c), switchedOn + 30, switchedOn + 40),
                                                part(input, switchedOn + 30, switchedOn + 40)),
                      0.05);
        }
    }

    TEST(SimpleEQCopy, CloneHasTheListsAndItsOwnOverallCurve)
    {
        const std::unique_ptr<CSimpleEQ> module = MakeEQ(2, 2);
        ModuleTest::CModuleHarness harness(*module);
        harness.Init(kRate, 128);
        // Gives the source a state of its own before it is cloned, so that the last check can tell
        // whether the clone has disturbed it.
        harness.SetParam(FindParam(*module, "P1 Gain"), -4.0);
        harness.Process({ModuleTest::Noise(512, 1), ModuleTest::Noise(512, 2)});
        module->UpdateOutputObjects();

        // Clone returns a plain pointer; the unique_ptr takes over the ownership.
        const std::unique_ptr<DSP::IFilter> clone(module->Clone());
        ASSERT_EQ(clone->GetParamsInfo().GetCount(), module->GetParamsInfo().GetCount());
        for (int i = 0; i < module->GetParamsInfo().GetCount(); ++i)
            EXPECT_STREQ(clone->GetParamsInfo().GetItem(i).GetName(), module->GetParamsInfo().GetItem(i).GetName());
        ASSERT_EQ(clone->GetOutputCurvesInfo().GetCount(), module->GetOutputCurvesInfo().GetCount());
        // The addresses must differ: a curve object shared by both would show one module the
        // other's response.
        EXPECT_NE(&clone->GetOutputCurves().GetValue(0), &module->GetOutputCurves().GetValue(0));
        EXPECT_EQ(clone->GetProcessInfo().GetInputsInfo().GetCount(), 2);

        // The clone's curve follows its own bands.
        ModuleTest::CModuleHarness cloneHarness(*clone);
        cloneHarness.Init(kRate, 128);
        cloneHarness.SetParam(FindParam(*clone, "P1 Gain"), 9.0);
        cloneHarness.Process({ModuleTest::Silence(128), ModuleTest::Silence(128)});
        clone->UpdateOutputObjects();
        // 270 Hz is the default frequency of band 1 among two, so each curve reads its own full
        // gain there: 9 dB for the clone and still -4 dB for the source.
        EXPECT_NEAR(clone->GetOutputCurves().GetValue(0).Evaluate(270.0), 9.0, 1e-9);
        EXPECT_NEAR(OverallCurve(*module, 270.0), -4.0, 1e-9);
    }
} // namespace SimpleEQTest
