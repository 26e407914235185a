#pragma once

#include "Pellam/Audio/DSP/CFilterChain.h"
#include "Pellam/Audio/DSP/Filters/CGain.h"
#include "Pellam/Audio/DSP/Filters/CPeakMeter.h"
#include "Pellam/Audio/DSP/Filters/CSpectrumAnalyzer.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "PluginsFilters/CMixerChannel.h"
#include "PluginsFilters/TZarveloCore.h"

namespace PluginsFilters
{
    // The product's DSP object: the multiband core, then the output gain, the peak meter and the spectrum
    // analyser, in series. Its public lists are the core's entries followed by the output stage's and its own:
    // the analyser's "Analysis" switch, the "Params Mapping" property and the macro controls "Control 01" to
    // "Control 16", which move parameters of the plug-ins in the bands' slots across each parameter's own scale.
    //
    // Set-up, value hand-over and blocks come one at a time from the owner (the plug-in core); the macro
    // controls set hosted parameters on the calling thread. Blocks allocate nothing once Init has run.
    class CZarvelo : public Pellam::Audio::DSP::CFilterChain
    {
    public:
        static constexpr int kMacroControlsCount = 16;
        // Sub-filter indexes, in processing order.
        enum
        {
            kCoreItem = 0,
            kGainItem = 1,
            kPeakMeterItem = 2,
            kAnalyzerItem = 3,
            kItemsCount = 4
        };

        CZarvelo();
        // The core, analyser and peak meter are copies of the source's; the output gain is a fresh one. The copy
        // holds no mapping until its next values.
        CZarvelo(const CZarvelo& source);
        CZarvelo& operator=(const CZarvelo&) = delete;
        // Releases the held mapping.
        ~CZarvelo() override;

        IFilter* Clone() const override;
        // Applies the macro controls, then hands the values on.
        void SetInputProperties(const Pellam::Audio::DSP::IConstFilterProperties& values) override;
        // The longest tail among the four modules; -1 as soon as one is unbounded.
        int GetTailSize() const override;
        // With variations, the macro controls follow the block's start and then its end values before the
        // chain runs.
        void Process(const Pellam::Audio::DSP::CProcessContext& context) override;
        bool ProcessSilentInput(const Pellam::Audio::DSP::CProcessContext& context) override;

        // Public index of "Control 01"; the other controls follow it.
        int GetFirstMacroIndex() const { return m_FirstMacroIndex; }
        // Custom property index of "Params Mapping".
        int GetMappingIndex() const { return m_MappingIndex; }
        CZarveloCore& GetCore() { return m_Core; }
        const CZarveloCore& GetCore() const { return m_Core; }
        // The value the macro controls read, or null.
        const Pellam::DataModel::Objects::IDynamicPropertyValue* GetHeldMapping() const;

    private:
        // Takes a changed "Params Mapping" value (holding it, then releasing the previous one); then, when a
        // mapping table is held, each of its first 16 entries whose macro control changed sets the mapped
        // parameter of the plug-in in slot pluginPropIndex (band × 4 + slot) to the position value / 100 of that
        // parameter's scale. Entries naming no slot, an empty slot, a parameter the plug-in lacks or one held by
        // a gesture are skipped.
        void ApplyMacroControls(const Pellam::Audio::DSP::IConstFilterProperties& values);
        void BuildLists();

        CZarveloCore m_Core;
        Pellam::Audio::DSP::Filters::CSpectrumAnalyzer m_Analyzer;
        Pellam::Audio::DSP::Filters::CGain m_Gain;
        Pellam::Audio::DSP::Filters::CPeakMeter m_PeakMeter;
        int m_FirstMacroIndex = -1;
        int m_MappingIndex = -1;
        // One reference held, or null.
        Pellam::Audio::DSP::ICustomPropertyItem* m_HeldMapping = nullptr;
    };
} // namespace PluginsFilters
