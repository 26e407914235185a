/*
 * Scales every channel by the square of a level, either for a whole block with a constant gain or
 * frame by frame while the level ramps. CoreProcess tries the plain path first and falls back to
 * the frame processor, which calls back into the variation hooks and ProcessFrame. The hooks
 * change m_level and its increments, but the processing methods read only m_gain, so
 * ApplyParamsVariation has to run after each change of the level.
 */
#include "Pellam/Audio/DSP/Filters/CLevel.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace LevelModule
    {
        // Built once, on first use, and shared by all instances; initialisation of a local static
        // is thread-safe.
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo info(
                    kRealParam, 0.0, 100.0, 100.0, "Level", "%", "",
                    std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release());
                return CModuleParamsTable(&info, CLevel::kParamsCount);
            }();
            return table;
        }
    } // namespace LevelModule

    CLevel::CLevel(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount))
    {
        SetInputParamsInfo(LevelModule::GetParamsTable());
    }

    // The increments are copied along with the level and the gain, so a clone carries the same
    // ramp state as its source.
    CLevel::CLevel(const CLevel& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_level(source.m_level), m_gain(source.m_gain)
    {
        std::copy(std::begin(source.m_increments), std::end(source.m_increments), std::begin(m_increments));
    }

    CLevel::~CLevel() = default;

    IFilter* CLevel::Clone() const
    {
        return new CLevel(*this);
    }

    const IConstFilterProductInfo& CLevel::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Level", "1.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    void CLevel::SetInputProperties(const IConstFilterProperties& values)
    {
        const Containers::IConstValueVector<double>& params = values.GetParamsValues();
        // A vector of another size leaves the level as it was; the gain is then recomputed from
        // the old level.
        if (params.GetCount() == kParamsCount)
            m_level = params.GetValue(kLevel) * kPercent;
        ApplyParamsVariation();
    }

    const IProcessInfo& CLevel::GetProcessInfo() const
    {
        return m_processInfo;
    }

    // Level 1 sets the step per sample and level 2 the change of that step, stored at indices 0
    // and 1. A vector of the wrong size sets the increment to 0, which also clears what an earlier
    // block left there.
    void CLevel::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        if (level < 1 || level > 2)
            return;
        m_increments[level - 1] = values.GetCount() == kParamsCount ? values.GetValue(kLevel) * kPercent : 0.0;
    }

    // One step of the ramp for one order. With a level of 0.5, a step of 0.01 and a change of
    // 0.001, level 0 gives a level of 0.51 and level 1 a step of 0.011 for the next sample.
    void CLevel::AdvanceVariation(int level)
    {
        if (level == 1)
            m_increments[0] += m_increments[1];
        else if (level == 0)
            m_level += m_increments[0];
    }

    // The ramp is linear in the level and not in the gain: halfway from 0 to 1 the gain is 0.25.
    // Ramping the gain directly would give 0.5 there.
    void CLevel::ApplyParamsVariation()
    {
        m_gain = m_level * m_level;
    }

    void CLevel::ProcessFrame(double* frame)
    {
        const int outputs = m_frameProcessor.GetOutputsCount();
        const double gain = m_gain;
        for (int c = 0; c < outputs; ++c)
            frame[c] *= gain;
    }

    void CLevel::ProcessPlain(const CPlainChannels& channels)
    {
        const double gain = m_gain;
        const int count = channels.samplesCount;
        for (int c = 0; c < channels.count; ++c)
        {
            const float* in = channels.in[c];
            float* out = channels.out[c];
            // The product is formed in double precision and narrowed once. Each output depends
            // only on the input at the same index, so in and out may be the same array.
            for (int i = 0; i < count; ++i)
                out[i] = FlushFloat(static_cast<float>(in[i] * gain));
        }
    }

    void CLevel::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
    }

    void CLevel::CoreProcess(const CProcessContext& context)
    {
        if (RunPlainBlock(*this, context, m_frameProcessor.GetInputsCount(), m_frameProcessor.GetOutputsCount(), true))
            return;
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        m_frameProcessor.Process(*this, *this, context);
        // Sets the level to the exact end value, so that rounding errors summed up over the ramp
        // do not carry into the next block.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }
} // namespace Pellam::Audio::DSP::Filters
