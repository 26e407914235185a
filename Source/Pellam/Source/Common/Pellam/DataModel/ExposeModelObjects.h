#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/IValueSerializable.h"

namespace Pellam::Runtime
{
    class CDynamicObject;
}

namespace Pellam::DataModel
{
    class CExposureContext;
    class IDataModelPersistencyPolicy;

    // Publish an action, a collection or an objects group as a dynamic object that answers with its interfaces
    // by the identifiers of their type records. owned: the dynamic object deletes the exposed object with
    // itself. extraInterfaces: how many more interfaces the caller will add. The caller owns the result; a null
    // object gives null. A group is also offered with a writer of its content (and, writable, a reader) that
    // hands the context's persistency policy to the content serializers.
    Runtime::CDynamicObject* ExposeConstAction(const CExposureContext& context, Objects::IConstAction* action,
                                               bool owned, int extraInterfaces);
    Runtime::CDynamicObject* ExposeConstCollection(const CExposureContext& context, IConstCollection* collection,
                                                   bool owned, int extraInterfaces);
    Runtime::CDynamicObject* ExposeCollection(const CExposureContext& context, ICollection* collection, bool owned,
                                              int extraInterfaces);
    Runtime::CDynamicObject* ExposeConstObjectsGroup(const CExposureContext& context, IConstObjectsGroup* group,
                                                     bool owned, int extraInterfaces);
    Runtime::CDynamicObject* ExposeObjectsGroup(const CExposureContext& context, IObjectsGroup* group, bool owned,
                                                int extraInterfaces);

    // A group's content as one nested object: its members, each with its metadata record. The group is not
    // owned and must outlive the serializer.
    class CObjectsGroupContentValueSerializer : public virtual Serialization::IValueSerialize
    {
    public:
        CObjectsGroupContentValueSerializer(const IConstObjectsGroup* group, const IDataModelPersistencyPolicy* policy)
            : m_group(group), m_policy(policy)
        {}
        CObjectsGroupContentValueSerializer(const CObjectsGroupContentValueSerializer&) = delete;
        CObjectsGroupContentValueSerializer& operator=(const CObjectsGroupContentValueSerializer&) = delete;
        ~CObjectsGroupContentValueSerializer() override = default;

        bool SerializeValueTo(Serialization::IWriteDataHolder& holder) const override;

    protected:
        const IConstObjectsGroup* m_group;
        const IDataModelPersistencyPolicy* m_policy;
    };

    // Also reads the content back. When the holder has no content at all, every member is read from an empty
    // source that carries the holder's context and incremental flag: a complete read resets the members, an
    // incremental one leaves them alone. The result is whether the holder had the content.
    class CObjectsGroupContentValueDeSerializer : public CObjectsGroupContentValueSerializer,
                                                  public virtual Serialization::IValueSerializable
    {
    public:
        CObjectsGroupContentValueDeSerializer(const IConstObjectsGroup* group,
                                              const IDataModelPersistencyPolicy* policy, IObjectsGroup* writableGroup)
            : CObjectsGroupContentValueSerializer(group, policy), m_writableGroup(writableGroup)
        {}
        ~CObjectsGroupContentValueDeSerializer() override = default;

        bool DeSerializeValueFrom(const Serialization::IReadDataHolder& holder) override;

    private:
        IObjectsGroup* m_writableGroup;
    };
} // namespace Pellam::DataModel
