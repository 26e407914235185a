// The audio player through the harness. A new file reaches the audio thread when the worker has prepared it; a test
// waits for that by feeding single samples until the file's first sample comes out, after which the file plays on
// from its second sample, deterministically.

#include "Audio/DSP/Filters/AudioPropertyTestSupport.h"
#include "Audio/DSP/Filters/ModuleTestHarness.h"

#include "Pellam/Audio/DSP/CAudioStreams.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/Filters/CAudioPlayer.h"
#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"
#include "Pellam/DataModel/IParamValueToText.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace AudioPlayerTest
{
    namespace DSP = Pellam::Audio::DSP;
    using AudioPropertyTestSupport::CChannels;
    using AudioPropertyTestSupport::CItem;
    using AudioPropertyTestSupport::MakeAudioItem;
    using AudioPropertyTestSupport::MakeEmptyItem;
    using AudioPropertyTestSupport::SetAudioProperty;
    using AudioPropertyTestSupport::WaitUntil;
    using DSP::Filters::CAudioPlayer;
    using ModuleTest::CSignal;
    using ModuleTest::CSignals;

    // Used both as the harness rate and as the rate of most files, so that those files play
    // without resampling and their samples can be compared for equality.
    constexpr double kRate = 48000.0;

    // The converter hands back an array that belongs to the caller, so the text is copied before
    // delete[] frees it. A converter that leaves the pointer null gives an empty string.
    std::string ToText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    // first, first + step, ...: distinct values, exact in float.
    CSignal Ramp(int length, float first, float step)
    {
        CSignal ramp(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
            ramp[i] = first + step * static_cast<float>(i);
        return ramp;
    }

    // One module under the harness that drives it. The module is declared before the harness
    // because members are built in the order of their declaration and the harness is constructed
    // over the module; on destruction the harness goes first.
    struct CRig
    {
        explicit CRig(int channels, double rate = kRate, int maxBlockSize = 512)
            : module(channels), harness(module), channels(channels)
        {
            harness.Init(rate, maxBlockSize);
        }

        // Takes over the caller's reference to the item: it is released as soon as the property
        // has been handed over, so a caller must not touch the item afterwards.
        void Give(CItem* item)
        {
            SetAudioProperty(module, item);
            item->Release();
        }

        // Gives the file and runs single samples of silence until output `channel` shows `first` (the file's first
        // sample as it plays); false when it never does.
        bool Start(const CChannels& file, double rate, float first, int channel = 0)
        {
            Give(MakeAudioItem(file, rate));
            return WaitForSample(first, channel);
        }

        // The search is an exact comparison, so `first` has to be a value that neither the silence
        // before the file nor a file already playing can produce. A file that starts with 0.0f
        // would seem to have started at once.
        bool WaitForSample(float first, int channel = 0)
        {
            // With blocks of one sample the wait ends right on the file's first sample. In a
            // larger block the playback would already have moved on by the rest of the block, and
            // the expected index k + 1 in the tests would be wrong.
            harness.SetBlockSizes({1});
            const bool started = WaitUntil([&] { return Silence(1)[channel][0] == first; });
            // Runs after a timeout too, so the single-sample blocks do not leak into what the test
            // does next.
            harness.SetBlockSizes({});
            return started;
        }

        // Feeds zeros to as many channels as the module has. While Mix stands at its default of
        // 100, the result is the file's signal alone.
        CSignals Silence(int samplesCount)
        {
            return harness.Process(CSignals(static_cast<std::size_t>(channels), CSignal(samplesCount, 0.0f)));
        }

        CAudioPlayer module;
        ModuleTest::CModuleHarness harness;
        int channels;
    };

    TEST(AudioPlayerTest, DescribesItsParametersCurveAndAudioProperty)
    {
        const CAudioPlayer module(2);
        struct Param
        {
            const char* name;
            const char* unit;
            double min;
            double max;
            double defaultValue;
            int type;
            double shown;
            const char* text;
        };
        // The last two columns are a value and the text it must give: -3.04 keeps one decimal and
        // becomes "-3.0", while 42.5 lies exactly between two whole numbers and becomes "42". The
        // array is sized by kParamsCount, so a smaller count stops the build and a larger one
        // leaves an entry with a null name, which fails the name comparison.
        const Param params[CAudioPlayer::kParamsCount] = {{"Trim", "dB", -20, 20, 0, 2, -3.04, "-3.0"},
                                                          {"Mix", "%", 0, 100, 100, 2, 42.5, "42"},
                                                          {"Play From", "%", 0, 100, 0, 2, 12.0, "12"},
                                                          {"Play Changed", "", 0, 999, 0, 1, 7.0, "7"}};
        ASSERT_EQ(module.GetParamsInfo().GetCount(), CAudioPlayer::kParamsCount);
        for (int i = 0; i < CAudioPlayer::kParamsCount; ++i)
        {
            const auto& info = module.GetParamsInfo().GetItem(i);
            const Param& p = params[i];
            EXPECT_STREQ(info.GetName(), p.name);
            EXPECT_STREQ(info.GetUnit() != nullptr ? info.GetUnit() : "", p.unit) << p.name;
            EXPECT_EQ(info.GetMin(), p.min) << p.name;
            EXPECT_EQ(info.GetMax(), p.max) << p.name;
            EXPECT_EQ(info.GetDefault(), p.defaultValue) << p.name;
            EXPECT_EQ(info.GetType(), p.type) << p.name;
            EXPECT_EQ(ToText(info, p.shown), p.text) << p.name;
        }
        EXPECT_STREQ(module.GetProductInfo().GetName(), "Audio Player");
        EXPECT_STREQ(module.GetProductInfo().GetVersion(), "1.0");
        EXPECT_EQ(module.GetProcessInfo().GetInputsInfo().GetCount(), 2);
        EXPECT_EQ(module.GetProcessInfo().GetIOConfigurations().GetCount(), 2);
        EXPECT_EQ(module.GetTailSize(), 0);
        EXPECT_EQ(module.GetLatency(), 0);

        ASSERT_EQ(module.GetCustomPropertiesInfo().GetCount(), 1);
        const auto* metadata = module.GetCustomPropertiesInfo().GetItem(0).GetMetadata();
        ASSERT_NE(metadata, nullptr);
        const std::unique_ptr<Pellam::DataModel::IConstCaptureParam> isReference(
            Pellam::DataModel::GetConstIsReferenceMetadata(metadata));
        ASSERT_NE(isReference, nullptr);
        // The loader is asked for by name and by the type ID of its interface. The static_cast
        // below checks nothing at run time, so the ID and the type in the cast must stay the same
        // interface.
        const char* loaderID =
            Pellam::Runtime::TTypeInfo<Pellam::DataModel::Objects::IDynamicPropertyValueLoader>::s_TypeID;
        const std::unique_ptr<Pellam::DataModel::Objects::IDynamicPropertyValueLoader> loader(
            static_cast<Pellam::DataModel::Objects::IDynamicPropertyValueLoader*>(
                metadata->CreateObject("flac_file_loader", loaderID, nullptr)));
        EXPECT_NE(loader, nullptr);

        ASSERT_EQ(module.GetOutputCurvesInfo().GetCount(), 1);
        EXPECT_STREQ(module.GetOutputCurvesInfo().GetItem(0).GetName(), "Waveform");
        EXPECT_STREQ(module.GetOutputCurvesInfo().GetItem(0).GetXInfo().GetName(), "time");
        EXPECT_EQ(module.GetOutputCurvesInfo().GetItem(0).GetYInfo().GetMin(), -1.0);
    }

    TEST(AudioPlayerTest, WithoutAFileMixMovesTheInputTowardsSilence)
    {
        CRig rig(2);
        const CSignals input = {ModuleTest::Noise(1000, 1u), ModuleTest::Noise(1000, 2u)};
        // At the default Mix of 100 the output is the file's part alone, which is silence here; at
        // 0 it is the input, sample for sample. Both ends are compared for equality, so neither
        // may leave a rounding error or a trace of the other side.
        EXPECT_EQ(rig.harness.Process(input), CSignals(2, CSignal(1000, 0.0f)));
        rig.harness.SetParam(CAudioPlayer::kMix, 0.0);
        EXPECT_EQ(rig.harness.Process(input), input);

        // A value without audio data (a file that failed to load) plays nothing either.
        rig.Give(MakeEmptyItem());
        // Half of the input plus half of nothing: an empty value must behave like no file at all,
        // not block the input.
        rig.harness.SetParam(CAudioPlayer::kMix, 50.0);
        const CSignals output = rig.harness.Process(input);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 1000; ++i)
                ASSERT_FLOAT_EQ(output[c][i], 0.5f * input[c][i]);
    }

    TEST(AudioPlayerTest, AMonoFilePlaysOnEveryOutput)
    {
        CRig rig(3);
        const CSignal file = Ramp(50, 0.01f, 0.01f);
        // Watches output 2, the last of the three, so the wait itself already needs the mono
        // channel to reach it.
        ASSERT_TRUE(rig.Start({file}, kRate, file[0], 2));
        const CSignals output = rig.Silence(200);
        // The wait consumed file[0], hence k + 1. The 200 samples cover the file of 50 four times;
        // at k = 49 the index wraps to file[0].
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 200; ++k)
                ASSERT_EQ(output[c][k], file[(k + 1) % 50]) << c << ", " << k;
    }

    TEST(AudioPlayerTest, OutputsBeyondTheFilesChannelsGetNoFileSignal)
    {
        CRig rig(4);
        // The two channels have opposite signs, so swapped or summed channels cannot pass for the
        // right ones.
        const CSignal left = Ramp(64, 0.5f, 0.001f);
        const CSignal right = Ramp(64, -0.5f, -0.001f);
        ASSERT_TRUE(rig.Start({left, right}, kRate, left[0]));
        CSignals input(4);
        for (int c = 0; c < 4; ++c)
            input[c] = ModuleTest::Noise(300, 3u + c);
        // The inputs carry noise, yet at Mix 100 none of it may come through: outputs 2 and 3, for
        // which the file has no channel, have to be exactly zero.
        CSignals output = rig.harness.Process(input);
        for (int k = 0; k < 300; ++k)
        {
            ASSERT_EQ(output[0][k], left[(k + 1) % 64]);
            ASSERT_EQ(output[1][k], right[(k + 1) % 64]);
            ASSERT_EQ(output[2][k], 0.0f);
            ASSERT_EQ(output[3][k], 0.0f);
        }
        // At Mix 50 the outputs without a file channel still take part in the mix: they carry half
        // of their input and nothing from the file.
        rig.harness.SetParam(CAudioPlayer::kMix, 50.0);
        output = rig.harness.Process(input);
        for (int k = 0; k < 300; ++k)
            for (int c = 2; c < 4; ++c)
                ASSERT_FLOAT_EQ(output[c][k], 0.5f * input[c][k]);
    }

    TEST(AudioPlayerTest, TheLoopIsExactlyTheFilesLength)
    {
        // A length of 1 repeats a single sample, 37 wraps several times within a block of 100, and
        // 1000 needs several blocks for one loop. A gap or a repeated sample at the wrap would
        // shift everything after it and fail the comparison.
        for (const int length : {1, 37, 1000})
        {
            CRig rig(1);
            const CSignal file = Ramp(length, 0.25f, 1.0f / 1024.0f);
            ASSERT_TRUE(rig.Start({file}, kRate, file[0])) << length;
            rig.harness.SetBlockSizes({100, 1, 333});
            // At least three full loops for every length: 503 samples for length 1 and 3500 for
            // length 1000.
            const CSignal output = rig.Silence(3 * length + 500)[0];
            for (int k = 0; k < static_cast<int>(output.size()); ++k)
                ASSERT_EQ(output[k], file[(k + 1) % length]) << length << ", " << k;
        }
    }

    TEST(AudioPlayerTest, AFileAtAnotherRatePlaysResampledAndShowsAtItsOwnRate)
    {
        CRig rig(1);
        // One sine period around 0.5, between 0.25 and 0.75. Keeping it away from zero lets the
        // wait below tell the file from silence.
        CSignal file(441);
        for (int i = 0; i < 441; ++i)
            file[i] = static_cast<float>(0.5 + 0.25 * std::sin(2.0 * 3.141592653589793 * i / 441.0));
        // Start is not used because the first sample after resampling is not known in advance. For
        // the same reason the output is compared with itself one loop later rather than with the
        // file.
        CItem* item = MakeAudioItem({file}, 44100.0);
        SetAudioProperty(rig.module, item);
        item->Release();
        // Any sound at all: the resampled file has begun.
        rig.harness.SetBlockSizes({1});
        ASSERT_TRUE(WaitUntil([&] { return rig.Silence(1)[0][0] != 0.0f; }));
        rig.harness.SetBlockSizes({});
        const CSignal output = rig.Silence(3000)[0];
        // 441 × 48000 / 44100 samples a loop.
        for (int k = 0; k + 480 < 3000; ++k)
            ASSERT_EQ(output[k + 480], output[k]) << k;
        // Guards against playback without resampling, which would repeat after 441 samples. In a
        // loop of 480 samples a shift of 441 is 39 samples short of a period, which changes the
        // sine by roughly 0.12 near its start.
        EXPECT_GT(std::fabs(output[441] - output[0]), 0.01);

        // The outputs have to be refreshed before the dirty flag and the curve are read.
        rig.harness.UpdateOutputs();
        EXPECT_TRUE(rig.module.GetOutputCurvesDirtyFlags().GetItem(0).IsDirty());
        const Pellam::Math::IFunction& curve = rig.module.GetOutputCurves().GetValue(0);
        // The x axis runs from 0 to 1 over the file. Adding 0.5 aims at the middle of sample i,
        // away from the edges where rounding could pick a neighbour. Equality with the 441
        // original samples shows that the curve is not drawn from the resampled 480.
        for (const int i : {0, 100, 220, 440})
            EXPECT_EQ(curve.Evaluate((i + 0.5) / 441.0), file[i]) << i;
    }

    TEST(AudioPlayerTest, ResetKeepsThePositionAndANewFileStartsFromItsFirstSample)
    {
        CRig rig(1);
        const CSignal first = Ramp(100, 0.01f, 0.01f);
        ASSERT_TRUE(rig.Start({first}, kRate, first[0]));
        CSignal output = rig.Silence(10)[0];
        // file[0] went to the wait, so ten more samples end on first[10]. After Reset the next one
        // must be first[11]; a rewind would give first[0].
        EXPECT_EQ(output[9], first[10]);
        rig.module.Reset();
        output = rig.Silence(10)[0];
        EXPECT_EQ(output[0], first[11]);

        // The second file is negative throughout and the first one positive, so the wait cannot
        // stop on a sample of the file that is still playing.
        const CSignal second = Ramp(100, -0.01f, -0.01f);
        ASSERT_TRUE(rig.Start({second}, kRate, second[0]));
        output = rig.Silence(5)[0];
        EXPECT_EQ(output, (CSignal{second[1], second[2], second[3], second[4], second[5]}));
    }

    TEST(AudioPlayerTest, SilentInputDoesNotStopThePlayback)
    {
        CRig rig(1);
        const CSignal file = Ramp(64, 0.1f, 0.01f);
        ASSERT_TRUE(rig.Start({file}, kRate, file[0]));
        rig.harness.SetSilentBlocks(true);
        const CSignal output = rig.Silence(2000)[0];
        // Equal counts mean that no silent block was skipped: a player makes sound out of silence,
        // and a skipped block would interrupt the file.
        EXPECT_EQ(rig.harness.GetSilentBlocksCount(), rig.harness.GetProcessedSilentBlocksCount());
        for (int k = 0; k < 2000; ++k)
            ASSERT_EQ(output[k], file[(k + 1) % 64]) << k;
    }

    TEST(AudioPlayerTest, ATrimRampIsLinearInDecibels)
    {
        CRig rig(1);
        // A constant file makes the output proportional to the gain, whatever the position in the
        // loop.
        const CSignal file(1000, 0.5f);
        ASSERT_TRUE(rig.Start({file}, kRate, 0.5f));
        // One block of 480 holds the whole ramp, and the remaining 120 samples of the 600 show the
        // value after it.
        rig.harness.SetBlockSizes({480});
        rig.harness.RampParam(CAudioPlayer::kTrim, 12.0, 480);
        const CSignal output = rig.Silence(600)[0];
        // 12 dB over 480 samples is 0.025 dB a sample, a constant ratio of about 1.0029 between
        // neighbours. A ramp linear in gain would have a ratio that shrinks along the way.
        const double factor = Pellam::Math::FunctionsLibrary::FromdB(12.0 / 480.0);
        for (int k = 0; k + 1 < 480; ++k)
            ASSERT_NEAR(output[k + 1] / output[k], factor, 1e-6) << k;
        for (int k = 480; k < 600; ++k)
            ASSERT_NEAR(output[k], 0.5 * Pellam::Math::FunctionsLibrary::FromdB(12.0), 1e-6) << k;
    }

    TEST(AudioPlayerTest, ShorterStreamListsThanItsChannelsLeaveTheBlockAlone)
    {
        CRig rig(2);
        const CSignal file = Ramp(64, 0.5f, 0.001f);
        ASSERT_TRUE(rig.Start({file}, kRate, file[0]));
        CSignal in0(64, 0.25f);
        // 3.0 is a marker: neither the input of 0.25 nor the file, which stays below 0.6, could
        // produce it, so any write to the buffer shows.
        CSignal out0(64, 3.0f);
        float* inputs[] = {in0.data()};
        float* outputs[] = {out0.data()};
        DSP::CAudioStreams in(inputs, 1);
        DSP::CAudioStreams out(outputs, 1);
        in.SetBuffers(inputs, 64);
        out.SetBuffers(outputs, 64);
        // The context is built by hand to give the two-channel module a single input and a single
        // output stream. It must return without reading a second stream.
        DSP::CProcessContext context;
        context.inputs = &in;
        context.outputs = &out;
        context.samplesCount = 64;
        rig.module.Process(context);
        EXPECT_EQ(out0, CSignal(64, 3.0f));
    }

    TEST(AudioPlayerTest, BlocksOfAnySizeGiveTheSameOutput)
    {
        const CChannels file = {ModuleTest::Sine(777, 440.0, kRate, 0.5, 0.1),
                                ModuleTest::Sine(777, 660.0, kRate, 0.5, 0.1)};
        const CSignals input = {ModuleTest::Noise(5000, 7u), ModuleTest::Noise(5000, 8u)};
        CSignals reference;
        for (const int block : {512, 37, 1})
        {
            CRig rig(2);
            // Mix and Trim are set before the file arrives, so its first sample comes out already
            // scaled. That is why the wait looks for any non-zero sample instead of the file's own
            // value.
            rig.harness.SetParam(CAudioPlayer::kMix, 60.0);
            rig.harness.SetParam(CAudioPlayer::kTrim, -3.0);
            rig.Give(MakeAudioItem(file, kRate));
            rig.harness.SetBlockSizes({1});
            ASSERT_TRUE(WaitUntil([&] { return rig.Silence(1)[0][0] != 0.0f; }));
            rig.harness.SetBlockSizes({block});
            // A ramp that ends on a block boundary of every block size, beyond the input.
            rig.harness.RampParam(CAudioPlayer::kTrim, 3.0, 37 * 512);
            const CSignals output = rig.harness.Process(input);
            if (reference.empty())
                reference = output;
            // The run with blocks of 512 is the reference; those of 37 and 1 are held against it.
            // The tolerance leaves room for ramps whose rounding depends on where blocks begin.
            for (int c = 0; c < 2; ++c)
                EXPECT_LT(ModuleTest::MaxDifference(output[c], reference[c]), 1e-6) << "blocks of " << block;
        }
    }

    TEST(AudioPlayerTest, TheAudioThreadNeitherAllocatesNorFreesNorWaits)
    {
        CRig rig(2);
        ASSERT_TRUE(rig.Start({Ramp(3000, 0.1f, 0.0001f), Ramp(3000, 0.2f, 0.0001f)}, kRate, 0.1f));
        std::mt19937 generator(9u);
        std::uniform_int_distribution<int> sizes(1, 512);
        int blocks = 0;
        for (int round = 0; round < 2; ++round)
        {
            std::vector<int> sizesOfRound(500);
            int total = 0;
            // The assignment is evaluated first: it stores the size in the list, and the stored
            // size is then added to the total.
            for (int& block : sizesOfRound)
                total += block = sizes(generator);
            rig.harness.SetBlockSizes(sizesOfRound);
            // The ramp is as long as the round, so its blocks run with a moving Trim, up to 6 dB
            // in the first round and down to -6 in the second.
            rig.harness.RampParam(CAudioPlayer::kTrim, round == 0 ? 6.0 : -6.0, total);
            rig.harness.Process({ModuleTest::Noise(total, 10u), ModuleTest::Noise(total, 11u)});
            blocks += 500;
            // Another file in the middle: the old one's reference goes to the worker.
            if (round == 0)
                rig.Give(MakeAudioItem({Ramp(2000, -0.1f, 0.0001f)}, kRate));
        }
        // The counts cover the blocks that waited for the first file too.
        const int counted = rig.harness.GetBlocksCount();
        EXPECT_GE(counted, blocks);
        const ModuleTest::CRealTimeCounts& counts = rig.harness.GetRealTimeCounts();
        EXPECT_EQ(counts.allocations, 0);
        EXPECT_EQ(counts.frees, 0);
        EXPECT_EQ(counts.throws, 0);
        EXPECT_EQ(counts.io, 0);
        // One look for new data per block, and a hand-over or two.
        EXPECT_GE(counts.locks, counted);
        EXPECT_LE(counts.locks, counted + 8);
    }
} // namespace AudioPlayerTest
