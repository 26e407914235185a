/*
 * Keeps timed clones of curves in a ring and evaluates them as a surface over time and y.
 * SetCapacity sizes two parallel vectors, curves and times, AddCurve advances the newest index
 * through them, and Evaluate walks back from that index to the two records around the wanted time.
 * Slot numbers are folded with the mask, so they may run below zero or past the end. The vectors
 * hold raw owning pointers, which is why slots are set to null before use and deleted by hand.
 * Reading back fills the vectors first and accepts the indexes only once the whole ring has been
 * checked.
 */
#include "Pellam/Math/CSweptCurvesFunction.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/Math/CSweptValues.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Serialization/CollectionItem.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/TDynamicVectorDeSerializer.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"
#include "Pellam/Serialization/TVectorSerializer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Math::CSweptCurvesFunction, ::Pellam::Math::IBinaryFunction,
                             "CSweptCurvesFunction", "{D4E5AB2C-72BD-446e-BC18-BA7745DCA94A}");

namespace Pellam::Math
{
    namespace
    {
        constexpr std::int32_t kSweptCurvesVersion = 1;
        // Shared by the writer and the reader below, so that both build the same count and item
        // names.
        constexpr const char* kSweptItemName = "value";
    } // namespace

    // The slots as a vector of polymorphic members.
    class CSweptCurvesFunction::CCurvesSerializer : public virtual Serialization::ISerialize
    {
    public:
        // Only a reference is kept, so the serializer must not outlive the function that owns the
        // slots.
        explicit CCurvesSerializer(const CCurves& curves) : m_Curves(curves) {}

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override
        {
            Core::CCharString name;
            Serialization::CollectionItem::MakeCountName(name, kSweptItemName);
            const int count = m_Curves.GetCount();
            bool ok = stream.WriteInt32(name.GetCString(), count);
            for (int i = 0; i < count; ++i)
            {
                Serialization::CollectionItem::MakeName(name, kSweptItemName, i);
                // The write stands before ok in the condition, so the remaining items are still
                // written after one has failed.
                ok = WriteMember(stream, name.GetCString(), m_Curves[i]) && ok;
            }
            return ok;
        }

    private:
        const CCurves& m_Curves;
    };

    // Reads every item into the curve its slot holds (an item of the same class is read in place). Only once the
    // whole vector was read does the slot vector take the stored count and the new curves their slots; an empty
    // item leaves its slot as it was. The stored count is not trusted: slots are added only for items that are
    // there.
    class CSweptCurvesFunction::CCurvesDeSerializer : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CCurvesDeSerializer(CCurves& curves) : m_Curves(curves) {}

        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            // An incremental document may leave out the count and items. Without a count the
            // present slots are still offered to the items, so curves can be updated in place, but
            // the vector keeps its size and the result is false.
            const bool incremental = stream.IsIncremental();
            const int current = m_Curves.GetCount();
            Core::CCharString name;
            Serialization::CollectionItem::MakeCountName(name, kSweptItemName);
            std::int32_t count = 0;
            const bool countRead = stream.ReadInt32(name.GetCString(), count);
            if (!countRead)
            {
                if (!incremental)
                    return false;
                count = current;
            }
            if (count < 0)
                return false;

            std::vector<std::pair<int, std::unique_ptr<IFunction>>> created;
            bool allRead = true;
            bool complete = true;
            for (int i = 0; i < count; ++i)
            {
                IFunction* const held = i < current ? m_Curves[i] : nullptr;
                // The reader works on a local copy of the pointer, so a replacement object shows
                // up as slot != held and m_Curves itself stays unchanged during the loop.
                IFunction* slot = held;
                Serialization::TRuntimeDeSerializer<IFunction> reader(&slot);
                Serialization::CollectionItem::MakeName(name, kSweptItemName, i);
                const bool read = stream.ReadObject(name.GetCString(), reader);
                if (slot != nullptr && slot != held)
                {
                    // Owned before emplace_back, which may fail to allocate; curves collected here
                    // are also freed when the read is refused below.
                    std::unique_ptr<IFunction> curve(slot);
                    created.emplace_back(i, std::move(curve));
                }
                if (!read)
                {
                    allRead = false;
                    if (i >= current)
                    {
                        // A slot beyond the current ones has nothing to keep: without its item the vector
                        // cannot take the stored count.
                        complete = false;
                        break;
                    }
                }
            }
            if (!countRead || !complete || !(allRead || incremental))
                return false;

            // Shrinking: the vector holds plain pointers, so the curves past the new count have to
            // be deleted before their slots go. With 4 slots and a stored count of 2, these are
            // slots 2 and 3.
            for (int i = count; i < current; ++i)
            {
                delete m_Curves[i];
                m_Curves[i] = nullptr;
            }
            m_Curves.SetCount(count, true);
            // Growing: the added slots must be null before the loop below, which deletes whatever
            // a slot holds before filling it.
            for (int i = current; i < count; ++i)
                m_Curves[i] = nullptr;
            for (auto& [index, curve] : created)
            {
                delete m_Curves[index];
                m_Curves[index] = curve.release();
            }
            return true;
        }

    private:
        CCurves& m_Curves;
    };

    // Without slots Evaluate gives the default curve, here 0 everywhere, and AddCurve refuses
    // records until SetCapacity has made a ring.
    CSweptCurvesFunction::CSweptCurvesFunction()
        : m_DefaultCurve(new CConstantFunction(0.0)), m_CurrentIndex(-1), m_Mask(0), m_PointsCount(0), m_Duration(0.0),
          m_PointsPerSecond(0.0)
    {}

    CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
        : Serialization::ISerialize(), Serialization::IDeSerialize(), Serialization::ISerializable(),
          Serialization::ITypeSerializable(), IBinaryFunction(), m_DefaultCurve(nullptr),
          m_Curves(other.m_Curves.GetCount()), m_Times(other.m_Times), m_CurrentIndex(other.m_CurrentIndex),
          m_Mask(other.m_Mask), m_PointsCount(other.m_PointsCount), m_Duration(other.m_Duration),
          m_PointsPerSecond(other.m_PointsPerSecond)
    {
        const int count = m_Curves.GetCount();
        // Null slots let the handler below delete every slot, whether or not its clone was made.
        std::fill_n(m_Curves.GetData(), count, nullptr);
        try
        {
            m_DefaultCurve = other.m_DefaultCurve->Clone();
            for (int i = 0; i < count; ++i)
                if (other.m_Curves[i] != nullptr)
                    m_Curves[i] = other.m_Curves[i]->Clone();
        }
        catch (...)
        {
            // The destructor does not run for an object whose constructor throws, so the clones
            // made so far are freed here.
            for (int i = 0; i < count; ++i)
                delete m_Curves[i];
            delete m_DefaultCurve;
            throw;
        }
    }

    CSweptCurvesFunction::~CSweptCurvesFunction()
    {
        Clear();
        delete m_DefaultCurve;
    }

    bool CSweptCurvesFunction::HasRing() const
    {
        // Every access through the mask depends on this check, as both vectors can be empty while
        // the mask and the index still hold earlier values.
        return SweptRing::HasRing(m_Curves.GetCount(), m_Times.GetCount(), m_Mask);
    }

    // The index, the mask and the points count are left as they are; the empty vectors alone mark
    // the ring as gone for HasRing.
    void CSweptCurvesFunction::Clear()
    {
        for (int i = 0; i < m_Curves.GetCount(); ++i)
        {
            delete m_Curves[i];
            m_Curves[i] = nullptr;
        }
        m_Curves.SetCount(0, true);
        m_Times.SetCount(0, true);
    }

    // The duration and m_PointsPerSecond survive. The old rate does no harm, since Evaluate needs
    // it only from two records on, and AddCurve has computed a new one by then.
    void CSweptCurvesFunction::SetCapacity(int count)
    {
        Clear();
        const int capacity = SweptRing::CapacityFor(count);
        m_Curves.SetCount(capacity, true);
        std::fill_n(m_Curves.GetData(), capacity, nullptr);
        m_Times.SetCount(capacity, true);
        std::fill_n(m_Times.GetData(), capacity, 0.0);
        // Masking with capacity - 1 equals a modulo only for a power of two: with 8 slots the mask
        // is 7, and slot 9 folds to 1.
        m_Mask = capacity - 1;
        // The value -1 makes AddCurve skip its time check for the first record and place it in
        // slot 0.
        m_CurrentIndex = -1;
        m_PointsCount = 0;
    }

    void CSweptCurvesFunction::SetDefaultCurve(const IFunction& curve)
    {
        // Cloned before the delete, so a failed clone keeps the old curve and curve may be the
        // present default curve itself.
        IFunction* const clone = curve.Clone();
        delete m_DefaultCurve;
        m_DefaultCurve = clone;
    }

    bool CSweptCurvesFunction::AddCurve(double time, const IFunction& curve)
    {
        if (!HasRing())
            return false;
        // Strictly rising times keep the divisions in the rate and in Evaluate from meeting a zero
        // interval. Written as a negation, the test also refuses a NaN time.
        if (m_CurrentIndex != -1 && !(time > m_Times[m_CurrentIndex & m_Mask]))
            return false;
        // Cloned before anything changes: a failed clone leaves the ring as it was, and curve may be the very
        // curve that the slot is about to let go.
        IFunction* const clone = curve.Clone();
        // With 4 slots, index 3 moves on to (3 + 1) & 3 = 0. Once the ring is full, that slot
        // holds the oldest record, whose curve is deleted below.
        m_CurrentIndex = (m_CurrentIndex + 1) & m_Mask;
        m_PointsCount = std::min(m_PointsCount + 1, m_Curves.GetCount());
        delete m_Curves[m_CurrentIndex];
        m_Curves[m_CurrentIndex] = clone;
        m_Times[m_CurrentIndex] = time;
        // Average rate from the oldest record to the newest. With 4 slots full and the newest in
        // slot 0, the oldest is in (0 + 1 - 4) & 3 = 1; if their times are 0.5 and 2, the rate is
        // 3 / 1.5 = 2.
        if (m_PointsCount >= 2)
            m_PointsPerSecond = (m_PointsCount - 1) / (time - m_Times[(m_CurrentIndex + 1 - m_PointsCount) & m_Mask]);
        return true;
    }

    void CSweptCurvesFunction::ShiftTimes(double latestTime)
    {
        if (!HasRing())
            return;
        // All slots move by the same amount, so the order and the rate still hold. With the newest
        // record at 12 and latestTime 0, a record at 11.5 moves to -0.5.
        const double delta = latestTime - m_Times[m_CurrentIndex & m_Mask];
        for (int i = 0; i < m_Times.GetCount(); ++i)
            m_Times[i] += delta;
    }

    double CSweptCurvesFunction::EvaluateRecord(int slot, double y) const
    {
        // slot may be unmasked, even negative, as it comes from the backward search in Evaluate.
        const IFunction* const curve = m_Curves[slot & m_Mask];
        return curve != nullptr ? curve->Evaluate(y) : m_DefaultCurve->Evaluate(y);
    }

    double CSweptCurvesFunction::Evaluate(double x, double y) const
    {
        if (m_PointsCount <= 0 || !HasRing())
            return m_DefaultCurve->Evaluate(y);
        if (x >= 0.0)
            return EvaluateRecord(m_CurrentIndex, y);
        const int count = std::min(m_PointsCount, m_Mask + 1);
        // x is negative here, so with a single record the wanted time lies before the oldest one.
        if (count == 1)
            return m_DefaultCurve->Evaluate(y);
        double t = 0.0;
        // i is an unmasked slot number counted back from the newest index, and t is the wanted
        // time on the scale of m_Times.
        const int i = SweptRing::Locate(m_Times.GetData(), m_CurrentIndex, m_Mask, count, m_PointsPerSecond, x, t);
        if (i == m_CurrentIndex)
            return EvaluateRecord(m_CurrentIndex, y);
        // One step before the oldest record, whose number is m_CurrentIndex - count + 1.
        if (i == m_CurrentIndex - count)
            return m_DefaultCurve->Evaluate(y);
        const double a = EvaluateRecord(i, y);
        const double b = EvaluateRecord(i + 1, y);
        const double e = m_Times[i & m_Mask];
        const double f = m_Times[(i + 1) & m_Mask];
        // Records at 10 and 11 that give 2 and 4 at y yield 2 + 2 * 0.25 = 2.5 for t = 10.25.
        return a + (b - a) * (t - e) / (f - e);
    }

    // DeSerializeFrom looks members up under these same names, so a name must change in both
    // places. Each write is made even after an earlier one has failed, and ok gathers the results.
    bool CSweptCurvesFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        const CCurvesSerializer curves(m_Curves);
        const Serialization::TVectorSerializer<CTimes> times(m_Times, "time");
        bool ok = stream.WriteInt32("version", kSweptCurvesVersion);
        ok = stream.WriteObject("values", curves) && ok;
        ok = stream.WriteObject("times", times) && ok;
        ok = stream.WriteInt32("currentIndex", m_CurrentIndex) && ok;
        ok = stream.WriteInt32("mask", m_Mask) && ok;
        ok = stream.WriteInt32("pointsCount", m_PointsCount) && ok;
        ok = stream.WriteDouble("duration", m_Duration) && ok;
        ok = stream.WriteDouble("pointsPerSecond", m_PointsPerSecond) && ok;
        ok = WriteMember(stream, "defaultValue", m_DefaultCurve) && ok;
        return ok;
    }

    bool CSweptCurvesFunction::ReadDefaultCurve(const Serialization::IReadDataStream& stream)
    {
        // Made first, so that the default curve is never left empty, not even by a failed allocation.
        std::unique_ptr<IFunction> zero(new CConstantFunction(0.0));
        IFunction* const previous = m_DefaultCurve;
        IFunction* slot = previous;
        Serialization::TRuntimeDeSerializer<IFunction> reader(&slot);
        const bool read = stream.ReadObject("defaultValue", reader);
        // A curve read in place keeps its pointer and must survive; only a replaced one is
        // deleted.
        if (slot != previous)
            delete previous;
        m_DefaultCurve = slot;
        // A failed full read or an empty curve ends in the constant 0, because Evaluate uses
        // m_DefaultCurve without a null check. The result still tells only whether the member was
        // read.
        if ((!read && !stream.IsIncremental()) || m_DefaultCurve == nullptr)
        {
            delete m_DefaultCurve;
            m_DefaultCurve = zero.release();
        }
        return read;
    }

    bool CSweptCurvesFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        const bool incremental = stream.IsIncremental();
        // Stored counts that no ring can have are refused before anything is read towards them.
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
        stream.ReadInt32("version", version);
        CCurvesDeSerializer curves(m_Curves);
        bool ok = stream.ReadObject("values", curves);
        Serialization::TDynamicVectorDeSerializer<CTimes> times(m_Times, "time");
        const bool timesRead = stream.ReadObject("times", times);
        // Times that a full read did not deliver must not stay beside newly read curves.
        if (!timesRead && !incremental)
            m_Times.SetCount(0, true);
        ok = timesRead && ok;
        // The indexes are read into locals and reach the members only after the checks, so they
        // never describe a ring that was refused.
        std::int32_t currentIndex = m_CurrentIndex;
        ok = ReadValue(stream, "currentIndex", currentIndex, 0) && ok;
        std::int32_t mask = m_Mask;
        ok = ReadValue(stream, "mask", mask, 0) && ok;
        std::int32_t pointsCount = m_PointsCount;
        ok = ReadValue(stream, "pointsCount", pointsCount, 0) && ok;
        ok = ReadValue(stream, "duration", m_Duration, 0.0) && ok;
        ok = ReadValue(stream, "pointsPerSecond", m_PointsPerSecond, 0.0) && ok;
        ok = ReadDefaultCurve(stream) && ok;

        // A vector that could not take its stored count kept other slots than the document describes.
        bool valid = (!valueCountStored || valueCount == m_Curves.GetCount()) &&
                     (!timeCountStored || timeCount == m_Times.GetCount()) &&
                     SweptRing::IsStoredRingValid(m_Curves.GetCount(), m_Times.GetCount(), mask, currentIndex,
                                                  pointsCount, m_Times.GetData());
        // Each valid record must have its curve. Index 1, mask 3 and 3 points check the slots 1, 0
        // and 3. Testing valid first keeps unchecked indexes from reaching m_Curves.
        for (int k = 0; valid && k < pointsCount; ++k)
            valid = m_Curves[(currentIndex - k) & mask] != nullptr;
        if (!valid)
        {
            // The vectors may already have been overwritten, so there is no earlier ring to return
            // to.
            MakeEmpty();
            return false;
        }
        m_CurrentIndex = currentIndex;
        m_Mask = mask;
        m_PointsCount = pointsCount;
        // A full read with a missing member gives false but keeps the ring, as long as that ring
        // passed the checks.
        return ok || incremental;
    }

    void CSweptCurvesFunction::MakeEmpty()
    {
        // Allocated before anything is deleted, so a failure here leaves the object as it was.
        std::unique_ptr<IFunction> zero(new CConstantFunction(0.0));
        Clear();
        delete m_DefaultCurve;
        m_DefaultCurve = zero.release();
        m_Mask = 0;
        m_CurrentIndex = 0;
        m_PointsCount = 0;
    }
} // namespace Pellam::Math
