#pragma once

#include "Pellam/Audio/DSP/Algorithm/TFFT.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TLookupTable.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Pellam::Audio::DSP::Algorithm
{
    // The spectrum of one channel. Samples come in one at a time; N / framesCount samples apart an overlapping
    // Hann-windowed frame of N samples completes and is transformed, and its bin powers are smoothed (separate
    // attack and release times) into a power per table point. UpdateCurves turns the powers into two tables over
    // frequency in Hz: the instant level and a peak-hold level that sinks at the peak-reset rate, both in dB, with
    // every bin below the active thresholds shown at the floor.
    //
    // Table point k lies at k · fs / N Hz, so that it reads bin k. A full-scale sine centred on a bin reads about
    // -6 dB there: the powers are normalised by N², not by the window's sum.
    //
    // One thread at a time: Setup sizes everything (it allocates); ProcessSample, SkipSilence, UpdateCurves and
    // Restart allocate nothing.
    template <class TIn, class TCalc, class TTable> class TFFTAnalyzer
    {
    public:
        using Table = TTable;

        // One of the overlapping frames: the position of its next sample, negative while it waits to start.
        struct CFFTLocalData
        {
            std::vector<TCalc> m_buffer;
            int m_position = 0;
        };

        TFFTAnalyzer() = default;
        TFFTAnalyzer(const TFFTAnalyzer&) = default;
        TFFTAnalyzer& operator=(const TFFTAnalyzer&) = default;
        ~TFFTAnalyzer() = default;

        // Sizes frames, transform, window and tables and sets the smoothing. A call with unchanged arguments only
        // recomputes the coefficients; a new N restarts the analysis (the max table then starts from the instant
        // one); a new point count refills both tables with the floor. A sample rate that is not positive, or an N
        // that is not a power of two of at least 2, leaves the engine as it was.
        void Setup(double sampleRate, int fftSize, double attackSamples, double releaseSamples, int framesCount,
                   double maxFrequency)
        {
            if (!(sampleRate > 0.0) || fftSize < 2 || !std::has_single_bit(static_cast<unsigned>(fftSize)))
                return;
            framesCount = std::max(framesCount, 1);

            const bool sizeChanged = fftSize != m_fftSize;
            if (sizeChanged || framesCount != static_cast<int>(m_frames.size()))
            {
                m_changed = true;
                m_fftSize = fftSize;
                Resize(m_frames, static_cast<std::size_t>(framesCount));
                for (int i = 0; i < framesCount; ++i)
                {
                    Resize(m_frames[i].m_buffer, static_cast<std::size_t>(fftSize));
                    m_frames[i].m_position = GetStartPosition(i, false);
                }
            }

            if (m_fft.GetSize() != m_fftSize)
                m_fft.SetSize(m_fftSize);

            if (static_cast<int>(m_window.size()) != m_fftSize)
            {
                Resize(m_window, static_cast<std::size_t>(m_fftSize));
                m_windowNorm = 0.0;
                const double step = 2.0 * kPi / (m_fftSize - 1);
                for (int i = 0; i < m_fftSize; ++i)
                {
                    m_window[i] = 0.5 - 0.5 * std::cos(step * i);
                    m_windowNorm += 1.0;
                }
            }

            SetupTables(sampleRate, maxFrequency);

            m_releaseTime = releaseSamples;
            m_releaseCoefficient = GetCoefficient(releaseSamples, framesCount);
            m_attackCoefficient = GetCoefficient(attackSamples, framesCount);

            if (sizeChanged)
            {
                std::fill(m_power.begin(), m_power.end(), 0.0f);
                for (int i = 0; i < framesCount; ++i)
                    m_frames[i].m_position = GetStartPosition(i, true);
                m_samplesSinceUpdate = 0;
                CopyValues(m_instant, m_max);
                m_changed = true;
            }
        }

        // Feeds one sample to every frame; a frame that completes is transformed and smoothed into the powers.
        void ProcessSample(TIn sample)
        {
            if (m_samplesSinceUpdate < INT_MAX)
                ++m_samplesSinceUpdate;
            const TCalc x = static_cast<TCalc>(sample);
            const int size = m_fftSize;
            const TCalc* window = m_window.data();
            for (CFFTLocalData& frame : m_frames)
            {
                int position = frame.m_position;
                if (position >= 0)
                    frame.m_buffer[position] = window[position] * x;
                if (++position == size)
                {
                    position = 0;
                    m_changed = true;
                    m_fft.Forward(frame.m_buffer.data());
                    AddPowers(frame.m_buffer.data());
                }
                frame.m_position = position;
            }
        }

        // samplesCount samples of silence: waiting frames count towards their start, running ones fill with zeros
        // and wrap without a transform.
        void SkipSilence(int samplesCount)
        {
            if (samplesCount <= 0)
                return;
            m_samplesSinceUpdate = static_cast<int>(
                std::min<long long>(static_cast<long long>(m_samplesSinceUpdate) + samplesCount, INT_MAX));
            const int size = m_fftSize;
            if (size <= 0)
                return;
            for (CFFTLocalData& frame : m_frames)
            {
                long long position = frame.m_position;
                long long remaining = samplesCount;
                if (position < 0)
                {
                    const long long waited = std::min(remaining, -position);
                    position += waited;
                    remaining -= waited;
                }
                if (remaining > 0)
                {
                    const long long zeros = std::min<long long>(remaining, size);
                    for (long long j = 0; j < zeros; ++j)
                        frame.m_buffer[static_cast<std::size_t>((position + j) % size)] = TCalc(0);
                    position = (position + remaining) % size;
                }
                frame.m_position = static_cast<int>(position);
            }
        }

        // Rebuilds both tables from the powers when anything changed since the last call; true when it did.
        bool UpdateCurves()
        {
            if (!m_changed)
                return false;
            m_changed = false;

            const double floor = m_floor;
            const double floorPower = Math::FunctionsLibrary::FromdB(2.0 * floor);
            double threshold = floorPower;
            if (m_useAbsThreshold)
                threshold = std::max(m_absThreshold, threshold);
            if (m_useRelThreshold)
            {
                float loudest = static_cast<float>(floorPower);
                for (const float power : m_power)
                    loudest = std::max(loudest, power);
                const double level =
                    (Math::FunctionsLibrary::TodB(loudest) - 2.0 * floor) * m_relThreshold + 2.0 * floor;
                // Never above the loudest bin, which the round trip through dB could put a rounding step beyond.
                threshold = std::max(threshold, std::min(Math::FunctionsLibrary::FromdB(level), double(loudest)));
            }

            const double sink = m_peakReset * m_samplesSinceUpdate;
            const int count = std::min({static_cast<int>(m_power.size()), m_instant.GetCount(), m_max.GetCount()});
            TCalc* instant = m_instant.GetData() + Table::kFirstValue;
            TCalc* max = m_max.GetData() + Table::kFirstValue;
            for (int k = 0; k < count; ++k)
            {
                const double power = m_power[k];
                const double level = power >= threshold ? Math::FunctionsLibrary::TodB(power) * 0.5 : floor;
                max[k] = static_cast<TCalc>(std::max(max[k] - sink, level));
                instant[k] = static_cast<TCalc>(level);
            }
            m_instant.UpdateGuards();
            m_max.UpdateGuards();
            m_samplesSinceUpdate = 0;
            return true;
        }

        // Starts the frames again and forgets the powers; the tables stay, so the max table keeps its peaks.
        void Restart()
        {
            std::fill(m_power.begin(), m_power.end(), 0.0f);
            for (int i = 0; i < static_cast<int>(m_frames.size()); ++i)
                m_frames[i].m_position = GetStartPosition(i, true);
            m_samplesSinceUpdate = 0;
            m_changed = true;
        }

        void SetShrink(bool shrink) { m_shrink = shrink; }
        void SetPhase(double phase) { m_phase = phase; }
        void SetPeakReset(double dBPerSample) { m_peakReset = dBPerSample; }
        void SetFloor(double dB) { SetAndMark(m_floor, dB); }
        void SetAbsThreshold(double power) { SetAndMark(m_absThreshold, power); }
        void SetRelThreshold(double fraction) { SetAndMark(m_relThreshold, fraction); }
        void SetUseAbsThreshold(bool use) { SetAndMark(m_useAbsThreshold, use); }
        void SetUseRelThreshold(bool use) { SetAndMark(m_useRelThreshold, use); }

        const Table& GetInstantTable() const { return m_instant; }
        const Table& GetMaxTable() const { return m_max; }
        double GetFloor() const { return m_floor; }
        double GetPhase() const { return m_phase; }
        double GetPeakReset() const { return m_peakReset; }
        double GetReleaseTime() const { return m_releaseTime; }
        float GetAttackCoefficient() const { return m_attackCoefficient; }
        float GetReleaseCoefficient() const { return m_releaseCoefficient; }
        int GetFFTSize() const { return m_fftSize; }
        int GetFramesCount() const { return static_cast<int>(m_frames.size()); }
        const CFFTLocalData& GetFrame(int index) const { return m_frames[index]; }
        const std::vector<float>& GetPowers() const { return m_power; }
        int GetSamplesSinceUpdate() const { return m_samplesSinceUpdate; }
        bool IsChanged() const { return m_changed; }

    private:
        static constexpr double kPi = 3.14159265358979323846;
        static constexpr double kLn10 = 2.302585092994046;

        template <class T> void Resize(std::vector<T>& vector, std::size_t count)
        {
            const bool shrinking = count < vector.size();
            vector.resize(count);
            if (shrinking && m_shrink)
                vector.shrink_to_fit();
        }

        template <class T> void SetAndMark(T& field, T value)
        {
            if (field != value)
            {
                field = value;
                m_changed = true;
            }
        }

        // Frame index's first position: the frames start N / framesCount apart, all of them shifted by the phase.
        int GetStartPosition(int index, bool withPhase) const
        {
            const long long size = m_fftSize;
            const long long count = std::max<long long>(static_cast<long long>(m_frames.size()), 1);
            long long position = size * -index / count;
            if (withPhase)
                position -= static_cast<long long>(size * m_phase);
            return static_cast<int>(std::clamp<long long>(position, INT_MIN, INT_MAX));
        }

        // 10^(-2h / T) for the hop h = N / framesCount: the power moves 99 % of the way to a new value in T
        // samples. 0 (no smoothing) for a time that is not positive.
        float GetCoefficient(double samples, int framesCount) const
        {
            if (!(samples > 0.0))
                return 0.0f;
            return static_cast<float>(std::exp(m_fftSize * -kLn10 / (samples * 0.5 * framesCount)));
        }

        // Points up to maxFrequency, point k at k · fs / N.
        void SetupTables(double sampleRate, double maxFrequency)
        {
            const double top = m_fftSize * maxFrequency / sampleRate + 0.5;
            // A frequency beyond what a table can hold is cut to the largest table; a negative one to one point.
            const int last =
                top >= 1.0 ? static_cast<int>(std::min(top, static_cast<double>(Table::kMaxCount - 1))) : 0;
            const int points = last + 1;
            const double xmax = last * sampleRate / m_fftSize;
            if (points != m_instant.GetCount())
            {
                m_changed = true;
                for (Table* table : {&m_instant, &m_max})
                {
                    table->SetCount(points);
                    table->SetMin(TCalc(0));
                    table->SetMax(static_cast<TCalc>(xmax));
                    std::fill(table->GetData() + Table::kFirstValue, table->GetData() + Table::kFirstValue + points,
                              static_cast<TCalc>(m_floor));
                    table->UpdateGuards();
                }
                Resize(m_power, static_cast<std::size_t>(points));
                std::fill(m_power.begin(), m_power.end(), 0.0f);
            }
            else if (m_instant.GetMax() != static_cast<TCalc>(xmax))
            {
                // The same points at another spacing (a new rate or N): the values stay, their frequencies move.
                m_changed = true;
                m_instant.SetMax(static_cast<TCalc>(xmax));
                m_max.SetMax(static_cast<TCalc>(xmax));
            }
        }

        static void CopyValues(const Table& source, Table& destination)
        {
            const int count = std::min(source.GetCount(), destination.GetCount());
            std::copy(source.GetData() + Table::kFirstValue, source.GetData() + Table::kFirstValue + count,
                      destination.GetData() + Table::kFirstValue);
            destination.UpdateGuards();
        }

        static float FlushToZero(float value)
        {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            return (bits & 0x7F800000u) == 0 ? 0.0f : value;
        }

        // Smooths the powers of a transformed frame (packed as TFFT leaves it) into the per-point powers.
        void AddPowers(const TCalc* a)
        {
            const int half = m_fftSize / 2;
            const int bins = std::min(static_cast<int>(m_power.size()), half + 1);
            const double scale = 4.0 / (m_windowNorm * m_windowNorm);
            float* powers = m_power.data();
            if (bins > 0)
                Smooth(powers[0], static_cast<float>(a[0] * a[0]) * scale);
            // The bins below N/2, whose squared magnitudes are rounded to float.
            const int inner = std::min(bins, half);
            for (int k = 1; k < inner; ++k)
                Smooth(powers[k], static_cast<float>(a[2 * k] * a[2 * k] + a[2 * k + 1] * a[2 * k + 1]) * scale);
            if (bins == half + 1)
                Smooth(powers[half], a[1] * a[1] * scale);
        }

        void Smooth(float& stored, double power) const
        {
            const float old = stored;
            const double coefficient = old <= power ? m_attackCoefficient : m_releaseCoefficient;
            stored = FlushToZero(static_cast<float>((old - power) * coefficient + power));
        }

        bool m_shrink = true;
        double m_phase = 0.0;
        std::vector<float> m_power;
        Table m_instant;
        Table m_max;
        float m_attackCoefficient = 0.0f;
        float m_releaseCoefficient = 0.0f;
        double m_releaseTime = 0.0;
        int m_fftSize = 0;
        double m_floor = -120.0;
        double m_absThreshold = 1.0;
        double m_relThreshold = 0.0;
        double m_peakReset = 0.0;
        bool m_useAbsThreshold = false;
        bool m_useRelThreshold = false;
        bool m_changed = true;
        int m_samplesSinceUpdate = 0;
        std::vector<CFFTLocalData> m_frames;
        TFFT<TCalc> m_fft;
        std::vector<TCalc> m_window;
        double m_windowNorm = 0.0;
    };

    // The spectrum engine of the analyser module: float samples, double arithmetic, spline-interpolated tables.
    using CSpectrumEngine = TFFTAnalyzer<float, double, Core::TConstrainedSplineLookupTable<double>>;

    extern template class TFFTAnalyzer<float, double, Core::TConstrainedSplineLookupTable<double>>;
} // namespace Pellam::Audio::DSP::Algorithm
