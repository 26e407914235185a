/*
 * Runs a peaking filter whose frequency, bandwidth, peak and gain slide together between a "Lo"
 * and a "Hi" setting, driven by a pedal position and, in auto mode, by the input's own level.
 * Parameters are converted once into per-sample units in a stack of records: level 0 holds the
 * current values, the levels above it hold the steps that ramp the level below. ApplyRecord
 * carries level 0 into the filter model, and RunFrame turns position and envelope into one set of
 * coefficients shared by the channels. The same model feeds the response curves and the pedal
 * readout, so a change to the path shows up in sound and display alike.
 */
#include "Pellam/Audio/DSP/Filters/CQuorraWah.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/Audio/DSP/Filters/PlainFrames.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CFunctionPositionMapper.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <numbers>

namespace Pellam::Audio::DSP::Filters
{
    namespace WahModule
    {
        using DataModel::Objects::CParamInfo;
        using DataModel::Objects::CParamValueToText;

        // How each parameter becomes its record field.
        enum EConversion
        {
            // The value times its entry in the scales of Convert, with no offset, so an increment
            // converts by the same rule as a value.
            kScaled,
            // FromdB (v): gains.
            kDecibels,
            // FromdB (v / 2): peak amplitudes.
            kHalfDecibels
        };

        // How each field follows a ramp.
        enum ERamp
        {
            // The step is added at each advance, so a ramped frequency moves by equal amounts of
            // Hz, not by equal octaves.
            kAdded,
            // The step is a factor. Adding decibels means multiplying gains, so a step given in dB
            // is converted like a value and the gain then moves evenly in dB.
            kMultiplied,
            // Takes its end value at the block's end.
            kHeld
        };

        // Conversion and ramp have to agree: a field converted from decibels must be multiplied,
        // since adding its steps would not follow the dB ramp, and its neutral step is 1 instead
        // of 0.
        struct CField
        {
            EConversion conversion;
            ERamp ramp;
        };

        // One row for each parameter, in the order of the infos in GetParamsTable and the scales
        // in Convert. A parameter inserted in one of the three must be inserted at the same place
        // in the others. The five held rows are the auto mode switch, depth, sensitivity, attack
        // and release.
        constexpr CField kFields[CQuorraWah::kParamsCount] = {{kDecibels, kMultiplied},
                                                              {kDecibels, kMultiplied},
                                                              {kScaled, kAdded},
                                                              {kScaled, kHeld},
                                                              {kScaled, kHeld},
                                                              {kScaled, kHeld},
                                                              {kScaled, kHeld},
                                                              {kScaled, kHeld},
                                                              {kScaled, kAdded},
                                                              {kScaled, kAdded},
                                                              {kHalfDecibels, kMultiplied},
                                                              {kDecibels, kMultiplied},
                                                              {kScaled, kAdded},
                                                              {kScaled, kAdded},
                                                              {kHalfDecibels, kMultiplied},
                                                              {kDecibels, kMultiplied}};

        // A parameter on a plain control. The unique_ptr gives up the formatter through release(),
        // so nothing here deletes it afterwards: it passes to the CParamInfo.
        CParamInfo MakeParam(const char* name, const char* unit, double min, double max, double defaultValue,
                             const char* format)
        {
            return CParamInfo(kRealParam, min, max, defaultValue, name, unit, "",
                              std::make_unique<CParamValueToText>(format, false, "{value}").release());
        }

        // The position mapper bends the control between min and max with NormExp2 and NormLog2,
        // which gives short times more of its travel. One decimal is shown because Attack starts
        // at 0.1 ms.
        CParamInfo MakeTimeParam(const char* name, double min, double max, double defaultValue)
        {
            auto mapper = std::make_unique<DataModel::Objects::CFunctionPositionMapper>(
                kRealParam, min, max, Math::TFunction<&Math::FunctionsLibrary::NormExp2>::GetStaticInstance().Clone(),
                Math::TFunction<&Math::FunctionsLibrary::NormLog2>::GetStaticInstance().Clone());
            return CParamInfo(kRealParam, min, max, defaultValue, name, "ms", "",
                              std::make_unique<CParamValueToText>("%.1f", false, "{value}").release(),
                              mapper.release());
        }

        // A frequency (or bandwidth) on a logarithmic control, shown with three significant digits and a
        // multiplier letter.
        CParamInfo MakeFrequencyParam(const char* name, const char* unit, double min, double max, double defaultValue)
        {
            // The logarithmic mapper below needs min above 0; the callers pass 20 Hz and 0.01
            // octaves as their lowest values.
            auto text = std::make_unique<CParamValueToText>("%.2f", true, "{value}");
            text->SetSignificantDigits(3);
            text->SetDropTrailingZeros(true);
            text->SetAddSpaceAfterValue(true);
            return CParamInfo(kRealParam, min, max, defaultValue, name, unit, "", text.release(),
                              std::make_unique<DataModel::Objects::CLogPositionMapper>(kRealParam, min, max).release());
        }

        const CModuleParamsTable& GetParamsTable()
        {
            // Built by the lambda on the first call and then shared by every instance. The order
            // of the entries is the parameter index used throughout the filter.
            static const CModuleParamsTable table = [] {
                const CParamInfo infos[CQuorraWah::kParamsCount] = {
                    MakeParam("In Gain", "dB", -20.0, 20.0, 0.0, "%+.1f"),
                    MakeParam("Out Gain", "dB", -20.0, 20.0, 0.0, "%+.1f"),
                    MakeParam("Position", "%", 0.0, 100.0, 0.0, "%.0f"),
                    CParamInfo(kBooleanParam, 0.0, 1.0, 0.0, "Auto Mode", "", "",
                               std::make_unique<DataModel::Objects::CEnumToText>("Off;On", 0).release()),
                    MakeParam("Depth", "%", -100.0, 100.0, 0.0, "%.0f"),
                    MakeParam("Sensitivity", "%", 0.0, 100.0, 50.0, "%.0f"),
                    MakeTimeParam("Attack", 0.1, 1000.0, 10.0),
                    MakeTimeParam("Release", 30.0, 2000.0, 500.0),
                    MakeFrequencyParam("Lo Freq", "Hz", 20.0, 22000.0, 400.0),
                    MakeFrequencyParam("Lo BW", "Oct", 0.01, 5.0, 1.0),
                    MakeParam("Lo Peak", "dB", -40.0, 40.0, 0.0, "%+.1f"),
                    MakeParam("Lo Gain", "dB", -40.0, 40.0, 0.0, "%+.1f"),
                    MakeFrequencyParam("Hi Freq", "Hz", 20.0, 22000.0, 2200.0),
                    MakeFrequencyParam("Hi BW", "Oct", 0.01, 5.0, 1.0),
                    MakeParam("Hi Peak", "dB", -40.0, 40.0, 0.0, "%+.1f"),
                    MakeParam("Hi Gain", "dB", -40.0, 40.0, 0.0, "%+.1f")};
                return CModuleParamsTable(infos, CQuorraWah::kParamsCount);
            }();
            return table;
        }

        // A single entry, which describes the single value that UpdateOutputs writes into
        // m_outputValues.
        const CModuleParamsTable& GetPrivateOutputsInfo()
        {
            static const CModuleParamsTable table = [] {
                const CParamInfo info = MakeParam("Pedal Position", "%", 0.0, 100.0, 0.0, "%.0f");
                return CModuleParamsTable(&info, 1);
            }();
            return table;
        }

        const CModuleCurvesTable& GetCurvesTable()
        {
            // The order here has to match kMinCurve, kCurrentCurve and kMaxCurve, which index the
            // curve gains and the dirty flags.
            static const CModuleCurvesTable table = [] {
                using DataModel::Objects::CCurveInfo;
                const CParamInfo frequency(kRealParam, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
                const CParamInfo gain(kRealParam, -40.0, 40.0, 0.0, "Gain", "dB", "");
                const CCurveInfo curves[CQuorraWah::kCurvesCount] = {
                    CCurveInfo("Min Pos Response", "", frequency, gain, nullptr),
                    CCurveInfo("Current Pos Response", "", frequency, gain, nullptr),
                    CCurveInfo("Max Pos Response", "", frequency, gain, nullptr)};
                return CModuleCurvesTable(curves, CQuorraWah::kCurvesCount);
            }();
            return table;
        }

        // ln (hi / lo): 0 where the ratio gives no finite logarithm, so that the path stays at lo.
        double GetLogRatio(double lo, double hi)
        {
            // With lo at 0 the quotient is infinite or not a number, and with hi at 0 the
            // logarithm is minus infinity. Letting any of these through would spread into every
            // coefficient computed from the path.
            const double value = std::log(hi / lo);
            return std::isfinite(value) ? value : 0.0;
        }

        // lo × (hi / lo)^p, the point p of the way along the geometric path of logRatio = ln (hi / lo).
        inline double GetPathPoint(double lo, double logRatio, double p)
        {
            // Halfway from 400 Hz to 2200 Hz this gives 400 × sqrt (5.5), about 938 Hz, where a
            // linear path would give 1300 Hz. Equal pedal movements thus sound like equal
            // intervals. A ratio of 0 skips the exponential, which matters because this runs for
            // each frame in auto mode.
            return logRatio == 0.0 ? lo : lo * std::exp(p * logRatio);
        }

        // The constant is ln 10: after the given number of samples the distance to the target has
        // shrunk to a tenth. An attack of 10 ms at 48000 Hz is 480 samples and gives exp
        // (-0.0048), about 0.9952. A time of 0 gives 0, with which the envelope jumps to the level
        // at once.
        double GetFollowerCoefficient(double samples)
        {
            return samples > 0.0 ? std::exp(-2.302585092994046 / samples) : 0.0;
        }
    } // namespace WahModule

    // A negative channel count is taken as 0 by the frame processor. The parameter infos must be
    // set before the records are filled, because level 0 starts from their defaults.
    CQuorraWah::CQuorraWah(int channelsCount)
        : m_frameProcessor({std::max(channelsCount, 0), std::max(channelsCount, 0), 0}),
          m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount)), m_curveFlags(kCurvesCount),
          m_outputCurves(kCurvesCount), m_outputValues(1, nullptr)
    {
        SetInputParamsInfo(WahModule::GetParamsTable());
        // The gains stay as they are when presets load.
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kInGain]);
        LFOModule::AddLockedMetadataTo(m_paramsInfo.m_Elements[kOutGain]);
        SetOutputCurvesInfo(WahModule::GetCurvesTable());
        LinkCurves();

        // The step records move nothing; the values start at the defaults, the rate-bound ones converted once
        // Init gives a rate. Until then the filter keeps its construction model.
        for (int level = 0; level < kLevels; ++level)
        {
            double values[kParamsCount];
            for (int i = 0; i < kParamsCount; ++i)
                values[i] = level == 0 ? m_paramsInfo.GetItem(i).GetDefault() : 0.0;
            // Increments of 0 become factors of 1 for the multiplied fields and 0 for the others,
            // so advancing a level that was never given a variation changes nothing.
            Convert(values, level);
        }
        UpdateLogRatios();
    }

    // Records, model and filter states come from the source, so the copy filters on with the same
    // settings without waiting for a parameter vector. The curve flags and the curve list are
    // built anew for the copy.
    CQuorraWah::CQuorraWah(const CQuorraWah& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_frameProcessor(source.m_frameProcessor),
          m_processInfo(source.m_processInfo), m_releaseCoefficient(source.m_releaseCoefficient),
          m_attackCoefficient(source.m_attackCoefficient), m_releaseLength(source.m_releaseLength),
          m_coefficients(source.m_coefficients), m_model(source.m_model), m_logSensitivity(source.m_logSensitivity),
          m_coefficientsValid(source.m_coefficientsValid), m_states(source.m_states),
          m_inverseSampleRate(source.m_inverseSampleRate), m_hasParams(source.m_hasParams),
          m_autoActive(source.m_autoActive), m_curveFlags(kCurvesCount), m_outputCurves(kCurvesCount),
          m_outputValues(source.m_outputValues)
    {
        std::copy(std::begin(source.m_logRatios), std::end(source.m_logRatios), std::begin(m_logRatios));
        for (int level = 0; level < kLevels; ++level)
            std::copy(std::begin(source.m_records[level]), std::end(source.m_records[level]),
                      std::begin(m_records[level]));
        for (int i = 0; i < kCurvesCount; ++i)
            m_curveGains[i] = source.m_curveGains[i];
        // The copied gains live in this object, so the curves must be linked to them here;
        // pointing at the source's gains would show its responses and dangle once it is destroyed.
        LinkCurves();
    }

    CQuorraWah::~CQuorraWah() = default;

    // Each curve is a chain of two functions: the gain of one biquad, then its conversion to dB.
    // The chain takes the address of a member, so every constructor has to call this for its own
    // object.
    void CQuorraWah::LinkCurves()
    {
        const Math::IFunction& todB = Math::TFunction<&Math::FunctionsLibrary::TodB>::GetStaticInstance();
        for (int i = 0; i < kCurvesCount; ++i)
        {
            m_curves[i].SetCount(2);
            m_curves[i].SetFunction(0, &m_curveGains[i]);
            m_curves[i].SetFunction(1, &todB);
            m_outputCurves.SetValue(i, m_curves[i]);
        }
    }

    IFilter* CQuorraWah::Clone() const
    {
        return new CQuorraWah(*this);
    }

    const IConstFilterProductInfo& CQuorraWah::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Quorra Wah", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CQuorraWah::GetProcessInfo() const
    {
        return m_processInfo;
    }

    int CQuorraWah::GetTailSize() const
    {
        // Only the envelope is counted as a tail, so without auto mode there is none.
        if (!m_autoActive)
            return 0;
        // Three release lengths bring the envelope down to 0.1³, a thousandth of where it began.
        // The default 500 ms at 48000 Hz is 24000 samples and gives a tail of 72000.
        const double tail = 3.0 * m_releaseLength;
        // The product is compared as a double before the cast, because converting a value beyond
        // the range of int is undefined.
        return tail < static_cast<double>(INT_MAX) ? static_cast<int>(tail) : INT_MAX;
    }

    const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& CQuorraWah::GetPrivateOutputParamsInfo() const
    {
        return WahModule::GetPrivateOutputsInfo();
    }

    const Containers::IConstValueVector<double>& CQuorraWah::GetPrivateOutputParamsValues() const
    {
        return m_outputValues;
    }

    const Containers::IConstValueVector<const Math::IFunction&>& CQuorraWah::GetOutputCurves() const
    {
        return m_outputCurves;
    }

    Containers::IVector<Core::IDirty>& CQuorraWah::GetOutputCurvesDirtyFlags()
    {
        return m_curveFlags;
    }

    // Turns a vector in parameter units into the record of a level: values for level 0, steps for
    // the levels above. It reads the sample rate and its inverse, so both must be current before
    // the call.
    void CQuorraWah::Convert(const double* values, int level)
    {
        const double samplesPerMs = 0.001 * m_sampleRate;
        // Frequencies are kept as radians per sample: 400 Hz at 48000 Hz becomes about 0.0524.
        const double radiansPerHertz = 2.0 * std::numbers::pi * m_inverseSampleRate;
        // Depth runs from -2 to 2 and sensitivity from 0 to 5, so a Depth of 50 % already stands
        // for a full swing. Bandwidths are halved because GetSection works with half of them.
        const double scales[kParamsCount] = {1.0,
                                             1.0,
                                             0.01,
                                             1.0,
                                             0.02,
                                             0.05,
                                             samplesPerMs,
                                             samplesPerMs,
                                             radiansPerHertz,
                                             0.5,
                                             1.0,
                                             1.0,
                                             radiansPerHertz,
                                             0.5,
                                             1.0,
                                             1.0};
        double* record = m_records[level];
        for (int i = 0; i < kParamsCount; ++i)
        {
            const double v = values[i];
            double converted = v * scales[i];
            if (WahModule::kFields[i].conversion == WahModule::kDecibels)
                converted = Math::FunctionsLibrary::FromdB(v);
            else if (WahModule::kFields[i].conversion == WahModule::kHalfDecibels)
                converted = Math::FunctionsLibrary::FromdB(v * 0.5);
            // A held field gets no step: AdvanceVariation passes over it, and its level 0 value
            // stays until a new parameter vector arrives.
            if (level > 0 && WahModule::kFields[i].ramp == WahModule::kHeld)
                converted = 0.0;
            // The values keep a field that converts to no number; a ramp leaves it where it is.
            if (std::isfinite(converted))
                record[i] = converted;
            else if (level > 0)
                record[i] = WahModule::kFields[i].ramp == WahModule::kMultiplied ? 1.0 : 0.0;
        }
    }

    // Derives from level 0 whatever the frames don't read from the record directly. The auto mode
    // switch is derived only for a full parameter vector, not during a ramp, so the filter can't
    // change mode between two frames of a block.
    void CQuorraWah::ApplyRecord(bool deriveAuto)
    {
        const double* record = m_records[0];
        m_curvesDirty = true;
        // Forces the next frame to compute its coefficients anew. Without it a filter outside auto
        // mode would keep its old sound, since it reuses them from frame to frame.
        m_coefficientsValid = false;
        m_model.loGain = record[kLoGain];
        m_model.hiGain = record[kHiGain];
        m_model.loFrequency = record[kLoFreq];
        m_model.hiFrequency = record[kHiFreq];
        m_model.loHalfBandwidth = record[kLoBW];
        m_model.hiHalfBandwidth = record[kHiBW];
        m_model.loPeak = record[kLoPeak];
        m_model.hiPeak = record[kHiPeak];
        // Has to follow the assignments above, because the ratios are taken from the model's lo
        // and hi fields.
        UpdateLogRatios();

        const double release = record[kRelease];
        // The length is limited before the cast, as a release beyond INT_MAX samples would not
        // fit. Only the tail uses this whole number; the coefficient below keeps the fraction.
        m_releaseLength = release > 0.0 ? static_cast<int>(std::min(release, static_cast<double>(INT_MAX))) : 0;
        m_releaseCoefficient = WahModule::GetFollowerCoefficient(release);
        m_attackCoefficient = WahModule::GetFollowerCoefficient(record[kAttack]);
        if (deriveAuto)
            m_autoActive = record[kAutoMode] > 0.5;
    }

    // Keeps the logarithms ready so that a moving position costs only exponentials per frame. The
    // indices 0 to 3 stand for frequency, half bandwidth, peak and gain, and GetFilterAt reads
    // them by the same numbers.
    void CQuorraWah::UpdateLogRatios()
    {
        m_logRatios[0] = WahModule::GetLogRatio(m_model.loFrequency, m_model.hiFrequency);
        m_logRatios[1] = WahModule::GetLogRatio(m_model.loHalfBandwidth, m_model.hiHalfBandwidth);
        m_logRatios[2] = WahModule::GetLogRatio(m_model.loPeak, m_model.hiPeak);
        m_logRatios[3] = WahModule::GetLogRatio(m_model.loGain, m_model.hiGain);
        const double sensitivity = m_records[0][kSensitivity];
        // The divisor in GetEffectivePosition, chosen so that an envelope of 1 gives exactly 1. It
        // is at least ln 2, so the division never meets 0.
        m_logSensitivity = std::log(2.0 + sensitivity * sensitivity);
    }

    // Position stays as set without auto mode. Otherwise the envelope pushes it towards the Hi end
    // for a positive depth and towards the Lo end for a negative one, by a share of the distance
    // left, so a position within 0 to 1 stays there.
    inline double CQuorraWah::GetEffectivePosition(double position, double envelope) const
    {
        if (!m_autoActive)
            return position;
        const double* record = m_records[0];
        const double sensitivity = record[kSensitivity];
        const double depth = record[kDepth];
        // A logarithmic response that rises faster at low levels as sensitivity grows. With
        // sensitivity 2.5 an envelope of 0.1 gives ln (1.725) / ln (8.25), about 0.26. At depth 1
        // this moves a position of 0.2 to 0.2 + 0.8 × 0.26, about 0.41.
        const double m = std::log(1.0 + (1.0 + sensitivity * sensitivity) * envelope) / m_logSensitivity;
        // Depth reaches 2 in size and the envelope may exceed 1, so the product is limited; beyond
        // 1 the position would run past the ends of the path.
        const double a = std::clamp(m * depth, -1.0, 1.0);
        return depth > 0.0 ? position + (1.0 - position) * a : position + position * a;
    }

    inline CQuorraWah::CCoefficients CQuorraWah::GetSection(double w, double h, double peak)
    {
        // The centre is held just below half the rate, as the filter designs hold theirs.
        w = LimitDesignFrequency(w);
        // With h as half the bandwidth in octaves, its inverse doubled acts as the Q of the
        // section: one octave gives h = 0.5 and a Q of 1.
        const double alpha = std::sin(w) * h;
        // Dividing by 1 + alpha / peak makes the leading feedback coefficient 1, so it needs no
        // field. At the centre the gain is peak², which is why the peaks are converted from half
        // their decibels. A peak of 1 makes the b and a terms equal, and the section passes the
        // signal unchanged.
        const double k = 1.0 / (1.0 + alpha / peak);
        CCoefficients section;
        section.b0 = (1.0 + alpha * peak) * k;
        section.b1 = -2.0 * std::cos(w) * k;
        section.b2 = (1.0 - alpha * peak) * k;
        section.a1 = section.b1;
        section.a2 = (1.0 - alpha / peak) * k;
        return section;
    }

    // The point p of the path: 0 gives the Lo filter, 1 the Hi filter. The gain is returned apart
    // from the section, so that it stays out of the filter's feedback.
    inline CQuorraWah::CCoefficients CQuorraWah::GetFilterAt(double p, double& gain) const
    {
        const CFilterModel& model = m_model;
        gain = WahModule::GetPathPoint(model.loGain, m_logRatios[3], p);
        return GetSection(WahModule::GetPathPoint(model.loFrequency, m_logRatios[0], p),
                          WahModule::GetPathPoint(model.loHalfBandwidth, m_logRatios[1], p),
                          WahModule::GetPathPoint(model.loPeak, m_logRatios[2], p));
    }

    // Returns whether a coefficient really changed, so that the caller raises a dirty flag only
    // for a curve that has to be redrawn.
    bool CQuorraWah::SetCurve(Functions::CBiquadGain& curve, const CCoefficients& section, double gain)
    {
        // The gain goes into the feedforward terms, since the curve has no other place for it. The
        // feedback terms change sign from the form that RunFrame subtracts.
        const double values[5] = {section.b0 * gain, section.b1 * gain, section.b2 * gain, -section.a1, -section.a2};
        double* fields[5] = {&curve.m_b0, &curve.m_b1, &curve.m_b2, &curve.m_a1, &curve.m_a2};
        bool changed = false;
        for (int i = 0; i < 5; ++i)
            if (*fields[i] != values[i])
            {
                *fields[i] = values[i];
                changed = true;
            }
        return changed;
    }

    void CQuorraWah::SetParamsVariation(const Containers::IConstValueVector<double>& values, int level)
    {
        // Level 0 holds the values themselves and must not be overwritten by increments.
        if (level < 1 || level >= kLevels)
            return;
        double increments[kParamsCount] = {};
        // A vector of another shape moves nothing.
        if (values.GetCount() == kParamsCount)
            for (int i = 0; i < kParamsCount; ++i)
                increments[i] = values.GetValue(i);
        Convert(increments, level);
    }

    // Moves one level by the steps of the level above it. A step record can itself be advanced,
    // which lets a ramp bend. The last level has no steps above it and stays constant.
    void CQuorraWah::AdvanceVariation(int level)
    {
        if (level < 0 || level >= kLevels - 1)
            return;
        double* record = m_records[level];
        const double* steps = m_records[level + 1];
        for (int i = 0; i < kParamsCount; ++i)
        {
            if (WahModule::kFields[i].ramp == WahModule::kMultiplied)
                record[i] *= steps[i];
            else if (WahModule::kFields[i].ramp == WahModule::kAdded)
                record[i] += steps[i];
        }
    }

    // Must follow an advance of level 0 for the new values to reach the model; it also drops the
    // cached coefficients, which depend on the position.
    void CQuorraWah::ApplyParamsVariation()
    {
        ApplyRecord(false);
    }

    // An N above 0 fixes the channel count at compile time and must not exceed the number of
    // states; 0 takes the count from the states.
    template <int N> void CQuorraWah::RunFrame(double* frame)
    {
        const double* record = m_records[0];
        const int count = N > 0 ? N : static_cast<int>(m_states.size());
        const double inGain = record[kInGain];
        double sum = 0.0;
        for (int c = 0; c < count; ++c)
        {
            // The input gain comes before the follower, so turning it up also makes auto mode
            // respond more strongly.
            frame[c] *= inGain;
            sum += frame[c];
        }

        if (m_autoActive && count > 0)
        {
            // One envelope serves all channels and follows the size of their mean, so the image
            // doesn't shift between channels. Samples of 0.5 and -0.5 cancel to a level of 0.
            const double level = std::fabs(sum / count);
            const double coefficient = level > m_envelope ? m_attackCoefficient : m_releaseCoefficient;
            // The distance to the level shrinks by the coefficient at each frame. From 0 towards a
            // steady level of 1 with an attack of 480 samples, the envelope reaches 0.9 after 480
            // frames.
            m_envelope = FlushDouble(level + (m_envelope - level) * coefficient);
        }

        // Without auto mode or a ramp the filter stands: its coefficients are computed once.
        if (m_autoActive || !m_coefficientsValid)
        {
            double gain = 1.0;
            m_coefficients = GetFilterAt(GetEffectivePosition(record[kPosition], m_envelope), gain);
            // Stored beside the coefficients because later frames reuse both while they stay
            // valid.
            m_model.gain = gain;
            // In auto mode the envelope moves the position from frame to frame, so the
            // coefficients are never marked as reusable.
            m_coefficientsValid = !m_autoActive;
        }

        const CCoefficients k = m_coefficients;
        const double gain = m_model.gain;
        const double outGain = record[kOutGain];
        CFilterState* states = m_states.data();
        for (int c = 0; c < count; ++c)
        {
            CFilterState& state = states[c];
            const double x = frame[c];
            const double y =
                FlushDouble(k.b0 * x + k.b1 * state.x1 + k.b2 * state.x2 - k.a1 * state.y1 - k.a2 * state.y2);
            // The older sample must be moved before the newer one is overwritten. The output is
            // stored before the gains are applied, so a change of gain doesn't disturb the
            // feedback.
            state.x2 = state.x1;
            state.x1 = x;
            state.y2 = state.y1;
            state.y1 = y;
            frame[c] = y * gain * outGain;
        }
    }

    void CQuorraWah::ProcessFrame(double* frame)
    {
        RunFrame<0>(frame);
    }

    void CQuorraWah::ProcessPlain(const CPlainChannels& channels)
    {
        ProcessPlainFramesOf(*this, channels, static_cast<int>(m_states.size()));
    }

    void CQuorraWah::OnParamsChanged(const Containers::IConstValueVector<double>& values)
    {
        // Without a sample rate, times and frequencies can't be converted, and a vector of another
        // length doesn't fit the record; either way the current settings stay.
        if (!HasSampleRate(m_sampleRate) || values.GetCount() != kParamsCount)
            return;
        double converted[kParamsCount];
        for (int i = 0; i < kParamsCount; ++i)
            converted[i] = values.GetValue(i);
        Convert(converted, 0);
        // From here on OnInit no longer puts the defaults in place of the received values.
        m_hasParams = true;
        ApplyRecord(true);
    }

    void CQuorraWah::ProcessSilence(int samplesCount)
    {
        if (samplesCount > 0)
            std::fill(m_states.begin(), m_states.end(), CFilterState());
    }

    void CQuorraWah::OnInit(const CProcessingSettings&)
    {
        // Comes first because Convert uses it for the frequencies. Without a valid rate it is 0
        // instead of an infinite quotient.
        m_inverseSampleRate = HasSampleRate(m_sampleRate) ? 1.0 / m_sampleRate : 0.0;
        m_frameProcessor.SetChannelsCount(m_inputsCount, m_outputsCount);
        // Only channels with both an input and an output are filtered, so the smaller count
        // decides.
        m_states.resize(static_cast<std::size_t>(std::max(std::min(m_inputsCount, m_outputsCount), 0)));
        m_states.shrink_to_fit();
        // Blocks may come before the first parameter vector: they run at the defaults.
        if (!m_hasParams && HasSampleRate(m_sampleRate))
        {
            double defaults[kParamsCount];
            for (int i = 0; i < kParamsCount; ++i)
                defaults[i] = m_paramsInfo.GetItem(i).GetDefault();
            Convert(defaults, 0);
            ApplyRecord(true);
        }
    }

    // Clears the envelope with the filter memory, so auto mode starts again from the set position.
    void CQuorraWah::OnReset()
    {
        std::fill(m_states.begin(), m_states.end(), CFilterState());
        m_envelope = 0.0;
    }

    // The plain path is tried first and ends the call if it takes the block. Otherwise the frame
    // processor runs it, using this object for both the frames and the ramps, unless Prepare
    // declines.
    void CQuorraWah::CoreProcess(const CProcessContext& context)
    {
        if (RunPlainBlock(*this, context, m_frameProcessor.GetInputsCount(), m_frameProcessor.GetOutputsCount(), false))
            return;
        if (!m_frameProcessor.Prepare(*this, context))
            return;
        m_frameProcessor.Process(*this, *this, context);
        // The held fields didn't move during the frames, so their new values can only come from
        // the end properties, set after the last frame.
        if (context.variations != nullptr)
            SetInputProperties(context.variations->GetEndProperties());
    }

    void CQuorraWah::UpdateOutputs()
    {
        // Shows the position that the filter really uses, in percent: with auto mode on it moves
        // with the envelope.
        m_outputValues.SetValue(0, 100.0 * GetEffectivePosition(m_records[0][kPosition], m_envelope));
    }

    void CQuorraWah::UpdateOutputObjects()
    {
        // Auto mode moves the current curve without any parameter change, so there the flag alone
        // can't decide.
        if (!m_curvesDirty && !m_autoActive)
            return;
        for (Functions::CBiquadGain& curve : m_curveGains)
            curve.m_InvSampleRate = m_inverseSampleRate;

        double gain = 1.0;
        // Computed from the model instead of taken from m_coefficients, which stay old after a
        // parameter change until the next frame runs.
        const CCoefficients current = GetFilterAt(GetEffectivePosition(m_records[0][kPosition], m_envelope), gain);
        if (SetCurve(m_curveGains[kCurrentCurve], current, gain))
            m_curveFlags.GetItem(kCurrentCurve).SetDirty();

        // The two end curves depend on the parameters alone, not on the envelope, so they are left
        // out while only auto mode is moving the filter.
        if (m_curvesDirty)
        {
            m_curvesDirty = false;
            const CFilterModel& model = m_model;
            if (SetCurve(m_curveGains[kMinCurve], GetSection(model.loFrequency, model.loHalfBandwidth, model.loPeak),
                         model.loGain))
                m_curveFlags.GetItem(kMinCurve).SetDirty();
            if (SetCurve(m_curveGains[kMaxCurve], GetSection(model.hiFrequency, model.hiHalfBandwidth, model.hiPeak),
                         model.hiGain))
                m_curveFlags.GetItem(kMaxCurve).SetDirty();
        }
    }
} // namespace Pellam::Audio::DSP::Filters
