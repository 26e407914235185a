// Every public parameter of the build, as its saved state holds it: values out of the parameter's range load clamped
// to it, a NaN loads as its default. The plug-in core is built around the build's top DSP object as a host adapter
// builds it, over host-side parameters that store whatever they are given, as the adapter's do: the core's state
// reader alone keeps the values in range.

#include "Audio/Plugin/PluginCoreTestSupport.h"
#include "System/FileTestSupport.h"

#include "Pellam/Audio/Plugin/CAudioPluginInternals.h"
#include "Pellam/Audio/Plugin/CInputParamsSerializer.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Platform/Foundation/SearchPaths.h"
#include "PluginsFilters/ProductDefinition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace PublicParamsStateTest
{
    namespace Plugin = Pellam::Audio::Plugin;

    void UseTestStandardFolders()
    {
        static const PellamTests::CTestFolder root;
        static const bool set = [] {
            Pellam::Platform::Foundation::SetStandardFoldersRoot(root.Path().c_str());
            return true;
        }();
        static_cast<void>(set);
    }

    TEST(PublicParamsStateTest, EveryParameterLoadsWithinItsRange)
    {
        UseTestStandardFolders();
        Plugin::CPluginCoreConfig config;
        config.core = CreateProductFilter();
        config.settings = GetProductCoreSettings();
        Plugin::CAudioPluginInternals internals(config, "RTAS");
        PluginCoreTest::CStoringParams params(internals.GetPublicParamsInfo());
        internals.ConnectParams(&params, nullptr, nullptr, nullptr);
        const int count = params.GetCount();
        ASSERT_GT(count, 40);

        constexpr double kInf = std::numeric_limits<double>::infinity();
        for (const double stored : {1e6, -1e6, 1e300, -1e300, kInf, -kInf, std::numeric_limits<double>::quiet_NaN()})
        {
            SCOPED_TRACE(testing::Message() << "stored " << stored);
            // A state whose every public value is the stored one.
            PluginCoreTest::CStoringParams values(internals.GetPublicParamsInfo());
            for (int i = 0; i < count; ++i)
                values.GetItem(i).SetValue(stored);
            Pellam::Serialization::CMemDataObject state;
            ASSERT_TRUE(state.WriteInt32("version", 4));
            ASSERT_TRUE(state.WriteObject("inputParams", Plugin::CInputParamsSerializer(values)));
            ASSERT_TRUE(internals.LoadState(state));

            for (int i = 0; i < count; ++i)
            {
                const Pellam::DataModel::Objects::IConstParamInfo& info = params.GetItem(i).GetInfo();
                const double low = std::min(info.GetMin(), info.GetMax());
                const double high = std::max(info.GetMin(), info.GetMax());
                const double expected = std::isnan(stored) ? info.GetDefault() : std::clamp(stored, low, high);
                EXPECT_EQ(params.GetItem(i).GetValue(), expected) << i << " " << info.GetName();
            }
        }
        internals.Shutdown();
    }
} // namespace PublicParamsStateTest
