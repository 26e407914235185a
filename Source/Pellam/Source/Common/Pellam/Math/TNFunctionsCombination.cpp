#include "Pellam/Math/TNFunctionsCombination.h"

#include "Pellam/Math/DefaultOperands.h"
#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Math/TBinaryFunction.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"

#include <memory>

namespace Pellam::Math
{
    namespace
    {
        // Owned members were made by new or Clone, never as const objects, so reading into them is sound.
        template <class T> T* Writable(const T* object)
        {
            return const_cast<T*>(object);
        }

        // Reads a polymorphic member into slot, which holds the current object or null. The reader never deletes
        // what slot held; on failure slot holds either that object or null, never an object of its own making.
        template <class T> bool ReadSlot(const Serialization::IReadDataStream& stream, const char* name, T*& slot)
        {
            Serialization::TRuntimeDeSerializer<T> reader(&slot);
            return stream.ReadObject(name, reader);
        }
    } // namespace

    template <class I>
    TNFunctionsCombination<I>::TNFunctionsCombination(const I* func1, const I* func2,
                                                      const IBinaryFunction* combineFunction, bool owned)
        : m_Func1(func1), m_Func2(func2), m_CombineFunction(combineFunction), m_Owned(owned)
    {
        if (m_CombineFunction == nullptr)
            m_CombineFunction = owned ? SharedAverage().Clone() : &SharedAverage();
    }

    template <class I>
    TNFunctionsCombination<I>::TNFunctionsCombination(const TNFunctionsCombination& other)
        : I(), m_Func1(nullptr), m_Func2(nullptr), m_CombineFunction(nullptr), m_Owned(true)
    {
        std::unique_ptr<const I> func1(other.m_Func1 != nullptr ? other.m_Func1->Clone() : nullptr);
        std::unique_ptr<const I> func2(other.m_Func2 != nullptr ? other.m_Func2->Clone() : nullptr);
        m_CombineFunction = other.m_CombineFunction != nullptr ? other.m_CombineFunction->Clone() : nullptr;
        m_Func1 = func1.release();
        m_Func2 = func2.release();
    }

    template <class I> TNFunctionsCombination<I>::~TNFunctionsCombination()
    {
        DeleteOwned();
    }

    template <class I> void TNFunctionsCombination<I>::DeleteOwned()
    {
        if (!m_Owned)
            return;
        delete m_Func1;
        delete m_Func2;
        delete m_CombineFunction;
        m_Func1 = nullptr;
        m_Func2 = nullptr;
        m_CombineFunction = nullptr;
    }

    template <class I> bool TNFunctionsCombination<I>::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        bool written = WriteMember(stream, "func1", m_Func1);
        written = WriteMember(stream, "func2", m_Func2) && written;
        written = WriteMember(stream, "combineFunction", m_CombineFunction) && written;
        return written;
    }

    template <class I> bool TNFunctionsCombination<I>::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        const bool incremental = stream.IsIncremental();
        if (!m_Owned && incremental)
        {
            // An update of part of the content goes into private copies, never into shared or foreign objects.
            std::unique_ptr<const I> func1(m_Func1->Clone());
            std::unique_ptr<const I> func2(m_Func2->Clone());
            m_CombineFunction = m_CombineFunction->Clone();
            m_Func1 = func1.release();
            m_Func2 = func2.release();
            m_Owned = true;
        }

        I* func1 = m_Owned ? Writable(m_Func1) : nullptr;
        I* func2 = m_Owned ? Writable(m_Func2) : nullptr;
        IBinaryFunction* combineFunction = m_Owned ? Writable(m_CombineFunction) : nullptr;

        const bool read1 = ReadSlot(stream, "func1", func1);
        if (!read1 && !incremental)
            func1 = CreateDefaultFunction();
        const bool read2 = ReadSlot(stream, "func2", func2);
        if (!read2 && !incremental)
            func2 = CreateDefaultFunction();
        const bool read3 = ReadSlot(stream, "combineFunction", combineFunction);
        if (!read3 && !incremental)
            combineFunction = SharedAverage().Clone();

        // A stored empty member keeps the current object. A borrowed one cannot stay once the flag says owned
        // (a shared instance would later be deleted), so it gives way to an owned default.
        if (!m_Owned)
        {
            if (func1 == nullptr)
                func1 = CreateDefaultFunction();
            if (func2 == nullptr)
                func2 = CreateDefaultFunction();
            if (combineFunction == nullptr)
                combineFunction = SharedAverage().Clone();
        }

        auto replace = [this](auto& member, auto* candidate) {
            if (candidate == nullptr)
                return;
            if (m_Owned && member != candidate)
                delete member;
            member = candidate;
        };
        replace(m_Func1, func1);
        replace(m_Func2, func2);
        replace(m_CombineFunction, combineFunction);
        m_Owned = true;
        return (read1 && read2 && read3) || incremental;
    }

    template class TNFunctionsCombination<IFunction>;
    template class TNFunctionsCombination<IBinaryFunction>;
    template class TNFunctionsCombination<IConstant>;
} // namespace Pellam::Math
