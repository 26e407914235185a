// The convolver module through the harness: its descriptors, pass-through, taking a new impulse with and without a
// cross-fade, re-initialisation, the tail, the impulse settings as heard, block-size independence and the audio
// thread's real-time behaviour. The job runs on the shared pool; a test waits for its publication by refreshing
// the output curves until they change, which happens right after the convolvers are published.

#include "Audio/DSP/Filters/AudioPropertyTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/Filters/CConvolver.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ConvolverTest
{
    namespace DSP = Pellam::Audio::DSP;
    using AudioPropertyTestSupport::CChannels;
    using AudioPropertyTestSupport::CItem;
    using AudioPropertyTestSupport::CurveAt;
    using AudioPropertyTestSupport::MakeAudioItem;
    using AudioPropertyTestSupport::MakeEmptyItem;
    using AudioPropertyTestSupport::SetAudioProperty;
    using AudioPropertyTestSupport::SetParams;
    using AudioPropertyTestSupport::WaitForNewCurves;
    using DSP::Filters::CConvolver;
    using ModuleTest::CSignal;
    using ModuleTest::CSignals;

    // The rate of both the module and the impulses unless a test passes another one, so that by
    // default no impulse is resampled and its samples can be predicted directly.
    constexpr double kRate = 48000.0;

    // The converter hands back an array that the caller must free with delete[]; a null result
    // becomes an empty string.
    std::string ToText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // The noise falls to about e^-5 = 0.0067 of its starting level at the end, so a default
    // impulse goes from 0.05 down to roughly 0.0003.
    CSignal DecayingNoise(int length, unsigned seed, float amplitude = 0.05f)
    {
        CSignal signal = ModuleTest::Noise(length, seed, amplitude);
        for (int i = 0; i < length; ++i)
            signal[i] *= static_cast<float>(std::exp(-5.0 * i / length));
        return signal;
    }

    // A module in the harness after Init, with the job's first publication (the defaults, no impulse) done.
    struct CRig
    {
        // The wait for the first publication matters for each later wait: WaitForNewCurves only
        // sees that the curves changed, so a late first result could be mistaken for the one that
        // a test has just asked for. EXPECT is used because a fatal assertion cannot return from a
        // constructor.
        explicit CRig(int channels, double rate = kRate, int maxBlockSize = 512) : module(channels), harness(module)
        {
            harness.Init(rate, maxBlockSize);
            EXPECT_TRUE(WaitForNewCurves(module));
        }

        // Returns once the job has published, but the audio side takes the new convolvers only at
        // the next processed block. Whether they then fade in depends on whether audio has flowed
        // before.
        void Load(const CChannels& impulse, double rate = kRate)
        {
            CItem* item = MakeAudioItem(impulse, rate);
            SetAudioProperty(module, item);
            // Gives up the reference that came with the new item; the module's property is set by
            // then.
            item->Release();
            EXPECT_TRUE(WaitForNewCurves(module));
        }

        // Sets the whole list before waiting once. Like Load, it leaves the result to be picked up
        // by the next block.
        void Set(const std::vector<std::pair<int, double>>& params)
        {
            SetParams(module, params);
            EXPECT_TRUE(WaitForNewCurves(module));
        }

        // Declared before the harness, which is constructed on it; the module is therefore also
        // destroyed last.
        CConvolver module;
        ModuleTest::CModuleHarness harness;
    };

    CSignal Scaled(const CSignal& signal, float gain)
    {
        CSignal scaled(signal);
        for (float& sample : scaled)
            sample *= gain;
        return scaled;
    }

    // The range is not checked: first + count must not exceed the signal's size.
    CSignal Slice(const CSignal& signal, int first, int count)
    {
        return CSignal(signal.begin() + first, signal.begin() + first + count);
    }

    // Reads the descriptors from a module that has never been initialised, as a host may do before
    // it sets up any audio.
    TEST(ConvolverTest, DescribesItsParametersCurvesAndImpulse)
    {
        const CConvolver module(2);
        struct Param
        {
            const char* name;
            int type;
            double min;
            double max;
            double defaultValue;
            const char* unit;
            double shown;
            const char* text;
        };
        // The rows are matched by index, so their order must be that of the module's parameter
        // indices. `shown` is a sample value and `text` what it must be printed as: 7.25 lies
        // exactly between two decimals and gives "7.2", 99.6 is printed without decimals and gives
        // "100".
        const Param params[CConvolver::kParamsCount] = {{"IR Mix", 2, 0, 100, 100, "%", 42.4, "42"},
                                                        {"IR Shift", 2, -2, 2, 0, "Oct", 1.0, "+1.00"},
                                                        {"IR Normalize", 1, 0, 2, 1, "", 2.0, "Amplitude"},
                                                        {"IR Gain", 2, -20, 20, 0, "dB", -3.0, "-3.0"},
                                                        {"IR Reverse", 0, 0, 1, 0, "", 1.0, "Yes"},
                                                        {"IR Start", 2, 0, 100, 0, "%", 12.34, "12.3"},
                                                        {"IR Length", 2, 0, 100, 100, "%", 50.0, "50.0"},
                                                        {"IR Fade In", 2, 0, 100, 0, "%", 7.25, "7.2"},
                                                        {"IR Fade In Speed", 2, -100, 100, 0, "%", -30.0, "-30"},
                                                        {"IR Fade Out", 2, 0, 100, 0, "%", 99.6, "100"},
                                                        {"IR Fade Out Speed", 2, -100, 100, 0, "%", 5.0, "5"}};
        // Fatal, because the loop below fetches an item for each index up to the constant.
        ASSERT_EQ(module.GetParamsInfo().GetCount(), CConvolver::kParamsCount);
        for (int i = 0; i < CConvolver::kParamsCount; ++i)
        {
            const auto& info = module.GetParamsInfo().GetItem(i);
            const Param& p = params[i];
            EXPECT_STREQ(info.GetName(), p.name);
            EXPECT_EQ(info.GetType(), p.type) << p.name;
            EXPECT_EQ(info.GetMin(), p.min) << p.name;
            EXPECT_EQ(info.GetMax(), p.max) << p.name;
            EXPECT_EQ(info.GetDefault(), p.defaultValue) << p.name;
            // A missing unit may be null; it is compared as an empty string, since a string
            // comparison with null would fail.
            EXPECT_STREQ(info.GetUnit() != nullptr ? info.GetUnit() : "", p.unit) << p.name;
            EXPECT_EQ(ToText(info, p.shown), p.text) << p.name;
        }
        // "IR Fade Out" reads 100 % at the control's lowest position.
        const auto* fadeOut = module.GetParamsInfo().GetItem(CConvolver::kFadeOut).GetPositionMapper();
        // The fade-out control is mirrored: position 0 gives 100 % and position 1 gives 0 %. The
        // fade-in control, checked last, starts at 0 % as usual.
        ASSERT_NE(fadeOut, nullptr);
        EXPECT_EQ(fadeOut->PositionToValue(0.0), 100.0);
        EXPECT_EQ(fadeOut->PositionToValue(1.0), 0.0);
        EXPECT_EQ(module.GetParamsInfo().GetItem(CConvolver::kFadeIn).GetPositionMapper()->PositionToValue(0.0), 0.0);

        const DSP::IConstFilterProductInfo& product = module.GetProductInfo();
        EXPECT_STREQ(product.GetName(), "Convolver");
        EXPECT_STREQ(product.GetVersion(), "1.0");
        EXPECT_STREQ(product.GetManufacturer(), "Quenmar Audio");
        const DSP::IProcessInfo& info = module.GetProcessInfo();
        EXPECT_EQ(info.GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(info.GetOutputsInfo().GetCount(), 2);
        ASSERT_EQ(info.GetIOConfigurations().GetCount(), 2);
        EXPECT_EQ(info.GetIOConfigurations().GetItem(0).GetInputsInfo().GetCount(), 1);
        // The dry and the convolved signal come out without delay, so there is nothing for a host
        // to compensate.
        EXPECT_EQ(module.GetLatency(), 0);

        // One audio property: cloned by reference, replaced by presets, loaded at the file's own rate.
        ASSERT_EQ(module.GetCustomPropertiesInfo().GetCount(), 1);
        const auto* metadata = module.GetCustomPropertiesInfo().GetItem(0).GetMetadata();
        ASSERT_NE(metadata, nullptr);
        // The metadata getters return objects that the caller owns, hence the unique pointers here
        // and for the loaders below.
        const std::unique_ptr<Pellam::DataModel::IConstCaptureParam> isReference(
            Pellam::DataModel::GetConstIsReferenceMetadata(metadata));
        ASSERT_NE(isReference, nullptr);
        EXPECT_NE(isReference->GetValue(), 0.0);
        const std::unique_ptr<Pellam::DataModel::IConstCaptureParam> locked(
            Pellam::DataModel::GetConstLockedMetadata(metadata));
        ASSERT_NE(locked, nullptr);
        EXPECT_EQ(locked->GetValue(), 0.0);
        const char* loaderID =
            Pellam::Runtime::TTypeInfo<Pellam::DataModel::Objects::IDynamicPropertyValueLoader>::s_TypeID;
        for (const char* name :
             {"wav_file_loader", "flac_file_loader", "mp3_file_loader", "aiff_file_loader", "aif_file_loader"})
        {
            // CreateObject returns an untyped pointer. The cast is valid only because the ID
            // passed along names the very same interface. Both spellings of the AIFF extension
            // need an entry of their own.
            const std::unique_ptr<Pellam::DataModel::Objects::IDynamicPropertyValueLoader> loader(
                static_cast<Pellam::DataModel::Objects::IDynamicPropertyValueLoader*>(
                    metadata->CreateObject(name, loaderID, nullptr)));
            EXPECT_NE(loader, nullptr) << name;
        }

        const auto& curves = module.GetOutputCurvesInfo();
        ASSERT_EQ(curves.GetCount(), 2);
        EXPECT_STREQ(curves.GetItem(0).GetName(), "Waveform");
        EXPECT_STREQ(curves.GetItem(0).GetXInfo().GetName(), "time");
        EXPECT_EQ(curves.GetItem(0).GetYInfo().GetMin(), -1.0);
        EXPECT_STREQ(curves.GetItem(1).GetName(), "Spectrum");
        EXPECT_EQ(curves.GetItem(1).GetXInfo().GetMin(), 20.0);
        EXPECT_EQ(curves.GetItem(1).GetXInfo().GetMax(), 22000.0);
        EXPECT_EQ(curves.GetItem(1).GetYInfo().GetDefault(), 1.0);
        CConvolver& writable = const_cast<CConvolver&>(module);
        // Without an impulse the curves describe pass-through: a waveform of 0 and a magnitude of
        // 1.
        EXPECT_EQ(CurveAt(writable, CConvolver::kWaveform, 0.5), 0.0);
        EXPECT_EQ(CurveAt(writable, CConvolver::kSpectrum, 1000.0), 1.0);
    }

    // Exact equality: until an impulse is there, the samples are handed on without any arithmetic.
    TEST(ConvolverTest, PassesTheInputUnchangedBeforeAnyImpulse)
    {
        CRig rig(2);
        const CSignals input = {ModuleTest::Noise(3000, 1u), ModuleTest::Noise(3000, 2u)};
        EXPECT_EQ(rig.harness.Process(input), input);
        EXPECT_EQ(rig.module.GetTailSize(), 0);
    }

    // With no audio heard yet there is nothing to fade from, so the new response counts from the
    // first sample. The single value at index 10 delays the input by 10 samples and halves it, and
    // makes the impulse 11 samples long, which is the tail size. On the waveform's axis from 0 to
    // 1, 10.5 / 11 is the middle of that last sample.
    TEST(ConvolverTest, AnImpulseLoadedBeforeAnyAudioTakesOverAtOnce)
    {
        CRig rig(1);
        CSignal impulse(11, 0.0f);
        impulse[10] = 0.5f;
        rig.Load({impulse});
        const CSignal input = ModuleTest::Noise(2000, 3u);
        const CSignal output = rig.harness.Process({input})[0];
        // The first ten outputs are silent rather than dry, as the mix is at 100 % by default.
        for (int i = 0; i < 2000; ++i)
            ASSERT_NEAR(output[i], i >= 10 ? 0.5f * input[i - 10] : 0.0f, 1e-6) << i;
        EXPECT_EQ(rig.module.GetTailSize(), 11);
        // The curves show the impulse: its samples (a single channel) and a flat magnitude of 0.5.
        EXPECT_EQ(CurveAt(rig.module, CConvolver::kWaveform, 10.5 / 11.0), 0.5);
        // The spectrum is computed, not copied, hence a tolerance where the waveform is compared
        // exactly.
        EXPECT_NEAR(CurveAt(rig.module, CConvolver::kSpectrum, 5000.0), 0.5, 1e-6);
    }

    // The cross-fade from `from` to `to` as the module computes it, starting at sample `first` of the output:
    // linear, 25 / rate per sample, in single precision.
    void ExpectCrossFade(const CSignal& output, const CSignal& from, const CSignal& to, int first, int last,
                         const char* what)
    {
        // 25 / 48000 = 1 / 1920 per sample, which is 40 ms. It has to be a float added up step by
        // step, as in the module; computing i * step in double would drift away from the module's
        // positions.
        const float step = static_cast<float>(25.0 / kRate);
        float position = 0.0f;
        for (int i = first; i < last; ++i)
        {
            // The position is used before it is advanced, so the first sample is still entirely
            // `from`. All three signals share one index; `first` only says where the position is
            // 0.
            ASSERT_NEAR(output[i], from[i] + (to[i] - from[i]) * position, 2e-6) << what << " sample " << i;
            position = std::min(position + step, 1.0f);
        }
    }

    // The one-sample impulse of 0.5 is a plain gain without any memory, so old and new output are
    // scaled copies of the input and the fade can be checked sample by sample.
    TEST(ConvolverTest, AnImpulseLoadedWhileAudioPlaysCrossFadesIn40Milliseconds)
    {
        CRig rig(1);
        rig.harness.SetBlockSizes({512});
        const CSignal input = ModuleTest::Noise(6000, 4u);
        // These 1000 dry samples are what makes the later impulse fade in instead of taking over
        // at once.
        EXPECT_EQ(rig.harness.Process({Slice(input, 0, 1000)})[0], Slice(input, 0, 1000));
        rig.Load({{0.5f}});
        const CSignal rest = Slice(input, 1000, 5000);
        // The impulse is taken at the first block of this call, so the fade starts at index 0 of
        // the output.
        const CSignal output = rig.harness.Process({rest})[0];
        // 1920 samples from the dry signal to the new result, then the new result alone.
        ExpectCrossFade(output, rest, Scaled(rest, 0.5f), 0, 1921, "fade");
        // The position adds up in single precision: it reaches 1 one sample late.
        for (int i = 1921; i < 5000; ++i)
            ASSERT_NEAR(output[i], 0.5f * rest[i], 1e-6) << i;
    }

    // Only one fade runs at a time. A result published meanwhile is held back until the running
    // fade has ended and the next block begins, so the output never jumps.
    TEST(ConvolverTest, ChangesDuringACrossFadeAreTakenAfterIt)
    {
        CRig rig(1);
        rig.harness.SetBlockSizes({512});
        const CSignal input = ModuleTest::Noise(6000, 5u);
        rig.harness.Process({Slice(input, 0, 1000)});
        rig.Load({{0.5f}});
        const CSignal rest = Slice(input, 1000, 5000);
        // Plays 500 of the fade's 1920 samples, then stops in the middle of it. The gain set next
        // is about -6.02 dB, a factor of 0.5, which brings the impulse from 0.5 to 0.25.
        CSignal output = rig.harness.Process({Slice(rest, 0, 500)})[0];
        // Half the gain, prepared while the first cross-fade runs.
        rig.Set({{CConvolver::kGain, -20.0 * std::log10(2.0)}});
        const CSignal later = rig.harness.Process({Slice(rest, 500, 4500)})[0];
        output.insert(output.end(), later.begin(), later.end());

        ExpectCrossFade(output, rest, Scaled(rest, 0.5f), 0, 1921, "first fade");
        // The first fade ends inside the block that starts at 1524 (blocks of 500, then 512); the next block
        // takes the new impulse.
        for (int i = 1921; i < 2036; ++i)
            ASSERT_NEAR(output[i], 0.5f * rest[i], 1e-6) << i;
        // The blocks start at 500, 1012, 1524 and 2036. The first fade ends at about 1920, inside
        // the third, so the second one begins at 2036 and goes from 0.5 to 0.25, not from the dry
        // signal.
        ExpectCrossFade(output, Scaled(rest, 0.5f), Scaled(rest, 0.25f), 2036, 2036 + 1921, "second fade");
        for (int i = 2036 + 1921; i < 5000; ++i)
            ASSERT_NEAR(output[i], 0.25f * rest[i], 1e-6) << i;
    }

    // Convolvers are built for one rate and one maximum block size. When either changes they are
    // dropped, and the input passes unchanged instead of going through a response made for other
    // conditions.
    TEST(ConvolverTest, ANewRateOrBlockSizePassesAudioThroughUntilTheJobPublishes)
    {
        CRig rig(1);
        rig.Load({{0.5f}});
        const CSignal input = ModuleTest::Noise(1000, 6u);
        // The same input can be used for each call because the impulse has a single sample:
        // nothing of one call reaches into the next.
        const auto expectScaled = [&](float gain, const char* what) {
            const CSignal output = rig.harness.Process({input})[0];
            for (int i = 0; i < 1000; ++i)
                ASSERT_NEAR(output[i], gain * input[i], 1e-6) << what << " sample " << i;
        };
        expectScaled(0.5f, "loaded");
        // Nothing relevant changed: the convolvers stay.
        rig.harness.Init(kRate, 512, -1, -1, false);
        // Checked without waiting for a publication, which shows that an Init with equal values
        // keeps the response in use.
        expectScaled(0.5f, "same set-up");
        // The rate alone changes here. No tail is reported as long as no impulse is in use.
        rig.harness.Init(44100.0, 512, -1, -1, false);
        EXPECT_EQ(rig.harness.Process({input})[0], input);
        EXPECT_EQ(rig.module.GetTailSize(), 0);
        // At the file's rate nothing is resampled. Audio has flowed since the Init: the new impulse fades in.
        rig.Load({{0.5f}}, 44100.0);
        // Runs the fade out of the way: 2000 samples are more than the 1921 it takes at most at
        // 48000 Hz, and at 44100 Hz it is shorter still. The check that follows then sees the new
        // response alone.
        rig.harness.Process({ModuleTest::Noise(2000, 9u)});
        expectScaled(0.5f, "loaded again");
        // This time the rate stays and only the maximum block size changes, which is enough to
        // drop the convolvers.
        rig.harness.Init(44100.0, 256, -1, -1, false);
        EXPECT_EQ(rig.harness.Process({input})[0], input);
    }

    // The effective length ends after the last sample loud enough to count, and the tail is the
    // largest of these lengths over the channels: here 3000 and 4000, so 4000.
    TEST(ConvolverTest, TheTailIsTheLongestEffectiveImpulse)
    {
        CRig rig(2);
        // Channel 0 ends in samples too quiet to count; channel 1 is longer.
        CSignal first = DecayingNoise(5000, 7u);
        for (int i = 3000; i < 5000; ++i)
            first[i] = 1e-12f;
        // Set explicitly, as random noise might by chance be too quiet at the one index that
        // decides the length. The samples after it are tiny but not zero, so a search for the last
        // nonzero sample would give 5000.
        first[2999] = 0.01f;
        CSignal second = DecayingNoise(5000, 8u);
        second[3999] = 0.01f;
        for (int i = 4000; i < 5000; ++i)
            second[i] = 0.0f;
        rig.Load({first, second});
        // One block is processed first, so that the loaded response is in use when the tail size
        // is read.
        rig.harness.Process({CSignal(64, 0.0f), CSignal(64, 0.0f)});
        EXPECT_EQ(rig.module.GetTailSize(), 4000);
    }

    // The value 5e-11 at index 2000, about -206 dB, must be cut off and not just be inaudible: the
    // effective length is 1.
    TEST(ConvolverTest, SamplesBeyondTheLastAudibleOneAreNotConvolved)
    {
        CRig rig(1);
        // Normalisation is turned off so that the levels in the impulse are the ones the module
        // works with.
        rig.Set({{CConvolver::kNormalize, 0.0}});
        CSignal impulse(3000, 0.0f);
        impulse[0] = 1.0f;
        impulse[2000] = 5e-11f;
        rig.Load({impulse});
        CSignal input(4000, 0.0f);
        input[0] = 1.0f;
        const CSignal output = rig.harness.Process({input})[0];
        EXPECT_EQ(rig.module.GetTailSize(), 1);
        // Exactly 0, whereas convolving the whole impulse would leave a trace of the tiny sample
        // here.
        EXPECT_EQ(output[2000], 0.0f);
        EXPECT_NEAR(output[0], 1.0f, 1e-6);
    }

    // At 0 % only the dry part is left. It must line up with the input sample by sample even
    // though an impulse of 20000 samples is loaded on both channels.
    TEST(ConvolverTest, ZeroMixGivesTheInputBack)
    {
        CRig rig(2);
        rig.Set({{CConvolver::kMix, 0.0}});
        rig.Load({DecayingNoise(20000, 9u), DecayingNoise(20000, 10u)});
        const CSignals input = {ModuleTest::Noise(30000, 11u), ModuleTest::Noise(30000, 12u)};
        const CSignals output = rig.harness.Process(input);
        for (int c = 0; c < 2; ++c)
            EXPECT_LT(ModuleTest::MaxDifference(output[c], input[c]), 1e-6) << c;
    }

    // With the start at 100 % nothing of the impulse remains. That is not treated like a missing
    // impulse, which would pass the input through: the output is exactly zero, and the 50 % mix
    // adds no dry signal either.
    TEST(ConvolverTest, AFullStartSilencesWithoutADryPart)
    {
        CRig rig(1);
        rig.Set({{CConvolver::kStart, 100.0}, {CConvolver::kMix, 50.0}});
        rig.Load({DecayingNoise(3000, 13u)});
        EXPECT_EQ(rig.harness.Process({ModuleTest::Noise(2000, 14u)})[0], CSignal(2000, 0.0f));
        EXPECT_EQ(rig.module.GetTailSize(), 0);
    }

    // Both channels get the same two-sample response, each with its own input and history; a
    // mix-up of channels would show because the inputs differ.
    TEST(ConvolverTest, AMonoImpulseServesEveryChannel)
    {
        CRig rig(2);
        rig.Load({{0.5f, 0.25f}});
        const CSignals input = {ModuleTest::Noise(1000, 15u), ModuleTest::Noise(1000, 16u)};
        const CSignals output = rig.harness.Process(input);
        // The inner loop starts at 1 because the expected value needs the sample before.
        for (int c = 0; c < 2; ++c)
            for (int i = 1; i < 1000; ++i)
                ASSERT_NEAR(output[c][i], 0.5f * input[c][i] + 0.25f * input[c][i - 1], 1e-6) << c << ", " << i;
    }

    // With one module channel only the impulse's first channel is convolved; the second would
    // otherwise add an echo two samples later.
    TEST(ConvolverTest, ASecondImpulseChannelShowsInTheCurvesOnly)
    {
        CRig rig(1);
        rig.Load({{0.5f, 0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.25f, 0.0f}});
        const CSignal input = ModuleTest::Noise(1000, 17u);
        const CSignal output = rig.harness.Process({input})[0];
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR(output[i], 0.5f * input[i], 1e-6) << i;
        // The waveform is the channels' mean; the spectrum that of their mean over the convolved length.
        EXPECT_EQ(CurveAt(rig.module, CConvolver::kWaveform, 0.0), 0.25);
        // Position 0.6 of four samples is index 2, where the mean is (0 + 0.25) / 2 = 0.125.
        EXPECT_EQ(CurveAt(rig.module, CConvolver::kWaveform, 0.6), 0.125);
        // The convolved channel has an effective length of 1, so the spectrum covers only the
        // mean's first sample, 0.25, and is flat. Including the 0.125 at index 2 would give about
        // 0.35 at 3000 Hz.
        EXPECT_NEAR(CurveAt(rig.module, CConvolver::kSpectrum, 3000.0), 0.25, 1e-6);
    }

    // Both items replace a working impulse. The module must let go of it and return to the state
    // without one, curves included, rather than keep playing the old response.
    TEST(ConvolverTest, WithoutUsableAudioTheChannelsPassThrough)
    {
        struct Case
        {
            const char* name;
            CItem* item;
        };
        const Case cases[] = {{"no audio data", MakeEmptyItem()},
                              // A rate the resampler refuses.
                              {"no rate", MakeAudioItem({DecayingNoise(1000, 18u)}, 0.0)}};
        for (const Case& c : cases)
        {
            CRig rig(1);
            // Loading something usable first makes the test meaningful, and gives the wait further
            // down a change of the curves to see.
            rig.Load({DecayingNoise(1000, 19u)});
            SetAudioProperty(rig.module, c.item);
            c.item->Release();
            EXPECT_TRUE(WaitForNewCurves(rig.module)) << c.name;
            const CSignal input = ModuleTest::Noise(1000, 20u);
            EXPECT_EQ(rig.harness.Process({input})[0], input) << c.name;
            EXPECT_EQ(CurveAt(rig.module, CConvolver::kWaveform, 0.0), 0.0) << c.name;
            EXPECT_EQ(CurveAt(rig.module, CConvolver::kSpectrum, 1000.0), 1.0) << c.name;
        }
    }

    // The block is left out as a whole: not even the channel that has both an input and an output
    // is processed.
    TEST(ConvolverTest, ShorterStreamListsThanItsChannelsLeaveTheBlockAlone)
    {
        CRig rig(2);
        rig.Load({{0.5f}});
        // One input and two outputs, then two inputs and one output, for a module of two channels.
        CSignal in0 = ModuleTest::Noise(64, 1u);
        CSignal in1 = ModuleTest::Noise(64, 2u);
        CSignal out0(64, 3.0f);
        CSignal out1(64, 3.0f);
        float* inputs[] = {in0.data(), in1.data()};
        float* outputs[] = {out0.data(), out1.data()};
        // Each list is too short once, so both counts have to be checked against the module's two
        // channels.
        for (const auto& [inputsCount, outputsCount] : {std::pair{1, 2}, std::pair{2, 1}})
        {
            DSP::CAudioStreams in(inputs, inputsCount);
            DSP::CAudioStreams out(outputs, outputsCount);
            in.SetBuffers(inputs, 64);
            out.SetBuffers(outputs, 64);
            // The context is filled in by hand and passed straight to the module, since the stream
            // lists are deliberately of unequal length.
            DSP::CProcessContext context;
            context.inputs = &in;
            context.outputs = &out;
            context.samplesCount = 64;
            rig.module.Process(context);
            // Both buffers are compared in both rounds, so a write through the list's second entry
            // would be caught even when the list has only one.
            EXPECT_EQ(out0, CSignal(64, 3.0f));
            EXPECT_EQ(out1, CSignal(64, 3.0f));
        }
    }

    // Partitions are laid out for the maximum block size, not for the size of each call, so
    // splitting the same audio differently may change no more than rounding.
    TEST(ConvolverTest, BlocksOfAnySizeGiveTheSameOutput)
    {
        const CChannels impulse = {DecayingNoise(20000, 21u), DecayingNoise(20000, 22u)};
        const CSignals input = {ModuleTest::Noise(30000, 23u), ModuleTest::Noise(30000, 24u)};
        CSignals reference;
        // 37 never lines up with a power of two, and 1 is the smallest possible call. The first
        // size supplies the reference and is compared with itself.
        for (const int block : {512, 37, 1})
        {
            // A new rig for each size, so that no history or fade from the run before gets into
            // the comparison.
            CRig rig(2);
            rig.harness.SetBlockSizes({block});
            rig.Load(impulse);
            const CSignals output = rig.harness.Process(input);
            if (reference.empty())
                reference = output;
            for (int c = 0; c < 2; ++c)
                EXPECT_LT(ModuleTest::MaxDifference(output[c], reference[c]), 1e-6) << "blocks of " << block;
        }
    }

    // Counts what the processing does over 1000 blocks of random size. One channel needs no task
    // of its own and the plain convolver no background step, so the number of locks is fixed and
    // can be compared exactly.
    TEST(ConvolverTest, TheAudioThreadTakesOnlyTheContextsLockWithOneChannelAndAPlainConvolver)
    {
        // 6000 samples at blocks of at most 256: the tail steps run in the audio thread.
        CRig rig(1, kRate, 256);
        // Blocks of up to 256 samples give a tail block of 256 * 8 = 2048 at this length.
        rig.Load({DecayingNoise(6000, 25u)});
        std::mt19937 generator(26u);
        std::uniform_int_distribution<int> sizes(1, 256);
        std::vector<int> blocks(1000);
        int total = 0;
        // Stores the drawn size in the list and adds it to the total in one go; the input must be
        // exactly as long as the sum of all blocks.
        for (int& block : blocks)
            total += block = sizes(generator);
        rig.harness.SetBlockSizes(blocks);
        rig.harness.Process({ModuleTest::Noise(total, 27u)});
        // Makes sure that each size led to one block, as the expected number of locks is worked
        // out from 1000 blocks.
        ASSERT_EQ(rig.harness.GetBlocksCount(), 1000);
        // The locks come to 2 * 1000 + 1 = 2001: two in each block, and one more in the block that
        // takes the loaded response.
        const ModuleTest::CRealTimeCounts& counts = rig.harness.GetRealTimeCounts();
        EXPECT_EQ(counts.allocations, 0);
        EXPECT_EQ(counts.frees, 0);
        EXPECT_EQ(counts.throws, 0);
        EXPECT_EQ(counts.io, 0);
        // Per block: the block's start and end values handed over. Looking for a publication takes the lock only
        // when there is one: the loaded response, taken at the first block.
        EXPECT_EQ(counts.locks, 2 * 1000 + 1);
    }

    // The same limits hold when work is handed to other threads and while a new impulse replaces
    // the old one: nothing is allocated or freed, and the old convolvers are not destroyed during
    // processing.
    TEST(ConvolverTest, TheAudioThreadNeitherAllocatesNorFreesWhileChannelsRunOnThePool)
    {
        CRig rig(2, kRate, 256);
        rig.Load({DecayingNoise(40000, 28u), DecayingNoise(40000, 29u)});
        std::mt19937 generator(30u);
        std::uniform_int_distribution<int> sizes(1, 256);
        int blocks = 0;
        // The first round runs on the first impulse alone; the second starts with the cross-fade
        // to the impulse loaded in between, when up to two convolvers for each of the two channels
        // are at work.
        for (int round = 0; round < 2; ++round)
        {
            std::vector<int> sizesOfRound(500);
            int total = 0;
            for (int& block : sizesOfRound)
                total += block = sizes(generator);
            rig.harness.SetBlockSizes(sizesOfRound);
            rig.harness.Process({ModuleTest::Noise(total, 31u + round), ModuleTest::Noise(total, 41u + round)});
            blocks += 500;
            // Another impulse in the middle: a cross-fade, both generations convolved, the old one deferred.
            if (round == 0)
                rig.Load({DecayingNoise(30000, 32u), DecayingNoise(30000, 33u)});
        }
        // The harness counts blocks over both calls of Process, so 1000 are expected here.
        ASSERT_EQ(rig.harness.GetBlocksCount(), blocks);
        // The locks get an upper limit only, since how many are needed depends on how the threads
        // happen to run: 3 + 4 * 3 * 2 = 27 a block, or 27000 in all.
        const ModuleTest::CRealTimeCounts& counts = rig.harness.GetRealTimeCounts();
        EXPECT_EQ(counts.allocations, 0);
        EXPECT_EQ(counts.frees, 0);
        EXPECT_EQ(counts.throws, 0);
        EXPECT_EQ(counts.io, 0);
        // The context's three, and for each of at most four channel tasks and their tail steps a lock to signal a
        // run and a lock and a wait to see it done.
        EXPECT_LE(counts.locks, blocks * (3 + 4 * 3 * 2));
    }
} // namespace ConvolverTest
