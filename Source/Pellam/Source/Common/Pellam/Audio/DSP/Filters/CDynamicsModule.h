#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/CDynamicsKernel.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Audio/DSP/TFrameProcessor.h"

namespace Pellam::Audio::DSP::Filters
{
    // What the ducker, the compressor and the gate share: four parameters ("Threshold" in dB, "Ratio", "Attack"
    // and "Release" in ms) converted into CDynamicsSettings, the kernel run frame by frame with its gain law, and
    // the private output "GR". A module gives its parameter table, its law and how its "Ratio" becomes the ratio
    // term.
    class CDynamicsModule : public CBaseCoreDSPFilter
    {
    public:
        enum
        {
            kThreshold = 0,
            kRatio = 1,
            kAttack = 2,
            kRelease = 3,
            kParamsCount = 4
        };

        struct CLaw
        {
            CDynamicsKernel::EGainLaw gainLaw = CDynamicsKernel::kCutAbove;
            // ratio term = ratioOffset + ratioScale × "Ratio"; a ramp's step is ratioScale × its increment.
            double ratioOffset = 0.0;
            double ratioScale = 1.0;
            // The tail in release times.
            int tailReleases = 1;
        };

        CDynamicsModule& operator=(const CDynamicsModule&) = delete;
        ~CDynamicsModule() override;

        const IProcessInfo& GetProcessInfo() const override;
        // tailReleases × the release in whole samples + the hold length.
        int GetTailSize() const override;
        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>&
        GetPrivateOutputParamsInfo() const override;
        const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;

        // Frame processor hooks: two ramp levels; the threshold moves by factors, the rest by increments.
        void SetParamsVariation(const Containers::IConstValueVector<double>& values, int level);
        void AdvanceVariation(int level);
        void ApplyParamsVariation();
        // A block without ramps on plain arrays (see RunPlainBlock).
        void ProcessPlain(const CPlainChannels& channels);

        const CDynamicsKernel& GetKernel() const { return m_kernel; }

        // The descriptions the three modules share: "Threshold" (dB, "%.1f") and the times (ms, 0 to 1000 on a
        // curve that gives the short times most of the travel, "%.1f").
        static DataModel::Objects::CParamInfo MakeThresholdParam(double min, double defaultValue);
        static DataModel::Objects::CParamInfo MakeTimeParam(const char* name, double defaultValue);

    protected:
        CDynamicsModule(int channelsCount, const CLaw& law,
                        const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& params);
        CDynamicsModule(const CDynamicsModule& source);

        void OnParamsChanged(const Containers::IConstValueVector<double>& values) override;
        void OnUpdatePrivateOutputs() override;
        // Sizes the frame processor and the detector, and starts at the defaults when no parameter came yet.
        void OnInit(const CProcessingSettings& settings) override;
        void OnReset() override;
        void CoreProcess(const CProcessContext& context) override;

    private:
        static constexpr int kLevels = 3;

        // The kernel with the module's law (and N channels known in advance, 0 for any), as the frame processor
        // calls it.
        template <CDynamicsKernel::EGainLaw L, int N = 0> struct TLawKernel
        {
            void ProcessFrame(double* frame) { kernel.template ProcessFrame<L, N>(frame); }

            CDynamicsKernel& kernel;
        };

        template <CDynamicsKernel::EGainLaw L> void ProcessPlainLaw(const CPlainChannels& channels);

        // values in parameter order into record level (0: values, else a ramp's per-sample changes).
        void Convert(const double* values, int level);

        TFrameProcessor<double> m_frameProcessor;
        CProcessInfo m_processInfo;
        CDynamicsSettings m_records[kLevels];
        CDynamicsKernel m_kernel;
        CParamsValues m_outputValues;
        CLaw m_law;
        bool m_hasParams = false;
    };
} // namespace Pellam::Audio::DSP::Filters
