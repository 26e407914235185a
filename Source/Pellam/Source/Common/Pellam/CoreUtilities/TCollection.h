#pragma once

namespace Pellam::CoreUtilities
{
    // Elements of class T allocated one by one, owned, and shown through their interface I. B is
    // IConstVector<I> or IVector<I>.
    template <class T, class I, class B> class TCollection : public virtual B
    {
    public:
        TCollection() : m_Items(nullptr), m_Count(0) {}

        // Separate copies of count elements of source. A null source or a count below 1 gives an empty
        // collection.
        TCollection(const T* source, int count) : m_Items(nullptr), m_Count(0)
        {
            if (source == nullptr || count < 1)
                return;
            m_Items = new T*[count]();
            try
            {
                for (; m_Count < count; ++m_Count)
                    m_Items[m_Count] = new T(source[m_Count]);
            }
            catch (...)
            {
                Clear();
                throw;
            }
        }

        // Copies would delete the elements twice.
        TCollection(const TCollection&) = delete;
        TCollection& operator=(const TCollection&) = delete;

        ~TCollection() override { Clear(); }

        int GetCount() const override { return m_Count; }

        const I& GetItem(int index) const override { return *m_Items[index]; }

        // Overrides the writable GetItem of an IVector base; over an IConstVector base it serves the owner.
        I& GetItem(int index) { return *m_Items[index]; }

        T** m_Items;
        int m_Count;

    private:
        void Clear()
        {
            for (int i = 0; i < m_Count; ++i)
            {
                delete m_Items[i];
                m_Items[i] = nullptr;
            }
            delete[] m_Items;
            m_Items = nullptr;
            m_Count = 0;
        }
    };
} // namespace Pellam::CoreUtilities
