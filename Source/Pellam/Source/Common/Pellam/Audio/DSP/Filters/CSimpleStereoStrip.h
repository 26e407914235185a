#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Stereo Strip": in one pass it cross-feeds the two channels (Xtalk), scales the image's mid
    // and side parts (Spread: 0 % mono, 100 % unchanged, 200 % side only), sets the level with a squared fader
    // (Level) and balances left against right with the pan module's law (Pan).
    class CSimpleStereoStrip : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kXtalk = 0,
            kSpread = 1,
            kLevel = 2,
            kPan = 3,
            kParamsCount = 4
        };

        CSimpleStereoStrip();
        CSimpleStereoStrip(const CSimpleStereoStrip& source);
        CSimpleStereoStrip& operator=(const CSimpleStereoStrip&) = delete;
        ~CSimpleStereoStrip() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        // Takes the four parameters together; the sample rate plays no part.
        void SetInputProperties(const IConstFilterProperties& values) override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: every setting ramps additively, the gains follow every sample.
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
        static constexpr int kRampLevels = 3;

        struct SSettings
        {
            // Xtalk / 100.
            double crossFeed = 0.0;
            // Spread / 100 - 1 at level 0 (0: image unchanged); a step of Spread / 100 at the higher levels.
            double spread = 0.0;
            // Level / 100.
            double level = 0.0;
            // Pan / 100.
            double pan = 0.0;
        };

        // Level 0: the settings in force, which pass audio unchanged until the first update; level 1: the
        // block's steps per sample; level 2 unused.
        SSettings m_settings[kRampLevels] = {{0.0, 0.0, 1.0, 0.0}};
        double m_leftGain = 1.0;
        double m_rightGain = 1.0;
        TFrameProcessor<double> m_frameProcessor;
    };
} // namespace Pellam::Audio::DSP::Filters
