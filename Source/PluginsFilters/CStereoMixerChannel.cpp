/*
 * Applies gain, spread and pan to a stereo pair and meters the result. Level 0 of m_Ramp holds the
 * current values, level 1 their change per sample and level 2 the change of that change. Gain
 * moves by multiplication, spread and pan by addition. ApplyParamValues fills level 0 and
 * SetParamsVariation the other two; ProcessGainStage resets the ramps, lets the frame processor
 * load the block's values, then advances them after each frame. m_GainFactor is derived from level
 * 0 and must be recomputed whenever that level changes.
 */
#include "PluginsFilters/CStereoMixerChannel.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Audio/DSP/TMultibandFromFilterBase.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <algorithm>
#include <cmath>

namespace PluginsFilters
{
    namespace StereoMixerChannelDetail
    {
        namespace DSP = Pellam::Audio::DSP;
        namespace Objects = Pellam::DataModel::Objects;
        using Pellam::Math::FunctionsLibrary::FromdB;
        using TwoChannelStripSupport::kPercent;

        using CParamsTable =
            Pellam::CoreUtilities::TCollection<Objects::CParamInfo, Objects::IConstParamInfo,
                                               Pellam::Containers::IConstVector<Objects::IConstParamInfo>>;

        constexpr int kReal = 2;
        // Behaves as a boolean; the value matters only by its changes.
        constexpr int kTrigger = 3;

        const CParamsTable& GetInputParams()
        {
            static const CParamsTable table = [] {
                using Objects::CParamInfo;
                using TwoChannelStripSupport::NewSignedValueText;
                // The order must follow the indices kGain, kSpread, kPan and kResetMax, by which
                // the values are read back.
                const CParamInfo infos[CStereoMixerChannel::kParamsCount] = {
                    CParamInfo(kReal, -60.0, 60.0, 0.0, "Gain", "dB", "", NewSignedValueText()),
                    CParamInfo(kReal, -100.0, 100.0, 0.0, "Spread", "%", "", NewSignedValueText()),
                    CParamInfo(kReal, -100.0, 100.0, 0.0, "Pan", "%", "", NewSignedValueText()),
                    CParamInfo(kTrigger, 0.0, 1.0, 0.0, "Reset Max", "", "")};
                return CParamsTable(infos, CStereoMixerChannel::kParamsCount);
            }();
            return table;
        }

        // Grouped by channel: three readings for the left, then the same three for the right. The
        // table is created once and not deleted, so the reference holds until the process ends.
        const Pellam::Containers::IConstVector<Objects::IConstParamInfo>& GetOutputParams()
        {
            static const char* const names[CTwoChannelStripBase::kOutputParamsCount] = {
                "Peak(L)", "Peak Hold(L)", "Max Peak(L)", "Peak(R)", "Peak Hold(R)", "Max Peak(R)"};
            static const Pellam::Containers::IConstVector<Objects::IConstParamInfo>* const table =
                TwoChannelStripSupport::NewOutputParamsInfo(names);
            return *table;
        }

        using TwoChannelStripSupport::Bounded;
        using TwoChannelStripSupport::Step;

        // The values of one frame of the gain stage.
        struct CFrameCoefficients
        {
            // Folds the pan weights 1 - p and 1 + p into the common factor, so that a frame costs
            // one gain multiplication per channel. The object is a snapshot and has to be rebuilt
            // after m_Ramp[0] or m_GainFactor changes.
            CFrameCoefficients(const double (&ramp)[CStereoMixerChannel::kRampValuesCount], float gainFactor)
                : spread(ramp[CStereoMixerChannel::kS]),
                  left((1.0 - ramp[CStereoMixerChannel::kP]) * static_cast<double>(gainFactor)),
                  right((1.0 + ramp[CStereoMixerChannel::kP]) * static_cast<double>(gainFactor))
            {}

            double spread;
            double left;
            double right;
        };
    } // namespace StereoMixerChannelDetail

    // Gain 1 with spread and pan at 0 gives a factor of 1 / (1 * 1) = 1, which is why it can be
    // set directly. Levels 1 and 2 stay zero, which is no neutral ramp for the gain;
    // ProcessGainStage sets them before it uses them.
    CStereoMixerChannel::CStereoMixerChannel()
        : CTwoChannelStripBase(StereoMixerChannelDetail::GetInputParams(),
                               StereoMixerChannelDetail::GetOutputParams(), kResetMax),
          m_Ramp{}, m_GainFactor(1.0f)
    {
        // Until the first values the strip stands at its defaults: unity, no spread, centre.
        m_Ramp[0][kV] = 1.0;
    }

    CStereoMixerChannel::CStereoMixerChannel(const CStereoMixerChannel& source)
        : IFilter(source), CTwoChannelStripBase(source), m_Ramp{}, m_GainFactor(source.m_GainFactor)
    {
        m_Ramp[0][kV] = 1.0;
    }

    CStereoMixerChannel::~CStereoMixerChannel() = default;

    Pellam::Audio::DSP::IFilter* CStereoMixerChannel::Clone() const
    {
        return new CStereoMixerChannel(*this);
    }

    const Pellam::Audio::DSP::IConstFilterProductInfo& CStereoMixerChannel::GetProductInfo() const
    {
        namespace Filters = Pellam::Audio::DSP::Filters;
        static const Pellam::Audio::DSP::CFilterProductInfo info(Filters::kBuiltInMaker, "Mixer Channel", "2",
                                                                 Filters::kBuiltInCopyright, "",
                                                                 Filters::kBuiltInNumber, "");
        return info;
    }

    // Divides the gain by the largest boost that spread and pan can add, so at unity gain inputs
    // within -1 to 1 stay within that range. With gain 1, spread 0 and pan 0.5 the factor is 1 /
    // 1.5 = 0.667; the channel weights 0.5 and 1.5 then give 0.333 on the left and 1 on the right.
    // Neither divisor can fall below 1.
    void CStereoMixerChannel::UpdateGainFactor()
    {
        const double(&ramp)[kRampValuesCount] = m_Ramp[0];
        m_GainFactor =
            static_cast<float>(ramp[kV] / ((1.0 + std::fabs(ramp[kS])) * (1.0 + std::fabs(ramp[kP]))));
    }

    void CStereoMixerChannel::ApplyParamValues(const Pellam::Containers::IConstValueVector<double>& values)
    {
        namespace Detail = StereoMixerChannelDetail;
        // A value list of another length is ignored as a whole, leaving the previous values and
        // factor in force.
        if (values.GetCount() != kParamsCount)
            return;
        // The limits repeat the ranges of the parameter table; a range changed there has to be
        // changed here too.
        double(&ramp)[kRampValuesCount] = m_Ramp[0];
        ramp[kV] = Detail::FromdB(Detail::Bounded(values.GetValue(kGain), -60.0, 60.0, 0.0));
        ramp[kS] = Detail::Bounded(values.GetValue(kSpread), -100.0, 100.0, 0.0) * Detail::kPercent;
        ramp[kP] = Detail::Bounded(values.GetValue(kPan), -100.0, 100.0, 0.0) * Detail::kPercent;
        UpdateGainFactor();
    }

    void CStereoMixerChannel::SetParamsVariation(const Pellam::Containers::IConstValueVector<double>& values,
                                                 int level)
    {
        namespace Detail = StereoMixerChannelDetail;
        // Level 0 belongs to ApplyParamValues, and there is no storage beyond level 2.
        if (level < 1 || level > 2 || values.GetCount() != kParamsCount)
            return;
        double(&ramp)[kRampValuesCount] = m_Ramp[level];
        // A change of d dB per sample multiplies the gain by FromdB(d) per sample.
        ramp[kV] = Detail::FromdB(Detail::Step(values.GetValue(kGain)));
        // Spread and pan steps are scaled like the values they are added to, but not limited to
        // the parameter range.
        ramp[kS] = Detail::Step(values.GetValue(kSpread)) * Detail::kPercent;
        ramp[kP] = Detail::Step(values.GetValue(kPan)) * Detail::kPercent;
    }

    void CStereoMixerChannel::ProcessGainStage(const Pellam::Audio::DSP::CProcessContext& context)
    {
        namespace DSP = Pellam::Audio::DSP;
        namespace Detail = StereoMixerChannelDetail;
        // No ramp but the block's own.
        for (int level = 1; level <= 2; ++level)
        {
            // Multiplying by 1 and adding 0 leaves the values still. This has to happen before
            // Prepare, which loads the new ramps; otherwise a block with fewer ramp groups than
            // the last would go on moving by old steps.
            m_Ramp[level][kV] = 1.0;
            m_Ramp[level][kS] = 0.0;
            m_Ramp[level][kP] = 0.0;
        }
        // The frame processor checks the streams and applies the block's start values and ramp groups.
        if (!m_FrameProcessor.Prepare(*this, context))
            return;
        // 0 keeps the coefficients fixed, 1 moves them by a constant step and 2 lets the step
        // itself change. Further groups are ignored.
        const int levels =
            context.variations != nullptr ? std::min(context.variations->GetVariations(DSP::kParams).GetCount(), 2) : 0;

        // Two channels in, two out, sample by sample, as the frame processor runs a kernel; written out here so
        // that the meters' state stays in registers for the block.
        int strides[4];
        // Each call also sets the stride by which the frame index is multiplied in the loop, so a
        // stride of 0 would stay on one sample for the whole block.
        const float* x1 = DSP::MultibandDetail::ReadableSamples(context.inputs->GetItem(0), strides[0]);
        const float* x2 = DSP::MultibandDetail::ReadableSamples(context.inputs->GetItem(1), strides[1]);
        float sinks[2] = {};
        float* y1 = DSP::MultibandDetail::WritableSamples(context.outputs->GetItem(0), strides[2], &sinks[0]);
        float* y2 = DSP::MultibandDetail::WritableSamples(context.outputs->GetItem(1), strides[3], &sinks[1]);

        // One loop for both cases, so that the frame stays inline and the meters in registers; the coefficients
        // move only while the block ramps.
        CMeters meters = TakeMeters();
        // Built after Prepare, so the first frame already uses the block's start values; the ramps
        // first act on the second frame.
        Detail::CFrameCoefficients k(m_Ramp[0], m_GainFactor);
        const int samplesCount = context.samplesCount;
        for (int j = 0; j < samplesCount; ++j)
        {
            // Both inputs are read before an output is written: they may be the same streams.
            const double in1 = x1[j * strides[0]];
            const double in2 = x2[j * strides[1]];
            // Positive spread subtracts part of the other channel, negative spread adds it. With
            // spread 0.5 and inputs 1 and 0.2 the results are 0.9 and -0.3; with spread -1 both
            // channels become the plain sum.
            const double spread1 = in1 - k.spread * in2;
            const double spread2 = in2 - k.spread * in1;
            const double left = DSP::Algorithm::Detail::FlushToZero<double>(k.left * spread1);
            const double right = DSP::Algorithm::Detail::FlushToZero<double>(k.right * spread2);
            // The meters see the signal after gain, spread and pan, still in double precision.
            meters.Measure(0, left);
            meters.Measure(1, right);
            // Flushed a second time because narrowing can create a subnormal: 1e-40 is a normal
            // double but not a normal float.
            y1[j * strides[2]] = DSP::Algorithm::Detail::FlushToZero<float>(static_cast<float>(left));
            y2[j * strides[3]] = DSP::Algorithm::Detail::FlushToZero<float>(static_cast<float>(right));
            if (levels == 0)
                continue;
            // Runs from the highest level down, so the step moves before the value uses it. With
            // pan 0, step 0.1 and step change 0.02, the first pass gives step 0.12 and pan 0.12,
            // the second step 0.14 and pan 0.26. The opposite order would give 0.1 and 0.22.
            for (int level = levels; level >= 1; --level)
            {
                double(&target)[kRampValuesCount] = m_Ramp[level - 1];
                const double(&by)[kRampValuesCount] = m_Ramp[level];
                target[kV] *= by[kV];
                target[kS] += by[kS];
                target[kP] += by[kP];
            }
            // The factor must be refreshed first, since the new coefficients are computed from it.
            UpdateGainFactor();
            k = Detail::CFrameCoefficients(m_Ramp[0], m_GainFactor);
        }
        // The loop worked on a local copy; without this the block's readings would be lost.
        KeepMeters(meters);

        // The block ends on the exact end values, whatever the ramps gathered.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }

    // Gives the plain gain, then the left and right gains with pan included. The spread divisor is
    // left out, so these differ from the factors used on the samples whenever spread is not 0.
    // With gain 1 and pan 0.5 the values are 1, 0.333 and 1.
    void CStereoMixerChannel::ComputeCurveValues(double values[kCurvesCount]) const
    {
        const double(&ramp)[kRampValuesCount] = m_Ramp[0];
        values[0] = ramp[kV];
        values[1] = (1.0 - ramp[kP]) * ramp[kV] / (1.0 + std::fabs(ramp[kP]));
        values[2] = (1.0 + ramp[kP]) * ramp[kV] / (1.0 + std::fabs(ramp[kP]));
    }
} // namespace PluginsFilters
