/*
 * Records time-stamped numbers in a power-of-two ring and reads them back as a piecewise linear
 * curve relative to the newest one. SetCapacity has to come first: it sizes both slot vectors and
 * sets the mask, after which AddPoint advances the index and refreshes the point rate. Evaluate
 * passes that rate to SweptRing::Locate as a first guess, then interpolates between the two
 * records found. HasRing guards recording, shifting and evaluation, so an object without slots
 * evaluates to its default. DeSerializeFrom checks the stored counts, then the whole ring, before
 * it takes the index, mask and record count.
 */
#include "Pellam/Math/CSweptValues.h"

#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/TDynamicVectorDeSerializer.h"
#include "Pellam/Serialization/TVectorSerializer.h"

#include <algorithm>
#include <cstdint>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CSweptValues, ::Pellam::Math::IFunction, "CSweptValues",
                             "{852FDB81-5DDA-4440-9598-AF98A8CFBC3D}");

namespace Pellam::Math
{
    namespace SweptRing
    {
        namespace
        {
            // Reads only the count of a vector child.
            class CCountProbe : public virtual Serialization::IDeSerialize
            {
            public:
                CCountProbe(const char* countName, std::int32_t& count) : m_CountName(countName), m_Count(count) {}

                // Returns true even when the count is missing: m_Read carries that answer, and it
                // stays false if this is never called.
                bool DeSerializeFrom(const Serialization::IReadDataStream& vector) override
                {
                    m_Read = vector.ReadInt32(m_CountName, m_Count);
                    return true;
                }

                bool m_Read = false;

            private:
                const char* m_CountName;
                std::int32_t& m_Count;
            };
        } // namespace

        int CapacityFor(int count)
        {
            if (count <= 0)
                return 1;
            if (count >= kMaxCapacity)
                return kMaxCapacity;
            if (count >= 2 && (count & (count - 1)) == 0)
                return count;
            // The loop runs until capacity exceeds count, so 5 gives 8 and 1 gives 2. Counts from
            // kMaxCapacity up have already returned, so the shift stops at 1 << 30 at the latest
            // and cannot overflow.
            int capacity = 1;
            while (capacity <= count)
                capacity <<= 1;
            return capacity;
        }

        bool HasRing(int valueSlots, int timeSlots, int mask)
        {
            // A one-slot ring with mask 0 passes. Without slots the first test fails, whatever
            // mask an earlier ring left behind.
            return valueSlots > 0 && valueSlots == timeSlots && mask == valueSlots - 1;
        }

        bool IsStoredRingValid(int valueSlots, int timeSlots, int mask, int currentIndex, int pointsCount,
                               const double* times)
        {
            // Tested before mask + 1 is formed, which could otherwise overflow. Mask 0, which
            // HasRing accepts, is refused here.
            if (mask < 1 || mask >= kMaxCapacity)
                return false;
            const int slots = mask + 1;
            if ((slots & mask) != 0 || valueSlots != slots || timeSlots != slots)
                return false;
            if (currentIndex < -1 || currentIndex > mask || pointsCount < 0 || pointsCount > slots)
                return false;
            if (currentIndex == -1 && pointsCount != 0)
                return false;
            // Walks neighbouring pairs from the oldest record to the newest. With mask 3,
            // currentIndex 1 and pointsCount 3, the slots visited are -1 & 3 = 3, then 0, then 1.
            for (int k = 1; k < pointsCount; ++k)
            {
                const double earlier = times[(currentIndex - pointsCount + k) & mask];
                const double later = times[(currentIndex - pointsCount + k + 1) & mask];
                if (!(later >= earlier))
                    return false;
            }
            return true;
        }

        bool ReadStoredCount(const Serialization::IReadDataStream& stream, const char* child, const char* countName,
                             std::int32_t& count)
        {
            CCountProbe probe(countName, count);
            stream.ReadObject(child, probe);
            return probe.m_Read;
        }

        int Locate(const double* times, int currentIndex, int mask, int pointsCount, double pointsPerSecond, double x,
                   double& t)
        {
            const double newest = times[currentIndex & mask];
            t = newest + x;
            // An x too small to move t off the newest record: that record, whatever the search would start from.
            if (t >= newest)
                return currentIndex;
            const int lowest = currentIndex - pointsCount;
            // The estimate only shortens the scans. It is bounded before its conversion, so that any stored
            // pointsPerSecond (NaN, infinite, negative) starts among the valid records below the newest.
            const double estimate = pointsPerSecond * x + 0.5;
            // With evenly spaced records at 4 points per second and x = -0.875, estimate is -3:
            // the scan starts at currentIndex - 3, which is 0.75 s old, and one step down reaches
            // the record 1 s old. An estimate beyond the oldest record, or NaN, starts at the
            // oldest.
            int i = currentIndex - 1;
            if (!(estimate > 1.0 - pointsCount))
                i = lowest + 1;
            else if (estimate < -1.0)
                i = currentIndex + static_cast<int>(estimate);
            // Stops at currentIndex - 1, so that record i + 1 is at most the newest one.
            while (i < currentIndex - 1 && t > times[i & mask])
                ++i;
            // Corrects a start that was too late. A NaN t fails each comparison and runs down to
            // lowest, which Evaluate answers with the default value.
            while (i > lowest)
            {
                if (t >= times[i & mask])
                    break;
                --i;
            }
            return i;
        }
    } // namespace SweptRing

    namespace
    {
        constexpr std::int32_t kSweptValuesVersion = 1;
    } // namespace

    CSweptValues::CSweptValues()
        : m_DefaultValue(0.0), m_CurrentIndex(-1), m_Mask(0), m_PointsCount(0), m_Duration(0.0), m_PointsPerSecond(0.0)
    {}

    CSweptValues::~CSweptValues() = default;

    bool CSweptValues::HasRing() const
    {
        return SweptRing::HasRing(m_Values.GetCount(), m_Times.GetCount(), m_Mask);
    }

    void CSweptValues::Clear()
    {
        // Index, mask and record count keep their old values; the empty vectors alone make HasRing
        // false and so disable the ring.
        m_Values.SetCount(0, true);
        m_Times.SetCount(0, true);
    }

    void CSweptValues::SetCapacity(int count)
    {
        Clear();
        const int capacity = SweptRing::CapacityFor(count);
        m_Values.SetCount(capacity, true);
        m_Times.SetCount(capacity, true);
        // Never-recorded times are written out as they are: zero rather than whatever the block held.
        std::fill_n(m_Values.GetData(), capacity, 0.0);
        std::fill_n(m_Times.GetData(), capacity, 0.0);
        // The mask must match the new slot count or HasRing fails. Index -1 lets AddPoint accept
        // the first record without comparing times. Duration, default value and point rate are
        // left alone; the rate is not used until a second record has replaced it.
        m_Mask = capacity - 1;
        m_CurrentIndex = -1;
        m_PointsCount = 0;
    }

    bool CSweptValues::AddPoint(double time, double value)
    {
        if (!HasRing())
            return false;
        // Negated so that a NaN time is refused too once there is a record.
        if (m_CurrentIndex != -1 && !(time > m_Times[m_CurrentIndex & m_Mask]))
            return false;
        // The first record goes from -1 to slot 0; after the last slot the index wraps to 0 and
        // overwrites the oldest record.
        m_CurrentIndex = (m_CurrentIndex + 1) & m_Mask;
        m_PointsCount = std::min(m_PointsCount + 1, m_Values.GetCount());
        m_Values[m_CurrentIndex] = value;
        m_Times[m_CurrentIndex] = time;
        // Intervals divided by the time they span: records at 0, 0.5 and 1 s give 2 / 1 = 2 points
        // per second. In a full ring the oldest record sits one slot after the newest.
        if (m_PointsCount >= 2)
            m_PointsPerSecond = (m_PointsCount - 1) / (time - m_Times[(m_CurrentIndex + 1 - m_PointsCount) & m_Mask]);
        return true;
    }

    void CSweptValues::ShiftTimes(double latestTime)
    {
        if (!HasRing())
            return;
        // With the newest record at 3 and latestTime 10, all slots move by 7. Spacing is kept
        // apart from rounding, so Evaluate, being relative to the newest record, still reads the
        // same curve; the next AddPoint must use a time after 10.
        const double delta = latestTime - m_Times[m_CurrentIndex & m_Mask];
        for (int i = 0; i < m_Times.GetCount(); ++i)
            m_Times[i] += delta;
    }

    double CSweptValues::Evaluate(double x) const
    {
        if (m_PointsCount <= 0 || !HasRing())
            return m_DefaultValue;
        const int newest = m_CurrentIndex & m_Mask;
        if (x >= 0.0)
            return m_Values[newest];
        const int count = std::min(m_PointsCount, m_Mask + 1);
        // Nothing precedes a single record, and Locate needs at least two.
        if (count == 1)
            return m_DefaultValue;
        double t = 0.0;
        const int i = SweptRing::Locate(m_Times.GetData(), m_CurrentIndex, m_Mask, count, m_PointsPerSecond, x, t);
        if (i == m_CurrentIndex)
            return m_Values[newest];
        if (i == m_CurrentIndex - count)
            return m_DefaultValue;
        const double a = m_Values[i & m_Mask];
        const double b = m_Values[(i + 1) & m_Mask];
        const double e = m_Times[i & m_Mask];
        const double f = m_Times[(i + 1) & m_Mask];
        // Records (1, 10) and (2, 20) evaluated at x = -0.25 give t = 1.75 and 10 + 10 * 0.75 / 1
        // = 17.5.
        return a + (b - a) * (t - e) / (f - e);
    }

    bool CSweptValues::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const Serialization::TVectorSerializer<CSlots> values(m_Values, "value");
        const Serialization::TVectorSerializer<CSlots> times(m_Times, "time");
        // Each write stands before && ok, so a failure does not skip the later fields.
        bool ok = stream.WriteInt32("version", kSweptValuesVersion);
        ok = stream.WriteObject("values", values) && ok;
        ok = stream.WriteObject("times", times) && ok;
        ok = stream.WriteInt32("currentIndex", m_CurrentIndex) && ok;
        ok = stream.WriteInt32("mask", m_Mask) && ok;
        ok = stream.WriteInt32("pointsCount", m_PointsCount) && ok;
        ok = stream.WriteDouble("duration", m_Duration) && ok;
        ok = stream.WriteDouble("pointsPerSecond", m_PointsPerSecond) && ok;
        ok = stream.WriteDouble("defaultValue", m_DefaultValue) && ok;
        return ok;
    }

    bool CSweptValues::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        // Stored counts that no ring can have are refused before a vector grows towards them.
        std::int32_t valueCount = 0;
        const bool valueCountStored = SweptRing::ReadStoredCount(stream, "values", "valueCount", valueCount);
        std::int32_t timeCount = 0;
        const bool timeCountStored = SweptRing::ReadStoredCount(stream, "times", "timeCount", timeCount);
        if (!SweptRing::IsStoredCountPossible(valueCountStored, valueCount) ||
            !SweptRing::IsStoredCountPossible(timeCountStored, timeCount))
        {
            MakeEmpty();
            return false;
        }

        std::int32_t version = 0;
        bool ok = stream.ReadInt32("version", version);
        Serialization::TDynamicVectorDeSerializer<CSlots> values(m_Values, "value");
        ok = stream.ReadObject("values", values) && ok;
        Serialization::TDynamicVectorDeSerializer<CSlots> times(m_Times, "time");
        ok = stream.ReadObject("times", times) && ok;
        // Index, mask and record count are read into locals, so the members change only once the
        // ring is accepted. They start from the current values, which an incremental stream keeps
        // for fields it lacks.
        std::int32_t currentIndex = m_CurrentIndex;
        ok = ReadValue(stream, "currentIndex", currentIndex, 0) && ok;
        std::int32_t mask = m_Mask;
        ok = ReadValue(stream, "mask", mask, 0) && ok;
        std::int32_t pointsCount = m_PointsCount;
        ok = ReadValue(stream, "pointsCount", pointsCount, 0) && ok;
        ok = ReadValue(stream, "duration", m_Duration, 0.0) && ok;
        ok = ReadValue(stream, "pointsPerSecond", m_PointsPerSecond, 0.0) && ok;
        ok = ReadValue(stream, "defaultValue", m_DefaultValue, 0.0) && ok;

        // A vector that could not take its stored count kept other slots than the document describes.
        if ((valueCountStored && valueCount != m_Values.GetCount()) ||
            (timeCountStored && timeCount != m_Times.GetCount()) ||
            !SweptRing::IsStoredRingValid(m_Values.GetCount(), m_Times.GetCount(), mask, currentIndex, pointsCount,
                                          m_Times.GetData()))
        {
            MakeEmpty();
            return false;
        }
        m_CurrentIndex = currentIndex;
        m_Mask = mask;
        m_PointsCount = pointsCount;
        // A full stream lacking a field gives false here although the ring was taken; an
        // incremental stream may leave fields out.
        return ok || stream.IsIncremental();
    }

    void CSweptValues::MakeEmpty()
    {
        // With no slots HasRing is false despite mask 0, until SetCapacity builds a new ring.
        // Duration and point rate are not reset.
        Clear();
        m_Mask = 0;
        m_CurrentIndex = 0;
        m_PointsCount = 0;
        m_DefaultValue = 0.0;
    }
} // namespace Pellam::Math
