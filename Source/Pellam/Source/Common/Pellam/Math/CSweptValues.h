#pragma once

#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/IReadDataStream.h"

#include <cstdint>

namespace Pellam::Math
{
    // The ring arithmetic shared by the swept values and the swept curves: slot positions are taken AND mask, so
    // they may run below zero; the capacity is a power of two.
    namespace SweptRing
    {
        // The largest capacity an int mask can describe.
        inline constexpr int kMaxCapacity = 1 << 30;

        // count itself when it is a power of two of at least 2, else 2 to the power of count's bit length (0 and
        // negative counts give 1); at most kMaxCapacity.
        int CapacityFor(int count);

        // Whether the slots can be recorded into and evaluated: both vectors hold mask + 1 slots.
        bool HasRing(int valueSlots, int timeSlots, int mask);

        // Whether a ring read from a stored document can be taken: both vectors hold mask + 1 slots, a power of two
        // of at least 2; currentIndex lies in [-1, mask] and is -1 only with no record; pointsCount lies in
        // [0, mask + 1]; the valid records' times do not decrease (so none is NaN beside another record).
        bool IsStoredRingValid(int valueSlots, int timeSlots, int mask, int currentIndex, int pointsCount,
                               const double* times);

        // The count stored in the vector child of that name, when both are there.
        bool ReadStoredCount(const Serialization::IReadDataStream& stream, const char* child, const char* countName,
                             std::int32_t& count);

        // Whether a stored vector count, when there is one, can describe a ring at all.
        inline bool IsStoredCountPossible(bool stored, std::int32_t count)
        {
            return !stored || (count >= 0 && count <= kMaxCapacity);
        }

        // The search of an evaluation at x < 0 with at least two records, for the absolute time t = newest time + x:
        // currentIndex when t is not before the newest record (x too small to move it), currentIndex - pointsCount
        // when t lies before the oldest record (or is NaN), else the unmasked slot i of the record at or just
        // before t, to be interpolated with record i + 1.
        int Locate(const double* times, int currentIndex, int mask, int pointsCount, double pointsPerSecond, double x,
                   double& t);
    } // namespace SweptRing

    // A number recorded at successive times, read as a function of the time x relative to the newest record:
    // linear between records, the newest record from x >= 0 on, the default value before the oldest record or
    // without records. The records live in a ring of a power-of-two capacity (SetCapacity), the newest
    // overwriting the oldest once it is full.
    //
    // Stored as "version", "values" and "times" (vectors of "value" and "time" items), "currentIndex", "mask",
    // "pointsCount", "duration", "pointsPerSecond" and "defaultValue".
    class CSweptValues : public virtual IFunction
    {
    public:
        CSweptValues();
        CSweptValues(const CSweptValues& other) = default;
        CSweptValues& operator=(const CSweptValues&) = delete;
        ~CSweptValues() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CSweptValues>(); }
        // Real-time safe; NaN gives the default value.
        double Evaluate(double x) const override;
        IFunction* Clone() const override { return new CSweptValues(*this); }
        // A stored ring that does not hold together (sizes, indexes, times out of order) empties the object,
        // which then needs SetCapacity, and gives false.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Empties the ring and sizes it to SweptRing::CapacityFor(count) slots.
        void SetCapacity(int count);
        void SetDuration(double seconds) { m_Duration = seconds; }
        void SetDefaultValue(double value) { m_DefaultValue = value; }

        // Refused (false, nothing changed) when time is not after the newest record's, or before SetCapacity.
        // Allocation-free.
        bool AddPoint(double time, double value);

        // Drops every slot; SetCapacity must follow before the next record.
        void Clear();

        // Moves every time slot so that the newest record is at latestTime.
        void ShiftTimes(double latestTime);

        int GetCapacity() const { return m_Values.GetCount(); }
        int GetMask() const { return m_Mask; }
        int GetCurrentIndex() const { return m_CurrentIndex; }
        int GetPointsCount() const { return m_PointsCount; }
        double GetDuration() const { return m_Duration; }
        double GetPointsPerSecond() const { return m_PointsPerSecond; }
        double GetDefaultValue() const { return m_DefaultValue; }

    private:
        using CSlots = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

        bool HasRing() const;
        // The state after a refused read: no slots, no record, default 0.
        void MakeEmpty();

        double m_DefaultValue;
        CSlots m_Values;
        CSlots m_Times;
        int m_CurrentIndex;
        int m_Mask;
        int m_PointsCount;
        double m_Duration;
        double m_PointsPerSecond;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CSweptValues, ::Pellam::Math::IFunction);
