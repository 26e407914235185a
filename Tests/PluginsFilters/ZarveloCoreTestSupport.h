/*
 * Wraps a CZarveloCore and the host that feeds it values, so that a test can set bands,
 * crossovers, strips and plug-ins by index and let them take effect together. The constructor runs
 * Init, which may be called again later to set the same core up anew with the values it has.
 * Between blocks, tests call the setters and then Apply. LowPassResponse reads the coefficients
 * back from the core, which lets tests work out expected magnitudes.
 */
#pragma once

#include "PluginsFilters/PluginsFiltersTestSupport.h"

#include "Pellam/Math/CFilterCascadeGainResponse.h"

#include <memory>
#include <vector>

namespace MixerTest
{
    // The product's core set up at a rate, with its values between blocks.
    class CCoreFixture
    {
    public:
        explicit CCoreFixture(double sampleRate = 44100.0, int configuration = CMixerChannel::kMono,
                              int maxBlockSize = 1024)
            : m_core(std::make_unique<CZarveloCore>(PluginsFilters::MakeZarveloCoreSettings())), m_host(*m_core)
        {
            Init(sampleRate, configuration, maxBlockSize);
        }

        // A set-up as the plug-in core does it: Init without defaults, then every current value.
        void Init(double sampleRate, int configuration = CMixerChannel::kMono, int maxBlockSize = 1024)
        {
            // Kept for LowPassResponse, which needs the rate of the latest Init.
            m_sampleRate = sampleRate;
            m_core->Init(sampleRate, Settings(configuration, maxBlockSize, false));
            m_host.ApplyAll();
        }

        void SetBands(double bands) { m_host.SetParam(CZarveloCore::kBandsParam, bands); }
        void SetSlope(int crossover, double slope) { m_host.SetParam(m_core->GetSlopeParam(crossover), slope); }
        void SetFrequency(int crossover, double frequency)
        {
            m_host.SetParam(m_core->GetFrequencyParam(crossover), frequency);
        }
        void SetGain(int band, double dB) { m_host.SetParam(m_core->GetFilterParam(band, CMixerChannel::kGain), dB); }
        // Writes all three switches, so a false also clears what an earlier call turned on.
        void SetSwitches(int band, bool bypass, bool mute, bool solo)
        {
            m_host.SetParam(m_core->GetBypassParam(band), bypass ? 1.0 : 0.0);
            m_host.SetParam(m_core->GetMuteParam(band), mute ? 1.0 : 0.0);
            m_host.SetParam(m_core->GetSoloParam(band), solo ? 1.0 : 0.0);
        }
        // Slot 0 to 3 of a band.
        void SetPlugin(int band, int slot, std::shared_ptr<CFakePlugin> plugin)
        {
            // Slots are numbered through all bands: with four per band, slot 1 of band 2 is 2 * 4
            // + 1 = 9.
            m_host.SetPlugin(band * PluginsFilters::kPluginSlotsCount + slot, std::move(plugin));
        }
        void Apply() { m_host.Apply(); }

        int InputsCount() const { return m_core->GetCurrentIOConfiguration().GetInputsInfo().GetCount(); }

        // The magnitude of a crossover's low-pass from its current coefficients.
        Pellam::Audio::DSP::Functions::CFilterCascadeGainResponse LowPassResponse(int crossover) const
        {
            // The coefficients are copied, so the result describes the crossover at the time of
            // the call and does not follow later changes. The crossover must be in use: with n
            // bands, 0 to n - 2.
            const auto& lowPass = m_core->GetCrossoverBank().GetCrossover(crossover).m_LowPass;
            Pellam::Audio::DSP::Functions::CFilterCascadeGainResponse response;
            response.m_Biquads.SetCount(lowPass.m_Sections.GetCount(), true);
            for (int i = 0; i < lowPass.m_Sections.GetCount(); ++i)
            {
                auto& section = response.m_Biquads[i];
                section.m_b0 = lowPass.m_Sections[i].b0;
                section.m_b1 = lowPass.m_Sections[i].b1;
                section.m_b2 = lowPass.m_Sections[i].b2;
                section.m_a1 = lowPass.m_Sections[i].a1;
                section.m_a2 = lowPass.m_Sections[i].a2;
                section.m_InvSampleRate = 1.0 / m_sampleRate;
            }
            // An odd order has a first-order stage besides the second-order sections. The response
            // covers a single pass of the low-pass, so callers square it to get the low side of
            // the split.
            response.m_UseOddStage = lowPass.m_Odd != 0;
            response.m_OddFilter.m_b0 = lowPass.m_FirstOrder.b0;
            response.m_OddFilter.m_b1 = lowPass.m_FirstOrder.b1;
            response.m_OddFilter.m_a1 = lowPass.m_FirstOrder.a1;
            response.m_OddFilter.m_InvSampleRate = 1.0 / m_sampleRate;
            return response;
        }

        // Must stay declared before m_host, which is constructed from *m_core. The host is then
        // also destroyed first.
        std::unique_ptr<CZarveloCore> m_core;
        CValuesHost m_host;
        double m_sampleRate = 44100.0;
    };
} // namespace MixerTest
