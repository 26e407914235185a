/*
 * Converts the five parameters into a record, builds the transfer curve from level 0 of that
 * record and runs it inside an oversampler. Parameter changes and ramps both end in
 * UpdateTransfer, the one place where the record reaches the curve, so a changed record is not
 * heard until it has run. OnInit fixes the channel counts and picks the number of oversampling
 * stages from the sample rate.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleWaveShaper.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace WaveShaperModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                using DataModel::Objects::CParamValueToText;
                const auto text = [](const char* format) {
                    return std::make_unique<CParamValueToText>(format, false, "{value}").release();
                };
                // The order must match the class's parameter enum, and the names listed for Shape
                // must match the rows of kShapes.
                const CParamInfo infos[CSimpleWaveShaper::kParamsCount] = {
                    CParamInfo(
                        kIntegerParam, 0.0, 2.0, 1.0, "Shape", "", "",
                        std::make_unique<DataModel::Objects::CEnumToText>("Saturate;Clip;Freak Out", 0).release()),
                    CParamInfo(kRealParam, 0.0, 100.0, 100.0, "Softness", "%", "", text("%.0f")),
                    CParamInfo(kRealParam, 0.0, 100.0, 0.0, "Rectify", "%", "", text("%.0f")),
                    CParamInfo(kRealParam, 0.0, 11.0, 0.0, "Drive", "", "", text("%.1f")),
                    CParamInfo(kRealParam, 0.0, 100.0, 100.0, "Mix", "%", "", text("%.0f"))};
                return CModuleParamsTable(infos, CSimpleWaveShaper::kParamsCount);
            }();
            return table;
        }

        // Per "Shape": the lower and upper corner (x, y) and the curve's value at 1.
        struct CShapeRow
        {
            double xDown;
            double yDown;
            double xUp;
            double yUp;
            double yAtOne;
        };
        // The rows are indexed by the Shape value. In the third one the upper corner lies below
        // the lower one, so the curve falls from 1 to 0 between 0.25 and 0.75 before it ends at 1.
        constexpr CShapeRow kShapes[3] = {
            {0.0, 0.0, 0.75, 0.8, 1.0}, {0.0, 0.0, 0.75, 1.0, 1.0}, {0.25, 1.0, 0.75, 0.0, 1.0}};

        // The stages that bring the rate closest to 96 kHz, at most two.
        int GetStagesCount(double sampleRate)
        {
            // Written as a negation so that a NaN rate also ends here.
            if (!(sampleRate > 0.0))
                return 0;
            // Base-2 logarithm of the missing rate, plus 0.5 so that the truncation below rounds.
            // 48000 Hz gives 1.5 and one stage, 22050 Hz about 2.6 and two, 96000 Hz 0.5 and none.
            // Rates above 96 kHz are held at a ratio of 1.
            const double octaves = std::log(std::max(96000.0 / sampleRate, 1.0)) * 1.4426950408889634 + 0.5;
            // The limit of 3 is applied before the cast, so even an infinite ratio converts to a
            // valid integer.
            return std::min(static_cast<int>(std::min(octaves, 3.0)), 2);
        }
    } // namespace WaveShaperModule

    CSimpleWaveShaper::CSimpleWaveShaper(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)),
          m_oversampler(std::max(channelsCount, 0), 2)
    {
        // The member initialisers above turn a negative channel count into 0 for the frame
        // processor and the oversampler.
        SetInputParamsInfo(WaveShaperModule::GetParamsTable());
    }

    // The record comes along, so that a ramp of the copy's first block starts from the source's values.
    CSimpleWaveShaper::CSimpleWaveShaper(const CSimpleWaveShaper& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_oversampler(source.m_oversampler), m_transfer(source.m_transfer)
    {
        std::copy(&source.m_values[0][0], &source.m_values[0][0] + kLevels * kParamsCount, &m_values[0][0]);
    }

    CSimpleWaveShaper::~CSimpleWaveShaper() = default;

    IFilter* CSimpleWaveShaper::Clone() const
    {
        return new CSimpleWaveShaper(*this);
    }

    const IConstFilterProductInfo& CSimpleWaveShaper::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Wave Shaper", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CSimpleWaveShaper::GetProcessInfo() const
    {
        return m_processInfo;
    }

    bool CSimpleWaveShaper::TakeValues(const Containers::IConstValueVector<double>& values, int level)
    {
        // Checked before anything is written, so a refused vector leaves the record whole.
        if (values.GetCount() != kParamsCount || level < 0 || level >= kLevels)
            return false;
        double* record = m_values[level];
        record[kShape] = values.GetValue(kShape);
        record[kSoftness] = values.GetValue(kSoftness) * 0.01;
        // Stored without the constant 1 that UpdateTransfer adds, which lets the same scaling
        // serve both values and ramp steps.
        record[kRectify] = values.GetValue(kRectify) * -0.02;
        // Being exponential, this also turns a step into a factor: 0.1 of Drive per sample is -0.6
        // dB, or about 0.933, and ten such steps multiply to about 0.5, the same as Drive 1 set
        // directly.
        record[kDrive] = Math::FunctionsLibrary::FromdB(values.GetValue(kDrive) * -6.0);
        record[kMix] = values.GetValue(kMix) * 0.01;
        return true;
    }

    void CSimpleWaveShaper::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // The level is tested first, so level 0 is not overwritten and the fill below stays inside
        // the array.
        if (level < 1 || level >= kLevels || TakeValues(values, level))
            return;
        // A vector of another count gives steps that change nothing, rather than leaving an earlier block's.
        std::fill(m_values[level], m_values[level] + kParamsCount, 0.0);
        // The drive step is multiplied in, so its neutral value is 1; a 0 would wipe out the drive
        // gain at the first advance.
        m_values[level][kDrive] = 1.0;
    }

    // Only the record moves here; the curve keeps its old shape until ApplyParamsVariation runs.
    void CSimpleWaveShaper::AdvanceVariation(int level)
    {
        if (level < 0 || level >= kLevels - 1)
            return;
        double* record = m_values[level];
        const double* step = m_values[level + 1];
        record[kShape] += step[kShape];
        record[kSoftness] += step[kSoftness];
        record[kRectify] += step[kRectify];
        record[kDrive] *= step[kDrive];
        record[kMix] += step[kMix];
    }

    void CSimpleWaveShaper::UpdateTransfer()
    {
        const double* record = m_values[0];
        m_transfer.m_mix = record[kMix];
        // Rectify 75 is stored as -1.5 and gives -0.5, so a shaped sample of -0.8 comes out as
        // 0.4.
        m_transfer.m_rectify = 1.0 + record[kRectify];
        // A ramp can leave Shape between two whole numbers, so it is brought to an integer from 0
        // to 2 before it selects a row.
        const WaveShaperModule::CShapeRow& row = WaveShaperModule::kShapes[ToIntegerParam(record[kShape], 0, 2)];
        m_transfer.m_curve.SetShape(row.xDown, row.yDown, row.xUp, row.yUp, record[kSoftness], record[kDrive],
                                    row.yAtOne);
    }

    void CSimpleWaveShaper::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate))
            return;
        // The result can be ignored: after a refused vector the transfer is rebuilt from the
        // values already in force.
        TakeValues(values, 0);
        UpdateTransfer();
    }

    void CSimpleWaveShaper::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // The kernel loops over this count, so it must follow the outputs along with the
        // oversampler's channels.
        m_transfer.m_channelsCount = std::max(m_outputsCount, 0);
        // Sized for two stages, the most GetStagesCount returns, before the number in use is
        // chosen.
        m_oversampler.Setup(m_outputsCount, 2);
        m_oversampler.SetStagesCount(WaveShaperModule::GetStagesCount(m_sampleRate));
        // Covers just the stages now in use, so it has to come after SetStagesCount; the up and
        // down filters of a stage get the same design.
        for (int s = 0; s < m_oversampler.GetStagesCount(); ++s)
        {
            Algorithm::COversamplingStage& stage = m_oversampler.GetStage(s);
            stage.m_up.SetDesign(3, true);
            stage.m_down.SetDesign(3, true);
        }
    }

    void CSimpleWaveShaper::OnReset()
    {
        // The transfer keeps no memory from one sample to the next, so only the oversampler's
        // stages need clearing; parameters and curve stay.
        m_oversampler.ResetStages();
    }

    void CSimpleWaveShaper::CoreProcess(const CProcessContext& context)
    {
        RunFrameBlock(*this, *this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
