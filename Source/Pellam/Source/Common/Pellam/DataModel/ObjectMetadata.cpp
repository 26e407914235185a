/*
 * Carries an object and its description's metadata through a stream, and answers questions about
 * an object's kind, its defaults and its metadata flags. Writing and reading mirror each other:
 * the metadata record goes first, the policy is then asked about the object, and only after that
 * is the value moved. Items of a record can have metadata of their own, so the record functions
 * and the two item walkers call each other recursively. The first usable item is found before a
 * record is opened, and the walker goes on from there with the same names iterator, which must not
 * be moved in between.
 */
#include "Pellam/DataModel/ObjectMetadata.h"

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IConstObjectsGroup.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Runtime/IDynamicObjectsDictionary.h"
#include "Pellam/Serialization/CEmptyDataObject.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/Serialization/IValueDeSerialize.h"
#include "Pellam/Serialization/IValueSerializable.h"
#include "Pellam/Serialization/IValueSerialize.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <memory>
#include <string>

namespace Pellam::DataModel
{
    namespace
    {
        using Containers::IConstNamedAttributes;
        using Runtime::INamedObjectsFactory;
        using Runtime::TTypeInfo;
        using NamesIterator = Containers::IConstValueIterator<const char*>;

        constexpr const char* kMetadataSuffix = ".meta";

        // An object called "width" gets its record under "width.meta"; a null name counts as empty
        // and gives ".meta". Writer and reader both build the name here, so they stay in step.
        std::string MetadataAttributeName(const char* name)
        {
            std::string attribute(name != nullptr ? name : "");
            attribute += kMetadataSuffix;
            return attribute;
        }

        // Asks the metadata for the named item as interface T and owns the object that comes back.
        // The type identifier passed must be that of T, because the result is cast without a
        // check. Callers treat null as an item that cannot be used in this role and pass over it.
        template <class T> std::unique_ptr<T> CreateEntry(const INamedObjectsFactory& metadata, const char* item)
        {
            return std::unique_ptr<T>(static_cast<T*>(metadata.CreateObject(item, TTypeInfo<T>::s_TypeID, nullptr)));
        }

        // The item's own description: an item may carry metadata of its own, written before its value.
        std::unique_ptr<IConstObjectInfo> CreateItemInfo(const INamedObjectsFactory& metadata, const char* item)
        {
            return CreateEntry<IConstObjectInfo>(metadata, item);
        }

        // The first test of both walks: whether the policy lets the item into the record at all.
        bool PassesItemTest(const IDataModelPersistencyPolicy* policy, const IConstNamedAttributes* context,
                            const INamedObjectsFactory& metadata, const char* item, bool saving)
        {
            if (policy == nullptr)
                return true;
            return saving ? policy->ShouldSaveMetadataItem(context, metadata, item)
                          : policy->ShouldLoadMetadataItem(context, metadata, item);
        }

        // Writes the metadata items that follow the first one found by WriteObjectMetadata. The first item's
        // value object is handed over with the iterator standing on it.
        class CMetaDataValueSerializer : public virtual Serialization::ISerialize
        {
        public:
            // Keeps references to the metadata and the iterator, so it must not outlive the call
            // that owns them. The iterator has to stand on the item that firstValue was created
            // from, since that item's name is read from it.
            CMetaDataValueSerializer(const INamedObjectsFactory& metadata, NamesIterator& names,
                                     std::unique_ptr<Serialization::IValueSerializable> firstValue,
                                     const IDataModelPersistencyPolicy* policy)
                : m_metadata(metadata), m_names(names), m_value(std::move(firstValue)), m_policy(policy)
            {}
            ~CMetaDataValueSerializer() override = default;

            bool SerializeTo(Serialization::IWriteDataStream& stream) const override
            {
                bool result = true;
                if (m_value && !m_names.IsAtEnd())
                {
                    result = WriteItem(stream, m_names.GetValue(), *m_value);
                    // The handed-over item is done: without this step forward the loop below would
                    // write it a second time.
                    m_value.reset();
                    m_names.MoveToNext();
                }
                const IConstNamedAttributes* context = stream.GetContext();
                for (; !m_names.IsAtEnd(); m_names.MoveToNext())
                {
                    const char* item = m_names.GetValue();
                    // Items after the first have not been tested yet, so they go through the
                    // policy here; the first one passed the same test before the record was
                    // opened.
                    if (!PassesItemTest(m_policy, context, m_metadata, item, true))
                        continue;
                    auto value = CreateEntry<Serialization::IValueSerializable>(m_metadata, item);
                    if (value)
                        WriteItem(stream, item, *value);
                }
                return result;
            }

        private:
            bool WriteItem(Serialization::IWriteDataStream& stream, const char* item,
                           const Serialization::IValueSerializable& value) const
            {
                // The item is treated like an object of its own: its metadata record, if it has
                // one, enters the same stream ahead of its value. The recursion ends at an item
                // without a description or without metadata.
                const std::unique_ptr<IConstObjectInfo> info = CreateItemInfo(m_metadata, item);
                // An item that the policy holds back counts as success, so skipping it is not
                // reported as a failed write.
                if (!WriteObjectMetadata(stream, item, info.get(), m_policy))
                    return true;
                // Binds the item's name to the stream, so that a value which writes itself unnamed
                // lands under that name.
                Serialization::CWriteDataStreamAttribute attribute(stream, item);
                return value.SerializeValueTo(attribute);
            }

            const INamedObjectsFactory& m_metadata;
            // Shared with WriteObjectMetadata, not a copy; it stands at the end once SerializeTo
            // has run.
            NamesIterator& m_names;
            // SerializeTo is const on the interface; the walk is consumed once.
            mutable std::unique_ptr<Serialization::IValueSerializable> m_value;
            const IDataModelPersistencyPolicy* m_policy;
        };

        // The reading counterpart of CMetaDataValueSerializer: takes the first readable item with
        // the iterator standing on it and goes on through the rest. It also remembers whether it
        // was run, which is how ReadObjectMetadata learns that the stream held no record.
        class CMetaDataValueDeserializer : public virtual Serialization::IDeSerialize
        {
        public:
            CMetaDataValueDeserializer(const INamedObjectsFactory& metadata, NamesIterator& names,
                                       std::unique_ptr<Serialization::IValueDeSerialize> firstValue,
                                       const IDataModelPersistencyPolicy* policy)
                : m_metadata(metadata), m_names(names), m_value(std::move(firstValue)), m_policy(policy)
            {}
            ~CMetaDataValueDeserializer() override = default;

            bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
            {
                // Set before any item is read, so that a record whose items are missing or fail to
                // read still counts as found.
                m_called = true;
                bool result = true;
                if (m_value && !m_names.IsAtEnd())
                {
                    result = ReadItem(stream, m_names.GetValue(), *m_value);
                    m_value.reset();
                    // Moves past the item just read, so that the loop starts with the next one and
                    // no item is read twice.
                    m_names.MoveToNext();
                }
                const IConstNamedAttributes* context = stream.GetContext();
                for (; !m_names.IsAtEnd(); m_names.MoveToNext())
                {
                    const char* item = m_names.GetValue();
                    if (!PassesItemTest(m_policy, context, m_metadata, item, false))
                        continue;
                    auto value = CreateEntry<Serialization::IValueDeSerialize>(m_metadata, item);
                    if (value)
                        ReadItem(stream, item, *value);
                }
                return result;
            }

            bool WasCalled() const { return m_called; }

        private:
            bool ReadItem(const Serialization::IReadDataStream& stream, const char* item,
                          Serialization::IValueDeSerialize& value) const
            {
                const std::unique_ptr<IConstObjectInfo> info = CreateItemInfo(m_metadata, item);
                // The item's own record is read before the policy decides on its value, so
                // metadata that arrives with the item can influence that decision. A skipped item
                // counts as success.
                if (!ReadObjectMetadata(stream, item, info.get(), m_policy))
                    return true;
                Serialization::CReadDataStreamAttribute attribute(stream, item);
                return value.DeSerializeValueFrom(attribute);
            }

            const INamedObjectsFactory& m_metadata;
            NamesIterator& m_names;
            std::unique_ptr<Serialization::IValueDeSerialize> m_value;
            const IDataModelPersistencyPolicy* m_policy;
            bool m_called = false;
        };

        template <class T> bool OffersInterface(const Runtime::IDynamicObject& object)
        {
            return Runtime::GetInterfaceOf<T>(object) != nullptr;
        }
    } // namespace

    // Works in two phases: a search for the first item that can be written, then, only if there is
    // one, a nested object in which CMetaDataValueSerializer writes that item and those after it.
    // Without metadata the answer is true and the policy is not consulted.
    bool WriteObjectMetadata(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                             const IDataModelPersistencyPolicy* policy)
    {
        const Runtime::IClonableNamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
        if (metadata == nullptr)
            return true;
        const IConstNamedAttributes* context = stream.GetContext();

        const std::unique_ptr<NamesIterator> names(metadata->CreateNamesIterator());
        if (names)
        {
            // Stays null when no item qualifies; no record is then opened, so the stream gets no
            // empty ".meta" object.
            std::unique_ptr<Serialization::IValueSerializable> firstValue;
            for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            {
                const char* item = names->GetValue();
                if (!PassesItemTest(policy, context, *metadata, item, true))
                    continue;
                auto value = CreateEntry<Serialization::IValueSerializable>(*metadata, item);
                if (!value)
                    continue;
                // Asks in advance what WriteItem will ask again through WriteObjectMetadata.
                // Without it, a record could be opened for an item that the policy then holds
                // back. Later items are asked only once, inside the record.
                if (policy != nullptr)
                {
                    const std::unique_ptr<IConstObjectInfo> itemInfo = CreateItemInfo(*metadata, item);
                    if (!policy->ShouldSave(context, itemInfo.get()))
                        continue;
                }
                firstValue = std::move(value);
                // Leaves the loop without advancing: with items a, b and c where only a is
                // refused, the iterator stands on b, and the serializer writes b and then c.
                break;
            }
            if (firstValue)
            {
                const CMetaDataValueSerializer serializer(*metadata, *names, std::move(firstValue), policy);
                stream.WriteObject(MetadataAttributeName(name).c_str(), serializer);
            }
        }
        // The record goes to the stream even when the object itself is then skipped.
        return policy != nullptr ? policy->ShouldSave(context, info) : true;
    }

    // Follows the same two phases as WriteObjectMetadata, but the search asks only for the item
    // test and a reader. ShouldLoad is left to ReadItem, which puts the question after the item's
    // own metadata has been read.
    bool ReadObjectMetadata(const Serialization::IReadDataStream& stream, const char* name,
                            const IConstObjectInfo* info, const IDataModelPersistencyPolicy* policy)
    {
        const Runtime::IClonableNamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
        if (metadata == nullptr)
            return true;
        const IConstNamedAttributes* context = stream.GetContext();

        const std::unique_ptr<NamesIterator> names(metadata->CreateNamesIterator());
        if (names)
        {
            std::unique_ptr<Serialization::IValueDeSerialize> firstValue;
            for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            {
                const char* item = names->GetValue();
                if (!PassesItemTest(policy, context, *metadata, item, false))
                    continue;
                firstValue = CreateEntry<Serialization::IValueDeSerialize>(*metadata, item);
                if (firstValue)
                    break;
            }
            if (firstValue)
            {
                // Kept as a named object because it is needed after ReadObject: to tell whether
                // the record was there and, if not, to run the same walk over an empty source.
                CMetaDataValueDeserializer deserializer(*metadata, *names, std::move(firstValue), policy);
                stream.ReadObject(MetadataAttributeName(name).c_str(), deserializer);
                // A complete stream without the record: every item reads from an empty source and follows its
                // own rule for a missing value. An incremental one leaves the items as they are.
                if (!deserializer.WasCalled() && !stream.IsIncremental())
                {
                    // The deserializer has not run yet, so it still holds the first reader and the
                    // iterator still stands on that item; this walk therefore covers the same
                    // items that a record would have.
                    Serialization::CEmptyDataObject empty(stream.IsIncremental(), context);
                    deserializer.DeSerializeFrom(empty);
                }
            }
        }
        // Asked only now, so that a "persistent" or "locked" item read just above already counts.
        return policy != nullptr ? policy->ShouldLoad(context, info) : true;
    }

    bool SerializeObject(Serialization::IWriteDataStream& stream, const char* name,
                         const Runtime::IDynamicObject& object, const IDataModelPersistencyPolicy* policy)
    {
        const auto* value = Runtime::GetInterfaceOf<Serialization::IValueSerialize>(object);
        // Tested before the metadata is touched, so an object that cannot write a value leaves no
        // record behind either.
        if (value == nullptr)
            return false;
        const auto* info = Runtime::GetInterfaceOf<IConstObjectInfo>(object);
        // The record may already be in the stream at this point; only the object's value is left
        // out when the policy says no.
        if (!WriteObjectMetadata(stream, name, info, policy))
            return true;
        Serialization::CWriteDataStreamAttribute attribute(stream, name);
        return value->SerializeValueTo(attribute);
    }

    // Mirrors SerializeObject step by step: the reader is looked up first, then the record is
    // read, then the value. The order matters because the record can change whether the value is
    // to be loaded.
    bool DeSerializeObject(const Serialization::IReadDataStream& stream, const char* name,
                           Runtime::IDynamicObject& object, const IDataModelPersistencyPolicy* policy)
    {
        auto* value = Runtime::GetInterfaceOf<Serialization::IValueDeSerialize>(object);
        if (value == nullptr)
            return false;
        // Viewed as const, so the description is looked up the same way as in SerializeObject.
        const auto* info = Runtime::GetInterfaceOf<IConstObjectInfo>(static_cast<const Runtime::IDynamicObject&>(object));
        if (!ReadObjectMetadata(stream, name, info, policy))
            return true;
        Serialization::CReadDataStreamAttribute attribute(stream, name);
        return value->DeSerializeValueFrom(attribute);
    }

    // The tests run in a fixed order and the first match wins, so an object that offers several of
    // these interfaces is reported under the earliest one; a parameter that is also a group counts
    // as a parameter.
    const char* GetMetadataKindID(const Runtime::IDynamicObject& object)
    {
        if (OffersInterface<IConstCaptureParam>(object))
            return TTypeInfo<IConstCaptureParam>::s_TypeID;
        if (OffersInterface<IConstCaptureString>(object))
            return TTypeInfo<IConstCaptureString>::s_TypeID;
        if (OffersInterface<IConstCaptureCurve>(object))
            return TTypeInfo<IConstCaptureCurve>::s_TypeID;
        if (OffersInterface<IConstCaptureSurface>(object))
            return TTypeInfo<IConstCaptureSurface>::s_TypeID;
        if (OffersInterface<IConstCaptureCustomProperty>(object))
            return TTypeInfo<IConstCaptureCustomProperty>::s_TypeID;
        if (OffersInterface<IConstObjectsGroup>(object))
            return TTypeInfo<IConstObjectsGroup>::s_TypeID;
        return nullptr;
    }

    // The tests are independent, not alternatives: an object that offers several of the interfaces
    // is reset through each of them.
    bool ResetToDefaults(Runtime::IDynamicObject& object)
    {
        bool offered = false;
        if (auto* param = Runtime::GetInterfaceOf<ICaptureParam>(object))
        {
            param->SetValue(param->GetInfo().GetDefault());
            offered = true;
        }
        if (auto* text = Runtime::GetInterfaceOf<ICaptureString>(object))
        {
            // The empty text, not the description's default.
            text->SetValue("");
            offered = true;
        }
        if (auto* property = Runtime::GetInterfaceOf<ICaptureCustomProperty>(object))
        {
            const Objects::CEmptyDynamicPropertyValue empty;
            property->SetValue(empty);
            offered = true;
        }
        // Goes down through nested groups by calling itself for each member and skips null
        // members. The members' answers are not used: a group returns true even when it is empty
        // or holds only curves.
        if (auto* group = Runtime::GetInterfaceOf<IObjectsGroup>(object))
        {
            const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject*>> members(
                group->GetObjects().CreateIterator());
            if (members)
            {
                for (members->MoveToFirst(); !members->IsAtEnd(); members->MoveToNext())
                {
                    if (Runtime::IDynamicObject* member = members->GetItem())
                        ResetToDefaults(*member);
                }
            }
            offered = true;
        }
        return offered;
    }

    // Flags are stored as numbers: 1.0 or 0.5 means yes, while 0.0, a negative value or NaN means
    // no.
    bool IsMetadataValuePositive(const IConstObjectInfo& info, const char* entry)
    {
        const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
        if (metadata == nullptr)
            return false;
        // Asks for the entry as a parameter, so a missing entry or one of another kind comes back
        // null and the answer is false.
        const auto param = CreateEntry<IConstCaptureParam>(*metadata, entry);
        return param && param->GetValue() > 0.0;
    }

    bool IsReadOnly(const IConstObjectInfo& info)
    {
        return IsMetadataValuePositive(info, "read_only");
    }

    bool IsReferenceType(const IConstObjectInfo& info)
    {
        return IsMetadataValuePositive(info, "is_reference");
    }
} // namespace Pellam::DataModel
