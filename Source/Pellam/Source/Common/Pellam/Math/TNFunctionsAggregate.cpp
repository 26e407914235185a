#include "Pellam/Math/TNFunctionsAggregate.h"

#include "Pellam/Serialization/CTypeSerializer.h"
#include "Pellam/Serialization/TDynamicVectorDeSerializer.h"
#include "Pellam/Serialization/TRuntimeDeSerializer.h"
#include "Pellam/Serialization/TVectorSerializer.h"

namespace Pellam::Math
{
    namespace
    {
        constexpr const char* kFunctionsName = "functions";
        constexpr const char* kAggregateItemName = "item";

        template <class I> const I* CloneOf(const I* function)
        {
            return function != nullptr ? function->Clone() : nullptr;
        }
    } // namespace

    template <class I>
    TNFunctionsAggregate<I>::TNFunctionsAggregate(int count, bool owned)
        : m_Functions(count > 0 ? count : 0), m_Owned(owned)
    {
        for (int i = 0; i < m_Functions.GetCount(); ++i)
            m_Functions[i] = nullptr;
    }

    template <class I>
    TNFunctionsAggregate<I>::TNFunctionsAggregate(const TNFunctionsAggregate& other)
        : I(), Containers::ICount(), m_Functions(other.m_Functions.GetCount()), m_Owned(true)
    {
        CloneSlots(other.m_Functions, m_Functions);
    }

    template <class I> TNFunctionsAggregate<I>& TNFunctionsAggregate<I>::operator=(const TNFunctionsAggregate& other)
    {
        // The clones are made before anything is let go: other may hold functions this aggregate deletes, or be
        // this aggregate.
        CSlots clones(other.m_Functions.GetCount());
        CloneSlots(other.m_Functions, clones);
        Clear();
        TakeSlots(clones);
        m_Owned = true;
        return *this;
    }

    template <class I> void TNFunctionsAggregate<I>::CloneSlots(const CSlots& source, CSlots& target)
    {
        const int count = source.GetCount();
        for (int i = 0; i < count; ++i)
            target[i] = nullptr;
        try
        {
            for (int i = 0; i < count; ++i)
                target[i] = CloneOf(source[i]);
        }
        catch (...)
        {
            for (int i = 0; i < count; ++i)
                delete target[i];
            target.SetCount(0, true);
            throw;
        }
    }

    template <class I> void TNFunctionsAggregate<I>::TakeSlots(const CSlots& source)
    {
        m_Functions.SetCount(source.GetCount(), true);
        for (int i = 0; i < source.GetCount(); ++i)
            m_Functions[i] = source[i];
    }

    template <class I> TNFunctionsAggregate<I>::~TNFunctionsAggregate()
    {
        Clear();
    }

    template <class I> void TNFunctionsAggregate<I>::Clear()
    {
        if (m_Owned)
            for (int i = 0; i < m_Functions.GetCount(); ++i)
                delete m_Functions[i];
        m_Functions.SetCount(0, true);
    }

    template <class I> void TNFunctionsAggregate<I>::SetCount(int count)
    {
        const int current = m_Functions.GetCount();
        if (count < 0 || count == current)
            return;
        if (count < current)
        {
            if (m_Owned)
                for (int i = count; i < current; ++i)
                    delete m_Functions[i];
            m_Functions.SetCount(count, true);
            return;
        }
        m_Functions.SetCount(count, true);
        for (int i = current; i < count; ++i)
            m_Functions[i] = nullptr;
    }

    template <class I> const I* TNFunctionsAggregate<I>::GetFunction(int index) const
    {
        if (index < 0 || index >= m_Functions.GetCount())
            return nullptr;
        return m_Functions[index];
    }

    template <class I> bool TNFunctionsAggregate<I>::SetFunction(int index, const I* function)
    {
        if (index < 0 || index >= m_Functions.GetCount())
            return false;
        const I* previous = m_Functions[index];
        m_Functions[index] = function;
        if (m_Owned && previous != function)
            delete previous;
        return true;
    }

    template <class I> bool TNFunctionsAggregate<I>::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        using CWriters =
            Core::TDynamicVector<Serialization::CTypeSerializer, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;
        CWriters writers(m_Functions.GetCount());
        for (int i = 0; i < writers.GetCount(); ++i)
            writers[i] = Serialization::CTypeSerializer(m_Functions[i]);
        return stream.WriteObject(kFunctionsName,
                                  Serialization::TVectorSerializer<CWriters>(writers, kAggregateItemName));
    }

    template <class I> bool TNFunctionsAggregate<I>::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        const bool incremental = stream.IsIncremental();
        if (!m_Owned && incremental)
        {
            // An update of part of the content goes into private copies, never into shared or foreign objects.
            CSlots clones(m_Functions.GetCount());
            CloneSlots(m_Functions, clones);
            TakeSlots(clones);
            m_Owned = true;
        }

        using CReaders = Core::TDynamicVector<Serialization::TRuntimeDeSerializer<I>, Core::CStepGrowthStrategy,
                                              Core::TEqualOperatorCopier>;
        const int current = m_Functions.GetCount();
        CReaders readers(current);
        if (m_Owned)
            for (int i = 0; i < current; ++i)
                readers[i].SetObject(const_cast<I*>(m_Functions[i]));

        Serialization::TDynamicVectorDeSerializer<CReaders> reader(readers, kAggregateItemName);
        if (!stream.ReadObject(kFunctionsName, reader))
        {
            for (int i = 0; i < readers.GetCount(); ++i)
            {
                I* read = readers[i].GetObject();
                const bool held = m_Owned && i < current && read == m_Functions[i];
                if (read != nullptr && !held)
                    delete read;
            }
            if (!incremental)
                Clear();
            return incremental;
        }

        const int count = readers.GetCount();
        SetCount(count);
        for (int i = 0; i < count; ++i)
        {
            I* read = readers[i].GetObject();
            if (read != nullptr)
                SetFunction(i, read);
            else if (!m_Owned)
                // A stored empty item keeps an owned function, but a borrowed one cannot stay once the flag says
                // owned: the slot takes what was stored, nothing.
                m_Functions[i] = nullptr;
        }
        m_Owned = true;
        return true;
    }

    template class TNFunctionsAggregate<IFunction>;
} // namespace Pellam::Math
