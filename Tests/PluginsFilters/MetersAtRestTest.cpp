// The meters of the three top objects at rest: a host shows each output's default until the first block has run
// (the editor opened before any audio), so every level meter starts at its floor, as silence leaves it.

#include "PluginsFilters/PluginsFiltersTestSupport.h"

#include "Pellam/DataModel/IConstParamInfo.h"
#include "PluginsFilters/CDualZarvelo.h"
#include "PluginsFilters/CStereoZarvelo.h"
#include "PluginsFilters/CZarvelo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

namespace MetersAtRestTest
{
    namespace DSP = Pellam::Audio::DSP;

    // Compared with exact equality against both the minimum and the default of each level meter,
    // so a default that is merely close to the floor fails.
    constexpr double kFloordB = -60.0;

    // One kind of top object to put through each test. A factory is kept rather than an object, so
    // every test starts from a fresh one. m_Channels gives both the width of the buffers and the
    // factor in the number of meters.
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

    // A case's top object at 44.1 kHz in blocks of 256, every value handed over.
    struct CInitialisedTop
    {
        explicit CInitialisedTop(const CTopObjectCase& c) : m_Top(c.m_Make())
        {
            m_Top->Init(44100.0, MixerTest::Settings(c.m_Configuration, 256, true));
            m_Host = std::make_unique<MixerTest::CValuesHost>(*m_Top);
            m_Host->ApplyAll();
        }

        // Declared before the host, which works on this object: members are destroyed in reverse
        // order, so the host goes first.
        std::unique_ptr<DSP::IFilter> m_Top;
        std::unique_ptr<MixerTest::CValuesHost> m_Host;
    };

    // Tells a level meter from other outputs by its unit alone. The null test comes first because
    // strcmp must not be given a null pointer.
    bool IsLevel(const Pellam::DataModel::Objects::IConstParamInfo& info)
    {
        return info.GetUnit() != nullptr && std::strcmp(info.GetUnit(), "dB") == 0;
    }

    // Compares names exactly, case included, and gives the index of the first match or -1, so a
    // caller has to check the result before using it as an index.
    int FindParam(const DSP::IFilter& filter, const char* name)
    {
        const auto& params = filter.GetParamsInfo();
        for (int i = 0; i < params.GetCount(); ++i)
            if (std::strcmp(params.GetItem(i).GetName(), name) == 0)
                return i;
        return -1;
    }

    // Noise loud enough in every band for each of its meters to read above the floor.
    void FillNoise(MixerTest::CChannels& channels, std::uint32_t seed)
    {
        for (int c = 0; c < channels.GetCount(); ++c)
        {
            for (float& sample : channels[c])
            {
                // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same noise on every
                // run. The state carries on from one channel to the next, so the channels do not
                // repeat each other.
                seed = seed * 1664525u + 1013904223u;
                // The upper 24 bits fit a float exactly. Divided by 2^23 and lowered by 1 they
                // span -1 to just under 1, and half of that is the sample: 12582912 gives 1.5,
                // then 0.5, then 0.25.
                sample = 0.5f * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
            }
        }
    }

    TEST(MetersAtRestTest, EveryLevelMeterDefaultsToItsFloor)
    {
        for (const CTopObjectCase& c : kCases)
        {
            SCOPED_TRACE(c.m_Name);
            const std::unique_ptr<DSP::IFilter> top = c.m_Make();
            const auto& outputs = top->GetOutputParamsInfo();
            // Counted so that descriptions without dB outputs cannot pass unchecked: 24 are
            // expected for one channel and 48 for two.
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
            CInitialisedTop initialised(c);
            const std::unique_ptr<DSP::IFilter>& top = initialised.m_Top;
            MixerTest::CChannels inputs(c.m_Channels, 2048), outputs(c.m_Channels, 2048);
            MixerTest::RunBlocks(*top, inputs, outputs, 256);
            // The values are read only after this call, which publishes what the eight blocks left
            // in the meters.
            top->UpdateOutputs();
            const auto& infos = top->GetOutputParamsInfo();
            const auto& values = top->GetOutputParamsValues();
            ASSERT_EQ(values.GetCount(), infos.GetCount());
            for (int i = 0; i < infos.GetCount(); ++i)
            {
                if (IsLevel(infos.GetItem(i)))
                {
                    EXPECT_EQ(values.GetValue(i), infos.GetItem(i).GetDefault()) << infos.GetItem(i).GetName();
                }
            }
        }
    }

    // While sound plays, a band that the layout drops shows its rest values (not what its strip read last), and
    // one that comes back shows its strip's readings again.
    TEST(MetersAtRestTest, BandsThatLeaveShowTheirRestsAndBandsThatReturnTheirReadings)
    {
        constexpr int kMaxBands = 7;
        constexpr int kLength = 16384;
        // Mixes falls and rises of different sizes: 7 to 3 drops four bands, 3 to 5 brings two
        // back, and 2 to 7 brings back five at once.
        const int bandCounts[] = {7, 3, 5, 1, 2, 7, 4};
        for (const CTopObjectCase& c : kCases)
        {
            SCOPED_TRACE(c.m_Name);
            CInitialisedTop initialised(c);
            const std::unique_ptr<DSP::IFilter>& top = initialised.m_Top;
            MixerTest::CValuesHost& host = *initialised.m_Host;
            const int bandsParam = FindParam(*top, "Bands");
            ASSERT_GE(bandsParam, 0);
            const auto& infos = top->GetOutputParamsInfo();
            const auto& values = top->GetOutputParamsValues();
            // The outputs lie band by band, so band b starts at b * perBand. With two channels
            // perBand is 6 and band 2 covers outputs 12 to 17.
            const int perBand = 3 * c.m_Channels;
            ASSERT_GE(values.GetCount(), kMaxBands * perBand);
            MixerTest::CChannels inputs(c.m_Channels, kLength), outputs(c.m_Channels, kLength);
            std::uint32_t seed = 1;
            for (const int bands : bandCounts)
            {
                SCOPED_TRACE(bands);
                host.SetParam(bandsParam, bands);
                host.Apply();
                FillNoise(inputs, seed++);
                // Long enough for the layout's fade to end.
                MixerTest::RunBlocks(*top, inputs, outputs, 256);
                top->UpdateOutputs();
                for (int b = 0; b < kMaxBands; ++b)
                {
                    for (int i = b * perBand; i < (b + 1) * perBand; ++i)
                    {
                        const auto& info = infos.GetItem(i);
                        // With 3 bands set, bands 0 to 2 must read above their minimum, while
                        // bands 3 to 6 must equal their defaults exactly, even though they may
                        // have shown readings in the pass before.
                        if (b < bands)
                        {
                            EXPECT_GT(values.GetValue(i), info.GetMin()) << info.GetName();
                        }
                        else
                        {
                            EXPECT_EQ(values.GetValue(i), info.GetDefault()) << info.GetName();
                        }
                    }
                }
            }
        }
    }
} // namespace MetersAtRestTest
