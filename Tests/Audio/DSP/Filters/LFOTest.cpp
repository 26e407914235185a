/*
 * Checks the table oscillator behind the LFO modules stage by stage, then the parameters and note
 * values that set its speed. A CLFO holds one cycle in a power-of-two table; SetFrequency turns
 * hertz and cycles into table steps, NextPosition moves the phase, and GetValueAt reads between
 * entries. The tests write the increment, offset, phase and table directly, so each stage is
 * checked without relying on the one before. Many comparisons are exact, so even a reordered sum
 * can fail them.
 */
#include "Pellam/Audio/DSP/Algorithm/CLFO.h"
#include "Pellam/Audio/DSP/Algorithm/CTempoSyncState.h"
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/IParamValueToText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace LFOTest
{
    using Pellam::Audio::DSP::Algorithm::CLFO;
    namespace Algorithm = Pellam::Audio::DSP::Algorithm;
    namespace LFOModule = Pellam::Audio::DSP::Filters::LFOModule;

    // Reads the raw entry, with no phase, interpolation or wrapping. The index is not checked and
    // must lie inside the table.
    float At(const CLFO& lfo, int index)
    {
        return lfo.m_table.m_data[index];
    }

    // The converter allocates the text with new[] and leaves it to the caller, so it is copied and
    // freed here. No text at all becomes an empty string.
    std::string ToText(const Pellam::DataModel::Objects::IConstParamInfo& info, double value)
    {
        char* text = nullptr;
        info.GetValueToText()->ToText(value, text);
        const std::string result = text != nullptr ? text : "";
        delete[] text;
        return result;
    }

    TEST(LFOTest, TablesAreRoundedUpToPowersOfTwo)
    {
        const struct
        {
            int requested;
            int size;
        } cases[] = {{1000, 1024}, {1, 2}, {4096, 4096}, {4097, 8192}, {0, 0}, {-5, 0}};
        for (const auto& c : cases)
        {
            const CLFO lfo(c.requested);
            EXPECT_EQ(lfo.GetTableSize(), c.size) << c.requested;
            // The mask is what wraps an index, and it works only because sizes are powers of two:
            // 1024 gives 1023, all ones in binary. Without a table it is 0.
            EXPECT_EQ(lfo.m_table.m_mask, c.size > 0 ? c.size - 1 : 0) << c.requested;
            for (int i = 0; i < c.size; ++i)
                ASSERT_EQ(At(lfo, i), 0.0f) << c.requested;
        }
    }

    TEST(LFOTest, SineStartsAtTheMiddleAndPeaksAtTheQuarters)
    {
        CLFO lfo(4096);
        lfo.FillSine(-1.0f, 1.0f);
        EXPECT_EQ(At(lfo, 1024), 1.0f);
        EXPECT_EQ(At(lfo, 3072), -1.0f);
        // Formed as (sin + 1) - 1 in single precision: only absolute accuracy near zero.
        EXPECT_NEAR(At(lfo, 0), 0.0f, 1e-7f);
        EXPECT_NEAR(At(lfo, 2048), 0.0f, 1e-7f);
        // The step of 97 shares no factor with 4096, so the 43 samples fall at uneven places in
        // all four quarters instead of on the corners.
        for (int i = 0; i < 4096; i += 97)
            EXPECT_NEAR(At(lfo, i), std::sin(2.0 * std::numbers::pi * i / 4096.0), 1.2e-7) << i;

        // The range 2 to 4 means a middle of 3 and an amplitude of 1. With 8 entries the quarters
        // are at 2 and 6.
        CLFO shifted(8);
        shifted.FillSine(2.0f, 4.0f);
        EXPECT_EQ(At(shifted, 0), 3.0f);
        EXPECT_EQ(At(shifted, 2), 4.0f);
        EXPECT_EQ(At(shifted, 6), 2.0f);
    }

    TEST(LFOTest, TriangleAndSquareTakeTheirCornerValues)
    {
        CLFO triangle(4096);
        triangle.FillTriangle();
        EXPECT_EQ(At(triangle, 0), 0.0f);
        EXPECT_EQ(At(triangle, 512), 0.5f);
        EXPECT_EQ(At(triangle, 1024), 1.0f);
        EXPECT_EQ(At(triangle, 2048), 0.0f);
        EXPECT_EQ(At(triangle, 3072), -1.0f);
        // One step of 1/1024 below zero, so the wrap to entry 0 continues the slope without a jump
        // or a repeated value.
        EXPECT_EQ(At(triangle, 4095), -1.0f / 1024.0f);

        CLFO square(4096);
        square.FillSquare();
        for (int i = 0; i < 4096; ++i)
            ASSERT_EQ(At(square, i), i < 2048 ? 1.0f : -1.0f) << i;

        // Too small for a quarter: left as it was.
        CLFO tiny(2);
        tiny.FillTriangle();
        EXPECT_EQ(At(tiny, 0), 0.0f);
        EXPECT_EQ(At(tiny, 1), 0.0f);
    }

    TEST(LFOTest, SamplesAndFunctionsFillOneCycle)
    {
        CLFO lfo(8);
        const float cycle[4] = {0.0f, 1.0f, 0.0f, -1.0f};
        EXPECT_EQ(lfo.FillFromSamples(cycle, 4), 4);
        // Four samples over eight entries put every second entry halfway between two samples. The
        // last one lies between -1 and the first sample, 0, which gives -0.5: the cycle is closed
        // when interpolating.
        const float expected[8] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, -0.5f, -1.0f, -0.5f};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(At(lfo, i), expected[i]) << i;
        EXPECT_EQ(lfo.FillFromSamples(cycle, 0), 0);

        // The unary plus turns the lambda into a function pointer, which selects the overload. The
        // argument is the place in the cycle from 0 to 1: entry 4 of 8 gets 0.5 and stores 1.
        lfo.FillFromFunction(+[](double x) { return 2.0 * x; });
        EXPECT_EQ(At(lfo, 4), 1.0f);
        lfo.FillFromFunction(+[](float x) { return -x; });
        EXPECT_EQ(At(lfo, 2), -0.25f);
        // The cast is needed to choose between the overloads. A null function leaves the table as
        // the previous fill made it.
        lfo.FillFromFunction(static_cast<float (*)(float)>(nullptr));
        EXPECT_EQ(At(lfo, 2), -0.25f);

        // Without a table every fill does nothing.
        CLFO empty(0);
        empty.FillSine(-1.0f, 1.0f);
        empty.FillSquare();
        empty.FillTriangle();
        // The return value follows the samples passed in, not the entries written: it is 4 even
        // without a table.
        EXPECT_EQ(empty.FillFromSamples(cycle, 4), 4);
    }

    TEST(LFOTest, FrequencyAndOffsetBecomeTablePositions)
    {
        CLFO lfo(4096);
        // An arbitrary phase, to show that a new frequency leaves the running phase alone.
        // Resetting it would make the LFO jump at each rate change.
        lfo.m_phase = 123.0;
        // The first setting is in hertz, the second in cycles: 0.25 of 4096 entries is an offset
        // of 1024.
        const double settings[2] = {1.0, 0.25};
        lfo.SetFrequency(settings, 48000.0);
        EXPECT_DOUBLE_EQ(lfo.m_increment, 4096.0 / 48000.0);
        EXPECT_EQ(lfo.m_phaseOffset, 1024.0);
        EXPECT_EQ(lfo.m_phase, 123.0);

        // No rate, or settings without a finite result: nothing changes.
        const double other[2] = {5.0, -0.5};
        for (const double rate : {0.0, std::numeric_limits<double>::quiet_NaN()})
        {
            lfo.SetFrequency(other, rate);
            EXPECT_DOUBLE_EQ(lfo.m_increment, 4096.0 / 48000.0);
            EXPECT_EQ(lfo.m_phaseOffset, 1024.0);
        }
        const double infinite[2] = {std::numeric_limits<double>::infinity(), 0.0};
        lfo.SetFrequency(infinite, 48000.0);
        EXPECT_DOUBLE_EQ(lfo.m_increment, 4096.0 / 48000.0);

        // Offsets beyond a cycle keep their place in it; rates beyond one cycle per sample stop there.
        const double far[2] = {1.0e9, 2.25};
        lfo.SetFrequency(far, 48000.0);
        EXPECT_EQ(lfo.m_increment, 4096.0);
        EXPECT_EQ(lfo.m_phaseOffset, 1024.0);
        // The sign is kept, so the offset is -1024 and not 3072. Reading copes with negative
        // positions through the mask.
        const double behind[2] = {1.0, -0.25};
        lfo.SetFrequency(behind, 48000.0);
        EXPECT_EQ(lfo.m_phaseOffset, -1024.0);
    }

    TEST(LFOTest, ReadingInterpolatesAndWrapsThroughTheMask)
    {
        CLFO lfo(4096);
        for (int i = 0; i < 4096; ++i)
            lfo.m_table.m_data[i] = static_cast<float>(i % 7) - 3.0f;
        const float t0 = At(lfo, 0);
        const float t1 = At(lfo, 1);
        // The whole part is taken towards zero, so -0.25 extends the line through entries 0 and 1
        // backwards: -3 - 0.25 * 1 = -3.25.
        EXPECT_EQ(lfo.GetValueAt(-0.25), t0 - 0.25f * (t1 - t0));
        EXPECT_EQ(lfo.GetValueAt(4095.5), At(lfo, 4095) + 0.5f * (t0 - At(lfo, 4095)));
        EXPECT_EQ(lfo.GetValueAt(10.0), At(lfo, 10));
        EXPECT_EQ(lfo.GetValueAt(4096.0 * 1000.0 + 3.5), lfo.GetValueAt(3.5));
        // -4093 masked with 4095 is 3 in two's complement, so whole cycles below zero drop out
        // like those above.
        EXPECT_EQ(lfo.GetValueAt(-4096.0 + 3.0), At(lfo, 3));
    }

    TEST(LFOTest, PhaseMovesByTheIncrementAndWrapsOnlyWhenAsked)
    {
        CLFO lfo(4096);
        lfo.m_increment = 0.5;
        lfo.m_phase = 5000.0;
        // 5000 wraps to 904 table steps, and at 0.5 steps per sample that is 1808 samples. The
        // query leaves the phase at 5000; WrapPhase is what stores 904.
        EXPECT_EQ(lfo.GetPositionInSamples(), 1808.0);
        lfo.WrapPhase();
        EXPECT_EQ(lfo.m_phase, 904.0);

        lfo.m_phaseOffset = 10.0;
        // The argument counts samples and is scaled by the increment: 2 + 10 + 904 = 916. Neither
        // it nor the offset enters the stored phase, which moves on by one increment.
        EXPECT_EQ(lfo.NextPosition(4.0), 4.0 * 0.5 + 10.0 + 904.0);
        EXPECT_EQ(lfo.m_phase, 904.5);

        lfo.SetPosition(10000);
        // SetPosition stores 10000 * 0.5 unwrapped, whereas Advance wraps: 5000 + 4096 = 9096
        // becomes 904.
        EXPECT_EQ(lfo.m_phase, 5000.0);
        lfo.Advance(8192);
        EXPECT_EQ(lfo.m_phase, std::fmod(8192 * 0.5 + 5000.0, 4096.0));
        lfo.SetPosition(0);
        EXPECT_EQ(lfo.m_phase, 0.0);

        // Without a positive increment, a phase cannot be converted to a number of samples, so the
        // answer is 0 rather than the result of a division by zero or a negative count.
        for (const double increment : {0.0, -1.0})
        {
            lfo.m_increment = increment;
            lfo.m_phase = 300.0;
            EXPECT_EQ(lfo.GetPositionInSamples(), 0.0) << increment;
        }
    }

    TEST(LFOTest, CopiesAreIndependent)
    {
        CLFO lfo(16);
        lfo.FillSine(-1.0f, 1.0f);
        lfo.m_increment = 0.25;
        lfo.m_phaseOffset = 2.0;
        lfo.m_phase = 7.0;
        CLFO copy(lfo);
        lfo.FillSquare();
        EXPECT_EQ(copy.m_increment, 0.25);
        EXPECT_EQ(copy.m_phaseOffset, 2.0);
        EXPECT_EQ(copy.m_phase, 7.0);
        EXPECT_EQ(copy.GetTableSize(), 16);
        EXPECT_EQ(At(copy, 4), 1.0f);
        // Entries 12 and 1 are the telling ones. The square also has 1 at entry 4, so a table
        // shared with the original would pass there.
        EXPECT_EQ(At(copy, 12), -1.0f);
        EXPECT_NEAR(At(copy, 1), std::sin(2.0 * std::numbers::pi / 16.0), 1e-7);
    }

    TEST(LFOTest, SyncRateListShowsNoteValuesFromSlowestToFastest)
    {
        const auto info = LFOModule::MakeSyncRateParam();
        EXPECT_STREQ(info.GetName(), "Sync Rate");
        EXPECT_EQ(info.GetType(), 1);
        EXPECT_EQ(info.GetMin(), 0.0);
        EXPECT_EQ(info.GetMax(), 23.0);
        EXPECT_EQ(info.GetDefault(), 13.0);
        EXPECT_EQ(ToText(info, info.GetDefault()), "1/4");
        const auto* mapper = info.GetPositionMapper();
        // The knob runs against the index: its left end is the slow 4x at index 23 and its right
        // end the fast 1/64T at index 0.
        EXPECT_EQ(ToText(info, mapper->PositionToValue(0.0)), "4x");
        EXPECT_EQ(ToText(info, mapper->PositionToValue(1.0)), "1/64T");
        EXPECT_EQ(ToText(info, 18.0), "1/2 Dot");
        EXPECT_EQ(ToText(info, 3.0), "1/64 dot");

        const struct
        {
            double index;
            double rate;
        } rates[] = {{0.0, 24.0}, {3.0, 32.0 / 3.0}, {8.0, 3.0}, {13.0, 1.0}, {20.0, 1.0 / 6.0}, {23.0, 0.0625}};
        for (const auto& r : rates)
        {
            EXPECT_EQ(Algorithm::GetNearestSyncRate(r.index), r.rate) << r.index;
            EXPECT_EQ(Algorithm::GetInterpolatedSyncRate(r.index), r.rate) << r.index;
        }
        EXPECT_EQ(Algorithm::GetNearestSyncRate(12.6), 1.0);
        // Halfway between index 12 (4/3) and index 13 (1) is 7/6, while the nearest lookup above
        // goes to a real note value.
        EXPECT_DOUBLE_EQ(Algorithm::GetInterpolatedSyncRate(12.5), (4.0 / 3.0 + 1.0) / 2.0);
        // Outside the list: its ends.
        EXPECT_EQ(Algorithm::GetNearestSyncRate(-4.0), 24.0);
        // 1e30 does not fit an int, so the index has to be limited before it is converted. NaN
        // ends at index 0.
        EXPECT_EQ(Algorithm::GetNearestSyncRate(1.0e30), 0.0625);
        EXPECT_EQ(Algorithm::GetInterpolatedSyncRate(40.0), 0.0625);
        EXPECT_EQ(Algorithm::GetInterpolatedSyncRate(std::numeric_limits<double>::quiet_NaN()), 24.0);
    }

    TEST(LFOTest, RateKnobGivesTheSlowRatesMostOfItsTravel)
    {
        const auto info = LFOModule::MakeRateParam(5.0);
        const auto* mapper = info.GetPositionMapper();
        EXPECT_EQ(mapper->PositionToValue(0.0), 0.0);
        EXPECT_NEAR(mapper->PositionToValue(1.0), 20.0, 1e-12);
        // The curve is 20 * (101^p - 1) / 100, so the middle of the knob gives about 1.81 Hz. The
        // inverse puts 5 Hz at about 0.706 of the travel.
        EXPECT_NEAR(mapper->PositionToValue(0.5), 20.0 * (std::sqrt(101.0) - 1.0) / 100.0, 1e-12);
        EXPECT_NEAR(mapper->ValueToPosition(5.0), std::log(26.0) / std::log(101.0), 1e-12);
        // This is 0.4 stored as a float and widened to double; two decimals hide the remainder.
        EXPECT_EQ(ToText(info, 0.4000000059604645), "0.40");
        EXPECT_EQ(ToText(LFOModule::MakeGainParam(), 6.0), "+6.0");
        EXPECT_EQ(ToText(LFOModule::MakeSyncParam(), 1.0), "On");
        EXPECT_EQ(ToText(LFOModule::MakeDepthParam(), 49.6), "50");
    }
} // namespace LFOTest
