/*
 * Does the arithmetic of a harmonizer with a dry signal and two voices. CHarmonizerSettings reads
 * parameter rows, with current values in row 0 and their steps in row 1, advances the ramps and
 * turns levels and pans into gains per output. The HarmonizerModule functions describe the
 * parameters, size the pitch analysis and the voice lines, and carry a detected pitch to a voice:
 * GetPitchClass makes a scale position from a lag, which GetHarmonyIncrement turns into a pitch
 * change through the interval table.
 */
#include "Pellam/Audio/DSP/Filters/HarmonizerModuleSupport.h"

#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace HarmonizerTables
    {
        // Per "Range": the lowest and the highest fundamental analysed, in Hz.
        constexpr double kRangeFrequencies[4][2] = {{30.0, 1200.0}, {60.0, 2000.0}, {80.0, 1600.0}, {20.0, 2000.0}};

        // Semitones that each interval (unison to octave) spans upwards in the major scale from a note that lies
        // the column's number of semitones above the tonic.
        constexpr int kIntervals[8][12] = {{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                           {2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1},
                                           {4, 4, 3, 3, 3, 4, 4, 4, 4, 3, 3, 3},
                                           {5, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5, 5},
                                           {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6},
                                           {9, 9, 9, 9, 8, 9, 9, 9, 9, 8, 8, 8},
                                           {11, 11, 10, 10, 10, 11, 11, 10, 10, 10, 10, 10},
                                           {12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12}};

        // A value rounded half away from zero, kept within [min, max] so that the conversion stays defined.
        int RoundHalfAway(double value, int min, int max)
        {
            // Adding half away from zero before truncating takes 2.5 to 3 and -2.5 to -3. NaN
            // fails the next comparison and comes out as min.
            const double rounded = std::trunc(value >= 0.0 ? value + 0.5 : value - 0.5);
            if (!(rounded >= min))
                return min;
            if (rounded > max)
                return max;
            return static_cast<int>(rounded);
        }

        // truncate(log2(ratio)) within 0 to the decimator's stages.
        int StagesForRatio(double ratio)
        {
            if (!(ratio > 1.0))
                return 0;
            // Truncating picks the largest power of two not above the ratio: 6 has a log2 of 2.58
            // and gives 2 stages, a division by 4.
            const double stages = std::trunc(std::log2(ratio));
            return static_cast<int>(std::min(stages, static_cast<double>(CPitchDecimator::kMaxStages)));
        }

        int ClampRange(int range)
        {
            return std::clamp(range, 0, 3);
        }
    } // namespace HarmonizerTables

    void CHarmonizerSettings::Read(const Containers::IConstValueVector<double>& values, int row, double sampleRate)
    {
        if (row < 0 || row >= kRows)
            return;
        double* entries = m_rows[row];
        if (values.GetCount() != HarmonizerParams::kCount)
        {
            // With an unexpected number of values, row 0 keeps what it had and a step row is
            // zeroed, so the ramps stand still instead of running on with old steps.
            if (row > 0)
                std::fill(entries, entries + HarmonizerParams::kCount, 0.0);
            return;
        }
        using namespace HarmonizerParams;
        // Percent becomes a factor. Steps go through the same scaling as values, so Advance can
        // add the rows directly.
        for (const int index : {kDryLevel, kDryPan, kV1Level, kV1Pan, kV2Level, kV2Pan})
            entries[index] = values.GetValue(index) * 0.01;
        entries[kV1Shift] = values.GetValue(kV1Shift);
        entries[kV2Shift] = values.GetValue(kV2Shift);
        // Milliseconds become samples: 25 ms at 48000 Hz is 1200.
        entries[kLookahead] = values.GetValue(kLookahead) * 0.001 * sampleRate;
    }

    void CHarmonizerSettings::Advance()
    {
        // Relies on the ramped entries having indices from kDryLevel to kLookahead; an entry
        // outside that span would not glide.
        for (int i = HarmonizerParams::kDryLevel; i <= HarmonizerParams::kLookahead; ++i)
            m_rows[0][i] += m_rows[1][i];
    }

    void CHarmonizerSettings::ComputeGains(int inputsCount, int outputsCount, CHarmonizerGains* gains, int count) const
    {
        using namespace HarmonizerParams;
        const double* values = m_rows[0];
        const double levels[3] = {values[kDryLevel], values[kV1Level], values[kV2Level]};
        const double pans[3] = {values[kDryPan], values[kV1Pan], values[kV2Pan]};
        const int half = outputsCount / 2;
        for (int j = 0; j < count; ++j)
        {
            double g[3] = {levels[0], levels[1], levels[2]};
            // An odd number of outputs has a centre one, which takes the plain levels: output 1 of
            // 3, or the sole output of a mono layout.
            const bool middle = outputsCount % 2 != 0 && j == half;
            if (inputsCount >= 2 && !middle)
            {
                // Outputs below the half are left, the rest right. The division keeps the side
                // panned towards at full level: level 0.5 with pan 0.5 gives 0.5 * 0.5 / 1.5 =
                // 0.167 on the left and 0.5 on the right. A centred pan leaves the level as it is
                // on both sides.
                const double side = j < half ? -1.0 : 1.0;
                for (int k = 0; k < 3; ++k)
                    g[k] = levels[k] * (1.0 + side * pans[k]) / (1.0 + std::fabs(pans[k]));
            }
            gains[j] = {g[0], g[1], g[2]};
        }
    }

    namespace HarmonizerModule
    {
        CModuleParamsTable MakeParamsTable()
        {
            using DataModel::Objects::CEnumToText;
            using DataModel::Objects::CParamInfo;
            using DataModel::Objects::CParamValueToText;
            const auto list = [](int type, double min, double max, double defaultValue, const char* name,
                                 const char* texts, int first) {
                return CParamInfo(type, min, max, defaultValue, name, "", "",
                                  std::make_unique<CEnumToText>(texts, first).release());
            };
            const auto real = [](double min, double max, double defaultValue, const char* name, const char* unit,
                                 const char* format) {
                return CParamInfo(kRealParam, min, max, defaultValue, name, unit, "",
                                  std::make_unique<CParamValueToText>(format, false, "{value}").release());
            };
            // Fifteen texts for the values -7 to 7; the first value of -7 passed along with them
            // puts "Uni" at 0.
            const char* shifts = "-Oct;-7th;-6th;-5th;-4th;-3rd;-2nd;Uni;+2nd;+3rd;+4th;+5th;+6th;+7th;+Oct";
            // The order has to match the HarmonizerParams indices, because Read fetches values by
            // those indices.
            const CParamInfo infos[HarmonizerParams::kCount] = {
                list(kIntegerParam, 0.0, 11.0, 0.0, "Key",
                     "C(Am);Db(Bbm);D(Bm);Eb(Cm);E(C#m);F(Dm);F#(D#m);G(Em);Ab(Fm);A(F#m);Bb(Gm);B(G#m)", 0),
                real(0.0, 100.0, 50.0, "Dry Level", "%", "%.0f"),
                real(-100.0, 100.0, 0.0, "Dry Pan", "%", "%+.0f"),
                list(kBooleanParam, 0.0, 1.0, 1.0, "Voice 1", "Off;On", 0),
                list(kIntegerParam, -7.0, 7.0, 0.0, "V1 Shift", shifts, -7),
                real(0.0, 100.0, 50.0, "V1 Level", "%", "%.0f"),
                real(-100.0, 100.0, 0.0, "V1 Pan", "%", "%+.0f"),
                list(kBooleanParam, 0.0, 1.0, 0.0, "Voice 2", "Off;On", 0),
                list(kIntegerParam, -7.0, 7.0, 0.0, "V2 Shift", shifts, -7),
                real(0.0, 100.0, 50.0, "V2 Level", "%", "%.0f"),
                real(-100.0, 100.0, 0.0, "V2 Pan", "%", "%+.0f"),
                real(5.0, 80.0, 25.0, "Lookahead", "ms", "%.0f"),
                list(kBooleanParam, 0.0, 1.0, 1.0, "Antialias", "Off;On", 0),
                list(kIntegerParam, 0.0, 2.0, 2.0, "Mode", "Fast;Regular;Smooth", 0),
                list(kIntegerParam, 0.0, 3.0, 1.0, "Range", "Bass;Guitar;Vocals;Wide", 0)};
            return CModuleParamsTable(infos, HarmonizerParams::kCount);
        }

        CAnalysisSize GetInitAnalysisSize(double sampleRate)
        {
            CAnalysisSize size;
            if (!HasSampleRate(sampleRate))
                return size;
            // The factor is 1/16000, so halving stops before the rate falls below 16 kHz. 48000 Hz
            // gives a ratio of 3, hence one stage, a decimated rate of 24000 Hz and 1200 lags.
            size.stagesCount = HarmonizerTables::StagesForRatio(sampleRate * 6.25e-5);
            size.decimatedRate = sampleRate / (1 << size.stagesCount);
            // Rates no host runs at are kept to a line an int can count.
            size.lagsCount = static_cast<int>(std::clamp(0.05 * size.decimatedRate, 0.0, 1.0e7));
            // The constant is half of ln 10: a running sum fades to a tenth over twice lagsCount
            // samples.
            size.smoothing = std::exp(-1.151292546497023 / size.lagsCount);
            return size;
        }

        CAnalysisWindow GetRangeAnalysisWindow(double sampleRate, int range, int lagsCount)
        {
            const double* frequencies = HarmonizerTables::kRangeFrequencies[HarmonizerTables::ClampRange(range)];
            CAnalysisWindow window;
            // Keeps the decimated rate at four times the range's highest fundamental or more. For
            // "Guitar" at 48000 Hz the ratio is 48000 / 8000 = 6, which gives 2 stages and 12000
            // Hz.
            window.stagesCount = HarmonizerTables::StagesForRatio(sampleRate / (4.0 * frequencies[1]));
            window.decimatedRate = sampleRate / (1 << window.stagesCount);
            const double endLag = std::trunc(window.decimatedRate / frequencies[0]);
            // The longest lag is one period of the lowest fundamental, 12000 / 60 = 200 for
            // "Guitar", but not beyond the lagsCount the caller provides for.
            window.endLag = static_cast<int>(std::clamp(endLag, 0.0, static_cast<double>(std::max(lagsCount, 0))));
            // A memory of one period of the range's lowest note. Much shorter, the sums keep the ripple of the
            // products at twice the note's frequency, and the peak wanders by more than a semitone on a steady tone.
            window.smoothing = std::exp(-1.151292546497023 / std::max(window.endLag, 1));
            return window;
        }

        int GetVoiceLineLength(double sampleRate)
        {
            if (!(sampleRate > 0.0))
                return 1;
            // The length is three spans of 0.16 s plus one sample: 7680 samples at 48000 Hz make
            // 23041. The check against INT_MAX / 3 comes before the cast and the product, so
            // neither can overflow.
            const double span = std::trunc(0.16 * sampleRate + 0.5);
            if (!(span < static_cast<double>(INT_MAX / 3)))
                return INT_MAX;
            return 3 * static_cast<int>(span) + 1;
        }

        int GetHarmonySemitones(int shift, int pitchClass)
        {
            shift = std::clamp(shift, -7, 7);
            // The second modulo brings negative classes into 0 to 11, as % keeps the sign in C++.
            // It would also turn GetPitchClass's -1 for "no pitch" into 11, so a caller has to
            // sort that out first.
            pitchClass = ((pitchClass % 12) + 12) % 12;
            // A downward interval is its complement upwards less an octave. A third down (-2) from
            // the tonic reads the sixth in row 5, and 9 - 12 = -3 semitones.
            return shift >= 0 ? HarmonizerTables::kIntervals[shift][pitchClass]
                              : HarmonizerTables::kIntervals[shift + 7][pitchClass] - 12;
        }

        double GetHarmonyIncrement(double shift, int pitchClass)
        {
            const int semitones = GetHarmonySemitones(HarmonizerTables::RoundHalfAway(shift, -7, 7), pitchClass);
            // One minus the pitch ratio: 0 at unison, -1 an octave up, 0.5 an octave down.
            return 1.0 - std::pow(2.0, semitones / 12.0);
        }

        int GetPitchClass(double lag, double clarity, double decimatedRate, int key)
        {
            if (!(clarity > 0.2))
                return -1;
            // Frequency to semitones, with 12 / ln 2 as the factor and 440 Hz at 69. A lag of 30
            // at 12000 Hz is 400 Hz, note 67.35, rounded to 67: class 7 in the key of 0, or 0 in
            // the key of 7.
            const double note = std::log(decimatedRate / lag * (1.0 / 440.0)) * 17.312340490667562 + 69.0;
            // A lag too short or too long for any note (or none at all) gives no pitch.
            if (!(std::fabs(note) < 1.0e6))
                return -1;
            const int m = HarmonizerTables::RoundHalfAway(note, -1000000, 1000000);
            return (((m - key) % 12) + 12) % 12;
        }

        int GetVoicesTail(double span, int oversamplingFactor)
        {
            if (!(span > 0.0) || oversamplingFactor <= 0)
                return 0;
            // Rounded up so that a part sample at the host rate still counts: a span of 7681 at
            // factor 4 gives 1921.
            const double samples = std::ceil(span / oversamplingFactor);
            return samples < static_cast<double>(INT_MAX) ? static_cast<int>(samples) : INT_MAX;
        }

        void DesignVoicesOversampler(Algorithm::COversampler& oversampler)
        {
            for (int s = 0; s < oversampler.GetStagesCount(); ++s)
            {
                // Taken by reference so that the designs land in the oversampler's own stage; the
                // up and down filters get the same one.
                Algorithm::COversamplingStage& stage = oversampler.GetStage(s);
                stage.m_up.SetDesign(3, true);
                stage.m_down.SetDesign(3, true);
            }
        }
    } // namespace HarmonizerModule
} // namespace Pellam::Audio::DSP::Filters
