#include "Pellam/Audio/DSP/Filters/CCombFilterIIR.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace CombFilterIIRModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo infos[CCombFilterIIR::kParamsCount] = {
                    FilterModule::MakeLogParam("Freq", "Hz", 20.0, 22000.0, 20.0, ""),
                    DataModel::Objects::CParamInfo(
                        kRealParam, -100.0, 100.0, 0.0, "Feedback", "%", "",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%+.0f", false, "{value}").release())};
                return CModuleParamsTable(infos, CCombFilterIIR::kParamsCount);
            }();
            return table;
        }

        const CModuleCurvesTable& GetCurvesTable()
        {
            static const CModuleCurvesTable table = [] {
                using DataModel::Objects::CCurveInfo;
                const DataModel::Objects::CParamInfo frequency = FilterModule::MakeFrequencyAxis();
                const DataModel::Objects::CParamInfo gain(kRealParam, 0.0, 2.0, Math::FunctionsLibrary::FromdB(0.0),
                                                          "Gain", "", "");
                const CCurveInfo curves[2] = {
                    CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr),
                    CCurveInfo("Frequency Response (Gain dB)", "", frequency, FilterModule::MakeGaindBAxis(), nullptr)};
                return CModuleCurvesTable(curves, 2);
            }();
            return table;
        }
    } // namespace CombFilterIIRModule

    CCombFilterIIR::CCombFilterIIR(const Config& config)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(config.channelsCount)),
          m_frameProcessor({std::max(config.channelsCount, 0), std::max(config.channelsCount, 0), 0}),
          m_gaindBResponse(2, false), m_curveDirtyFlags(2), m_outputCurves(2)
    {
        m_lines.SetCount(std::max(config.channelsCount, 0), Core::TCircularBuffer<double>());
        SetInputParamsInfo(CombFilterIIRModule::GetParamsTable());
        LinkCurves();
    }

    CCombFilterIIR::CCombFilterIIR(const CCombFilterIIR& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo), m_dryGain(source.m_dryGain),
          m_wetGain(source.m_wetGain), m_feedback(source.m_feedback), m_delayFraction(source.m_delayFraction),
          m_delayWhole(source.m_delayWhole), m_frameProcessor(source.m_frameProcessor), m_values(source.m_values),
          m_smoothingCoefficient(source.m_smoothingCoefficient), m_currentDelay(source.m_currentDelay),
          m_targetDelay(source.m_targetDelay), m_maxDelay(source.m_maxDelay), m_gainResponse(source.m_gainResponse),
          m_gaindBResponse(2, false), m_curveDirtyFlags(2), m_outputCurves(2)
    {
        const int count = source.m_lines.GetCount();
        m_lines.SetCount(count, Core::TCircularBuffer<double>());
        for (int i = 0; i < count; ++i)
            m_lines[i] = source.m_lines[i];
        LinkCurves();
    }

    CCombFilterIIR::~CCombFilterIIR() = default;

    void CCombFilterIIR::LinkCurves()
    {
        m_outputCurves.SetValue(0, m_gainResponse);
        m_outputCurves.SetValue(1, m_gaindBResponse);
        m_gaindBResponse.SetFunction(0, &m_gainResponse);
        m_gaindBResponse.SetFunction(1, &Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance());
    }

    IFilter* CCombFilterIIR::Clone() const
    {
        return new CCombFilterIIR(*this);
    }

    const IConstFilterProductInfo& CCombFilterIIR::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Comb Filter IIR", "1.0", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CCombFilterIIR::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CCombFilterIIR::GetTailSize() const
    {
        return static_cast<int>(m_delayWhole + m_delayFraction);
    }

    void CCombFilterIIR::UpdateOutputObjects()
    {
        if (m_dryGain == m_gainResponse.m_Dry && m_wetGain == m_gainResponse.m_Wet &&
            m_targetDelay == m_gainResponse.m_Delay)
            return;
        m_gainResponse.m_Dry = m_dryGain;
        m_gainResponse.m_Wet = m_wetGain;
        m_gainResponse.m_Feedback = m_feedback;
        m_gainResponse.m_Delay = m_targetDelay;
        m_curveDirtyFlags.GetItem(0).SetDirty();
        m_curveDirtyFlags.GetItem(1).SetDirty();
    }

    const Containers::IConstVector<DataModel::Objects::IConstCurveInfo>& CCombFilterIIR::GetOutputCurvesInfo() const
    {
        return CombFilterIIRModule::GetCurvesTable();
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CCombFilterIIR::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CCombFilterIIR::GetOutputCurvesDirtyFlags()
    {
        return m_curveDirtyFlags;
    }

    void CCombFilterIIR::SetVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (!HasSampleRate(m_sampleRate) || values.GetCount() < kParamsCount)
            return;
        m_values.Set(level, values.GetValue(kFreq) / m_sampleRate, values.GetValue(kFeedback) * 0.01);
    }

    void CCombFilterIIR::ApplyParamsVariation()
    {
        const double p = m_values.p[0];
        if (p != 0.0)
        {
            // At least one sample: a shorter delay would read the slot about to be written, a whole line old.
            // A frequency that is not a number, or negative, gives the shortest delay too.
            const double period = 1.0 / p;
            m_targetDelay = std::min(period >= 1.0 ? period : 1.0, m_maxDelay);
        }
        m_feedback = m_values.q[0];
    }

    void CCombFilterIIR::ProcessFrame(double* frame)
    {
        const double delay = FlushDouble(m_currentDelay + (m_targetDelay - m_currentDelay) * m_smoothingCoefficient);
        m_currentDelay = delay;
        const int whole = static_cast<int>(delay);
        const double fraction = delay - whole;
        m_delayWhole = whole;
        m_delayFraction = fraction;

        const double dry = m_dryGain;
        const double wet = m_wetGain;
        const double feedback = m_feedback;
        const int count = m_lines.GetCount();
        Core::TCircularBuffer<double>* lines = m_lines.GetItems();
        for (int c = 0; c < count; ++c)
        {
            Core::TCircularBuffer<double>& line = lines[c];
            const int mask = line.m_mask;
            const int position = line.m_position;
            const double s1 = line.m_data[(position + 1 - whole) & mask];
            const double s2 = line.m_data[(position - whole) & mask];
            const double fed = FlushDouble((s1 + (s2 - s1) * fraction) * feedback);
            const double x = frame[c];
            const int next = (position + 1) & mask;
            line.m_data[next] = x + fed;
            line.m_position = next;
            frame[c] = FlushDouble(dry * x + wet * fed);
        }
    }

    void CCombFilterIIR::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        if (!HasSampleRate(m_sampleRate) || values.GetCount() < kParamsCount)
            return;
        SetVariation(values, 0);
        ApplyParamsVariation();
    }

    void CCombFilterIIR::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);

        const int linesCount = std::max(std::min(m_inputsCount, m_outputsCount), 0);
        m_lines.SetCount(linesCount, Core::TCircularBuffer<double>());
        if (m_lines.GetSize() != linesCount)
        {
            m_lines.Resize(linesCount);
            m_lines.m_Size = linesCount;
        }
        m_dryGain = 1.0;
        m_wetGain = 1.0;

        // A line that keeps its length keeps its samples until the reset that ends Init.
        const int length = FilterModule::GetCombLineLength(m_sampleRate);
        for (int i = 0; i < linesCount; ++i)
            m_lines[i].SetCount(length);
        m_maxDelay = Core::TCircularBuffer<double>::ComputeSize(static_cast<unsigned>(length)) - 1;
        m_targetDelay = std::min(m_targetDelay, m_maxDelay);
        m_currentDelay = std::min(m_currentDelay, m_maxDelay);

        if (HasSampleRate(m_sampleRate))
        {
            m_gainResponse.m_InvSampleRate = 1.0 / m_sampleRate;
            m_smoothingCoefficient = FilterModule::GetCombSmoothingCoefficient(m_sampleRate);
        }
        else
        {
            // Without a rate the delay takes its target at once.
            m_gainResponse.m_InvSampleRate = 0.0;
            m_smoothingCoefficient = 1.0;
        }
    }

    void CCombFilterIIR::OnReset()
    {
        for (int i = 0; i < m_lines.GetCount(); ++i)
        {
            Core::TCircularBuffer<double>& line = m_lines[i];
            std::fill(line.m_data, line.m_data + line.m_size, 0.0);
        }
        m_currentDelay = m_targetDelay;
        m_delayWhole = static_cast<int>(m_targetDelay);
        m_delayFraction = m_targetDelay - m_delayWhole;
    }

    void CCombFilterIIR::CoreProcess(const CProcessContext& context)
    {
        RunFrameBlock(*this, *this, m_frameProcessor, context);
    }
} // namespace Pellam::Audio::DSP::Filters
