#pragma once

#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IConstant.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

namespace Pellam::Math
{
    // Two functions of the result interface I (IFunction, IBinaryFunction or IConstant) merged by a binary
    // function: the derived class evaluates m_CombineFunction over the results of m_Func1 and m_Func2, first before
    // second. One flag owns all three. None of the three is ever empty, so evaluation needs no test.
    //
    // Stored as "func1", "func2" and "combineFunction", each a polymorphic member.
    template <class I> class TNFunctionsCombination : public virtual I
    {
    public:
        // The three are taken with one flag. A null combine function stands for the average (a new clone when
        // owned, the shared instance when borrowed); a derived class puts its default in place of a null first or
        // second function, since its own default is not known here.
        TNFunctionsCombination(const I* func1, const I* func2, const IBinaryFunction* combineFunction, bool owned);
        // Owns fresh clones of all three, whatever the source owned.
        TNFunctionsCombination(const TNFunctionsCombination& other);
        TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        ~TNFunctionsCombination() override;
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
        // A new default for a first or second function that cannot be read; owned by the caller.
        virtual I* CreateDefaultFunction() const = 0;

    protected:
        const I* m_Func1;
        const I* m_Func2;
        const IBinaryFunction* m_CombineFunction;
        bool m_Owned;

    private:
        void DeleteOwned();
    };

    extern template class TNFunctionsCombination<IFunction>;
    extern template class TNFunctionsCombination<IBinaryFunction>;
    extern template class TNFunctionsCombination<IConstant>;
} // namespace Pellam::Math
