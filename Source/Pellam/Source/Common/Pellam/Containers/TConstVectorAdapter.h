#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/TIdentityConverter.h"

namespace Pellam::Containers
{
    namespace Detail
    {
        // Adapters read an Array or a dynamic vector by subscript and a container interface by GetItem.
        template <class Source> decltype(auto) GetAdaptedElement(Source& source, int index)
        {
            if constexpr (requires { source.GetItem(index); })
                return source.GetItem(index);
            else
                return source[index];
        }

        // A count of -1 follows the source from the offset up to its end, whatever size it has now.
        template <class Source> int GetAdaptedCount(const Source* source, int offset, int count)
        {
            if (count >= 0)
                return count;
            const int available = source != nullptr ? source->GetCount() - offset : 0;
            return available > 0 ? available : 0;
        }
    } // namespace Detail

    // A read-only window of m_Count elements of another container from m_Offset on, each seen as I.
    // Source is an Array, a dynamic vector or an IConstVector; owns nothing: the source must outlive the
    // adapter.
    template <class T, class I, class Source, class Converter = Pellam::Core::TIdentityConverter<I, T>>
    class TConstVectorAdapter : public virtual IConstVector<I>
    {
    public:
        TConstVectorAdapter() : m_Offset(0), m_Count(0), m_Source(nullptr) {}

        TConstVectorAdapter(const Source* source, int offset, int count)
            : m_Offset(offset), m_Count(count), m_Source(source)
        {}

        int GetCount() const override { return Detail::GetAdaptedCount(m_Source, m_Offset, m_Count); }

        const I& GetItem(int index) const override
        {
            return Converter::Convert(Detail::GetAdaptedElement(*m_Source, index + m_Offset));
        }

        int m_Offset;
        int m_Count;
        const Source* m_Source;
    };
} // namespace Pellam::Containers
