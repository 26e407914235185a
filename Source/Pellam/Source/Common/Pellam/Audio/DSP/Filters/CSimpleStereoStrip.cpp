/*
 * Turns four percentages into a cross-feed, a spread and two channel gains, and applies them to a
 * stereo pair. Level 0 of the settings holds the values in force, and both audio paths read it
 * together with the gains derived from it. A parameter update rewrites level 0 and the gains at
 * once. In a ramp, each advance adds the step of the level above, and the gains must then be
 * derived again before the next frame. Blocks go first to the plain path, and what that does not
 * take goes to the frame processor.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleStereoStrip.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace StereoStripModule
    {
        // The text converter is released from its smart pointer, so nothing here deletes it after
        // the call.
        DataModel::Objects::CParamInfo MakeInfo(double min, double max, double defaultValue, const char* name,
                                                const char* format)
        {
            return DataModel::Objects::CParamInfo(
                kRealParam, min, max, defaultValue, name, "%", "",
                std::make_unique<DataModel::Objects::CParamValueToText>(format, false, "{value}").release());
        }

        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                // The entries must stand in the order of the class's parameter enum, because the
                // values are later read by those indices.
                const DataModel::Objects::CParamInfo infos[CSimpleStereoStrip::kParamsCount] = {
                    MakeInfo(0.0, 100.0, 0.0, "Xtalk", "%.0f"), MakeInfo(0.0, 200.0, 100.0, "Spread", "%.0f"),
                    MakeInfo(0.0, 100.0, 100.0, "Level", "%.0f"), MakeInfo(-100.0, 100.0, 0.0, "Pan", "%+.0f")};
                return CModuleParamsTable(infos, CSimpleStereoStrip::kParamsCount);
            }();
            return table;
        }
    } // namespace StereoStripModule

    CSimpleStereoStrip::CSimpleStereoStrip() : m_frameProcessor({2, 2, 0})
    {
        SetInputParamsInfo(StereoStripModule::GetParamsTable());
    }

    CSimpleStereoStrip::CSimpleStereoStrip(const CSimpleStereoStrip& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_leftGain(source.m_leftGain), m_rightGain(source.m_rightGain),
          m_frameProcessor(source.m_frameProcessor)
    {
        // All levels come along with the two gains, so the copy can process audio before its first
        // parameter update.
        std::copy(std::begin(source.m_settings), std::end(source.m_settings), std::begin(m_settings));
    }

    CSimpleStereoStrip::~CSimpleStereoStrip() = default;

    IFilter* CSimpleStereoStrip::Clone() const
    {
        return new CSimpleStereoStrip(*this);
    }

    const IConstFilterProductInfo& CSimpleStereoStrip::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Stereo Strip", "1.0", kBuiltInCopyright, "",
                                             kBuiltInNumber, "");
        return info;
    }

    void CSimpleStereoStrip::SetInputProperties(const IConstFilterProperties& values)
    {
        if (!IsAnyPropertyDirty(values, kParams))
            return;
        const Containers::IConstValueVector<double>& params = values.GetParamsValues();
        // A vector of another count leaves the settings as they are; the gains are then derived
        // again from unchanged values.
        if (params.GetCount() == kParamsCount)
        {
            SSettings& settings = m_settings[0];
            settings.crossFeed = params.GetValue(kXtalk) * 0.01;
            // Centres the range on 0: Spread 0 gives -1, 100 gives 0 and 200 gives 1.
            settings.spread = params.GetValue(kSpread) * 0.01 - 1.0;
            settings.level = params.GetValue(kLevel) * 0.01;
            settings.pan = params.GetValue(kPan) * 0.01;
        }
        ApplyParamsVariation();
    }

    const IProcessInfo& CSimpleStereoStrip::GetProcessInfo() const
    {
        static const CProcessInfo info = [] {
            const CIOConfiguration stereo(2, 2, "Stereo");
            return CProcessInfo(1, &stereo, 0);
        }();
        return info;
    }

    void CSimpleStereoStrip::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // Level 0 is refused as well, so a ramp's steps cannot overwrite the settings in force.
        if (level < 1 || level >= kRampLevels)
            return;
        // Starts as all zeros, so a vector of the wrong count yields a ramp that holds still
        // instead of reusing an earlier block's steps.
        SSettings steps;
        if (values.GetCount() == kParamsCount)
        {
            steps.crossFeed = values.GetValue(kXtalk) * 0.01;
            // A step is a difference, so the offset of -1 used at level 0 must not be applied: 10
            // % more per sample is simply 0.1.
            steps.spread = values.GetValue(kSpread) * 0.01;
            steps.level = values.GetValue(kLevel) * 0.01;
            steps.pan = values.GetValue(kPan) * 0.01;
        }
        m_settings[level] = steps;
    }

    void CSimpleStereoStrip::AdvanceVariation(int level)
    {
        // The top level has no steps above it to add, so it is refused too.
        if (level < 0 || level >= kRampLevels - 1)
            return;
        SSettings& settings = m_settings[level];
        const SSettings& steps = m_settings[level + 1];
        settings.crossFeed += steps.crossFeed;
        settings.spread += steps.spread;
        settings.level += steps.level;
        settings.pan += steps.pan;
    }

    void CSimpleStereoStrip::ApplyParamsVariation()
    {
        const SSettings& settings = m_settings[0];
        // The spread divisor offsets the growth of the mid or side sum: at spread -1 the two
        // samples are added and halved. The pan divisor holds the favoured side at the squared
        // level. With Level 50, Pan 50 and Spread 100, c is 0.25 / 1.5 = 0.167, so left gets 0.083
        // and right 0.25.
        const double c =
            settings.level * settings.level / ((std::fabs(settings.spread) + 1.0) * (std::fabs(settings.pan) + 1.0));
        m_leftGain = (1.0 - settings.pan) * c;
        m_rightGain = (1.0 + settings.pan) * c;
    }

    void CSimpleStereoStrip::ProcessFrame(double* frame)
    {
        // A frame of one sample (a configuration narrower than a pair) has nothing to balance.
        if (m_frameProcessor.GetInputsCount() < 2 && m_frameProcessor.GetOutputsCount() < 2)
            return;
        // Both samples are read first, because the frame is overwritten in place.
        const double left = frame[0];
        const double right = frame[1];
        const double x = m_settings[0].crossFeed;
        const double s = m_settings[0].spread;
        // Cross-feed moves each side towards the other: 0 keeps them, 0.5 makes them equal, 1
        // swaps them. Left 1, right 0 and x 0.25 give a = 0.25 and b = 0.75; with spread -1, full
        // level and centred pan, both outputs are then (0.75 + 0.25) · 0.5 = 0.5.
        const double a = right + x * (left - right);
        const double b = left + x * (right - left);
        frame[0] = FlushDouble((b - s * a) * m_leftGain);
        frame[1] = FlushDouble((a - s * b) * m_rightGain);
    }

    // Same arithmetic as ProcessFrame, so a change to one belongs in the other, or the sound would
    // differ between blocks with and without ramps.
    void CSimpleStereoStrip::ProcessPlain(const CPlainChannels& channels)
    {
        const double x = m_settings[0].crossFeed;
        const double s = m_settings[0].spread;
        const double leftGain = m_leftGain;
        const double rightGain = m_rightGain;
        const float* inLeft = channels.in[0];
        const float* inRight = channels.in[1];
        float* outLeft = channels.out[0];
        float* outRight = channels.out[1];
        for (int i = 0; i < channels.samplesCount; ++i)
        {
            // Reading both inputs before writing either output keeps the result right when input
            // and output share arrays.
            const double left = inLeft[i];
            const double right = inRight[i];
            const double a = right + x * (left - right);
            const double b = left + x * (right - left);
            outLeft[i] = FlushFloat(static_cast<float>(FlushDouble((b - s * a) * leftGain)));
            outRight[i] = FlushFloat(static_cast<float>(FlushDouble((a - s * b) * rightGain)));
        }
    }

    void CSimpleStereoStrip::OnInit(const CProcessingSettings&)
    {
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
    }

    void CSimpleStereoStrip::CoreProcess(const CProcessContext& context)
    {
        if (m_frameProcessor.GetInputsCount() == 2 &&
            RunPlainBlock(*this, context, 2, m_frameProcessor.GetOutputsCount(), false))
            return;
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        m_frameProcessor.Process(*this, *this, context);
        // After a ramp the end values replace the sums built up sample by sample, so rounding does
        // not carry into the next block.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }
} // namespace Pellam::Audio::DSP::Filters
