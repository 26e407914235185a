// How the convolver shapes its impulse: the settings read from its parameters, normalisation, resampling,
// reversing, trimming, fades and the dry part, and the spectrum shown of it.

#include "Audio/DSP/Filters/AudioPropertyTestSupport.h"

#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/CFilterProperties.h"
#include "Pellam/Audio/DSP/Filters/CConvolver.h"
#include "Pellam/Audio/DSP/Filters/CImpulseSettings.h"
#include "Pellam/Math/IFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace ImpulsePreparationTest
{
    namespace DSP = Pellam::Audio::DSP;
    using AudioPropertyTestSupport::CChannels;
    using AudioPropertyTestSupport::MakeAudioData;
    using DSP::Filters::CConvolver;
    using DSP::Filters::CImpulseSettings;
    using DSP::Filters::CPreparedImpulse;
    using CSignal = std::vector<float>;

    // Serves as both the impulse's own rate and the processing rate in most cases, so with an
    // unshifted rate factor no resampling takes place and samples can be compared exactly.
    constexpr double kRate = 48000.0;

    // Copies one channel into a contiguous vector, stepping by the stream's stride, so interleaved
    // and separate channels compare alike. The length comes from the audio data, not from the
    // stream, and an empty impulse gives an empty vector.
    CSignal Channel(const DSP::IAudioData& data, int channel)
    {
        const DSP::IAudioStream& stream = data.GetChannels().GetItem(channel);
        CSignal samples(static_cast<std::size_t>(data.GetSamplesCount()));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = stream.GetData()[i * static_cast<std::size_t>(stream.GetStride())];
        return samples;
    }

    // Counts 1, 2, 3 up to length. Each value tells which source sample it was, and none is zero,
    // so reversing, trimming and zeroing all show up in the result.
    CSignal Ramp(int length)
    {
        CSignal ramp(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            ramp[i] = static_cast<float>(i + 1);
        return ramp;
    }

    // Plain settings: no normalisation, everything else as it comes.
    CImpulseSettings Plain()
    {
        return CImpulseSettings();
    }

    // Sets each numeric parameter to a user-facing value and checks the internal unit it is turned
    // into, then reads again with the dirty flags cleared.
    TEST(ImpulsePreparationTest, ReadsTheSettingsOnlyWhenSomethingChanged)
    {
        CConvolver module(1);
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        const struct
        {
            int index;
            double value;
        } params[] = {
            {CConvolver::kMix, 50.0},     {CConvolver::kShift, 1.0},         {CConvolver::kNormalize, 1.5},
            {CConvolver::kGain, -6.0},    {CConvolver::kReverse, 0.6},       {CConvolver::kStart, 10.0},
            {CConvolver::kLength, 80.0},  {CConvolver::kFadeIn, 25.0},       {CConvolver::kFadeInSpeed, -50.0},
            {CConvolver::kFadeOut, 30.0}, {CConvolver::kFadeOutSpeed, 100.0}};
        for (const auto& param : params)
            values.GetParamsValues().SetValue(param.index, param.value);

        CImpulseSettings settings;
        ASSERT_TRUE(DSP::Filters::ReadImpulseSettings(values, settings));
        // Percentages become fractions: 50 gives 0.5. Start, length and both fade lengths follow
        // the same rule.
        EXPECT_DOUBLE_EQ(settings.mix, 0.5);
        // The shift is in octaves and acts as 2 to the power of minus the shift, so +1 gives 0.5.
        EXPECT_DOUBLE_EQ(settings.rateFactor, 0.5);
        // Rounded half away from zero.
        EXPECT_EQ(settings.normalizeMode, 2);
        // Decibels to an amplitude factor: -6 dB is 10^(-6/20) = 10^-0.3, about 0.501.
        EXPECT_FLOAT_EQ(settings.gain, static_cast<float>(std::pow(10.0, -0.3)));
        EXPECT_TRUE(settings.reverse);
        EXPECT_DOUBLE_EQ(settings.start, 0.1);
        EXPECT_DOUBLE_EQ(settings.length, 0.8);
        EXPECT_DOUBLE_EQ(settings.fadeIn, 0.25);
        // Fade speeds are scaled from percent to the range -9 to 9, a factor of 0.09: -50 gives
        // -4.5 and 100 gives 9.
        EXPECT_DOUBLE_EQ(settings.fadeInSpeed, -4.5);
        EXPECT_DOUBLE_EQ(settings.fadeOut, 0.3);
        EXPECT_DOUBLE_EQ(settings.fadeOutSpeed, 9.0);
        // The impulse slot holds the empty value.
        EXPECT_NE(settings.impulse, nullptr);

        values.ClearDirtyFlags();
        // A fresh object makes the early return visible: with nothing dirty the read must report
        // false and leave the defaults, a null impulse and a mix of 1, in place.
        CImpulseSettings untouched;
        EXPECT_FALSE(DSP::Filters::ReadImpulseSettings(values, untouched));
        EXPECT_EQ(untouched.impulse, nullptr);
        EXPECT_EQ(untouched.mix, 1.0);
    }

    // The energy is a channel's sum of squares. For the quiet impulse it is 0.25 + 0.0625 + 0.25 =
    // 0.5625 at most, below 1, so no gain is applied.
    TEST(ImpulsePreparationTest, EnergyNormalisationUsesAQuietImpulseAsItIs)
    {
        CImpulseSettings settings;
        settings.normalizeMode = 1;
        const auto quiet = MakeAudioData({{0.5f, 0.25f, -0.5f}, {0.1f, 0.0f, 0.0f}}, kRate);
        CPreparedImpulse prepared;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*quiet, settings, kRate, prepared));
        // With nothing to alter, the result points straight at the caller's data and owns no copy,
        // so the source has to outlive it. Once something is changed, data points into copy
        // instead.
        EXPECT_EQ(prepared.data, quiet.get());
        EXPECT_EQ(prepared.copy, nullptr);

        // Above 1 the impulse is scaled by 1 / E, E from the loudest channel.
        const auto loud = MakeAudioData({{2.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, kRate);
        // The first channel has E = 4 + 1 = 5 and the second 1. Both are scaled by the same 1/5,
        // which keeps the balance between channels: 2 becomes 0.4 and 1 becomes 0.2.
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*loud, settings, kRate, prepared));
        ASSERT_NE(prepared.copy, nullptr);
        EXPECT_EQ(prepared.data, prepared.copy.get());
        EXPECT_EQ(Channel(*prepared.data, 0), (CSignal{0.4f, 0.2f, 0.0f}));
        EXPECT_EQ(Channel(*prepared.data, 1), (CSignal{0.2f, 0.0f, 0.0f}));
        // The loaded data is never changed.
        EXPECT_EQ(Channel(*loud, 0), (CSignal{2.0f, 1.0f, 0.0f}));
    }

    // The peak is the largest absolute value over all channels, here 4 from the negative sample,
    // so everything is multiplied by 0.25. The second channel therefore ends at 0.5, not at 1.
    TEST(ImpulsePreparationTest, AmplitudeNormalisationScalesThePeakToOne)
    {
        CImpulseSettings settings;
        settings.normalizeMode = 2;
        const auto data = MakeAudioData({{0.5f, -4.0f, 1.0f}, {2.0f, 0.0f, 0.0f}}, kRate);
        CPreparedImpulse prepared;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        EXPECT_EQ(Channel(*prepared.data, 0), (CSignal{0.125f, -1.0f, 0.25f}));
        EXPECT_EQ(Channel(*prepared.data, 1), (CSignal{0.5f, 0.0f, 0.0f}));
    }

    // The mix weights the impulse, and the remaining 1 - mix is added to the first sample of each
    // channel as the dry part.
    TEST(ImpulsePreparationTest, ZeroMixLeavesAUnitImpulse)
    {
        CImpulseSettings settings = Plain();
        settings.mix = 0.0;
        const auto data = MakeAudioData({Ramp(6), Ramp(6)}, kRate);
        CPreparedImpulse prepared;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(Channel(*prepared.data, c), (CSignal{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}));

        // Half the mix: half the impulse plus half a unit impulse.
        settings.mix = 0.5;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        // The first sample is 0.5 × 1 + 0.5 dry = 1. The later ones are only halved, so 2 becomes
        // 1 and 3 becomes 1.5.
        EXPECT_EQ(Channel(*prepared.data, 0), (CSignal{1.0f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f}));
    }

    TEST(ImpulsePreparationTest, AShiftOfOneOctaveHalvesTheRateAndTheLength)
    {
        // "IR Shift" +1 read from the parameters.
        CConvolver module(1);
        DSP::CFilterProperties values;
        values.SetupFromFilter(module);
        values.GetParamsValues().SetValue(CConvolver::kShift, 1.0);
        values.GetParamsValues().SetValue(CConvolver::kNormalize, 0.0);
        CImpulseSettings settings;
        ASSERT_TRUE(DSP::Filters::ReadImpulseSettings(values, settings));

        // The sine moves by at most 0.005 per sample, so the tolerance of 0.01 used below absorbs
        // a small offset from the resampler while a wrong level or rate would still fail.
        CSignal sine(4800);
        for (std::size_t i = 0; i < sine.size(); ++i)
            sine[i] = static_cast<float>(0.5 * std::sin(0.01 * static_cast<double>(i)));
        const auto data = MakeAudioData({sine}, kRate);
        CPreparedImpulse prepared;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        ASSERT_NE(prepared.copy, nullptr);
        // The result carries the shifted rate, 48000 × 0.5, and the length shrinks by the same
        // factor from 4800 to 2400.
        EXPECT_EQ(prepared.data->GetSampleRate(), 24000.0);
        EXPECT_EQ(prepared.data->GetSamplesCount(), 2400);
        // Every other sample of the slow sine, at the same level.
        EXPECT_NEAR(Channel(*prepared.data, 0)[1000], sine[2000], 0.01);

        // Energy normalisation divides by the energy and the rate ratio as well.
        settings.normalizeMode = 1;
        // The energy is 4800 × 0.01 = 48, above 1, so scaling applies. The expected level is 0.1 /
        // (48 × 0.5), about 0.0042; leaving out the rate ratio would give about 0.0021, outside
        // the tolerance.
        const auto loud = MakeAudioData({CSignal(4800, 0.1f)}, kRate);
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*loud, settings, kRate, prepared));
        EXPECT_NEAR(Channel(*prepared.data, 0)[1200], 0.1 / (4800 * 0.01 * 0.5), 1e-4);

        // A rate that cannot be converted leaves no impulse.
        const auto broken = MakeAudioData({sine}, 0.0);
        EXPECT_FALSE(DSP::Filters::PrepareImpulseData(*broken, settings, kRate, prepared));
        // The same object still held the previous result, so this also shows that a failure clears
        // the pointer instead of leaving old data behind.
        EXPECT_EQ(prepared.data, nullptr);
    }

    TEST(ImpulsePreparationTest, ReverseComesBeforeStartAndLength)
    {
        CImpulseSettings settings = Plain();
        settings.reverse = true;
        settings.start = 0.2;
        // The length is a share of what remains after the start is cut, not of the whole impulse:
        // 0.5 × 8 = 4 frames rather than 5.
        settings.length = 0.5;
        const auto data = MakeAudioData({Ramp(10)}, kRate);
        CPreparedImpulse prepared;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        // 10..1, the first 2 dropped, half of the 8 left kept.
        EXPECT_EQ(Channel(*prepared.data, 0), (CSignal{8.0f, 7.0f, 6.0f, 5.0f}));
        // Reversal works on a copy, so the source keeps its order and can be prepared again below.
        EXPECT_EQ(Channel(*data, 0), Ramp(10));

        // Reversed before the fade: the fade-in starts on what was the last sample.
        settings = Plain();
        settings.reverse = true;
        settings.fadeIn = 0.5;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        const CSignal faded = Channel(*prepared.data, 0);
        EXPECT_EQ(faded[0], 0.0f);
        EXPECT_EQ(faded[9], 1.0f);
        // The fade covers 0.5 × 10 = 5 frames and the default speed gives exponent 4, so frame 2
        // is weighted (2/5)^4 = 0.0256 and 8 becomes 0.2048. Fading before reversing would have
        // left this sample at 8.
        EXPECT_FLOAT_EQ(faded[2], 8.0f * static_cast<float>(std::pow(2.0 * 2 / 10, 4.0)));
    }

    TEST(ImpulsePreparationTest, FadesFollowTheirShape)
    {
        const int n = 1000;
        // A constant 1 makes each output sample equal to the fade weight itself.
        const auto data = MakeAudioData({CSignal(n, 1.0f)}, kRate);
        struct Case
        {
            const char* name;
            double fadeIn;
            double fadeInSpeed;
            double fadeOut;
            double fadeOutSpeed;
        };
        // In the last case the two fades cover 300 frames each out of 1000 and do not overlap.
        const Case cases[] = {{"half fade in, speed 0", 0.5, 0.0, 0.0, 0.0},
                              {"quarter fade in, fastest", 0.25, 9.0, 0.0, 0.0},
                              {"fade out, slowest", 0.0, 0.0, 0.4, -9.0},
                              {"both", 0.3, 0.0, 0.3, 0.0}};
        for (const Case& c : cases)
        {
            CImpulseSettings settings = Plain();
            settings.fadeIn = c.fadeIn;
            settings.fadeInSpeed = c.fadeInSpeed;
            settings.fadeOut = c.fadeOut;
            settings.fadeOutSpeed = c.fadeOutSpeed;
            CPreparedImpulse prepared;
            ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
            const CSignal samples = Channel(*prepared.data, 0);
            // Speed 0 gives exponent 4 from either branch, so the curve has no jump there. Speed 9
            // gives 40, staying near zero until late in the fade, and -9 gives 0.4, rising almost
            // at once.
            const auto exponent = [](double speed) { return speed > 0.0 ? 4.0 * (1.0 + speed) : 4.0 / (1.0 - speed); };
            for (int k = 0; k < n; ++k)
            {
                // The fade-in counts from the first frame and the fade-out from the last, so each
                // reaches exactly 0 at its own end. In the first case frame 250 has (250/500)^4 =
                // 0.0625.
                double weight = 1.0;
                if (c.fadeIn > 0.0)
                    weight *= std::pow(std::min(k / (c.fadeIn * n), 1.0), exponent(c.fadeInSpeed));
                if (c.fadeOut > 0.0)
                    weight *= std::pow(std::min((n - 1 - k) / (c.fadeOut * n), 1.0), exponent(c.fadeOutSpeed));
                // The assertion ends the test at the first wrong frame, which avoids up to a
                // thousand messages for one bad curve.
                ASSERT_NEAR(samples[k], weight, 1e-4) << c.name << " frame " << k;
            }
        }
    }

    TEST(ImpulsePreparationTest, AFullStartLeavesNothingNotEvenTheDryPart)
    {
        CImpulseSettings settings = Plain();
        settings.start = 1.0;
        settings.mix = 0.5;
        const auto data = MakeAudioData({Ramp(10), Ramp(10)}, kRate);
        CPreparedImpulse prepared;
        // An empty result still counts as success, unlike a rate that cannot be converted. The dry
        // 0.5 has no first sample left to be added to.
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        EXPECT_EQ(prepared.data->GetSamplesCount(), 0);
        EXPECT_EQ(prepared.data->GetChannels().GetItem(0).GetSamplesCount(), 0);

        // A length that rounds to no frame does the same.
        settings = Plain();
        // 0.05 × 10 is half a frame, and the expected count of 0 shows that it is not rounded up.
        settings.length = 0.05;
        ASSERT_TRUE(DSP::Filters::PrepareImpulseData(*data, settings, kRate, prepared));
        EXPECT_EQ(prepared.data->GetSamplesCount(), 0);
    }

    TEST(ImpulsePreparationTest, SpectrumIsTheMagnitudeOfTheChannelsMean)
    {
        // A unit impulse: flat 1 over the whole range.
        const auto unit = MakeAudioData({{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}}, kRate);
        // The caller owns the returned function, hence the unique_ptr around the raw pointer.
        std::unique_ptr<Pellam::Math::IFunction> flat(DSP::Filters::MakeImpulseSpectrum(*unit, 8, kRate));
        for (const double f : {0.0, 1000.0, 12000.0, 21999.0, 22000.0})
            EXPECT_DOUBLE_EQ(flat->Evaluate(f), 1.0) << f;

        // Opposite channels cancel.
        const auto opposite = MakeAudioData({{1.0f, 0.5f}, {-1.0f, -0.5f}}, kRate);
        // The channels are averaged before the transform: (1 - 1) / 2 and (0.5 - 0.5) / 2 are both
        // 0. Averaging the two magnitudes instead would not cancel.
        std::unique_ptr<Pellam::Math::IFunction> silent(DSP::Filters::MakeImpulseSpectrum(*opposite, 2, kRate));
        EXPECT_EQ(silent->Evaluate(5000.0), 0.0);

        // A cosine of 8 periods over 64 samples: bin 8, magnitude 32; only its first longestLength samples count.
        // The table's values sit at m × 22000 / top, top being 64 × 22000 / rate rounded.
        CSignal cosine(100, 0.0f);
        for (int i = 0; i < 64; ++i)
            cosine[i] = static_cast<float>(std::cos(2.0 * std::numbers::pi * 8.0 * i / 64.0));
        // Lies beyond the 64 samples that count, and is large enough to swamp the expected values
        // if it were read.
        cosine[80] = 1000.0f;
        const auto data = MakeAudioData({cosine}, kRate);
        std::unique_ptr<Pellam::Math::IFunction> spectrum(DSP::Filters::MakeImpulseSpectrum(*data, 64, kRate));
        // 64 × 22000 / 48000 is 29.33, which rounds to 29. Bin 8 is thus looked up at 8 × 22000 /
        // 29, about 6069 Hz, slightly off its true 6000 Hz.
        const double top = std::trunc(64 * 22000.0 / kRate + 0.5);
        EXPECT_NEAR(spectrum->Evaluate(8 * 22000.0 / top), 32.0, 1e-3);
        // A whole number of periods fits the window, so nothing leaks from bin 8 into bin 4.
        EXPECT_NEAR(spectrum->Evaluate(4 * 22000.0 / top), 0.0, 1e-3);
        // Above the Nyquist frequency of the processing rate the table holds zeros.
        std::unique_ptr<Pellam::Math::IFunction> slow(DSP::Filters::MakeImpulseSpectrum(*unit, 8, 16000.0));
        // At 16000 Hz the Nyquist frequency is 8000 Hz, so 1000 Hz still reads the flat 1 while
        // the table's end at 22000 Hz lies above it.
        EXPECT_DOUBLE_EQ(slow->Evaluate(1000.0), 1.0);
        EXPECT_DOUBLE_EQ(slow->Evaluate(22000.0), 0.0);
    }
} // namespace ImpulsePreparationTest
