#pragma once

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"
#include "Pellam/Math/CWaveShapingFunction.h"

#include <cmath>

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Wave Shaper": every channel through a static transfer curve ("Saturate", "Clip" or "Freak
    // Out") whose corners "Drive" pulls towards 0, mirrored for negative samples, with the negative half scaled by
    // "Rectify" and the result blended with the input in the magnitude domain by "Mix". The curve runs oversampled
    // towards 96 kHz, so that the harmonics it makes fold back less.
    class CSimpleWaveShaper : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kShape = 0,
            kSoftness = 1,
            kRectify = 2,
            kDrive = 3,
            kMix = 4,
            kParamsCount = 5
        };

        // The transfer of one sample: the curve, odd-symmetric, the rectifier, then the blend with the input.
        class CTransferFunction
        {
        public:
            double Evaluate(double x) const
            {
                const double z = std::fabs(x);
                const double f = m_curve.Evaluate(z);
                double y = x >= 0.0 ? f : -f;
                if (y < 0.0)
                    y *= m_rectify;
                const double sx = x >= 0.0 ? 1.0 : -1.0;
                const double sy = y >= 0.0 ? 1.0 : -1.0;
                const double p = m_mix;
                return std::pow(std::fabs(x), 1.0 - p) * std::pow(std::fabs(y), p) * (sx + (sy - sx) * p);
            }

            Functions::CWaveShapingFunction m_curve;
            // 1 - 0.02 · "Rectify": 1 keeps the negative half, 0 removes it, -1 folds it up.
            double m_rectify = 1.0;
            // "Mix" from 0 to 1: the weight of the shaped sample.
            double m_mix = 1.0;
            int m_channelsCount = 0;
        };

        explicit CSimpleWaveShaper(int channelsCount);
        CSimpleWaveShaper(const CSimpleWaveShaper& source);
        CSimpleWaveShaper& operator=(const CSimpleWaveShaper&) = delete;
        ~CSimpleWaveShaper() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        // Frame processor hooks: shape, softness, rectify and mix ramp by increments, the drive gain by factors;
        // the curve follows every sample.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation() { UpdateTransfer(); }
        // One frame through the oversampled transfer.
        void ProcessFrame(double* frame)
        {
            TransferKernel kernel{m_transfer};
            m_oversampler.ProcessFrame(kernel, frame, m_oversampler.GetStagesCount());
        }

        int GetOversamplingStagesCount() const { return m_oversampler.GetStagesCount(); }
        const CTransferFunction& GetTransfer() const { return m_transfer; }

    protected:
        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        static constexpr int kLevels = 3;

        struct TransferKernel
        {
            void operator()(double* frame) const
            {
                for (int c = 0; c < transfer.m_channelsCount; ++c)
                    frame[c] = transfer.Evaluate(frame[c]);
            }

            const CTransferFunction& transfer;
        };

        // Level `level` of the record from a parameter vector of five values; false for another count.
        bool TakeValues(const Containers::IConstValueVector<double>& values, int level);
        // The transfer from level 0.
        void UpdateTransfer();

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        Algorithm::COversampler m_oversampler;
        // Per level, in parameter order: shape, softness (0 to 1), rectify (0 to -2), drive gain (a factor, 1 down
        // to 10^-3.3), mix (0 to 1). Level 0 is the value in force, the levels above the steps of a ramp.
        double m_values[kLevels][kParamsCount] = {{1.0, 1.0, 0.0, 1.0, 1.0}};
        CTransferFunction m_transfer;
    };
} // namespace Pellam::Audio::DSP::Filters
