// The first-order filter base through a small module of its own whose parameters are the coefficients: curves
// that follow the coefficients only at an output refresh, dirty flags only on a change, clones with their own
// curves, silence and channel handling.

#include "FilterModuleTestSupport.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/CMonoQuadFilter.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/Core/IDirty.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace MonoQuadFilterTest
{
    using namespace FilterModuleTestSupport;

    // Parameters b0, b1 and a1, taken as they are.
    class CCoefficientsModule : public Filters::CMonoQuadFilter
    {
    public:
        // The channel count goes to the base through Create, and the parameter table is attached
        // in the body, so the module has its three parameters as soon as it exists.
        explicit CCoefficientsModule(int channelsCount) : CMonoQuadFilter(Create{channelsCount})
        {
            // Built once, on the first construction, and shared by every later instance. The
            // defaults b0 = 1, b1 = 0, a1 = 0 make the recursion y = x, so a module left at its
            // defaults passes its input unchanged.
            static const Filters::CModuleParamsTable table = [] {
                using Pellam::DataModel::Objects::CParamInfo;
                const CParamInfo infos[3] = {CParamInfo(Filters::kRealParam, -2.0, 2.0, 1.0, "b0", "", ""),
                                             CParamInfo(Filters::kRealParam, -2.0, 2.0, 0.0, "b1", "", ""),
                                             CParamInfo(Filters::kRealParam, -1.0, 1.0, 0.0, "a1", "", "")};
                return Filters::CModuleParamsTable(infos, 3);
            }();
            SetInputParamsInfo(table);
        }
        // IFilter is a virtual base, so this most derived class has to initialise it itself;
        // without naming it here, the copy would get a default IFilter instead of the source's.
        CCoefficientsModule(const CCoefficientsModule& source) : IFilter(source), CMonoQuadFilter(source) {}

        // The caller owns the returned module; the tests below put it in a unique_ptr at once.
        DSP::IFilter* Clone() const override { return new CCoefficientsModule(*this); }
        const DSP::IConstFilterProductInfo& GetProductInfo() const override
        {
            static const DSP::CFilterProductInfo info("Test", "First Order", "1.0", "", "", 0, "");
            return info;
        }

        // These three do nothing, so in this class the coefficients change only in OnParamsChanged
        // and a parameter ramp has no effect of its own.
        void SetParamsVariation(const Pellam::Containers::IConstValueVector<double>&, int) {}
        void AdvanceVariation(int) {}
        void ApplyParamsVariation() {}

        using CMonoQuadFilter::ProcessSilence;

    protected:
        void OnParamsChanged(const Pellam::Containers::IConstValueVector<double>& values) override
        {
            // Without a sample rate, or with a record that isn't exactly three values, the earlier
            // coefficients and the refresh flag stay as they were. The count check also keeps the
            // reads of indices 0 to 2 in range.
            if (!Filters::HasSampleRate(m_sampleRate) || values.GetCount() != 3)
                return;
            m_b0 = values.GetValue(0);
            m_b1 = values.GetValue(1);
            m_a1 = values.GetValue(2);
            // Raised on every accepted call, even when the values are the same as before; it is
            // the refresh that finds out whether the curves really differ.
            m_outputsChanged = true;
        }
        void CoreProcess(const DSP::CProcessContext& context) override
        {
            Filters::RunFrameBlock(*this, *this, m_frameProcessor, context);
        }
    };

    // Index 0 is the linear gain, 1 the gain in dB and 2 the phase; the frequency is in Hz.
    double Curve(DSP::IFilter& module, int index, double frequency)
    {
        return module.GetOutputCurves().GetValue(index).Evaluate(frequency);
    }

    bool IsDirty(DSP::IFilter& module, int index)
    {
        return module.GetOutputCurvesDirtyFlags().GetItem(index).IsDirty();
    }

    void Clean(DSP::IFilter& module)
    {
        for (int i = 0; i < 3; ++i)
            module.GetOutputCurvesDirtyFlags().GetItem(i).SetClean();
    }

    // The gain of H(z) = (b0 + b1 z^-1) / (1 - a1 z^-1) at the frequency.
    double Gain(double b0, double b1, double a1, double frequency, double sampleRate)
    {
        // The variable holds z^-1, not z, hence the negative angle. At 0 Hz it is 1 and the gain
        // is |(b0 + b1) / (1 - a1)|; at half the rate it is -1.
        const std::complex<double> z = std::polar(1.0, -2.0 * kPi * frequency / sampleRate);
        return std::abs((b0 + b1 * z) / (1.0 - a1 * z));
    }

    TEST(MonoQuadFilterCurves, FollowTheCoefficientsAtTheRefreshOnly)
    {
        CCoefficientsModule module(1);
        // Before any coefficient: nothing passes, and the dB curve has no floor.
        EXPECT_EQ(Curve(module, 0, 1000.0), 0.0);
        EXPECT_EQ(Curve(module, 1, 1000.0), -std::numeric_limits<double>::infinity());
        EXPECT_FALSE(IsDirty(module, 0));

        Start(module, 48000.0, {0.5, 0.5, 0.2});
        // The new coefficients are already in the module, but the curve still shows the old ones
        // until UpdateOutputObjects runs.
        EXPECT_EQ(Curve(module, 0, 1000.0), 0.0);
        module.UpdateOutputObjects();
        EXPECT_NEAR(Curve(module, 0, 1000.0), Gain(0.5, 0.5, 0.2, 1000.0, 48000.0), 1e-12);
        EXPECT_NEAR(Curve(module, 1, 1000.0), TodB(Gain(0.5, 0.5, 0.2, 1000.0, 48000.0)), 1e-9);
        // Above half the rate the gain curve reads its value there, the phase 0.
        EXPECT_NEAR(Curve(module, 0, 30000.0), Gain(0.5, 0.5, 0.2, 24000.0, 48000.0), 1e-12);
        EXPECT_EQ(Curve(module, 2, 30000.0), 0.0);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(IsDirty(module, i)) << i;

        // The same coefficients again: the refresh marks nothing.
        Clean(module);
        // This raises the refresh flag again, so the refresh below does run and must compare
        // coefficients to leave the dirty flags alone.
        SetParams(module, {0.5, 0.5, 0.2});
        module.UpdateOutputObjects();
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(IsDirty(module, i)) << i;
        // Nothing written since the last refresh: nothing to do either.
        module.UpdateOutputObjects();
        EXPECT_FALSE(IsDirty(module, 0));

        SetParams(module, {0.5, -0.5, 0.2});
        module.UpdateOutputObjects();
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(IsDirty(module, i)) << i;
        // With b1 = -b0 the numerator is 0.5 - 0.5 = 0 at 0 Hz.
        EXPECT_NEAR(Curve(module, 0, 0.0), 0.0, 1e-15);
    }

    // Without a sample rate every curve reads its value at 0 Hz.
    TEST(MonoQuadFilterCurves, WithoutARateReadTheirValueAtZero)
    {
        CCoefficientsModule module(1);
        DSP::CProcessingSettings settings;
        settings.applyDefaults = true;
        module.Init(0.0, settings);
        module.Init(48000.0, settings);
        // Not refreshed here on purpose: the change is still pending when the rate is taken away,
        // so the refresh at the end has to work without one.
        SetParams(module, {0.4, 0.2, 0.3});
        module.Init(0.0, DSP::CProcessingSettings());
        SetParams(module, {0.4, 0.2, 0.5});
        module.UpdateOutputObjects();
        // The rate-less parameters were not taken; the curves read the 48 kHz design at 0 Hz for every frequency.
        EXPECT_NEAR(Curve(module, 0, 5000.0), (0.4 + 0.2) / (1.0 - 0.3), 1e-12);
        EXPECT_NEAR(Curve(module, 0, 50.0), Curve(module, 0, 5000.0), 1e-15);
    }

    TEST(MonoQuadFilterCurves, CloneShowsItsOwnCoefficients)
    {
        CCoefficientsModule module(1);
        Start(module, 48000.0, {0.5, 0.5, 0.2});
        module.UpdateOutputObjects();
        const std::unique_ptr<DSP::IFilter> clone(module.Clone());
        // Each module needs curve objects of its own; a shared one would show the other module's
        // coefficients after a refresh.
        EXPECT_NE(&clone->GetOutputCurves().GetValue(0), &module.GetOutputCurves().GetValue(0));
        EXPECT_NE(&clone->GetOutputCurves().GetValue(1), &module.GetOutputCurves().GetValue(1));
        EXPECT_EQ(Curve(*clone, 0, 1000.0), Curve(module, 0, 1000.0));
        // The original's flag is still dirty from its refresh, so this shows that the clone starts
        // with flags of its own.
        EXPECT_FALSE(IsDirty(*clone, 0));

        SetParams(module, {1.0, 0.0, 0.0});
        module.UpdateOutputObjects();
        clone->UpdateOutputObjects();
        EXPECT_NEAR(Curve(*clone, 0, 1000.0), Gain(0.5, 0.5, 0.2, 1000.0, 48000.0), 1e-12);
        EXPECT_NEAR(Curve(*clone, 1, 1000.0), TodB(Gain(0.5, 0.5, 0.2, 1000.0, 48000.0)), 1e-9);
        EXPECT_NEAR(Curve(module, 0, 1000.0), 1.0, 1e-15);

        SetParams(*clone, {0.1, 0.0, 0.0});
        clone->UpdateOutputObjects();
        EXPECT_NEAR(Curve(*clone, 0, 1000.0), 0.1, 1e-15);
        EXPECT_NEAR(Curve(module, 0, 1000.0), 1.0, 1e-15);
    }

    TEST(MonoQuadFilterProcessing, SilenceOfNoSamplesKeepsTheStatesAndOfSomeClearsThem)
    {
        CCoefficientsModule module(1);
        Start(module, 48000.0, {0.3, 0.2, 0.9});
        const CSignal impulse = ModuleTest::Impulse(16, 0);
        RunContiguous(module, {impulse});
        // Cloned after the impulse and before ProcessSilence, so it carries the ringing state and
        // serves as the reference for an undisturbed module.
        const std::unique_ptr<DSP::IFilter> uninterrupted(module.Clone());

        module.ProcessSilence(0);
        const CSignal ring = RunContiguous(*uninterrupted, {ModuleTest::Silence(50)})[0];
        // Guards the comparison below against passing on two silent signals. The last output
        // before the ring is 0.47 · 0.9^14, about 0.108, so the ring starts near 0.097, or -20 dB.
        EXPECT_GT(ModuleTest::PeakdB(ring), -40.0);
        EXPECT_EQ(RunContiguous(module, {ModuleTest::Silence(50)})[0], ring);

        // After 50 more samples the state is still about 0.108 · 0.9^50 = 0.0006, so the exact
        // silence expected next can come only from cleared states.
        module.ProcessSilence(3);
        EXPECT_EQ(RunContiguous(module, {ModuleTest::Silence(50)})[0], ModuleTest::Silence(50));

        // The recursion itself: y = b0·x + b1·x1 + a1·y1.
        module.Reset();
        // The impulse gives 0.3, then 0.2 + 0.9 · 0.3 = 0.47, then 0.9 · 0.47 = 0.423.
        const CSignal out = RunContiguous(module, {ModuleTest::Impulse(4, 0)})[0];
        EXPECT_FLOAT_EQ(out[0], 0.3f);
        EXPECT_FLOAT_EQ(out[1], static_cast<float>(0.2 + 0.9 * 0.3));
        EXPECT_FLOAT_EQ(out[2], static_cast<float>(0.9 * (0.2 + 0.9 * 0.3)));
    }

    // One input and two outputs: one channel is filtered, the second output is silent.
    TEST(MonoQuadFilterProcessing, FiltersMinOfInputsAndOutputs)
    {
        CCoefficientsModule module(2);
        ModuleTest::CModuleHarness harness(module);
        // The module is made for two channels but initialised with one input and two outputs.
        harness.Init(44100.0, 64, 1, 2);
        harness.SetParam(0, 0.5);
        // Index 2 is a1; b1 keeps its default 0, so the filter is y = 0.5·x + 0.5·y1.
        harness.SetParam(2, 0.5);
        const CSignals out = harness.Process({ModuleTest::Noise(300, 1)});
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[1], ModuleTest::Silence(300));
        EXPECT_GT(ModuleTest::PeakdB(out[0]), -20.0);
        EXPECT_EQ(module.GetOutputCurvesInfo().GetCount(), 3);
        EXPECT_STREQ(module.GetOutputCurvesInfo().GetItem(2).GetName(), "Frequency Response (Phase)");
        EXPECT_EQ(module.GetProcessInfo().GetOutputsInfo().GetCount(), 2);
    }
} // namespace MonoQuadFilterTest
