#pragma once

// An object's metadata in streams and the tests made on descriptions. The metadata record of an object travels
// beside it as a nested object named after the object followed by ".meta"; what it holds, and whether the object
// itself is written or read, is decided by the persistency policy (null: everything passes).

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::Serialization
{
    class IReadDataStream;
    class IWriteDataStream;
} // namespace Pellam::Serialization

namespace Pellam::DataModel
{
    class IConstObjectInfo;
    class IDataModelPersistencyPolicy;

    // Writes the metadata record (only writable items the policy lets through) and answers whether the object
    // itself is to be written. True without a description or metadata.
    bool WriteObjectMetadata(Serialization::IWriteDataStream& stream, const char* name, const IConstObjectInfo* info,
                             const IDataModelPersistencyPolicy* policy);
    // Reads the metadata record and answers whether the object itself is to be read; a complete stream without
    // the record runs every item's reader over an empty source.
    bool ReadObjectMetadata(const Serialization::IReadDataStream& stream, const char* name,
                            const IConstObjectInfo* info, const IDataModelPersistencyPolicy* policy);

    // One object with its metadata: false only when the object has no value writer (reader) or the value's write
    // (read) fails; an object the policy skips counts as success.
    bool SerializeObject(Serialization::IWriteDataStream& stream, const char* name, const Runtime::IDynamicObject& object,
                         const IDataModelPersistencyPolicy* policy);
    bool DeSerializeObject(const Serialization::IReadDataStream& stream, const char* name,
                           Runtime::IDynamicObject& object, const IDataModelPersistencyPolicy* policy);

    // The type identifier of the object's kind (always the read-only interface's), or null.
    const char* GetMetadataKindID(const Runtime::IDynamicObject& object);
    // Parameters to their default, strings to "", custom properties to an empty value, groups member by member;
    // curves and surfaces are left alone. True when the object offered one of those interfaces.
    bool ResetToDefaults(Runtime::IDynamicObject& object);

    // Whether the description's metadata holds a parameter entry of that name above 0; false without it.
    bool IsMetadataValuePositive(const IConstObjectInfo& info, const char* entry);
    // The "read_only" and "is_reference" entries of a description's metadata; false without them.
    bool IsReadOnly(const IConstObjectInfo& info);
    bool IsReferenceType(const IConstObjectInfo& info);
} // namespace Pellam::DataModel
