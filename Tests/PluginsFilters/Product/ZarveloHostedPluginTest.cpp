#include "ProductTestSupport.h"

#include "Support/ForeignLeaks.h"

#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace ZarveloHostedPluginTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using ProductTestSupport::RunThrough;

    constexpr const char* kCompDelay = "/usr/lib/vst/lsp-plugins/comp-delay-mono.so";
    // The delay compensator's "samp": its delay in samples over 0 to 1.
    constexpr int kSampParam = 3;

    // A hosted plug-in in band 1's first slot, its delay driven by "Control 01" through the mapping table.
    TEST(ZarveloHostedPluginTest, AMacroControlDrivesAHostedPlugInsDelay)
    {
        struct stat info
        {};
        if (::stat(kCompDelay, &info) != 0)
            GTEST_SKIP() << "missing " << kCompDelay;
        [[maybe_unused]] ForeignLeaks::CForeignLeaksIgnored foreignLeaks;
        constexpr double kRate = 48000.0;
        constexpr int kBlock = 256;
        std::unique_ptr<Plugin::IAudioPlugin> product = ProductTestSupport::CreateProduct();
        ASSERT_NE(product, nullptr);
        Plugin::IAudioProcessor& processor = *product->GetAudioProcessor();
        processor.Init(kRate, ProductTestSupport::MonoSettings(kBlock));
        processor.SetParamValue(ProductTestSupport::kBands, 1.0);

        Pellam::Audio::VSTHost::CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(kCompDelay, 0));
        ProductTestSupport::SetProperty(*product, 0, value);
        const std::unique_ptr<Pellam::Audio::PluginHost::CParamsMappingTable> table(
            ZarveloTestSupport::MakeTable({{0, kSampParam}}));
        ProductTestSupport::SetProperty(*product, ProductTestSupport::kMappingProperty, *table);
        // A block of silence takes the slot and the mapping in, the next carries the control to the plug-in.
        RunThrough(processor, std::vector<float>(kBlock, 0.0f), {kBlock});
        processor.SetParamValue(ProductTestSupport::kFirstControl, 6.4);
        RunThrough(processor, std::vector<float>(kBlock, 0.0f), {kBlock});

        std::mt19937 random(11);
        std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
        std::vector<float> input(48000);
        for (float& x : input)
            x = uniform(random);
        const std::vector<float> output = RunThrough(processor, input, {kBlock});
        ASSERT_TRUE(ProductTestSupport::TopObjectOf(*product).GetCore().GetBandFilter(0).GetSlot(0).IsLoaded());
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            const float expected = n >= 640 ? input[n - 640] : 0.0f;
            ASSERT_NEAR(output[n], expected, 1e-6f) << n;
        }
    }
} // namespace ZarveloHostedPluginTest
