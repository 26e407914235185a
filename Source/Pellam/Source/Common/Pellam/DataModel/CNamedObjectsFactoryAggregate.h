#pragma once

#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

#include <vector>

namespace Pellam::DataModel::Objects
{
    // Several named-objects factories seen as one: asked in order, the first that answers wins. Every member is
    // owned; null members are allowed and skipped. Not thread-safe.
    class CNamedObjectsFactoryAggregate : public virtual Runtime::IClonableNamedObjectsFactory
    {
    public:
        CNamedObjectsFactoryAggregate() = default;
        // Clones every member of the source, in its order.
        CNamedObjectsFactoryAggregate(const CNamedObjectsFactoryAggregate& source);
        CNamedObjectsFactoryAggregate& operator=(const CNamedObjectsFactoryAggregate&) = delete;
        ~CNamedObjectsFactoryAggregate() override;

        // Null for a null name or identifier, else the first member's non-null answer.
        void* CreateObject(const char* name, const char* interfaceID, void* extra) const override;
        // The first member that accepts the identifier deletes the object.
        bool DeleteObject(void* object, const char* interfaceID) const override;
        // Every member's names, in member order; never null.
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override;
        IClonableNamedObjectsFactory* Clone() const override;

        // Takes ownership; the new member is asked first (Prepend) or last (Append).
        void Prepend(Runtime::IClonableNamedObjectsFactory* owned);
        void Append(Runtime::IClonableNamedObjectsFactory* owned);

        // Deletes every member.
        void Clear();

    private:
        std::vector<Runtime::IClonableNamedObjectsFactory*> m_factories;
    };
} // namespace Pellam::DataModel::Objects
