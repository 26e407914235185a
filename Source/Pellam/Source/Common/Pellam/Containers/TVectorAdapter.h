#pragma once

#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Containers/TConstVectorAdapter.h"
#include "Pellam/Core/TIdentityConverter.h"

namespace Pellam::Containers
{
    // A writable window of m_Count elements of another container from m_Offset on, each seen as I.
    // Source is an Array, a dynamic vector or an IVector; owns nothing: the source must outlive the adapter.
    template <class T, class I, class Source, class Converter = Pellam::Core::TIdentityConverter<I, T>>
    class TVectorAdapter : public virtual IVector<I>
    {
    public:
        TVectorAdapter() : m_Offset(0), m_Count(0), m_Source(nullptr) {}

        TVectorAdapter(Source* source, int offset, int count) : m_Offset(offset), m_Count(count), m_Source(source) {}

        int GetCount() const override { return Detail::GetAdaptedCount(m_Source, m_Offset, m_Count); }

        const I& GetItem(int index) const override
        {
            const Source& source = *m_Source;
            return Converter::Convert(Detail::GetAdaptedElement(source, index + m_Offset));
        }

        I& GetItem(int index) override
        {
            return Converter::Convert(Detail::GetAdaptedElement(*m_Source, index + m_Offset));
        }

        int m_Offset;
        int m_Count;
        Source* m_Source;
    };
} // namespace Pellam::Containers
