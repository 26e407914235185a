#pragma once

#include "Pellam/Audio/DSP/CFilterChain.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "PluginsFilters/CZarveloCoreSettings.h"
#include "PluginsFilters/TZarveloCore.h"

namespace Pellam::DataModel::Objects
{
    class IDynamicPropertyValue;
} // namespace Pellam::DataModel::Objects

namespace PluginsFilters
{
    // What the top objects of the three builds share: a filter chain whose first public entries are those of the
    // multiband core over the build's channel strip TStrip, closed by the "Params Mapping" property and the macro
    // controls "Control 01" to "Control 16", which move parameters of the plug-ins in the bands' slots across each
    // parameter's own scale. The builds differ by the modules they chain around the core.
    //
    // Set-up, value hand-over and blocks come one at a time from the owner (the plug-in core); the macro
    // controls set hosted parameters on the calling thread. Blocks allocate nothing once Init has run.
    template <class TStrip>
    class TZarveloTopObject : public Pellam::Audio::DSP::CFilterChain, public Pellam::Audio::DSP::INonFiniteInputSource
    {
    public:
        using CCore = TZarveloCore<TStrip>;
        static constexpr int kMacroControlsCount = 16;

        // Releases the held mapping.
        ~TZarveloTopObject() override;

        // Applies the macro controls, then hands the values on.
        void SetInputProperties(const Pellam::Audio::DSP::IConstFilterProperties& values) override;
        // The longest tail among the sub-filters; -1 as soon as one is unbounded.
        int GetTailSize() const override;
        // With variations, the macro controls follow the block's start and then its end values before the
        // chain runs.
        void Process(const Pellam::Audio::DSP::CProcessContext& context) override;
        bool ProcessSilentInput(const Pellam::Audio::DSP::CProcessContext& context) override;

        // Public index of "Control 01"; the other controls follow it.
        int GetFirstMacroIndex() const { return m_FirstMacroIndex; }
        // Custom property index of "Params Mapping".
        int GetMappingIndex() const { return m_MappingIndex; }
        // The core's input stage is the build's: its replaced samples are the plug-in's.
        bool ReportNonFiniteInput(Pellam::Core::IMessageLog& log) override { return m_Core.ReportNonFiniteInput(log); }
        CCore& GetCore() { return m_Core; }
        const CCore& GetCore() const { return m_Core; }
        // The value the macro controls read, or null.
        const Pellam::DataModel::Objects::IDynamicPropertyValue* GetHeldMapping() const;

    protected:
        TZarveloTopObject(int filtersCapacity, const CZarveloCoreSettings& coreSettings);
        // The core is a copy of the source's; the copy holds no mapping until its next values.
        TZarveloTopObject(const TZarveloTopObject& source, int filtersCapacity);
        TZarveloTopObject& operator=(const TZarveloTopObject&) = delete;

        // Adds the core, all of its inputs, outputs and curves under their own names.
        void AddCore();
        // Adds "Params Mapping" and the macro controls, remembering their indexes.
        void AddMacroControls();
        // Lets the held mapping go; derived destructors call it before their members go.
        void ReleaseHeldMapping();

    private:
        // Takes a changed "Params Mapping" value (holding it, then releasing the previous one); then, when a
        // mapping table is held, each of its first 16 entries whose macro control changed sets the mapped
        // parameter of the plug-in in slot pluginPropIndex (band × 4 + slot) to the position value / 100 of that
        // parameter's scale. Entries naming no slot, an empty slot, a parameter the plug-in lacks or one held by
        // a gesture are skipped.
        void ApplyMacroControls(const Pellam::Audio::DSP::IConstFilterProperties& values);

        CCore m_Core;
        int m_FirstMacroIndex = -1;
        int m_MappingIndex = -1;
        // One reference held, or null.
        Pellam::Audio::DSP::ICustomPropertyItem* m_HeldMapping = nullptr;
    };

    class CMixerChannel;
    class CDualMixerChannel;
    class CStereoMixerChannel;
    extern template class TZarveloTopObject<CMixerChannel>;
    extern template class TZarveloTopObject<CDualMixerChannel>;
    extern template class TZarveloTopObject<CStereoMixerChannel>;
} // namespace PluginsFilters
