#include "Pellam/Serialization/CNamedAttributes.h"

#include "Pellam/Containers/TStdIterator.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstring>

namespace Pellam::Containers
{
    namespace
    {
        // The values side of the map; it walks the same entries in the same order as the names iterator.
        struct CValueText
        {
            template <class Iterator> static const char* Get(const Iterator& entry)
            {
                return entry->second.GetCString();
            }
        };

        char* CopyText(const char* text)
        {
            const std::size_t length = std::strlen(text);
            char* copy = new char[length + 1];
            std::memcpy(copy, text, length + 1);
            return copy;
        }
    } // namespace

    CNamedAttributes::CNamedAttributes() : m_Values(std::make_unique<CMap>())
    {
        m_Values->max_load_factor(1.0f);
    }

    CNamedAttributes::CNamedAttributes(const IConstNamedAttributes& source) : CNamedAttributes()
    {
        CopyFrom(source);
    }

    CNamedAttributes::CNamedAttributes(const CNamedAttributes& source) : CNamedAttributes()
    {
        CopyFrom(source);
    }

    CNamedAttributes::~CNamedAttributes()
    {
        Clear();
    }

    CNamedAttributes& CNamedAttributes::operator=(const IConstNamedAttributes& source)
    {
        // Clearing first would empty the source too.
        if (static_cast<const IConstNamedAttributes*>(this) == &source)
            return *this;
        Clear();
        CopyFrom(source);
        return *this;
    }

    CNamedAttributes& CNamedAttributes::operator=(const CNamedAttributes& source)
    {
        return *this = static_cast<const IConstNamedAttributes&>(source);
    }

    const char* CNamedAttributes::GetValue(const char* name) const
    {
        if (name == nullptr)
            return nullptr;
        const auto found = m_Values->find(const_cast<char*>(name));
        return found != m_Values->end() ? found->second.GetCString() : nullptr;
    }

    IConstValueIterator<const char*>* CNamedAttributes::CreateNamesIterator() const
    {
        return new TStdConstValueIterator<CMap>(*m_Values);
    }

    IConstValueIterator<const char*>* CNamedAttributes::CreateValuesIterator() const
    {
        return new TStdConstValueIterator<CMap, CValueText>(*m_Values);
    }

    void CNamedAttributes::SetValue(const char* name, const char* value)
    {
        if (name == nullptr || *name == '\0')
            return;
        if (value == nullptr)
            value = "";
        const auto found = m_Values->find(const_cast<char*>(name));
        if (found != m_Values->end())
        {
            found->second = value;
            return;
        }
        Core::CCharString stored(value);
        std::unique_ptr<char[]> key(CopyText(name));
        m_Values->emplace(key.get(), std::move(stored));
        key.release();
    }

    void CNamedAttributes::RemoveValue(const char* name)
    {
        if (name == nullptr)
            return;
        const auto found = m_Values->find(const_cast<char*>(name));
        if (found == m_Values->end())
            return;
        char* key = found->first;
        m_Values->erase(found);
        delete[] key;
    }

    void CNamedAttributes::Clear()
    {
        for (auto& entry : *m_Values)
            delete[] entry.first;
        m_Values->clear();
    }

    int CNamedAttributes::GetCount() const
    {
        return static_cast<int>(m_Values->size());
    }

    void CNamedAttributes::CopyFrom(const IConstNamedAttributes& source)
    {
        if (static_cast<const IConstNamedAttributes*>(this) == &source)
            return;
        std::unique_ptr<IConstValueIterator<const char*>> names(source.CreateNamesIterator());
        std::unique_ptr<IConstValueIterator<const char*>> values(source.CreateValuesIterator());
        if (names == nullptr || values == nullptr)
            return;
        names->MoveToFirst();
        values->MoveToFirst();
        while (!names->IsAtEnd() && !values->IsAtEnd())
        {
            SetValue(names->GetValue(), values->GetValue());
            names->MoveToNext();
            values->MoveToNext();
        }
    }
} // namespace Pellam::Containers
