#pragma once

// The metadata entries every part of the system understands, how they are added to a set and how they are read
// back. The persistency policy reads "persistent", "persistence_context", "locked" and "lock_context";
// IsReadOnly and IsReferenceType read "read_only" and "is_reference".

#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
}

namespace Pellam::DataModel
{
    namespace Objects
    {
        class CMTSharedMetadata;
    }

    // Each adds one entry to the set; an entry already present under the name stays as it is.
    // "locked", read-only, on.
    void AddLockedMetadata(Objects::CMTSharedMetadata& metadata);
    // "locked", writable, as given.
    void AddLockedMetadata(Objects::CMTSharedMetadata& metadata, bool locked);
    // "lock_context": the contexts in which "locked" applies, read-only or writable.
    void AddLockContextMetadata(Objects::CMTSharedMetadata& metadata, const char* contexts);
    void AddWritableLockContextMetadata(Objects::CMTSharedMetadata& metadata, const char* contexts);
    // "persistent", read-only: false keeps the object out of every stream.
    void AddPersistentMetadata(Objects::CMTSharedMetadata& metadata, bool persistent);
    // "persistence_priority" On: the object is restored before the others of its group.
    void AddPersistencePriorityMetadata(Objects::CMTSharedMetadata& metadata);
    // "persistence_context", read-only: the contexts in which the object is written and read.
    void AddPersistenceContextMetadata(Objects::CMTSharedMetadata& metadata, const char* contexts);
    // "read_only", read-only, on.
    void AddReadOnlyMetadata(Objects::CMTSharedMetadata& metadata);
    // "is_reference", read-only, on.
    void AddIsReferenceMetadata(Objects::CMTSharedMetadata& metadata);
    // "load_file_types", read-only.
    void AddLoadFileTypesMetadata(Objects::CMTSharedMetadata& metadata, const char* fileTypes);
    // "max_slope", read-only real parameter over 0..maxSlope.
    void AddMaxSlopeMetadata(Objects::CMTSharedMetadata& metadata, double maxSlope);

    // Each answers a new object of the set for the entry (the caller deletes it), or null for a null set, a
    // missing entry or an entry that does not offer the interface (a read-only entry asked as writable).
    ICaptureParam* GetLockedMetadata(const Runtime::INamedObjectsFactory* metadata);
    IConstCaptureParam* GetConstLockedMetadata(const Runtime::INamedObjectsFactory* metadata);
    ICaptureString* GetLockContextMetadata(const Runtime::INamedObjectsFactory* metadata);
    IConstCaptureString* GetConstLockContextMetadata(const Runtime::INamedObjectsFactory* metadata);
    ICaptureParam* GetPersistentMetadata(const Runtime::INamedObjectsFactory* metadata);
    IConstCaptureParam* GetConstPersistentMetadata(const Runtime::INamedObjectsFactory* metadata);
    IConstCaptureParam* GetConstReadOnlyMetadata(const Runtime::INamedObjectsFactory* metadata);
    IConstCaptureParam* GetConstIsReferenceMetadata(const Runtime::INamedObjectsFactory* metadata);
} // namespace Pellam::DataModel
