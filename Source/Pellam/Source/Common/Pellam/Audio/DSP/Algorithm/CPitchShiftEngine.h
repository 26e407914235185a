#pragma once

#include "Pellam/Audio/DSP/TCircularBuffer.h"
#include "Pellam/Core/Array.h"
#include "Pellam/Math/TLookupTable.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Pellam::Audio::DSP::Algorithm
{
    // A reading position that follows a channel's write position: an extra head of the pitch shifter.
    struct CPitchShiftCursor
    {
        Core::TCircularBuffer<double>* m_line = nullptr;
        int m_position = 0;
    };

    // One channel of the delay-line pitch shifter: its delay line, the cursors of the extra heads on it and the main
    // head's delay (the phase).
    class CPitchShiftChannel
    {
    public:
        static constexpr int kCursorsCount = 2;

        // A line of one sample, cursors at 0, phase 0.
        CPitchShiftChannel();
        // The copy's cursors read its own line.
        CPitchShiftChannel(const CPitchShiftChannel& source);
        CPitchShiftChannel& operator=(const CPitchShiftChannel& source);
        ~CPitchShiftChannel() = default;

        // The line zeroed (its write position kept), the cursors on the write position, phase 0.
        void Reset();

        Core::TCircularBuffer<double> m_line;
        CPitchShiftCursor m_cursors[kCursorsCount];
        double m_phase = 0.0;
    };

    // The settings one or more channels share: how fast the main head's delay moves, the span L that every head's
    // delay lies in, and the windows that fade each head out where its delay wraps. A ratio r of pitch is an
    // increment of 1 - r. The modes are those of the modules' "Mode" list: 0 "Fast", 1 "Regular", 2 "Smooth".
    class CPitchShiftEngine
    {
    public:
        using CWindow = Core::TLookupTable<double, Core::TLinearInterpolator<double, double>>;

        static constexpr int kWindowPoints = 129;
        static constexpr int kModeFast = 0;
        static constexpr int kModeRegular = 1;
        static constexpr int kModeSmooth = 2;
        // The longest span with heads: the longest delay line.
        static constexpr double kMaxSpan = Core::TCircularBuffer<double>::kMaxSize;

        // Raised-cosine windows, two extra heads ("Smooth"), increment and span 0.
        CPitchShiftEngine();
        CPitchShiftEngine(const CPitchShiftEngine& source) = default;
        CPitchShiftEngine& operator=(const CPitchShiftEngine& source) = default;
        ~CPitchShiftEngine() = default;

        // Windows and extra heads of a mode (any other value is "Regular"). When the heads count changes the span
        // grows or shrinks with it, so that the heads stay as far apart, and the result is true: the channels'
        // lines then hold audio that the new heads would read out of order, and the caller resets them.
        bool SetMode(int mode);
        int GetExtraHeadsCount() const { return m_extraHeadsCount; }
        const CWindow& GetMainWindow() const { return m_mainWindow; }
        const CWindow& GetExtraWindow() const { return m_extraWindow; }

        // One sample of a channel in place: written into its line, replaced by the windowed sum of the heads.
        // A span that is not positive (or longer than any line) has no heads: the sample is written and 0 comes out.
        void Process(CPitchShiftChannel& channel, double* sample)
        {
            const double span = m_span;
            Core::TCircularBuffer<double>& line = channel.m_line;
            line.m_position = (line.m_position + 1) & line.m_mask;
            line.m_data[line.m_position] = *sample;
            if (!(span > 0.0 && span <= kMaxSpan))
            {
                // The cursors still follow the write position, so that the heads line up once the span is set.
                for (int k = 0; k < m_extraHeadsCount; ++k)
                {
                    CPitchShiftCursor& cursor = channel.m_cursors[k];
                    cursor.m_position = (cursor.m_position + 1) & cursor.m_line->m_mask;
                }
                *sample = 0.0;
                return;
            }

            double phase = channel.m_phase + m_increment;
            if (phase < 0.0)
                phase += span;
            else if (phase >= span)
                phase -= span;
            // One wrap suffices while the increment stays below the span; a phase left beyond a span that shrank
            // comes back by a span per sample, its heads silent meanwhile. Only a phase no line could hold (or NaN)
            // starts over, so that the delays below always fit an int.
            if (!(std::fabs(phase) < kMaxSpan))
                phase = 0.0;
            channel.m_phase = phase;

            m_heads[0].n = static_cast<int>(phase) + 1;
            m_heads[0].f = m_heads[0].n - phase;
            double output = m_mainWindow.GetValue(phase / span) * ReadLine(line, line.m_position, m_heads[0]);

            const double part = 1.0 / (m_extraHeadsCount + 1);
            for (int k = 1; k <= m_extraHeadsCount; ++k)
            {
                double h = k * span * part + phase;
                if (h < 0.0)
                    h += span;
                else if (h >= span)
                    h -= span;
                CHead& head = m_heads[k];
                head.n = static_cast<int>(h) + 1;
                head.f = head.n - h;
                CPitchShiftCursor& cursor = channel.m_cursors[k - 1];
                const Core::TCircularBuffer<double>& cursorLine = *cursor.m_line;
                cursor.m_position = (cursor.m_position + 1) & cursorLine.m_mask;
                output += m_extraWindow.GetValue(h / span) * ReadLine(cursorLine, cursor.m_position, head);
            }
            *sample = output;
        }

        // Delay change of the main head per sample, in samples: 1 - ratio.
        double m_increment = 0.0;
        // The window length L in samples; every head's delay lies in [0, L).
        double m_span = 0.0;

    private:
        struct CHead
        {
            int n = 0;
            double f = 0.0;
        };

        // The line read `head.n - head.f` samples before position p, interpolated between its neighbours.
        static double ReadLine(const Core::TCircularBuffer<double>& line, int p, const CHead& head)
        {
            const double a = line.m_data[(p - head.n) & line.m_mask];
            const double b = line.m_data[(p - head.n + 1) & line.m_mask];
            return a + (b - a) * head.f;
        }

        static void FillWindow(CWindow& window, double (*shape)(double));

        // The main head's and the extra heads' delays of the current sample.
        CHead m_heads[CPitchShiftChannel::kCursorsCount + 1];
        int m_extraHeadsCount = 2;
        CWindow m_mainWindow;
        CWindow m_extraWindow;
    };

    // Exactly count elements in an array of channels or voices: those kept stay as they are, new ones are built as
    // constructed, and the storage is fitted to the count.
    template <class T> void SetPitchShiftArrayCount(Core::Array<T>& array, int count)
    {
        count = std::max(count, 0);
        if (count == array.GetCount() && count == array.GetSize())
            return;
        if (count <= array.GetCount())
        {
            array.Resize(count);
            array.m_Size = count;
            array.m_Count = count;
            return;
        }
        array.SetCount(count, T());
        if (array.GetSize() != count)
        {
            array.Resize(count);
            array.m_Size = count;
        }
    }

    // A copy of every element of source into an empty array.
    template <class T> void CopyPitchShiftArray(Core::Array<T>& destination, const Core::Array<T>& source)
    {
        const int count = source.GetCount();
        destination.Reserve(count);
        for (int i = 0; i < count; ++i)
            new (destination.GetItems() + i) T(source[i]);
        destination.m_Count = count;
    }

    // One engine for several channels that share its settings.
    class CMultiChannelPitchShifter : public CPitchShiftEngine
    {
    public:
        explicit CMultiChannelPitchShifter(int channelsCount);
        CMultiChannelPitchShifter(const CMultiChannelPitchShifter& source);
        CMultiChannelPitchShifter& operator=(const CMultiChannelPitchShifter&) = delete;
        ~CMultiChannelPitchShifter() = default;

        // Exactly count channels: those kept keep their lines, new ones are as constructed.
        void SetChannelsCount(int count);
        int GetChannelsCount() const { return m_channels.GetCount(); }
        CPitchShiftChannel& GetChannel(int index) { return m_channels[index]; }
        const CPitchShiftChannel& GetChannel(int index) const { return m_channels[index]; }
        void ResetChannels();

    private:
        Core::Array<CPitchShiftChannel> m_channels;
    };

    // An engine with a channel of its own, for modules whose channels shift by different amounts.
    class CPitchShiftVoice : public CPitchShiftEngine
    {
    public:
        CPitchShiftVoice() = default;
        CPitchShiftVoice(const CPitchShiftVoice& source) = default;
        CPitchShiftVoice& operator=(const CPitchShiftVoice& source) = default;
        ~CPitchShiftVoice() = default;

        using CPitchShiftEngine::Process;
        // One sample of the voice's own channel in place.
        void Process(double* sample) { CPitchShiftEngine::Process(m_channel, sample); }

        CPitchShiftChannel m_channel;
    };
} // namespace Pellam::Audio::DSP::Algorithm
