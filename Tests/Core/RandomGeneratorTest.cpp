/*
 * Pins CRandomGenerator to the 32-bit Mersenne Twister by comparing its output with known values
 * and with std::mt19937 run in step. Tests with a fixed seed get their generator from MakeSeeded,
 * while the clock test checks the constructor and Reseed against an engine seeded with the current
 * second. The range tests recompute expected results from the raw engine output, so they fix the
 * formula and the number of draws as well as the bounds. Both generators must therefore be drawn
 * from equally often, because one extra draw on either side shifts the later comparisons.
 */
#include "Pellam/Core/CRandomGenerator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <random>

namespace RandomGeneratorTest
{
    using Pellam::Core::CRandomGenerator;

    CRandomGenerator MakeSeeded(unsigned seed)
    {
        CRandomGenerator generator;
        generator.Seed(seed);
        return generator;
    }

    TEST(RandomGeneratorTest, SeedYieldsReferenceOutputs)
    {
        CRandomGenerator generator = MakeSeeded(5489);
        const unsigned expected[] = {3499211612u, 581869302u, 3890346734u, 3586334585u, 545404204u};
        for (unsigned value : expected)
        {
            EXPECT_EQ(generator.NextUInt32(), value);
        }

        // Seeding again must rewind the generator fully, since the count to 10000 starts here.
        // 4123659995 is the value the C++ standard requires as the 10000th output of a
        // default-seeded mt19937.
        generator.Seed(5489);
        unsigned value = 0;
        for (int i = 0; i < 10000; ++i)
        {
            value = generator.NextUInt32();
        }
        EXPECT_EQ(value, 4123659995u);
    }

    TEST(RandomGeneratorTest, MatchesStandardEngineOverManyRegenerations)
    {
        for (unsigned seed : {0u, 1u, 5489u, 0x12345678u, 0xFFFFFFFFu})
        {
            CRandomGenerator generator = MakeSeeded(seed);
            std::mt19937 reference(seed);
            // The engine renews its 624-word state after 624 draws. 624 * 8 + 3 = 4995 draws use
            // up eight full blocks and enter a ninth, so errors at the block boundary show up.
            for (int i = 0; i < 624 * 8 + 3; ++i)
            {
                ASSERT_EQ(generator.NextUInt32(), reference()) << "seed " << seed << " draw " << i;
            }
        }
    }

    TEST(RandomGeneratorTest, SeedRestartsTheSequence)
    {
        CRandomGenerator generator = MakeSeeded(42);
        const unsigned first = generator.NextUInt32();
        for (int i = 0; i < 1000; ++i)
        {
            generator.NextUInt32();
        }
        generator.Seed(42);
        EXPECT_EQ(generator.NextUInt32(), first);
    }

    TEST(RandomGeneratorTest, ConstructorAndReseedUseTheTimeInSeconds)
    {
        // Retried until the clock stays within one second across the check; no waiting involved.
        for (int attempt = 0; attempt < 100; ++attempt)
        {
            const std::time_t before = std::time(nullptr);
            CRandomGenerator a;
            CRandomGenerator b;
            CRandomGenerator reseeded = MakeSeeded(7);
            reseeded.NextUInt32();
            reseeded.Reseed();
            const std::time_t after = std::time(nullptr);
            // If the second changed during the setup, the three generators may hold different
            // seeds and no single reference would fit them, so the attempt is dropped.
            if (before != after)
            {
                continue;
            }

            std::mt19937 reference(static_cast<std::uint32_t>(before));
            for (int i = 0; i < 1000; ++i)
            {
                const unsigned expected = reference();
                // Generators built within the same second produce identical sequences, and Reseed
                // discards both the earlier seed 7 and the draw already made.
                ASSERT_EQ(a.NextUInt32(), expected);
                ASSERT_EQ(b.NextUInt32(), expected);
                ASSERT_EQ(reseeded.NextUInt32(), expected);
            }
            return;
        }
        FAIL() << "the clock never held still for one check";
    }

    TEST(RandomGeneratorTest, NextDoubleScalesByTheLargestOutput)
    {
        // The largest output must map onto max exactly, the next one below it.
        constexpr double Scale = 2.3283064370807974e-10;
        // Scale is 1 / 4294967295 rather than 1 / 4294967296, which is why max itself can be
        // returned. Exact comparison is intended here and below, as both sides do the same double
        // arithmetic.
        EXPECT_EQ(4294967295.0 * Scale, 1.0);
        EXPECT_LT(4294967294.0 * Scale, 1.0);

        CRandomGenerator generator = MakeSeeded(5489);
        std::mt19937 reference(5489);
        for (int i = 0; i < 5000; ++i)
        {
            const double value = generator.NextDouble(0.0, 1.0);
            const std::uint32_t raw = reference();
            ASSERT_EQ(value, static_cast<double>(raw) * Scale);
            ASSERT_GE(value, 0.0);
            ASSERT_LE(value, 1.0);
        }

        generator.Seed(5489);
        // 3499211612 * Scale is about 0.8147, so the range -2 to 2 gives about -2 + 4 * 0.8147 =
        // 1.2589.
        EXPECT_EQ(generator.NextDouble(-2.0, 2.0), -2.0 + 4.0 * (3499211612.0 * Scale));
    }

    TEST(RandomGeneratorTest, NextFloatStaysInRangeInSinglePrecision)
    {
        CRandomGenerator generator = MakeSeeded(99);
        std::mt19937 reference(99);
        for (int i = 0; i < 5000; ++i)
        {
            const float value = generator.NextFloat(0.0f, 1.0f);
            // Single precision divides by 2^32, unlike NextDouble. A float holds 24 significant
            // bits, so the largest outputs, such as 4294967295, round up to 4294967296 and give
            // exactly 1.0; the upper bound is therefore inclusive.
            const float expected = 1.0f * (1.0f / 4294967296.0f) * static_cast<float>(reference());
            ASSERT_EQ(value, expected);
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
        }

        generator.Seed(5489);
        const float scaled = generator.NextFloat(10.0f, 20.0f);
        EXPECT_EQ(scaled, 10.0f + 10.0f * (1.0f / 4294967296.0f) * 3499211612.0f);
        EXPECT_GE(scaled, 10.0f);
        EXPECT_LE(scaled, 20.0f);
    }

    TEST(RandomGeneratorTest, NextIntStaysBelowMax)
    {
        CRandomGenerator generator = MakeSeeded(5489);
        std::mt19937 reference(5489);
        bool seen[10] = {};
        for (int i = 0; i < 2000; ++i)
        {
            const unsigned value = generator.NextInt(10, 20);
            // The result is min plus the raw output modulo the width, so max is excluded. The
            // first draw gives 10 + 3499211612 % 10 = 12.
            ASSERT_EQ(value, 10u + reference() % 10u);
            ASSERT_GE(value, 10u);
            ASSERT_LE(value, 19u);
            seen[value - 10] = true;
        }
        for (bool s : seen)
        {
            EXPECT_TRUE(s);
        }
    }

    TEST(RandomGeneratorTest, NextIntWithEmptyRangeGivesMinAndKeepsTheSequence)
    {
        CRandomGenerator generator = MakeSeeded(5489);
        EXPECT_EQ(generator.NextInt(7, 7), 7u);
        // This is the second reference output for seed 5489, so the empty range still used up one
        // draw. Callers that replay a sequence depend on that.
        EXPECT_EQ(generator.NextUInt32(), 581869302u);
    }
} // namespace RandomGeneratorTest
