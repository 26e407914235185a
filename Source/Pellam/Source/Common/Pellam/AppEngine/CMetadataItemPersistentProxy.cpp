#include "Pellam/AppEngine/CMetadataItemPersistentProxy.h"

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDataModelPersistencyPolicy.h"
#include "Pellam/Runtime/IDynamicObjectsDictionary.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerializable.h"

#include <boost/unordered/unordered_map.hpp>

#include <memory>

namespace Pellam::AppEngine
{
    namespace
    {
        // The first prime bucket count of at least 11: a metadata item is asked for a handful of interfaces.
        constexpr std::size_t kInterfaceBuckets = 17;

        enum class EDirection
        {
            Save,
            Load
        };

        bool CollectMetadata(EDirection direction, const Runtime::INamedObjectsFactory& metadata,
                             Runtime::IDynamicObjectsDictionary& target,
                             const Containers::IConstNamedAttributes* context,
                             const DataModel::IDataModelPersistencyPolicy& policy)
        {
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata.CreateNamesIterator());
            if (!names)
                return false;
            bool added = false;
            for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            {
                const char* name = names->GetValue();
                const bool qualifies = direction == EDirection::Save
                                           ? policy.ShouldSaveMetadataItem(context, metadata, name)
                                           : policy.ShouldLoadMetadataItem(context, metadata, name);
                if (!qualifies)
                    continue;
                auto proxy = std::make_unique<CMetadataItemPersistentProxy>(metadata, name);
                bool accepted;
                if (direction == EDirection::Save)
                {
                    const auto* info = static_cast<const DataModel::IConstObjectInfo*>(
                        proxy->GetInterface(Runtime::TTypeInfo<DataModel::IConstObjectInfo>::s_TypeID));
                    accepted = proxy->GetInterface(Runtime::TTypeInfo<Serialization::IValueSerializable>::s_TypeID) !=
                                   nullptr &&
                               policy.ShouldSave(context, info);
                }
                else
                    accepted =
                        proxy->GetInterface(Runtime::TTypeInfo<Serialization::IValueDeSerialize>::s_TypeID) != nullptr;
                if (!accepted)
                    continue;
                // An owned object that the dictionary refuses is deleted by it.
                if (target.AddObject(name, proxy.release(), 1))
                    added = true;
            }
            return added;
        }
    } // namespace

    CMetadataItemPersistentProxy::CMetadataItemPersistentProxy(const Runtime::INamedObjectsFactory& metadata,
                                                               const char* itemName)
        : m_interfaces(std::make_unique<CInterfaceMap>(kInterfaceBuckets)), m_metadata(&metadata),
          m_itemName(itemName != nullptr ? itemName : "")
    {
        m_interfaces->max_load_factor(1.0f);
    }

    CMetadataItemPersistentProxy::~CMetadataItemPersistentProxy()
    {
        for (const auto& [interfaceID, object] : *m_interfaces)
        {
            if (object != nullptr)
                m_metadata->DeleteObject(object, interfaceID.GetCString());
        }
        m_interfaces->clear();
    }

    void* CMetadataItemPersistentProxy::FindOrCreate(const char* interfaceID) const
    {
        if (interfaceID == nullptr || *interfaceID == '\0')
            return nullptr;
        const Core::CCharString key(interfaceID);
        const auto found = m_interfaces->find(key);
        if (found != m_interfaces->end())
            return found->second;
        void* object = m_metadata->CreateObject(m_itemName.GetCString(), interfaceID, nullptr);
        // Refusals are kept too, so the metadata is asked only once per interface.
        m_interfaces->emplace(key, object);
        return object;
    }

    const void* CMetadataItemPersistentProxy::GetInterface(const char* interfaceID) const
    {
        return FindOrCreate(interfaceID);
    }

    void* CMetadataItemPersistentProxy::GetInterface(const char* interfaceID)
    {
        return FindOrCreate(interfaceID);
    }

    bool CollectMetadataToSave(const Runtime::INamedObjectsFactory& metadata,
                               Runtime::IDynamicObjectsDictionary& target,
                               const Containers::IConstNamedAttributes* context,
                               const DataModel::IDataModelPersistencyPolicy& policy)
    {
        return CollectMetadata(EDirection::Save, metadata, target, context, policy);
    }

    bool CollectMetadataToLoad(const Runtime::INamedObjectsFactory& metadata,
                               Runtime::IDynamicObjectsDictionary& target,
                               const Containers::IConstNamedAttributes* context,
                               const DataModel::IDataModelPersistencyPolicy& policy)
    {
        return CollectMetadata(EDirection::Load, metadata, target, context, policy);
    }
} // namespace Pellam::AppEngine
