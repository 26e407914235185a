#pragma once

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
}

namespace Pellam::DataModel
{
    class IConstObjectInfo;

    // Decides, object by object and metadata item by metadata item, what a stream of the data model carries.
    // context is the stream's serialization context (its "ApplicativeContext" says why it is written or read);
    // null contexts and descriptions are accepted everywhere.
    class IDataModelPersistencyPolicy
    {
    public:
        virtual bool ShouldSaveMetadataItem(const Containers::IConstNamedAttributes* context,
                                            const Runtime::INamedObjectsFactory& metadata,
                                            const char* itemName) const = 0;
        virtual bool ShouldLoadMetadataItem(const Containers::IConstNamedAttributes* context,
                                            const Runtime::INamedObjectsFactory& metadata,
                                            const char* itemName) const = 0;
        virtual bool ShouldSave(const Containers::IConstNamedAttributes* context,
                                const IConstObjectInfo* info) const = 0;
        virtual bool ShouldLoad(const Containers::IConstNamedAttributes* context,
                                const IConstObjectInfo* info) const = 0;
        virtual ~IDataModelPersistencyPolicy() = default;
    };
} // namespace Pellam::DataModel
