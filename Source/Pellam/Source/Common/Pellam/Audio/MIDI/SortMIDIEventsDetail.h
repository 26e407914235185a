#pragma once

// The machinery behind SortMIDIEvents, kept out of its public header. Tests instantiate it with small caches and
// block tables to reach every merge path with small arrays.

#include "Pellam/Audio/MIDI/CMIDIEvent.h"

#include <cmath>
#include <cstdint>

namespace Pellam::Audio::MIDI::Detail
{
    // A stable bottom-up block merge sort of event records by time stamp, in place: its only memory is a cache of
    // CacheSize records and a table of at most MaxBlocks block numbers, both in its own frame.
    //
    // Runs of 4 to 8 records are sorted by sorting networks, then merged level by level. A merge whose shorter
    // side fits the cache goes through it. A longer one cuts A into blocks of about the square root of its length
    // and rolls them through B: each A block is dropped behind the B values below its first value and merged
    // with those values, so every record moves a bounded number of times per level. The table remembers which A
    // block is which once rolling has shuffled them, so that equal time stamps keep their order.
    template <int CacheSize, int MaxBlocks> class TMIDIEventSorter
    {
        static_assert(CacheSize >= 1 && MaxBlocks >= 1 && MaxBlocks <= 65536);

    public:
        // A null array or a count below 2 is left alone.
        static void Sort(CMIDIEvent* events, int count)
        {
            if (events == nullptr || count < 2)
                return;
            TMIDIEventSorter sorter(events);
            if (count < 4)
                sorter.SortTiny(count);
            else
                sorter.SortRuns(count);
        }

    private:
        explicit TMIDIEventSorter(CMIDIEvent* events) : m_Events(events) {}

        double Key(int i) const { return m_Events[i].GetTimeStamp(); }
        bool Less(int i, int j) const { return Key(i) < Key(j); }

        void Swap(int i, int j)
        {
            const CMIDIEvent held = m_Events[i];
            m_Events[i] = m_Events[j];
            m_Events[j] = held;
        }

        void SortTiny(int count)
        {
            if (Less(1, 0))
                Swap(0, 1);
            if (count == 3 && Less(2, 1))
            {
                Swap(1, 2);
                if (Less(1, 0))
                    Swap(0, 1);
            }
        }

        // Start of run k of runCount: the remainder of count over the runs is spread evenly among them.
        static int RunStart(int k, int runCount, int count)
        {
            return static_cast<int>(static_cast<std::int64_t>(k) * count / runCount);
        }

        void SortRuns(int count)
        {
            int powerOfTwo = 4;
            while (powerOfTwo <= count / 2)
                powerOfTwo *= 2;
            // count / runCount lies in [4, 8), so every run holds 4 to 8 records.
            int runCount = powerOfTwo / 4;
            for (int k = 0; k < runCount; ++k)
                SortByNetwork(RunStart(k, runCount, count), RunStart(k + 1, runCount, count));
            for (; runCount > 1; runCount /= 2)
            {
                for (int k = 0; k < runCount; k += 2)
                    Merge(RunStart(k, runCount, count), RunStart(k + 1, runCount, count),
                          RunStart(k + 2, runCount, count));
            }
        }

        // Networks compare fixed pairs whatever the data, so ties are broken on the records' starting positions:
        // that keeps equal time stamps in their order.
        void SortByNetwork(int first, int last)
        {
            static constexpr unsigned char kNetwork4[][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
            static constexpr unsigned char kNetwork5[][2] = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {1, 4},
                                                             {0, 3}, {0, 2}, {1, 3}, {1, 2}};
            static constexpr unsigned char kNetwork6[][2] = {{1, 2}, {4, 5}, {0, 2}, {3, 5}, {0, 1}, {3, 4},
                                                             {2, 5}, {0, 3}, {1, 4}, {2, 4}, {1, 3}, {2, 3}};
            static constexpr unsigned char kNetwork7[][2] = {{1, 2}, {3, 4}, {5, 6}, {0, 2}, {3, 5}, {4, 6},
                                                             {0, 1}, {4, 5}, {2, 6}, {0, 4}, {1, 5}, {0, 3},
                                                             {2, 5}, {1, 3}, {2, 4}, {2, 3}};
            static constexpr unsigned char kNetwork8[][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6},
                                                             {5, 7}, {1, 2}, {5, 6}, {0, 4}, {3, 7}, {1, 5}, {2, 6},
                                                             {1, 4}, {3, 6}, {2, 4}, {3, 5}, {3, 4}};
            switch (last - first)
            {
            case 4:
                RunNetwork(first, kNetwork4);
                break;
            case 5:
                RunNetwork(first, kNetwork5);
                break;
            case 6:
                RunNetwork(first, kNetwork6);
                break;
            case 7:
                RunNetwork(first, kNetwork7);
                break;
            case 8:
                RunNetwork(first, kNetwork8);
                break;
            default:
                break;
            }
        }

        template <std::size_t N> void RunNetwork(int first, const unsigned char (&network)[N][2])
        {
            unsigned char position[8] = {0, 1, 2, 3, 4, 5, 6, 7};
            for (const auto& pair : network)
            {
                const int i = first + pair[0];
                const int j = first + pair[1];
                if (Less(j, i) || (!Less(i, j) && position[pair[1]] < position[pair[0]]))
                {
                    Swap(i, j);
                    const unsigned char held = position[pair[0]];
                    position[pair[0]] = position[pair[1]];
                    position[pair[1]] = held;
                }
            }
        }

        // First index in [first, last) whose time stamp is not below key.
        int LowerBound(int first, int last, double key) const
        {
            while (first < last)
            {
                const int middle = first + (last - first) / 2;
                if (Key(middle) < key)
                    first = middle + 1;
                else
                    last = middle;
            }
            return first;
        }

        // First index in [first, last) whose time stamp is above key.
        int UpperBound(int first, int last, double key) const
        {
            while (first < last)
            {
                const int middle = first + (last - first) / 2;
                if (key < Key(middle))
                    last = middle;
                else
                    first = middle + 1;
            }
            return first;
        }

        void BlockSwap(int a, int b, int length)
        {
            for (int i = 0; i < length; ++i)
                Swap(a + i, b + i);
        }

        void Reverse(int first, int last)
        {
            for (--last; first < last; ++first, --last)
                Swap(first, last);
        }

        // Brings [mid, last) before [first, mid), each keeping its order. Uses the cache when a side fits in it.
        void Rotate(int first, int mid, int last)
        {
            const int left = mid - first;
            const int right = last - mid;
            if (left == 0 || right == 0)
                return;
            if (left <= CacheSize)
            {
                for (int i = 0; i < left; ++i)
                    m_Cache[i] = m_Events[first + i];
                for (int i = 0; i < right; ++i)
                    m_Events[first + i] = m_Events[mid + i];
                for (int i = 0; i < left; ++i)
                    m_Events[first + right + i] = m_Cache[i];
            }
            else if (right <= CacheSize)
            {
                for (int i = 0; i < right; ++i)
                    m_Cache[i] = m_Events[mid + i];
                for (int i = left - 1; i >= 0; --i)
                    m_Events[first + right + i] = m_Events[first + i];
                for (int i = 0; i < right; ++i)
                    m_Events[first + i] = m_Cache[i];
            }
            else
            {
                Reverse(first, mid);
                Reverse(mid, last);
                Reverse(first, last);
            }
        }

        // [first, mid) fits the cache. Taking A on ties keeps the merge stable.
        void MergeForward(int first, int mid, int last)
        {
            const int lengthA = mid - first;
            for (int i = 0; i < lengthA; ++i)
                m_Cache[i] = m_Events[first + i];
            int a = 0;
            int b = mid;
            int out = first;
            while (a < lengthA && b < last)
            {
                if (m_Events[b].GetTimeStamp() < m_Cache[a].GetTimeStamp())
                    m_Events[out++] = m_Events[b++];
                else
                    m_Events[out++] = m_Cache[a++];
            }
            while (a < lengthA)
                m_Events[out++] = m_Cache[a++];
        }

        // [mid, last) fits the cache. Filling from the end, B goes last on ties.
        void MergeBackward(int first, int mid, int last)
        {
            const int lengthB = last - mid;
            for (int i = 0; i < lengthB; ++i)
                m_Cache[i] = m_Events[mid + i];
            int b = lengthB - 1;
            int a = mid - 1;
            int out = last - 1;
            while (b >= 0 && a >= first)
            {
                if (m_Cache[b].GetTimeStamp() < m_Events[a].GetTimeStamp())
                    m_Events[out--] = m_Events[a--];
                else
                    m_Events[out--] = m_Cache[b--];
            }
            while (b >= 0)
                m_Events[out--] = m_Cache[b--];
        }

        // Merges without any buffer by halving and rotating. Only the smaller half recurses, so the depth stays
        // below the bit count of the length.
        void MergeInPlace(int first, int mid, int last)
        {
            while (first < mid && mid < last && Less(mid, mid - 1))
            {
                const int lengthA = mid - first;
                const int lengthB = last - mid;
                if (lengthA <= CacheSize)
                {
                    MergeForward(first, mid, last);
                    return;
                }
                if (lengthB <= CacheSize)
                {
                    MergeBackward(first, mid, last);
                    return;
                }
                int cutA;
                int cutB;
                if (lengthA >= lengthB)
                {
                    cutA = first + lengthA / 2;
                    cutB = LowerBound(mid, last, Key(cutA));
                }
                else
                {
                    cutB = mid + lengthB / 2;
                    cutA = UpperBound(first, mid, Key(cutB));
                }
                Rotate(cutA, mid, cutB);
                const int newMid = cutA + (cutB - mid);
                if (newMid - first < last - newMid)
                {
                    MergeInPlace(first, cutA, newMid);
                    first = newMid;
                    mid = cutB;
                }
                else
                {
                    MergeInPlace(newMid, cutB, last);
                    last = newMid;
                    mid = cutA;
                }
            }
        }

        // Merges one dropped A block with the B values that follow it.
        void MergeBlock(int first, int mid, int last)
        {
            if (first == mid || mid == last)
                return;
            if (mid - first <= CacheSize)
                MergeForward(first, mid, last);
            else
                MergeInPlace(first, mid, last);
        }

        void Merge(int first, int mid, int last)
        {
            if (first == mid || mid == last)
                return;
            if (Less(last - 1, first))
                Rotate(first, mid, last);
            else if (!Less(mid, mid - 1))
                return;
            else if (mid - first <= CacheSize)
                MergeForward(first, mid, last);
            else if (last - mid <= CacheSize)
                MergeBackward(first, mid, last);
            else
                BlockMerge(first, mid, last);
        }

        static int BlockSizeFor(int lengthA)
        {
            int size = static_cast<int>(std::sqrt(static_cast<double>(lengthA)));
            while (size > 1 && static_cast<std::int64_t>(size) * size > lengthA)
                --size;
            while (static_cast<std::int64_t>(size + 1) * (size + 1) <= lengthA)
                ++size;
            if (size < 1)
                size = 1;
            // Larger blocks rather than more blocks than the table holds.
            if (lengthA / size > MaxBlocks)
                size = static_cast<int>((static_cast<std::int64_t>(lengthA) + MaxBlocks - 1) / MaxBlocks);
            return size;
        }

        // The layout while rolling, from left to right: records already final; lastA, the A block dropped last;
        // lastB, B values placed after it but not yet merged with it; the train of A blocks still to drop, in
        // shuffled order; the B values still to reach.
        void BlockMerge(int first, int mid, int last)
        {
            const int blockSize = BlockSizeFor(mid - first);
            // A's first (mid - first) % blockSize records form a short leading block, first in A's order.
            int lastAStart = first;
            int lastAEnd = first + (mid - first) % blockSize;
            int trainStart = lastAEnd;
            int trainCount = (mid - trainStart) / blockSize;
            for (int k = 0; k < trainCount; ++k)
                m_BlockOrder[k] = static_cast<std::uint16_t>(k);
            int nextB = mid;

            while (trainCount > 0)
            {
                // The earliest A block of the train holds the smallest values of all remaining A records.
                int minSlot = 0;
                for (int k = 1; k < trainCount; ++k)
                {
                    if (m_BlockOrder[k] < m_BlockOrder[minSlot])
                        minSlot = k;
                }
                const double minFirst = Key(trainStart + minSlot * blockSize);

                if (nextB == last || (trainStart > lastAEnd && !(Key(trainStart - 1) < minFirst)))
                {
                    // Drop the earliest A block in front of the B values not below its first value.
                    if (minSlot != 0)
                    {
                        BlockSwap(trainStart, trainStart + minSlot * blockSize, blockSize);
                        const std::uint16_t held = m_BlockOrder[0];
                        m_BlockOrder[0] = m_BlockOrder[minSlot];
                        m_BlockOrder[minSlot] = held;
                    }
                    const int split = LowerBound(lastAEnd, trainStart, minFirst);
                    MergeBlock(lastAStart, lastAEnd, split);
                    Rotate(split, trainStart, trainStart + blockSize);
                    lastAStart = split;
                    lastAEnd = split + blockSize;
                    trainStart += blockSize;
                    --trainCount;
                    for (int k = 0; k < trainCount; ++k)
                        m_BlockOrder[k] = m_BlockOrder[k + 1];
                }
                else if (last - nextB >= blockSize)
                {
                    // Roll: the next B block takes the train's first place, and that A block goes to the end.
                    BlockSwap(trainStart, nextB, blockSize);
                    const std::uint16_t held = m_BlockOrder[0];
                    for (int k = 0; k + 1 < trainCount; ++k)
                        m_BlockOrder[k] = m_BlockOrder[k + 1];
                    m_BlockOrder[trainCount - 1] = held;
                    trainStart += blockSize;
                    nextB += blockSize;
                }
                else
                {
                    // The last, shorter B block moves in front of the whole train.
                    Rotate(trainStart, nextB, last);
                    trainStart += last - nextB;
                    nextB = last;
                }
            }
            MergeBlock(lastAStart, lastAEnd, last);
        }

        CMIDIEvent* m_Events;
        CMIDIEvent m_Cache[CacheSize];
        std::uint16_t m_BlockOrder[MaxBlocks];
    };
} // namespace Pellam::Audio::MIDI::Detail
