/*
 * Sets up a pitch shifter whose heads read a delay line at moving delays. Channels hold the audio
 * and reading positions, while the engine holds the span, the head count and the window tables.
 * Window shapes fall to zero at both ends, so a head is silent where its delay wraps. SetMode
 * refills the tables and reports a changed head count, after which the channels have to be reset
 * before more audio runs through them.
 */
#include "Pellam/Audio/DSP/Algorithm/CPitchShiftEngine.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Pellam::Audio::DSP::Algorithm
{
    namespace PitchShiftWindows
    {
        constexpr double kPi = 3.141592653589793;

        double RaisedCosine(double t)
        {
            return 0.5 * (std::cos(2.0 * kPi * t - kPi) + 1.0);
        }

        double Triangle(double t)
        {
            return t < 0.5 ? 2.0 * t : 2.0 - 2.0 * t;
        }

        // The main head of "Fast" rises slowly and falls like the extra head's parabola.
        double FastMain(double t)
        {
            if (t < 0.5)
                return (2.0 * t) * (2.0 * t);
            // Both halves meet at 1 for t = 0.5; from there u runs from 0 to 1, so t = 0.75 gives
            // 1 - 0.25 = 0.75.
            const double u = 2.0 * t - 1.0;
            return 1.0 - u * u;
        }

        double FastExtra(double t)
        {
            const double u = 2.0 * t - 1.0;
            return 1.0 - u * u;
        }
    } // namespace PitchShiftWindows

    CPitchShiftChannel::CPitchShiftChannel()
    {
        for (CPitchShiftCursor& cursor : m_cursors)
            cursor = CPitchShiftCursor{&m_line, 0};
    }

    CPitchShiftChannel::CPitchShiftChannel(const CPitchShiftChannel& source)
        : m_line(source.m_line), m_phase(source.m_phase)
    {
        // A memberwise copy would leave the cursors pointing into the source's line, so each is
        // rebuilt on this object's line and takes over only the position.
        for (int k = 0; k < kCursorsCount; ++k)
            m_cursors[k] = CPitchShiftCursor{&m_line, source.m_cursors[k].m_position};
    }

    CPitchShiftChannel& CPitchShiftChannel::operator=(const CPitchShiftChannel& source)
    {
        if (this == &source)
            return *this;
        m_line = source.m_line;
        for (int k = 0; k < kCursorsCount; ++k)
            m_cursors[k] = CPitchShiftCursor{&m_line, source.m_cursors[k].m_position};
        m_phase = source.m_phase;
        return *this;
    }

    void CPitchShiftChannel::Reset()
    {
        std::fill(m_line.m_data, m_line.m_data + m_line.m_size, 0.0);
        // Process moves only the cursors of heads in use, so with one extra head the second cursor
        // falls behind; this brings both level with the write position again.
        for (CPitchShiftCursor& cursor : m_cursors)
            cursor.m_position = cursor.m_line->m_position;
        m_phase = 0.0;
    }

    CPitchShiftEngine::CPitchShiftEngine()
    {
        for (CWindow* window : {&m_mainWindow, &m_extraWindow})
        {
            window->SetCount(kWindowPoints);
            window->SetMin(0.0);
            window->SetMax(1.0);
            double* points = window->GetData();
            // The step is 2π / 128, so the 129 points span one full cycle: 0 at i = 0, 1 at i = 64
            // and 0 again at i = 128.
            for (int i = 0; i < kWindowPoints; ++i)
                points[i] = 0.5 * (std::cos(i * 0.04908738521234052 - 3.141592653589793) + 1.0);
            points[kWindowPoints] = 0.0;
        }
    }

    void CPitchShiftEngine::FillWindow(CWindow& window, double (*shape)(double))
    {
        window.SetMin(0.0);
        window.SetMax(1.0);
        // The table is not sized here; this relies on the constructor's SetCount.
        double* points = window.GetData();
        points[0] = 0.0;
        for (int i = 1; i < kWindowPoints; ++i)
            points[i] = shape(static_cast<double>(i) / (kWindowPoints - 1));
        points[kWindowPoints] = shape(1.0);
    }

    bool CPitchShiftEngine::SetMode(int mode)
    {
        int extraHeads = 1;
        switch (mode)
        {
        case kModeSmooth:
            FillWindow(m_mainWindow, PitchShiftWindows::RaisedCosine);
            FillWindow(m_extraWindow, PitchShiftWindows::RaisedCosine);
            extraHeads = 2;
            break;
        case kModeFast:
            FillWindow(m_mainWindow, PitchShiftWindows::FastMain);
            FillWindow(m_extraWindow, PitchShiftWindows::FastExtra);
            break;
        default:
            FillWindow(m_mainWindow, PitchShiftWindows::Triangle);
            FillWindow(m_extraWindow, PitchShiftWindows::Triangle);
            break;
        }
        if (extraHeads == m_extraHeadsCount)
            return false;
        // Heads sit span / heads apart, so going from three heads to two turns a span of 3000 into
        // 2000 and keeps them 1000 apart. This needs the old count, hence the order.
        m_span = m_span * (extraHeads + 1) / (m_extraHeadsCount + 1);
        m_extraHeadsCount = extraHeads;
        return true;
    }

    CMultiChannelPitchShifter::CMultiChannelPitchShifter(int channelsCount)
    {
        SetChannelsCount(channelsCount);
    }

    CMultiChannelPitchShifter::CMultiChannelPitchShifter(const CMultiChannelPitchShifter& source)
        : CPitchShiftEngine(source)
    {
        // Each element goes through the channel's copy constructor, which ties its cursors to the
        // new line.
        CopyPitchShiftArray(m_channels, source.m_channels);
    }

    void CMultiChannelPitchShifter::SetChannelsCount(int count)
    {
        SetPitchShiftArrayCount(m_channels, count);
    }

    void CMultiChannelPitchShifter::ResetChannels()
    {
        for (int i = 0; i < m_channels.GetCount(); ++i)
            m_channels[i].Reset();
    }
} // namespace Pellam::Audio::DSP::Algorithm
