#pragma once

#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Core/TIdentityConverter.h"

namespace Pellam::Containers
{
    // A window of m_Count values of another value vector from m_Offset on; a count of -1 follows the source
    // up to its end, whatever size it has now. Owns nothing: the source must outlive the adapter.
    template <class T, class Source = IConstValueVector<T>, class Converter = Pellam::Core::TValueIdentityConverter<T>>
    class TConstValueVectorAdapter : public virtual IConstValueVector<T>
    {
    public:
        TConstValueVectorAdapter() : m_Offset(0), m_Count(0), m_Source(nullptr) {}

        TConstValueVectorAdapter(const Source* source, int offset, int count)
            : m_Offset(offset), m_Count(count), m_Source(source)
        {}

        int GetCount() const override
        {
            if (m_Count >= 0)
                return m_Count;
            // Counted from the offset, so that a window starting inside the source ends with it.
            const int available = m_Source != nullptr ? m_Source->GetCount() - m_Offset : 0;
            return available > 0 ? available : 0;
        }

        T GetValue(int index) const override { return Converter::Convert(m_Source->GetValue(index + m_Offset)); }

        int m_Offset;
        int m_Count;
        const Source* m_Source;
    };
} // namespace Pellam::Containers
