#include "Pellam/Audio/DSP/Filters/CCombFilter.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Algorithm
{
    CombFilterProc::CombFilterProc(int channelsCount)
    {
        m_lines.SetCount(std::max(channelsCount, 0), Core::TCircularBuffer<double>());
    }

    CombFilterProc::CombFilterProc(const CombFilterProc& source)
        : m_dry(source.m_dry), m_wet(source.m_wet), m_fraction(source.m_fraction), m_integerDelay(source.m_integerDelay)
    {
        const int count = source.m_lines.GetCount();
        m_lines.SetCount(count, Core::TCircularBuffer<double>());
        for (int i = 0; i < count; ++i)
            m_lines[i] = source.m_lines[i];
    }
} // namespace Pellam::Audio::DSP::Algorithm

namespace Pellam::Audio::DSP::Filters
{
    namespace CombFilterModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                auto mixText = std::make_unique<DataModel::Objects::CParamValueToText>("%+.0f", false, "{value}");
                const CParamInfo infos[CCombFilter::kParamsCount] = {
                    FilterModule::MakeLogParam("Freq", "Hz", 20.0, 22000.0, 20.0, ""),
                    CParamInfo(kRealParam, -100.0, 100.0, 0.0, "Mix", "%", "", mixText.release())};
                return CModuleParamsTable(infos, CCombFilter::kParamsCount);
            }();
            return table;
        }

        const CModuleCurvesTable& GetCurvesTable()
        {
            static const CModuleCurvesTable table = [] {
                using DataModel::Objects::CCurveInfo;
                using DataModel::Objects::CParamInfo;
                const CParamInfo frequency(kRealParam, 20.0, 22000.0, 20.0, "Frequency", "Hz");
                const CParamInfo gain(kRealParam, 0.0, 2.0, Math::FunctionsLibrary::FromdB(0.0), "Gain");
                const CParamInfo gaindB(kRealParam, -40.0, 40.0, 0.0, "Gain", "dB");
                const CCurveInfo curves[2] = {
                    CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr),
                    CCurveInfo("Frequency Response (Gain dB)", "", frequency, gaindB, nullptr)};
                return CModuleCurvesTable(curves, 2);
            }();
            return table;
        }
    } // namespace CombFilterModule

    CCombFilter::CCombFilter(const Config& config)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(config.channelsCount)),
          m_combProcessor(config.channelsCount),
          m_frameProcessor({std::max(config.channelsCount, 0), std::max(config.channelsCount, 0), 0}),
          m_dBComposition(2, false), m_curveDirtyFlags(2), m_outputCurves(2)
    {
        SetInputParamsInfo(CombFilterModule::GetParamsTable());
        SetOutputCurvesInfo(CombFilterModule::GetCurvesTable());
        LinkCurves();
    }

    CCombFilter::CCombFilter(const CCombFilter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo),
          m_combProcessor(source.m_combProcessor), m_frameProcessor(source.m_frameProcessor), m_values(source.m_values),
          m_smoothingCoefficient(source.m_smoothingCoefficient), m_currentDelay(source.m_currentDelay),
          m_targetDelay(source.m_targetDelay), m_maxDelay(source.m_maxDelay), m_response(source.m_response),
          m_dBComposition(2, false), m_curveDirtyFlags(2), m_outputCurves(2)
    {
        LinkCurves();
    }

    CCombFilter::~CCombFilter() = default;

    void CCombFilter::LinkCurves()
    {
        m_dBComposition.SetFunction(0, &m_response);
        m_dBComposition.SetFunction(1, &Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance());
        m_outputCurves.SetValue(0, m_response);
        m_outputCurves.SetValue(1, m_dBComposition);
    }

    IFilter* CCombFilter::Clone() const
    {
        return new CCombFilter(*this);
    }

    const IConstFilterProductInfo& CCombFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info("Quenmar", "Comb Filter", "1.0", "Copyright (c) Quenmar", "", 13, "");
        return info;
    }

    const IProcessInfo& CCombFilter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CCombFilter::GetTailSize() const
    {
        return static_cast<int>(m_combProcessor.m_integerDelay + m_combProcessor.m_fraction);
    }

    void CCombFilter::UpdateOutputObjects()
    {
        const Algorithm::CombFilterProc& proc = m_combProcessor;
        if (proc.m_dry != m_response.m_Dry || proc.m_wet != m_response.m_Wet || m_targetDelay != m_response.m_Delay)
        {
            m_response.m_Dry = proc.m_dry;
            m_response.m_Wet = proc.m_wet;
            m_response.m_Delay = m_targetDelay;
            m_curveDirtyFlags.GetItem(0).SetDirty();
            m_curveDirtyFlags.GetItem(1).SetDirty();
        }
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CCombFilter::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CCombFilter::GetOutputCurvesDirtyFlags()
    {
        return m_curveDirtyFlags;
    }

    void CCombFilter::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (level >= 1)
            SetVariation(values, level);
    }

    void CCombFilter::AdvanceVariation(int level)
    {
        m_values.Advance(level, false);
    }

    void CCombFilter::ApplyParamsVariation()
    {
        const double normalisedFrequency = m_values.p[0];
        if (normalisedFrequency != 0.0)
        {
            // A frequency outside the range (a negative or NaN one) leaves the delay where it was, and a delay
            // longer than the lines is cut to what they hold.
            const double target = 1.0 / normalisedFrequency;
            if (target >= 0.0)
                m_targetDelay = std::min(target, m_maxDelay);
        }
        m_combProcessor.m_wet = m_values.q[0];
        m_combProcessor.m_dry = 1.0;
    }

    void CCombFilter::ProcessFrame(double* frame)
    {
        Algorithm::CombFilterProc& proc = m_combProcessor;
        const double delay = FlushDouble(m_currentDelay + (m_targetDelay - m_currentDelay) * m_smoothingCoefficient);
        m_currentDelay = delay;
        const int c = static_cast<int>(delay);
        const double f = delay - c;
        proc.m_integerDelay = c;
        proc.m_fraction = f;

        const double dry = proc.m_dry;
        const double wet = proc.m_wet;
        const int linesCount = proc.m_lines.GetCount();
        Core::TCircularBuffer<double>* lines = proc.m_lines.GetItems();
        for (int j = 0; j < linesCount; ++j)
        {
            Core::TCircularBuffer<double>& line = lines[j];
            const int mask = line.m_mask;
            const int position = (line.m_position + 1) & mask;
            line.m_position = position;
            const double x = frame[j];
            line.m_data[position] = x;
            const double e = line.m_data[(position - c) & mask];
            const double l = line.m_data[(position - c - 1) & mask];
            frame[j] = dry * x + wet * (e + (l - e) * f);
        }
    }

    void CCombFilter::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (SetVariation(values, 0))
            ApplyParamsVariation();
    }

    bool CCombFilter::SetVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (m_sampleRate == 0.0 || values.GetCount() < kParamsCount)
            return false;
        m_values.Set(level, values.GetValue(kFreq) / m_sampleRate, values.GetValue(kMix) * 0.01);
        return true;
    }

    void CCombFilter::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);

        Core::Array<Core::TCircularBuffer<double>>& lines = m_combProcessor.m_lines;
        const int linesCount = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        lines.SetCount(linesCount, Core::TCircularBuffer<double>());
        if (lines.GetSize() != linesCount)
        {
            lines.Resize(linesCount);
            lines.m_Size = linesCount;
        }

        // A line whose size stays keeps its contents; a new one is cleared by OnReset.
        const int length = FilterModule::GetCombLineLength(m_sampleRate);
        for (int i = 0; i < linesCount; ++i)
            lines[i].SetCount(length);
        m_maxDelay = Core::TCircularBuffer<double>::ComputeSize(static_cast<unsigned>(length)) - 1;
        m_targetDelay = std::min(m_targetDelay, m_maxDelay);
        m_currentDelay = std::min(m_currentDelay, m_maxDelay);

        if (m_sampleRate > 0.0)
        {
            m_response.m_InvSampleRate = 1.0 / m_sampleRate;
            m_smoothingCoefficient = FilterModule::GetCombSmoothingCoefficient(m_sampleRate);
        }
        else
        {
            // Without a rate the delay jumps to its target at once.
            m_response.m_InvSampleRate = 0.0;
            m_smoothingCoefficient = 1.0;
        }
    }

    void CCombFilter::OnReset()
    {
        Algorithm::CombFilterProc& proc = m_combProcessor;
        for (int i = 0; i < proc.m_lines.GetCount(); ++i)
        {
            Core::TCircularBuffer<double>& line = proc.m_lines[i];
            std::fill(line.m_data, line.m_data + line.m_size, 0.0);
        }
        m_currentDelay = m_targetDelay;
        proc.m_integerDelay = static_cast<int>(m_currentDelay);
        proc.m_fraction = m_currentDelay - proc.m_integerDelay;
    }

    void CCombFilter::CoreProcess(const CProcessContext& context)
    {
        RunFrameBlock(*this, *this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
