#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Serialization/INamedAttributes.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>

namespace Pellam::Containers
{
    // The hash-map set of names and texts: skin element attributes, preprocessor variables, stream contexts.
    // Iteration follows the hash order, not the insertion order.
    class CNamedAttributes : public virtual INamedAttributes
    {
    public:
        CNamedAttributes();
        explicit CNamedAttributes(const IConstNamedAttributes& source);
        CNamedAttributes(const CNamedAttributes& source);
        ~CNamedAttributes() override;

        CNamedAttributes& operator=(const IConstNamedAttributes& source);
        CNamedAttributes& operator=(const CNamedAttributes& source);

        const char* GetValue(const char* name) const override;
        IConstValueIterator<const char*>* CreateNamesIterator() const override;
        IConstValueIterator<const char*>* CreateValuesIterator() const override;

        void SetValue(const char* name, const char* value) override;
        void RemoveValue(const char* name) override;
        void Clear() override;
        int GetCount() const override;

        // Overwrites the names the source holds and keeps the others.
        void CopyFrom(const IConstNamedAttributes& source);

    private:
        using CMap =
            boost::unordered_map<char*, Core::CCharString, CoreUtilities::CCharHash, CoreUtilities::CCharEquals>;

        // Held by pointer to keep the map's implementation out of every user's headers.
        std::unique_ptr<CMap> m_Values;
    };
} // namespace Pellam::Containers
