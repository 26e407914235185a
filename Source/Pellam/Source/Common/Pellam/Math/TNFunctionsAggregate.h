#pragma once

#include "Pellam/Containers/IConstCount.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Math
{
    // A vector of sub-functions of the interface I, any slot possibly empty, under one ownership flag: the base of
    // compositions and function operations, which give the type and the evaluation.
    //
    // Stored as "functions": a vector with item name "item", one polymorphic member per slot (an empty slot as an
    // empty member).
    template <class I> class TNFunctionsAggregate : public virtual I, public virtual Containers::ICount
    {
    public:
        // count empty slots.
        explicit TNFunctionsAggregate(int count = 0, bool owned = false);
        // Owned fresh clones of the source's non-empty slots; empty slots stay empty.
        TNFunctionsAggregate(const TNFunctionsAggregate& other);
        // Clears this aggregate, then takes the other's count and owned clones of its non-empty slots.
        TNFunctionsAggregate& operator=(const TNFunctionsAggregate& other);

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        ~TNFunctionsAggregate() override;
        I* Clone() const override { return CloneAggregate(); }
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        int GetCount() const override { return m_Functions.GetCount(); }
        // Removed slots take their functions with them when owned; new slots are empty. A negative count
        // changes nothing.
        void SetCount(int count) override;
        virtual TNFunctionsAggregate* CloneAggregate() const = 0;

        // The slot's function, or null for an empty slot or an index outside the slots.
        const I* GetFunction(int index) const;
        // Puts function (null empties the slot) in a slot under the aggregate's flag, deleting the previous
        // function when owned and different. False, taking nothing, for an index outside the slots.
        bool SetFunction(int index, const I* function);
        bool IsOwned() const { return m_Owned; }

    protected:
        using CSlots = Core::TDynamicVector<const I*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

        CSlots m_Functions;
        bool m_Owned;

    private:
        // Deletes the owned functions and leaves no slot.
        void Clear();
        // target, of source's count, receives clones of source's non-empty slots; on a failed allocation the
        // clones made so far are deleted and target is left without slots.
        static void CloneSlots(const CSlots& source, CSlots& target);
        // Takes source's pointers as they are, without deleting the current ones.
        void TakeSlots(const CSlots& source);
    };

    extern template class TNFunctionsAggregate<IFunction>;
} // namespace Pellam::Math
