#pragma once

#include <cstdint>

namespace Pellam::Core
{
    // 32-bit Mersenne Twister (MT19937) scaled to ranges. Not thread-safe: each owner draws from one thread.
    class CRandomGenerator
    {
    public:
        // Seeds with the current time in seconds, so generators built in the same second draw the same sequence.
        CRandomGenerator();

        void Reseed();
        void Seed(unsigned seed);

        unsigned NextUInt32();

        // Within [min, max]; computed in single precision.
        float NextFloat(float min, float max);

        // Within [min, max]; max is reached only for the output 0xFFFFFFFF.
        double NextDouble(double min, double max);

        // Within [min, max - 1] when max > min, which callers guarantee; max == min gives min.
        unsigned NextInt(unsigned min, unsigned max);

    private:
        static constexpr int StateSize = 624;
        static constexpr int NeedsRegeneration = StateSize;
        static constexpr int NotSeeded = StateSize + 1;

        void Regenerate();

        std::uint32_t m_State[StateSize] = {};
        int m_Index = NotSeeded;
    };
} // namespace Pellam::Core
