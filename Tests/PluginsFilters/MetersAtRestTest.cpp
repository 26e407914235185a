// The meters of the three top objects at rest: a host shows each output's default until the first block has run
// (the editor opened before any audio), so every level meter starts at its floor, as silence leaves it.

#include "PluginsFilters/PluginsFiltersTestSupport.h"

#include "Pellam/DataModel/IConstParamInfo.h"
#include "PluginsFilters/CDualZarvelo.h"
#include "PluginsFilters/CStereoZarvelo.h"
#include "PluginsFilters/CZarvelo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace MetersAtRestTest
{
    namespace DSP = Pellam::Audio::DSP;

    constexpr double kFloordB = -60.0;

    struct CTopObjectCase
    {
        const char* m_Name;
        std::function<std::unique_ptr<DSP::IFilter>()> m_Make;
        int m_Configuration;
        int m_Channels;
    };

    const CTopObjectCase kCases[] = {
        {"Mono", [] { return std::make_unique<PluginsFilters::CZarvelo>(); }, PluginsFilters::CMixerChannel::kMono, 1},
        {"Dual", [] { return std::make_unique<PluginsFilters::CDualZarvelo>(); },
         PluginsFilters::CTwoChannelStripBase::kStereo, 2},
        {"Stereo", [] { return std::make_unique<PluginsFilters::CStereoZarvelo>(); },
         PluginsFilters::CTwoChannelStripBase::kStereo, 2},
    };

    bool IsLevel(const Pellam::DataModel::Objects::IConstParamInfo& info)
    {
        return info.GetUnit() != nullptr && std::strcmp(info.GetUnit(), "dB") == 0;
    }

    TEST(MetersAtRestTest, EveryLevelMeterDefaultsToItsFloor)
    {
        for (const CTopObjectCase& c : kCases)
        {
            SCOPED_TRACE(c.m_Name);
            const std::unique_ptr<DSP::IFilter> top = c.m_Make();
            const auto& outputs = top->GetOutputParamsInfo();
            int levels = 0;
            for (int i = 0; i < outputs.GetCount(); ++i)
            {
                const auto& info = outputs.GetItem(i);
                if (!IsLevel(info))
                    continue;
                ++levels;
                EXPECT_EQ(info.GetMin(), kFloordB) << info.GetName();
                EXPECT_EQ(info.GetDefault(), kFloordB) << info.GetName();
            }
            // Three per band and channel, and the output's.
            EXPECT_EQ(levels, 3 * 8 * c.m_Channels);
        }
    }

    TEST(MetersAtRestTest, SilencePublishesTheDefaultsAgain)
    {
        for (const CTopObjectCase& c : kCases)
        {
            SCOPED_TRACE(c.m_Name);
            const std::unique_ptr<DSP::IFilter> top = c.m_Make();
            top->Init(44100.0, MixerTest::Settings(c.m_Configuration, 256, true));
            MixerTest::CValuesHost host(*top);
            host.ApplyAll();
            MixerTest::CChannels inputs(c.m_Channels, 2048), outputs(c.m_Channels, 2048);
            MixerTest::RunBlocks(*top, inputs, outputs, 256);
            top->UpdateOutputs();
            const auto& infos = top->GetOutputParamsInfo();
            const auto& values = top->GetOutputParamsValues();
            ASSERT_EQ(values.GetCount(), infos.GetCount());
            for (int i = 0; i < infos.GetCount(); ++i)
            {
                if (IsLevel(infos.GetItem(i)))
                    EXPECT_EQ(values.GetValue(i), infos.GetItem(i).GetDefault()) << infos.GetItem(i).GetName();
            }
        }
    }
} // namespace MetersAtRestTest
