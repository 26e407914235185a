#include "VariantTestSupport.h"

#include "Pellam/Audio/DSP/IConstFilterProductInfo.h"
#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/Audio/DSP/IProcessInfo.h"
#include "Pellam/Audio/Plugin/CPackageInfo.h"
#include "PluginsFilters/ProductDefinition.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace VariantDefinitionTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    using namespace VariantTestSupport;

    std::string Lower(std::string text)
    {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    TEST(VariantDefinitionTest, TheHooksAnswerTheBuildsIdentity)
    {
        EXPECT_TRUE(pluginStaticTypesRegistered);
        const Pellam::Audio::DSP::IConstFilterProductInfo& product = GetProductFilterInfo();
        EXPECT_STREQ(product.GetManufacturer(), "Quenmar");
        EXPECT_EQ(std::string(product.GetName()), std::string("Quenmar's Zarvelo 2 (") + kVariant + ")");
        EXPECT_EQ(std::string(product.GetShortName()), std::string("QM Zarvelo 2 (") + kVariant + ")");
        EXPECT_STREQ(product.GetVersion(), "3.32");
        EXPECT_EQ(product.GetNumber(), 14);

        const Plugin::CPackageInfo& package = GetProductPackageInfo();
        EXPECT_STREQ(package.GetManufacturer(), "Quenmar");
        EXPECT_STREQ(package.GetPackageName(), "Quenmar's Zarvelo 2");
        EXPECT_STREQ(package.GetPluginName(), kVariant);

        EXPECT_EQ(GetProductRTASTypeID(), kRTASTypeID);
        EXPECT_EQ(GetProductManufacturerCode(), 0x716D6E72u); // 'qmnr'
        EXPECT_EQ(GetProductOutputRefreshRate(), 50.0);
        EXPECT_FALSE(GetRTASExtraEffectTypes());
        unsigned char id[16] = {};
        GetPluginUniqueID(id);
        EXPECT_EQ(std::memcmp(id, kUniqueID, sizeof id), 0);

        const std::unique_ptr<Pellam::Audio::DSP::IFilter> filter(CreateProductFilter());
        auto* top = dynamic_cast<CTopObject*>(filter.get());
        ASSERT_NE(top, nullptr);
        EXPECT_STREQ(top->GetProductInfo().GetDescription(), kTopDescription);
        const auto& configurations = top->GetProcessInfo().GetIOConfigurations();
        ASSERT_EQ(configurations.GetCount(), 2);
        EXPECT_STREQ(configurations.GetItem(0).GetName(), "Stereo SC");
        EXPECT_STREQ(configurations.GetItem(1).GetName(), "Stereo");
    }

    TEST(VariantDefinitionTest, TheFactoryMakesTheBuildsTopObjectForItsOwnIdentifiersOnly)
    {
        Pellam::Runtime::IObjectFactory* factory = Pellam::Runtime::GetObjectFactory(kProductGUID, kPluginInterfaceID);
        ASSERT_NE(factory, nullptr);
        EXPECT_TRUE(RegisterProductTypes());
        EXPECT_EQ(Pellam::Runtime::GetObjectFactory(kProductGUID, kPluginInterfaceID), factory);
        EXPECT_EQ(factory->CreateObject(Lower(kProductGUID).c_str(), kPluginInterfaceID), nullptr);
        EXPECT_EQ(factory->CreateObject(kProductGUID, Lower(kPluginInterfaceID).c_str()), nullptr);
        // The other builds' identifiers are not this build's.
        for (const char* other : {"{9127B053-6E7D-4F0E-ABCF-2A795D56BF76}", "{EFF6E00F-2650-4B41-AEB6-89D2F541E0AC}",
                                  "{0F07051A-C38E-44FC-9CA4-50F48D8FED64}"})
        {
            if (std::strcmp(other, kProductGUID) != 0)
            {
                EXPECT_EQ(factory->CreateObject(other, kPluginInterfaceID), nullptr) << other;
            }
        }

        const std::unique_ptr<Plugin::IAudioPlugin> first = CreateProduct();
        const std::unique_ptr<Plugin::IAudioPlugin> second = CreateProduct();
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(&TopObjectOf(*first), &TopObjectOf(*second));
        EXPECT_STREQ(InternalsOf(*first).GetFormatName(), "SelfBuiltin");
        EXPECT_STREQ(InternalsOf(*first).GetPackageInfo().GetPluginName(), kVariant);
        EXPECT_EQ(first->GetEditor(), nullptr);
        // Bypass, then the top object's inputs, then its 48 outputs.
        EXPECT_EQ(first->GetAudioProcessor()->GetParams().GetCount(), kInputsCount + 48);
    }
} // namespace VariantDefinitionTest
