#pragma once

#include <cstdint>
#include <ctime>

namespace Pellam::System
{
    // A stopwatch on the monotonic high-resolution clock, or on another clock of the same unit installed in its
    // place (the time of a virtual run loop). Ticks are the clock's own unit; nanoseconds = ticks × numer / denom.
    class CPreciseCPUWatch
    {
    public:
        // A clock in nanosecond ticks.
        using TickSource = std::uint64_t (*)();

        CPreciseCPUWatch() : m_Start(0), m_Stop(0), m_Running(false), m_TimebaseNumer(1), m_TimebaseDenom(1) {}
        virtual ~CPreciseCPUWatch() = default;

        // Null puts the system's clock back. Meant for a stopped watch, or one started again right after.
        void SetTickSource(TickSource source) { m_TickSource = source != nullptr ? source : &GetClockTicks; }

        static std::uint64_t GetClockTicks()
        {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            return static_cast<std::uint64_t>(now.tv_sec) * 1000000000u + static_cast<std::uint64_t>(now.tv_nsec);
        }

        void Start()
        {
            m_Running = true;
            m_Start = m_TickSource();
        }

        void Stop()
        {
            m_Stop = m_TickSource();
            m_Running = false;
        }

        // Stopped, with start and stop both at the given clock value: no time has elapsed.
        void StopAt(std::uint64_t ticks)
        {
            m_Start = ticks;
            m_Stop = ticks;
            m_Running = false;
        }

        std::uint64_t GetElapsedTicks() const { return (m_Running ? m_TickSource() : m_Stop) - m_Start; }

        double GetElapsedMs() const { return TicksToMs(GetElapsedTicks()); }

        double TicksToMs(std::uint64_t ticks) const
        {
            return static_cast<double>(ticks) * m_TimebaseNumer / (static_cast<double>(m_TimebaseDenom) * 1000000.0);
        }

        // Negative or NaN gives 0; beyond the clock's range, the largest value.
        std::uint64_t MsToTicks(double ms) const
        {
            const double ticks = (ms * 1000000.0) * (static_cast<double>(m_TimebaseDenom) / m_TimebaseNumer);
            if (!(ticks > 0.0))
                return 0;
            if (ticks >= 18446744073709551615.0)
                return UINT64_MAX;
            return static_cast<std::uint64_t>(ticks);
        }

        std::uint64_t GetStartTicks() const { return m_Start; }
        std::uint64_t GetStopTicks() const { return m_Stop; }
        bool IsRunning() const { return m_Running; }

    private:
        std::uint64_t m_Start;
        std::uint64_t m_Stop;
        bool m_Running;
        std::uint32_t m_TimebaseNumer;
        std::uint32_t m_TimebaseDenom;
        TickSource m_TickSource = &GetClockTicks;
    };
} // namespace Pellam::System
