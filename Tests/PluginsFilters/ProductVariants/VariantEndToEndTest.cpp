#include "VariantTestSupport.h"

#include "Support/AllocationCounter.h"

#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace VariantEndToEndTest
{
    namespace DSP = Pellam::Audio::DSP;
    namespace Plugin = Pellam::Audio::Plugin;
    using namespace VariantTestSupport;
    using Pellam::Math::FunctionsLibrary::FromdB;
    using ZarveloTestSupport::MakeTable;

    constexpr const char* kGainClassID = "{6975E4CA-410C-48A8-BE71-1815302743C8}";

    // |H(f)| of an impulse response.
    double Magnitude(const std::vector<float>& response, double frequency, double sampleRate)
    {
        const double w = 2.0 * M_PI * frequency / sampleRate;
        std::complex<double> sum = 0.0;
        for (std::size_t n = 0; n < response.size(); ++n)
            sum += static_cast<double>(response[n]) * std::polar(1.0, -w * static_cast<double>(n));
        return std::abs(sum);
    }

    // The response is measured on a tiny constant on both channels, so that no block is digitally silent and every
    // block takes the processed path; the constant's own response, from a second instance, is taken off.
    TEST(VariantEndToEndTest, DefaultsPassAStereoPairWithAFlatMagnitudeOnEachChannel)
    {
        constexpr int kLength = 32768;
        constexpr float kFloor = 1e-6f;
        const std::vector<int> blocks = {512, 1, 61, 255, 100};
        for (double rate : {44100.0, 48000.0})
        {
            for (int channel = 0; channel < 2; ++channel)
            {
                SCOPED_TRACE(::testing::Message() << rate << " Hz, channel " << channel + 1);
                CPair floor = {std::vector<float>(kLength, kFloor), std::vector<float>(kLength, kFloor)};
                CPair impulse = floor;
                impulse[channel][0] += 1.0f;
                SInstance withImpulse(rate, 512);
                SInstance floorOnly(rate, 512);
                const CPair a = RunThrough(withImpulse.Processor(), impulse, blocks);
                const CPair b = RunThrough(floorOnly.Processor(), floor, blocks);
                std::vector<float> own(kLength), other(kLength);
                for (int n = 0; n < kLength; ++n)
                {
                    own[n] = a[channel][n] - b[channel][n];
                    other[n] = a[1 - channel][n] - b[1 - channel][n];
                }
                for (int k = 0; k < 24; ++k)
                {
                    const double frequency = 20.0 * std::pow(0.45 * rate / 20.0, k / 23.0);
                    EXPECT_NEAR(Magnitude(own, frequency, rate), 1.0, 1e-6) << frequency;
                    EXPECT_LT(Magnitude(other, frequency, rate), 1e-6) << frequency;
                }
            }
        }
    }

    // The catalogue's gain, made for two channels by its class identifier, in the one band's first slot; "Control
    // 01" at 25 % moves it to -20 dB, which both channels then carry.
    TEST(VariantEndToEndTest, ATwoChannelBuiltInModuleInASlotFollowsAMacro)
    {
        constexpr double kRate = 48000.0;
        constexpr int kBlock = 256;
        SInstance plain(kRate, kBlock);
        SInstance withModule(kRate, kBlock);
        for (SInstance* instance : {&plain, &withModule})
            instance->Processor().SetParamValue(kBands, 1.0);

        const std::shared_ptr<Plugin::IAudioPlugin> gain(CreateByClassID(kGainClassID).release());
        ASSERT_NE(gain, nullptr);
        gain->GetAudioProcessor()->Init(kRate, StereoSettings(kBlock));
        ASSERT_EQ(gain->GetAudioProcessor()->GetCurrentIOConfiguration().GetOutputsInfo().GetCount(), 2);
        SetProperty(*withModule.plugin, 0, ZarveloTestSupport::CPluginValue(gain));
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(MakeTable({{0, 1}}));
        SetProperty(*withModule.plugin, kMappingProperty, *table);

        const CPair first = {Noise(kBlock, 1), Noise(kBlock, 2)};
        RunThrough(plain.Processor(), first, {kBlock});
        RunThrough(withModule.Processor(), first, {kBlock});
        EXPECT_TRUE(TopObjectOf(*withModule.plugin).GetCore().GetBandFilter(0).GetSlot(0).IsLoaded());

        withModule.Processor().SetParamValue(ProcessorParam(kFirstControl), 25.0);
        const CPair rest = {Noise(static_cast<int>(kRate), 3), Noise(static_cast<int>(kRate), 4)};
        const CPair expected = RunThrough(plain.Processor(), rest, {kBlock});
        const CPair output = RunThrough(withModule.Processor(), rest, {kBlock});
        EXPECT_EQ(gain->GetAudioProcessor()->GetParams().GetItem(1).GetValue(), -20.0);
        const double g = FromdB(-20.0);
        for (int c = 0; c < 2; ++c)
            for (std::size_t n = 8192; n < rest[c].size(); ++n)
                ASSERT_NEAR(output[c][n], g * expected[c][n], 1e-6 * std::fabs(expected[c][n]) + 1e-9)
                    << c << ", " << n;
    }

    std::string Print(const Pellam::Serialization::CXmlDataObject& document)
    {
        char* text = nullptr;
        EXPECT_TRUE(document.SaveToString(text));
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }

    TEST(VariantEndToEndTest, TheStateRoundTripsWithIdenticalOutput)
    {
        constexpr double kRate = 44100.0;
        constexpr int kBlock = 256;
        SInstance source(kRate, kBlock);
        Plugin::IAudioProcessor& processor = source.Processor();
        processor.SetParamValue(kBands, 5.0);
        processor.SetParamValue(StripParam(1, 0), -4.0);
        processor.SetParamValue(StripParam(2, 2), 35.0);
        processor.SetParamValue(ProcessorParam(kMasterGain), 3.5);
        processor.SetParamValue(ProcessorParam(kMasterGain + 1), kStereo ? -40.0 : -7.0);
        if (!kStereo)
        {
            processor.SetParamValue(ProcessorParam(0), 1.0);
            processor.SetParamValue(ProcessorParam(kMasterGain + 2), 25.0);
        }
        processor.SetParamValue(ProcessorParam(kFirstControl + 2), 40.0);
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(MakeTable({{4, 1}, {9, 3}}));
        SetProperty(*source.plugin, kMappingProperty, *table);
        RunThrough(processor, {Noise(kBlock, 1), Noise(kBlock, 2)}, {kBlock});

        Pellam::Serialization::CXmlDataObject saved("Preset", 0);
        ASSERT_TRUE(InternalsOf(*source.plugin).SaveState(saved));
        const std::string text = Print(saved);
        processor.Init(kRate, StereoSettings(kBlock));
        processor.Reset();

        SInstance target(kRate, kBlock);
        Pellam::Serialization::CXmlDataObject loaded("Preset", 0);
        ASSERT_TRUE(loaded.LoadFromString(text.c_str(), -1));
        InternalsOf(*target.plugin).LoadState(loaded);
        target.Processor().Init(kRate, StereoSettings(kBlock));
        for (int i = 0; i < kInputsCount; ++i)
            EXPECT_EQ(target.Param(i), source.Param(i)) << i;

        const CPair input = {Noise(static_cast<int>(kRate), 5), Noise(static_cast<int>(kRate), 6)};
        const CPair expected = RunThrough(processor, input, {kBlock, 100});
        const CPair output = RunThrough(target.Processor(), input, {kBlock, 100});
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(std::memcmp(expected[c].data(), output[c].data(), input[c].size() * sizeof(float)), 0) << c;
        const Pellam::DataModel::Objects::IDynamicPropertyValue* mapping = TopObjectOf(*target.plugin).GetHeldMapping();
        ASSERT_NE(mapping, nullptr);
        EXPECT_TRUE(table->IsEqual(*mapping));
    }

    // Gains, pans, mutes (dual-mono) or spreads (stereo) ramping in the bands and the master, macro moves and
    // plug-ins with latency in the slots: ten thousand blocks allocate nothing.
    TEST(VariantRealTimeTest, TenThousandBlocksWithRampsAndLatentPluginsAllocateNothing)
    {
        constexpr double kRate = 48000.0;
        constexpr int kBlock = 64;
        SInstance instance(kRate, kBlock);
        Plugin::IAudioProcessor& processor = instance.Processor();
        SetProperty(*instance.plugin, 1, MixerTest::CFakePluginValue(std::make_shared<MixerTest::CFakePlugin>(2, 2, 64)));
        {
            TwoChannelStripTestSupport::CValueItem* routed =
                TwoChannelStripTestSupport::MakeRoutedItem(std::make_shared<MixerTest::CFakePlugin>(1, 1, 100), 0);
            SetProperty(*instance.plugin, 7, routed->GetValue());
            routed->Release();
        }
        const std::shared_ptr<Plugin::IAudioPlugin> gain(CreateByClassID(kGainClassID).release());
        ASSERT_NE(gain, nullptr);
        gain->GetAudioProcessor()->Init(kRate, StereoSettings(kBlock));
        SetProperty(*instance.plugin, 4, ZarveloTestSupport::CPluginValue(gain));
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(MakeTable({{4, 1}}));
        SetProperty(*instance.plugin, kMappingProperty, *table);

        MixerTest::CChannels inputs(2, kBlock), outputs(2, kBlock);
        for (int n = 0; n < kBlock; ++n)
        {
            inputs[0][n] = 0.3f * std::sin(0.05f * static_cast<float>(n));
            inputs[1][n] = 0.2f * std::cos(0.03f * static_cast<float>(n));
        }
        const auto block = [&](int index) {
            if (index % 3 == 0)
                processor.SetParamValue(StripParam(0, 0), -6.0 + index % 12);
            if (index % 5 == 0)
                processor.SetParamValue(ProcessorParam(kMasterGain), -3.0 + index % 7);
            if (index % 7 == 0)
                processor.SetParamValue(ProcessorParam(kMasterGain + 1), kStereo ? -(index % 100) : index % 200 - 100);
            if (index % 11 == 0)
                processor.SetParamValue(StripParam(1, kStereo ? 1 : 2), index % 200 - 100.0);
            if (!kStereo && index % 13 == 0)
                processor.SetParamValue(StripParam(2, 4), index % 2);
            if (index % 17 == 0)
                processor.SetParamValue(ProcessorParam(kFirstControl), index % 101);
            // Band count changes cross-fade from the previous network.
            if (index % 97 == 40)
                processor.SetParamValue(kBands, 1 + index % 7);
            DSP::CProcessContext context;
            context.inputs = &inputs.GetStreams();
            context.outputs = &outputs.GetStreams();
            context.samplesCount = kBlock;
            inputs.View(0, kBlock);
            outputs.View(0, kBlock);
            processor.Process(context);
        };
        for (int index = 0; index < 500; ++index)
            block(index);
        EXPECT_EQ(processor.GetLatency(), 100);

        bool finite = true;
        {
            PellamTest::CAllocationCounter allocations;
            for (int index = 0; index < 10000; ++index)
            {
                block(index);
                for (int c = 0; c < 2; ++c)
                    for (int n = 0; n < kBlock; ++n)
                        finite = finite && std::isfinite(outputs[c][n]);
            }
            EXPECT_EQ(allocations.GetCount(), 0);
        }
        EXPECT_TRUE(finite);
    }
} // namespace VariantEndToEndTest
