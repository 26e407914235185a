#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Runtime/IDynamicObject.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::DataModel
{
    class IDataModelPersistencyPolicy;
}

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
    class IDynamicObjectsDictionary;
} // namespace Pellam::Runtime

namespace Pellam::AppEngine
{
    // One named item of an object's metadata seen as a model object, so that a model state captures and applies
    // metadata items like any other value. Each interface is asked of the metadata once and kept: the objects
    // handed out stay the proxy's, and go back to the metadata (DeleteObject) when the proxy goes.
    class CMetadataItemPersistentProxy : public virtual Runtime::IDynamicObject
    {
    public:
        // The metadata is borrowed and must outlive the proxy.
        CMetadataItemPersistentProxy(const Runtime::INamedObjectsFactory& metadata, const char* itemName);
        CMetadataItemPersistentProxy(const CMetadataItemPersistentProxy&) = delete;
        CMetadataItemPersistentProxy& operator=(const CMetadataItemPersistentProxy&) = delete;
        ~CMetadataItemPersistentProxy() override;

        // A null or empty identifier names no interface and gives null without asking the metadata: nothing
        // could be cached under it, so whatever the metadata made would never be handed back.
        const void* GetInterface(const char* interfaceID) const override;
        void* GetInterface(const char* interfaceID) override;

        const char* GetItemName() const { return m_itemName.GetCString(); }

    private:
        using CInterfaceMap = boost::unordered_map<Core::CCharString, void*, CoreUtilities::CCharStringHash,
                                                   CoreUtilities::CCharStringEquals>;

        void* FindOrCreate(const char* interfaceID) const;

        // Held by pointer to keep the map's implementation out of every user's headers. Filled by lookups, so
        // also by the const one.
        std::unique_ptr<CInterfaceMap> m_interfaces;
        const Runtime::INamedObjectsFactory* m_metadata;
        Core::CCharString m_itemName;
    };

    // Fill target with one owned proxy per metadata item that the policy lets be saved, that can be written
    // (IValueSerializable) and whose own description passes the save test. True when at least one was added.
    bool CollectMetadataToSave(const Runtime::INamedObjectsFactory& metadata,
                               Runtime::IDynamicObjectsDictionary& target,
                               const Containers::IConstNamedAttributes* context,
                               const DataModel::IDataModelPersistencyPolicy& policy);
    // The same for loading: items the policy lets be loaded and that can be read (IValueDeSerialize); the value's
    // own load test is left to whoever applies the values.
    bool CollectMetadataToLoad(const Runtime::INamedObjectsFactory& metadata,
                               Runtime::IDynamicObjectsDictionary& target,
                               const Containers::IConstNamedAttributes* context,
                               const DataModel::IDataModelPersistencyPolicy& policy);
} // namespace Pellam::AppEngine
