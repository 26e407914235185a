#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Level": every channel times (Level / 100)², a squared fader (50 % is about -12 dB).
    class CLevel : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kLevel = 0,
            kParamsCount = 1
        };

        explicit CLevel(int channelsCount);
        CLevel(const CLevel& source);
        CLevel& operator=(const CLevel&) = delete;
        ~CLevel() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        // Takes the level from any vector of one value, dirty or not, and refreshes the gain.
        void SetInputProperties(const IConstFilterProperties& values) override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: two ramp levels (a step and the step's change), additive.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        void ProcessFrame(double* frame);
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

    protected:
        void OnInit(const CProcessingSettings& settings) override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        // Level / 100, at its default until the first parameter vector: the gain always derives from it.
        double m_level = 1.0;
        // The block's change of the level per sample, and that change's own change.
        double m_increments[2] = {};
        double m_gain = 1.0;
    };
} // namespace Pellam::Audio::DSP::Filters
