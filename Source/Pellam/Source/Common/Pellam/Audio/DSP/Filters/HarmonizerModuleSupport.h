#pragma once

// What the two harmonizers share: their parameter table, the settings rows with their ramp, the pan law of the
// dry signal and the voices, the analysis rates and the step from a detected period to the voices' increments.

#include "Pellam/Audio/DSP/Algorithm/COversampler.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/CAutocorrelationPitchTracker.h"
#include "Pellam/Containers/IConstValueVector.h"

#include <algorithm>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    // The harmonizers' parameters by index.
    namespace HarmonizerParams
    {
        enum
        {
            kKey = 0,
            kDryLevel = 1,
            kDryPan = 2,
            kVoice1 = 3,
            kV1Shift = 4,
            kV1Level = 5,
            kV1Pan = 6,
            kVoice2 = 7,
            kV2Shift = 8,
            kV2Level = 9,
            kV2Pan = 10,
            kLookahead = 11,
            kAntialias = 12,
            kMode = 13,
            kRange = 14,
            kCount = 15
        };
    } // namespace HarmonizerParams

    // The linear gains of one channel after panning.
    struct CHarmonizerGains
    {
        double dry = 0.0;
        double voice1 = 0.0;
        double voice2 = 0.0;
    };

    // The ramping values in working units, by parameter index: row 0 the current values, row 1 their per-sample
    // steps in a block with a ramp. Levels and pans are fractions, shifts interval steps, the lookahead samples.
    struct CHarmonizerSettings
    {
        static constexpr int kRows = 2;

        // Row `row` from a value vector of the parameters (or of their steps). A vector of another count leaves
        // row 0 as it is and gives row 1 steps that change nothing, so no earlier block's ramp runs on.
        void Read(const Containers::IConstValueVector<double>& values, int row, double sampleRate);
        // Row 0 takes one step of row 1.
        void Advance();
        // The gains of `count` channels: the plain levels for a mono input, otherwise the left half panned by
        // (1 - pan), an odd middle channel unpanned and the right half by (1 + pan), of outputsCount channels.
        void ComputeGains(int inputsCount, int outputsCount, CHarmonizerGains* gains, int count) const;

        double GetLookahead() const { return m_rows[0][HarmonizerParams::kLookahead]; }
        double GetShift(int voice) const
        {
            return m_rows[0][voice == 0 ? HarmonizerParams::kV1Shift : HarmonizerParams::kV2Shift];
        }

        double m_rows[kRows][HarmonizerParams::kCount] = {};
    };

    namespace HarmonizerModule
    {
        // The table both modules install (each keeps its own copy, built on its first construction).
        CModuleParamsTable MakeParamsTable();

        // The analysis as Init sizes it: the rate brought towards 16 kHz by 0 to 5 halvings, and 50 ms of lags
        // at that rate, each lag's memory decaying to 10^-0.5 over the lags count.
        struct CAnalysisSize
        {
            int stagesCount = 0;
            double decimatedRate = 0.0;
            int lagsCount = 0;
            double smoothing = 0.0;
        };
        CAnalysisSize GetInitAnalysisSize(double sampleRate);

        // The analysis of a "Range": the rate brought towards four times its highest fundamental, lags up to one
        // period of its lowest (kept within lagsCount, which Init made wide enough for every range), and the
        // memory of those lags, decaying to 10^-0.5 over endLag analysis samples.
        struct CAnalysisWindow
        {
            int stagesCount = 0;
            double decimatedRate = 0.0;
            int endLag = 0;
            double smoothing = 0.0;
        };
        CAnalysisWindow GetRangeAnalysisWindow(double sampleRate, int range, int lagsCount);

        // Samples of a voice's delay line before rounding up to a power of two: three heads over 80 ms at twice
        // the rate.
        int GetVoiceLineLength(double sampleRate);

        // Semitones that the interval of shift steps (-7 to 7, 0 unison) spans from a note of the pitch class
        // (semitones above the key's tonic) in the major scale; an out-of-range shift is taken as the nearest.
        int GetHarmonySemitones(int shift, int pitchClass);
        // The engine increment of a voice at shift value `shift` (rounded half away from zero).
        double GetHarmonyIncrement(double shift, int pitchClass);
        // The pitch class, relative to the key, of the note whose period is `lag` samples at the analysis rate,
        // once the clarity exceeds 0.2; -1 without a clear note.
        int GetPitchClass(double lag, double clarity, double decimatedRate, int key);

        // The tracker's estimate for one analysed sample: the pitch class of a clear note, else -1.
        inline int TrackPitchClass(CAutocorrelationPitchTracker& tracker, double x, const double* smoothing,
                                   int firstLag, int endLag, double threshold, double decimatedRate, int key)
        {
            tracker.Update(x, smoothing, firstLag, endLag);
            const double lag = tracker.EstimatePeriod(firstLag, endLag, threshold);
            return GetPitchClass(lag, tracker.GetClarity(lag), decimatedRate, key);
        }

        // The voices' lag in host samples, rounded up, for a span at the voices' rate.
        int GetVoicesTail(double span, int oversamplingFactor);

        // The design every 2x stage of the voices' oversampler is given.
        void DesignVoicesOversampler(Algorithm::COversampler& oversampler);

        // The lags, threshold and memory the trackers search with, and the analysis rate they run at.
        struct CAnalysisBounds
        {
            // Sized for every range; a narrower end lag of an earlier range is kept.
            void Init(const CAnalysisSize& size)
            {
                decimatedRate = size.decimatedRate;
                smoothing.assign(static_cast<std::size_t>(size.lagsCount), size.smoothing);
                endLag = std::min(endLag, size.lagsCount);
            }
            void Apply(const CAnalysisWindow& window)
            {
                decimatedRate = window.decimatedRate;
                firstLag = 1;
                endLag = window.endLag;
                threshold = 0.9;
                std::fill(smoothing.begin(), smoothing.begin() + std::min(endLag, static_cast<int>(smoothing.size())),
                          window.smoothing);
            }
            int Track(CAutocorrelationPitchTracker& tracker, double x, int key) const
            {
                return TrackPitchClass(tracker, x, smoothing.data(), firstLag, endLag, threshold, decimatedRate, key);
            }

            int firstLag = 1;
            int endLag = 0;
            double threshold = 0.9;
            std::vector<double> smoothing;
            double decimatedRate = 0.0;
        };
    } // namespace HarmonizerModule
} // namespace Pellam::Audio::DSP::Filters
