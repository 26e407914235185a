#include "Pellam/Audio/MIDI/SortMIDIEvents.h"
#include "Pellam/Audio/MIDI/CMIDIEvent.h"
#include "Pellam/Audio/MIDI/SortMIDIEventsDetail.h"

#include "Support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace SortMIDIEventsTest
{
    using Pellam::Audio::MIDI::CMIDIEvent;
    using Pellam::Audio::MIDI::SortMIDIEvents;
    using Pellam::Audio::MIDI::Detail::TMIDIEventSorter;

    // Every record carries its starting position in its four data bytes and a byte count derived from it, so a
    // check sees whether whole records moved together and where each one came from.
    std::vector<CMIDIEvent> MakeEvents(const std::vector<double>& stamps)
    {
        std::vector<CMIDIEvent> events(stamps.size());
        for (std::size_t i = 0; i < stamps.size(); ++i)
        {
            const auto index = static_cast<std::uint32_t>(i);
            for (int b = 0; b < 4; ++b)
                events[i].GetData()[b] = static_cast<unsigned char>(index >> (8 * b));
            events[i].SetByteCount(static_cast<int>(index % 7) - 2);
            events[i].SetTimeStamp(stamps[i]);
        }
        return events;
    }

    std::uint32_t OriginOf(const CMIDIEvent& event)
    {
        std::uint32_t index = 0;
        for (int b = 0; b < 4; ++b)
            index |= static_cast<std::uint32_t>(event.GetData()[b]) << (8 * b);
        return index;
    }

    // The records are a permutation of the originals, intact, and in the order a stable sort gives.
    ::testing::AssertionResult IsStablySorted(const std::vector<double>& stamps, const std::vector<CMIDIEvent>& events)
    {
        std::vector<std::uint32_t> expected(stamps.size());
        std::iota(expected.begin(), expected.end(), 0U);
        std::stable_sort(expected.begin(), expected.end(),
                         [&stamps](std::uint32_t a, std::uint32_t b) { return stamps[a] < stamps[b]; });
        for (std::size_t i = 0; i < events.size(); ++i)
        {
            const std::uint32_t origin = OriginOf(events[i]);
            if (origin >= stamps.size() || events[i].GetByteCount() != static_cast<int>(origin % 7) - 2 ||
                events[i].GetTimeStamp() != stamps[origin])
                return ::testing::AssertionFailure() << "record " << i << " is damaged";
            if (origin != expected[i])
                return ::testing::AssertionFailure()
                       << "position " << i << " holds record " << origin << " instead of " << expected[i];
        }
        return ::testing::AssertionSuccess();
    }

    enum class EPattern
    {
        Distinct,
        FewDistinct,
        ManyTies,
        AllEqual,
        Sorted,
        Reversed,
        ReversedGroups,
        Sawtooth,
        OrganPipe,
        SortedWithNoise,
    };

    const EPattern kPatterns[] = {EPattern::Distinct,       EPattern::FewDistinct, EPattern::ManyTies,
                                  EPattern::AllEqual,       EPattern::Sorted,      EPattern::Reversed,
                                  EPattern::ReversedGroups, EPattern::Sawtooth,    EPattern::OrganPipe,
                                  EPattern::SortedWithNoise};

    std::vector<double> MakeStamps(EPattern pattern, int count, std::mt19937& random)
    {
        std::vector<double> stamps(static_cast<std::size_t>(count));
        const auto uniform = [&random](int bound) {
            return static_cast<double>(std::uniform_int_distribution<int>(0, bound - 1)(random));
        };
        for (int i = 0; i < count; ++i)
        {
            double& stamp = stamps[static_cast<std::size_t>(i)];
            switch (pattern)
            {
            case EPattern::Distinct:
                stamp = std::uniform_real_distribution<double>(0.0, 4096.0)(random);
                break;
            case EPattern::FewDistinct:
                stamp = uniform(3);
                break;
            case EPattern::ManyTies:
                stamp = uniform(count / 8 + 1) * 0.5;
                break;
            case EPattern::AllEqual:
                stamp = 17.0;
                break;
            case EPattern::Sorted:
                stamp = i / 2;
                break;
            case EPattern::Reversed:
                stamp = count - i;
                break;
            case EPattern::ReversedGroups:
                stamp = (count - i) / 5;
                break;
            case EPattern::Sawtooth:
                stamp = i % 37;
                break;
            case EPattern::OrganPipe:
                stamp = std::min(i, count - i);
                break;
            case EPattern::SortedWithNoise:
                stamp = i + (uniform(16) == 0 ? -uniform(64) : 0.0);
                break;
            }
        }
        return stamps;
    }

    using SortFunction = void (*)(CMIDIEvent*, int);

    struct SSorter
    {
        const char* name;
        SortFunction sort;
        std::vector<int> counts;
    };

    void PrintTo(const SSorter& sorter, std::ostream* out)
    {
        *out << sorter.name;
    }

    std::vector<int> CountsUpTo(int limit)
    {
        std::vector<int> counts;
        for (int count = 0; count <= 40; ++count)
            counts.push_back(count);
        for (int count : {63,  64,   65,   100,  127,  128,  255,  256,  257,  511,  512,
                          513, 1000, 1023, 1024, 1025, 1100, 2049, 3000, 4096, 10000})
        {
            if (count <= limit)
                counts.push_back(count);
        }
        return counts;
    }

    // The sort as shipped, and small configurations that send short runs down the block merge, blocks larger
    // than the cache down the merge without buffer, and long runs past the block table's capacity.
    const SSorter kSorters[] = {
        {"SortMIDIEvents", SortMIDIEvents, CountsUpTo(10000)},
        {"cache 1, 1 block", TMIDIEventSorter<1, 1>::Sort, CountsUpTo(1100)},
        {"cache 2, 3 blocks", TMIDIEventSorter<2, 3>::Sort, CountsUpTo(1100)},
        {"cache 4, 8 blocks", TMIDIEventSorter<4, 8>::Sort, CountsUpTo(3000)},
        {"cache 8, 512 blocks", TMIDIEventSorter<8, 512>::Sort, CountsUpTo(4096)},
        {"cache 16, 4 blocks", TMIDIEventSorter<16, 4>::Sort, CountsUpTo(3000)},
    };

    class SortMIDIEventsTest : public ::testing::TestWithParam<SSorter>
    {};

    TEST_P(SortMIDIEventsTest, SortsStablyInPlaceWithoutAllocating)
    {
        const SSorter& sorter = GetParam();
        std::mt19937 random(20240611);
        for (int count : sorter.counts)
        {
            for (EPattern pattern : kPatterns)
            {
                SCOPED_TRACE("count " + std::to_string(count) + ", pattern " +
                             std::to_string(static_cast<int>(pattern)));
                const std::vector<double> stamps = MakeStamps(pattern, count, random);
                std::vector<CMIDIEvent> events = MakeEvents(stamps);
                int allocations = 0;
                {
                    const PellamTest::CAllocationCounter counter;
                    sorter.sort(events.data(), count);
                    allocations = counter.GetCount();
                }
                EXPECT_EQ(allocations, 0);
                ASSERT_TRUE(IsStablySorted(stamps, events));
            }
        }
    }

    TEST_P(SortMIDIEventsTest, EveryOrderOfUpToEightRecordsWithTies)
    {
        const SSorter& sorter = GetParam();
        // Time stamps drawn from three values cover every order of ties; distinct ones every permutation.
        for (int count = 0; count <= 8; ++count)
        {
            int combinations = 1;
            for (int i = 0; i < count; ++i)
                combinations *= 3;
            for (int code = 0; code < combinations; ++code)
            {
                std::vector<double> stamps;
                for (int i = 0, rest = code; i < count; ++i, rest /= 3)
                    stamps.push_back(rest % 3);
                std::vector<CMIDIEvent> events = MakeEvents(stamps);
                sorter.sort(events.data(), count);
                ASSERT_TRUE(IsStablySorted(stamps, events)) << "count " << count << ", code " << code;
            }

            std::vector<double> stamps(static_cast<std::size_t>(count));
            std::iota(stamps.begin(), stamps.end(), 0.0);
            do
            {
                std::vector<CMIDIEvent> events = MakeEvents(stamps);
                sorter.sort(events.data(), count);
                ASSERT_TRUE(IsStablySorted(stamps, events)) << "count " << count;
            } while (std::next_permutation(stamps.begin(), stamps.end()));
        }
    }

    TEST_P(SortMIDIEventsTest, TimeStampsThatDoNotCompareLeaveTheRecordsIntact)
    {
        const SSorter& sorter = GetParam();
        std::mt19937 random(7);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int count : {3, 8, 63, 300, 1100})
        {
            std::vector<double> stamps = MakeStamps(EPattern::Distinct, count, random);
            for (std::size_t i = 0; i < stamps.size(); i += 3)
                stamps[i] = nan;
            std::vector<CMIDIEvent> events = MakeEvents(stamps);
            sorter.sort(events.data(), count);

            std::vector<bool> seen(stamps.size(), false);
            for (const CMIDIEvent& event : events)
            {
                const std::uint32_t origin = OriginOf(event);
                ASSERT_LT(origin, stamps.size());
                EXPECT_FALSE(seen[origin]) << "record " << origin << " duplicated";
                seen[origin] = true;
                EXPECT_EQ(event.GetByteCount(), static_cast<int>(origin % 7) - 2);
                if (std::isnan(stamps[origin]))
                    EXPECT_TRUE(std::isnan(event.GetTimeStamp()));
                else
                    EXPECT_EQ(event.GetTimeStamp(), stamps[origin]);
            }
        }
    }

    INSTANTIATE_TEST_SUITE_P(Sorters, SortMIDIEventsTest, ::testing::ValuesIn(kSorters),
                             [](const ::testing::TestParamInfo<SSorter>& info) {
                                 std::string name = info.param.name;
                                 for (char& c : name)
                                 {
                                     if (!std::isalnum(static_cast<unsigned char>(c)))
                                         c = '_';
                                 }
                                 return name;
                             });

    TEST(SortMIDIEventsTest, EqualTimeStampsKeepTheirOrder)
    {
        std::vector<CMIDIEvent> events(4);
        const double stamps[] = {5.0, 3.0, 5.0, 1.0};
        for (int i = 0; i < 4; ++i)
        {
            events[static_cast<std::size_t>(i)].SetTimeStamp(stamps[i]);
            events[static_cast<std::size_t>(i)].GetData()[0] = static_cast<unsigned char>(0x90 + i);
        }
        SortMIDIEvents(events.data(), 4);
        const double sortedStamps[] = {1.0, 3.0, 5.0, 5.0};
        const unsigned char statuses[] = {0x93, 0x91, 0x90, 0x92};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(events[static_cast<std::size_t>(i)].GetTimeStamp(), sortedStamps[i]);
            EXPECT_EQ(events[static_cast<std::size_t>(i)].GetData()[0], statuses[i]);
        }
    }

    TEST(SortMIDIEventsTest, NullArraysAndEmptyCountsAreLeftAlone)
    {
        SortMIDIEvents(nullptr, 0);
        SortMIDIEvents(nullptr, 100);
        std::vector<CMIDIEvent> events = MakeEvents({3.0, 2.0, 1.0});
        for (int count : {0, -1, -1000, 1})
        {
            SortMIDIEvents(events.data(), count);
            EXPECT_EQ(events[0].GetTimeStamp(), 3.0);
            EXPECT_EQ(events[2].GetTimeStamp(), 1.0);
        }
        // Only the first count records take part.
        SortMIDIEvents(events.data(), 2);
        EXPECT_EQ(events[0].GetTimeStamp(), 2.0);
        EXPECT_EQ(events[1].GetTimeStamp(), 3.0);
        EXPECT_EQ(events[2].GetTimeStamp(), 1.0);
    }
} // namespace SortMIDIEventsTest
