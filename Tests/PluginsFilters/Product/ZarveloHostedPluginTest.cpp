#include "ProductTestSupport.h"

#include "Support/ForeignLeaks.h"

#include "Pellam/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Pellam/Audio/Plugin/IAudioPlugin.h"
#include "Pellam/Audio/PluginHost/CParamsMappingTable.h"
#include "Pellam/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Pellam/Serialization/CXmlDataObject.h"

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

    std::string SavedStateOf(Plugin::IAudioPlugin& product)
    {
        Pellam::Serialization::CXmlDataObject document("Preset", 0);
        EXPECT_TRUE(ProductTestSupport::InternalsOf(product).SaveState(document));
        char* text = nullptr;
        document.SaveToString(text);
        const std::unique_ptr<char[]> owned(text);
        return owned != nullptr ? std::string(owned.get()) : std::string();
    }

    void LoadStateInto(Plugin::IAudioPlugin& product, const std::string& text)
    {
        Pellam::Serialization::CXmlDataObject document("Preset", 0);
        ASSERT_TRUE(document.LoadFromString(text.data(), static_cast<int>(text.size())));
        EXPECT_TRUE(ProductTestSupport::InternalsOf(product).LoadState(document));
    }

    // A project whose hosted plug-in is missing keeps the slot's reference (type, path, identifier, name, state)
    // through any number of loads and saves, into new instances of the product and into the same one.
    TEST(ZarveloHostedPluginTest, AMissingPlugInsSlotRoundTripsThroughLoadsAndSaves)
    {
        struct stat info
        {};
        if (::stat(kCompDelay, &info) != 0)
            GTEST_SKIP() << "missing " << kCompDelay;
        [[maybe_unused]] ForeignLeaks::CForeignLeaksIgnored foreignLeaks;
        std::string text;
        {
            std::unique_ptr<Plugin::IAudioPlugin> product = ProductTestSupport::CreateProduct();
            Pellam::Audio::VSTHost::CVSTPluginPropertyValue value;
            ASSERT_TRUE(value.LoadPlugin(kCompDelay, 0));
            ProductTestSupport::SetProperty(*product, 0, value);
            text = SavedStateOf(*product);
        }
        // The same project on a machine without the plug-in.
        const std::string installed = "lsp-plugins/comp-delay-mono\"";
        const std::size_t at = text.find(installed);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, installed.size(), "lsp-plugins/uninstalled-mono\"");
        {
            // The first load keeps the reference; its save is the form every later one must repeat.
            std::unique_ptr<Plugin::IAudioPlugin> first = ProductTestSupport::CreateProduct();
            LoadStateInto(*first, text);
            text = SavedStateOf(*first);
        }
        const std::size_t slot = text.find("path=\"lsp-plugins/uninstalled-mono\"");
        ASSERT_NE(slot, std::string::npos);
        const std::size_t slotStart = text.rfind('<', slot);
        const std::string record = text.substr(slotStart, text.find("/>", text.find("<plugin", slot)) - slotStart);
        EXPECT_NE(record.find("pluginName=\"Delay Compensator Mono\""), std::string::npos) << record;

        std::unique_ptr<Plugin::IAudioPlugin> same = ProductTestSupport::CreateProduct();
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            std::unique_ptr<Plugin::IAudioPlugin> fresh = ProductTestSupport::CreateProduct();
            for (Plugin::IAudioPlugin* product : {fresh.get(), same.get()})
            {
                LoadStateInto(*product, text);
                EXPECT_FALSE(
                    ProductTestSupport::TopObjectOf(*product).GetCore().GetBandFilter(0).GetSlot(0).IsLoaded());
                const std::string saved = SavedStateOf(*product);
                EXPECT_NE(saved.find(record), std::string::npos) << saved;
            }
            text = SavedStateOf(*fresh);
        }
    }
} // namespace ZarveloHostedPluginTest
