/*
 * Scales the two channels of a stereo signal by gains derived from one pan position.
 * OnParamsChanged sets the position in m_pan[0], ramps move it by the step in m_pan[1], and both
 * routes end in ApplyParamsVariation, which turns it into the two gains that the processing
 * methods read. CoreProcess tries the plain-array path first and falls back to the frame
 * processor.
 */
#include "Pellam/Audio/DSP/Filters/CSimplePan.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace PanModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                const DataModel::Objects::CParamInfo info(
                    kRealParam, -100.0, 100.0, 0.0, "Pan", "%", "",
                    std::make_unique<DataModel::Objects::CParamValueToText>("%+.0f", false, "{value}").release());
                return CModuleParamsTable(&info, CSimplePan::kParamsCount);
            }();
            return table;
        }
    } // namespace PanModule

    CSimplePan::CSimplePan() : m_frameProcessor({2, 2, 0})
    {
        SetInputParamsInfo(PanModule::GetParamsTable());
    }

    CSimplePan::CSimplePan(const CSimplePan& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_leftGain(source.m_leftGain), m_rightGain(source.m_rightGain),
          m_frameProcessor(source.m_frameProcessor)
    {
        // The array cannot be handled like the scalar members in the initializer list. Copying all
        // levels gives the clone the position and the step as well as the gains.
        std::copy(std::begin(source.m_pan), std::end(source.m_pan), std::begin(m_pan));
    }

    CSimplePan::~CSimplePan() = default;

    IFilter* CSimplePan::Clone() const
    {
        return new CSimplePan(*this);
    }

    const IConstFilterProductInfo& CSimplePan::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Pan", "1.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CSimplePan::GetProcessInfo() const
    {
        static const CProcessInfo info(2, 2);
        return info;
    }

    void CSimplePan::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // Level 0 is refused because it holds the position itself, which only OnParamsChanged may
        // set; this hook writes steps.
        if (level < 1 || level >= kRampLevels)
            return;
        // A vector of the wrong length gives a step of 0, so the position stands still instead of
        // keeping an old step.
        m_pan[level] = values.GetCount() == kParamsCount ? values.GetValue(kPan) * kPercent : 0.0;
    }

    void CSimplePan::AdvanceVariation(int level)
    {
        // The top level has no step above it, so the bound also keeps level + 1 inside the array.
        if (level >= 0 && level < kRampLevels - 1)
            m_pan[level] += m_pan[level + 1];
    }

    void CSimplePan::ApplyParamsVariation()
    {
        const double p = m_pan[0];
        // Dividing by 1 + |p| keeps the louder side at 1. At p = 0.5 the left gain is 0.5 / 1.5 =
        // 0.333 and the right 1.5 / 1.5 = 1; at p = -1 the left is 1 and the right 0.
        const double b = 1.0 / (std::fabs(p) + 1.0);
        m_leftGain = FlushFloat(static_cast<float>((1.0 - p) * b));
        m_rightGain = FlushFloat(static_cast<float>((1.0 + p) * b));
    }

    void CSimplePan::ProcessFrame(float* frame)
    {
        // With fewer than two outputs the frame passes unchanged, as there is no pair to balance.
        if (m_frameProcessor.GetOutputsCount() < 2)
            return;
        frame[0] = FlushFloat(frame[0] * m_leftGain);
        frame[1] = FlushFloat(frame[1] * m_rightGain);
    }

    void CSimplePan::ProcessPlain(const CPlainChannels& channels)
    {
        const float left = m_leftGain;
        const float right = m_rightGain;
        const float* inLeft = channels.in[0];
        const float* inRight = channels.in[1];
        float* outLeft = channels.out[0];
        float* outRight = channels.out[1];
        for (int i = 0; i < channels.samplesCount; ++i)
        {
            // Both inputs are read before either output is written, so the result holds even if an
            // output array is also the other channel's input.
            const float l = inLeft[i];
            const float r = inRight[i];
            outLeft[i] = FlushFloat(l * left);
            outRight[i] = FlushFloat(r * right);
        }
    }

    void CSimplePan::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Without a sample rate or with an unexpected number of values, the position and gains in
        // force stay as they are.
        if (!HasSampleRate(m_sampleRate) || values.GetCount() != kParamsCount)
            return;
        m_pan[0] = values.GetValue(kPan) * kPercent;
        ApplyParamsVariation();
    }

    void CSimplePan::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
    }

    void CSimplePan::CoreProcess(const CProcessContext& context)
    {
        // ProcessPlain reads two input arrays, hence the check for two inputs. A true result means
        // the block is done, and the frame processor must not run over it again.
        if (m_frameProcessor.GetInputsCount() == 2 &&
            RunPlainBlock(*this, context, 2, m_frameProcessor.GetOutputsCount(), false))
            return;
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        m_frameProcessor.Process(*this, *this, context);
        // After a ramped block the end values become the input properties, so they match where the
        // ramp arrived.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }
} // namespace Pellam::Audio::DSP::Filters
