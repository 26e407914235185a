#include "Pellam/Core/CRandomGenerator.h"

#include <ctime>

namespace Pellam::Core
{
    namespace
    {
        constexpr int ShiftOffset = 397;
        constexpr std::uint32_t DefaultSeed = 5489u;
        constexpr std::uint32_t UpperMask = 0x80000000u;
        constexpr std::uint32_t LowerMask = 0x7fffffffu;
        constexpr std::uint32_t MatrixA = 0x9908b0dfu;

        // 1 / (2^32 - 1): the largest output maps exactly onto max.
        constexpr double DoubleScale = 2.3283064370807974e-10;
        // 2^-32
        constexpr float FloatScale = 1.0f / 4294967296.0f;
    } // namespace

    CRandomGenerator::CRandomGenerator()
    {
        Reseed();
    }

    void CRandomGenerator::Reseed()
    {
        Seed(static_cast<unsigned>(std::time(nullptr)));
    }

    void CRandomGenerator::Seed(unsigned seed)
    {
        m_State[0] = seed;
        for (int i = 1; i < StateSize; ++i)
        {
            const std::uint32_t previous = m_State[i - 1];
            m_State[i] = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(i);
        }
        m_Index = NeedsRegeneration;
    }

    void CRandomGenerator::Regenerate()
    {
        for (int i = 0; i < StateSize; ++i)
        {
            const std::uint32_t y = (m_State[i] & UpperMask) | (m_State[(i + 1) % StateSize] & LowerMask);
            m_State[i] = m_State[(i + ShiftOffset) % StateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? MatrixA : 0u);
        }
        m_Index = 0;
    }

    unsigned CRandomGenerator::NextUInt32()
    {
        if (m_Index >= NeedsRegeneration)
        {
            if (m_Index == NotSeeded)
            {
                Seed(DefaultSeed);
            }
            Regenerate();
        }

        std::uint32_t y = m_State[m_Index++];
        y ^= y >> 11;
        y ^= (y << 7) & 0x9d2c5680u;
        y ^= (y << 15) & 0xefc60000u;
        y ^= y >> 18;
        return y;
    }

    float CRandomGenerator::NextFloat(float min, float max)
    {
        return min + (max - min) * FloatScale * static_cast<float>(NextUInt32());
    }

    double CRandomGenerator::NextDouble(double min, double max)
    {
        return min + (max - min) * (static_cast<double>(NextUInt32()) * DoubleScale);
    }

    unsigned CRandomGenerator::NextInt(unsigned min, unsigned max)
    {
        const unsigned next = NextUInt32();
        const unsigned range = max - min;
        // A modulo by zero would trap; an empty range still consumes its draw so sequences stay aligned.
        return range == 0 ? min : min + next % range;
    }
} // namespace Pellam::Core
