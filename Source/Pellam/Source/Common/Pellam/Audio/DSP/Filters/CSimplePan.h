#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Pan" of a stereo pair: the channel the signal moves towards stays at unity, the other one
    // falls as (1 - |p|) / (1 + |p|), silent at the end of the range.
    class CSimplePan : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kPan = 0,
            kParamsCount = 1
        };

        CSimplePan();
        CSimplePan(const CSimplePan& source);
        CSimplePan& operator=(const CSimplePan&) = delete;
        ~CSimplePan() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: the pan position ramps additively, the gains follow every sample.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        void ProcessFrame(float* frame);
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        static constexpr int kRampLevels = 3;

        // Unity until the first parameter update.
        float m_leftGain = 1.0f;
        float m_rightGain = 1.0f;
        // Level 0: the position in force, -1 to 1; level 1: the block's step per sample; level 2 unused.
        double m_pan[kRampLevels] = {};
        TFrameProcessor<float> m_frameProcessor;
    };
} // namespace Pellam::Audio::DSP::Filters
