#pragma once

#include <atomic>
#include <cstdint>

namespace Pellam::Audio::Plugin
{
    // How many times the values of a set of parameters changed. Every writer counts once after it stored a new
    // value; a reader that finds the count it read last knows that no value changed since, and need not read them.
    // A count is made with release and read with acquire: whoever reads a count sees every value stored before it.
    // Neither side locks or waits; any thread may count, the audio thread included.
    class CParamChangeCounter
    {
    public:
        void Count() { m_Count.fetch_add(1, std::memory_order_release); }
        std::uint64_t Read() const { return m_Count.load(std::memory_order_acquire); }

    private:
        std::atomic<std::uint64_t> m_Count{0};
    };
} // namespace Pellam::Audio::Plugin
