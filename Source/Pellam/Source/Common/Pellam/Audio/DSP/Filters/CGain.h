#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Containers/ValueVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CDirty.h"
#include "Pellam/Core/WrappedPtr.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/Math/CConstantFunction.h"

#include <atomic>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Gain": every channel times one gain set in dB. A gain that moves inside a block moves
    // linearly in dB (one multiplication per sample) and ends the block exactly on its end value. Publishes its
    // flat frequency response: the linear gain and a zero phase.
    class CGain : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kGain = 0,
            kParamsCount = 1
        };

        // The output stage uses the defaults; the catalogue asks for -40..+40 dB shown as "%+.1f".
        struct Create
        {
            int channelsCount = 1;
            double minGain = -60.0;
            double maxGain = 60.0;
            Core::CCharString format = "%+.2f";
        };

        // The output stage's gain: one channel, -60..+60 dB.
        CGain();
        explicit CGain(const Create& create);
        // Keeps the source's gain, so that a copy sounds like its source until its next parameter update.
        CGain(const CGain& source);
        CGain& operator=(const CGain&) = delete;
        ~CGain() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;
        void UpdateOutputObjects() override;
        const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurves() const override;
        Containers::IVector<Core::IDirty>& GetOutputCurvesDirtyFlags() override;

        // Frame processor hooks: one ramp level, multiplicative.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation() {}
        void ProcessFrame(float* frame);
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        using CDirtyFlags =
            CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;
        using COutputCurves = Containers::ValueVector<const Math::IFunction&, Core::WrappedPtr<const Math::IFunction>>;

        void LinkCurves();

        TFrameProcessor<float> m_frameProcessor;
        // Starts at 0 dB: blocks may come before the first parameter update.
        float m_gain = 1.0f;
        // The per-sample factor of the current block's ramp.
        float m_gainStep = 1.0f;
        // The gain as the output refresh reads it, from another thread: written after every block and update.
        std::atomic<float> m_publishedGain;
        Math::CConstantFunction m_gainCurve;
        Math::CConstantFunction m_phaseCurve;
        COutputCurves m_outputCurves;
        CDirtyFlags m_dirtyFlags;
        CProcessInfo m_processInfo;
    };
} // namespace Pellam::Audio::DSP::Filters
