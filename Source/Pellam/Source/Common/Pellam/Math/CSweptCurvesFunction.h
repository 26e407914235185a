#pragma once

#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Math
{
    // A curve recorded at successive times, read as a surface: z = the curve recorded at the time x relative to
    // the newest record, evaluated at y; linear in time between records, the newest curve from x >= 0 on, the
    // default curve before the oldest record or without records. The ring works as CSweptValues' does and owns a
    // clone of every recorded curve.
    //
    // Stored as CSweptValues is, "values" holding one polymorphic member per slot ("isNull" for an empty one) and
    // "defaultValue" the default curve as a polymorphic member.
    class CSweptCurvesFunction : public virtual IBinaryFunction
    {
    public:
        CSweptCurvesFunction();
        // Clones the default curve and every recorded curve.
        CSweptCurvesFunction(const CSweptCurvesFunction& other);
        CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;
        ~CSweptCurvesFunction() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return GetClassTypeID<CSweptCurvesFunction>(); }
        // Real-time safe; a NaN x gives the default curve.
        double Evaluate(double x, double y) const override;
        IBinaryFunction* Clone() const override { return new CSweptCurvesFunction(*this); }
        // A stored ring that does not hold together (sizes, indexes, times out of order, a valid record without
        // its curve) empties the object, which then needs SetCapacity, and gives false.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // Empties the ring (deleting its curves) and sizes it to SweptRing::CapacityFor(count) slots.
        void SetCapacity(int count);
        void SetDuration(double seconds) { m_Duration = seconds; }
        // Keeps a clone of curve.
        void SetDefaultCurve(const IFunction& curve);

        // Records a clone of curve. Refused (false, nothing changed) when time is not after the newest record's,
        // or before SetCapacity.
        bool AddCurve(double time, const IFunction& curve);

        // Deletes every recorded curve and drops every slot; SetCapacity must follow before the next record.
        void Clear();

        // Moves every time slot so that the newest record is at latestTime.
        void ShiftTimes(double latestTime);

        int GetCapacity() const { return m_Curves.GetCount(); }
        int GetMask() const { return m_Mask; }
        int GetCurrentIndex() const { return m_CurrentIndex; }
        int GetPointsCount() const { return m_PointsCount; }
        double GetDuration() const { return m_Duration; }
        double GetPointsPerSecond() const { return m_PointsPerSecond; }
        const IFunction& GetDefaultCurve() const { return *m_DefaultCurve; }

    private:
        using CCurves = Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
        using CTimes = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;
        class CCurvesSerializer;
        class CCurvesDeSerializer;

        bool HasRing() const;
        // The record's curve at y; the default curve for a slot without one.
        double EvaluateRecord(int slot, double y) const;
        bool ReadDefaultCurve(const Serialization::IReadDataStream& stream);
        // The state after a refused read: no slots, no record, the default curve a constant 0.
        void MakeEmpty();

        IFunction* m_DefaultCurve;
        CCurves m_Curves;
        CTimes m_Times;
        int m_CurrentIndex;
        int m_Mask;
        int m_PointsCount;
        double m_Duration;
        double m_PointsPerSecond;
    };
} // namespace Pellam::Math

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Math::CSweptCurvesFunction, ::Pellam::Math::IBinaryFunction);
