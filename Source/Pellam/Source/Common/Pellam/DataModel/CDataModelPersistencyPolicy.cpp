/*
 * Decides whether an object's value and its metadata items are written and read, from entries in
 * the object's metadata and the applicative context named in the attributes. Saving and loading
 * share the persistence test; loading then also asks whether the object is locked. An object
 * without metadata passes, as does one that has none of the entries "persistent",
 * "persistence_context" and "locked". Both context lists are tested by MatchesContextList.
 */
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"

#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"

#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace Pellam::DataModel
{
    namespace
    {
        constexpr const char* kApplicativeContext = "ApplicativeContext";
        constexpr const char* kDefaultLockContext = "Preset";

        const char* ApplicativeContextOf(const Containers::IConstNamedAttributes* context)
        {
            return context != nullptr ? context->GetValue(kApplicativeContext) : nullptr;
        }

        // Entries are read through new objects of the set, deleted right after use.
        std::optional<double> ReadParamEntry(const Runtime::INamedObjectsFactory& metadata, const char* name)
        {
            std::unique_ptr<IConstCaptureParam> entry(static_cast<IConstCaptureParam*>(
                metadata.CreateObject(name, Runtime::TTypeInfo<IConstCaptureParam>::s_TypeID, nullptr)));
            // An absent entry must stay distinct from one holding 0, since a missing "persistent"
            // and "persistent" = 0 lead to opposite results.
            if (!entry)
                return std::nullopt;
            return entry->GetValue();
        }

        std::optional<std::string> ReadStringEntry(const Runtime::INamedObjectsFactory& metadata, const char* name)
        {
            std::unique_ptr<IConstCaptureString> entry(static_cast<IConstCaptureString*>(
                metadata.CreateObject(name, Runtime::TTypeInfo<IConstCaptureString>::s_TypeID, nullptr)));
            if (!entry)
                return std::nullopt;
            const char* text = entry->GetValue();
            // Copied into a string because the entry is deleted on return and its text may go with
            // it. A null text becomes an empty one, which still counts as present.
            return std::string(text != nullptr ? text : "");
        }

        bool IsInLockContext(const Containers::IConstNamedAttributes* context,
                             const Runtime::INamedObjectsFactory& metadata)
        {
            const char* applicative = ApplicativeContextOf(context);
            // Without an applicative context no lock applies, so a locked object is then read like
            // any other.
            if (applicative == nullptr)
                return false;
            // Held in a local so that the pointer from c_str stays valid through the call below.
            const std::optional<std::string> lockList = ReadStringEntry(metadata, "lock_context");
            return CDataModelPersistencyPolicy::MatchesContextList(
                applicative, lockList ? lockList->c_str() : kDefaultLockContext);
        }

        bool ShouldTransferMetadataItem(const Containers::IConstNamedAttributes* context,
                                        const Runtime::INamedObjectsFactory& metadata, const char* itemName)
        {
            // The "locked" item itself is neither written nor read where the lock context matches,
            // whatever its value; other items pass, a null name included.
            if (itemName != nullptr && std::strcmp(itemName, "locked") == 0)
                return !IsInLockContext(context, metadata);
            return true;
        }

        // The tests shared by saving and loading: "persistent" = 0 and a context list that refuses the context.
        bool PassesPersistence(const Containers::IConstNamedAttributes* context,
                               const Runtime::INamedObjectsFactory& metadata)
        {
            const std::optional<double> persistent = ReadParamEntry(metadata, "persistent");
            // Only exactly 0 excludes; an absent entry or a value such as 0.5 goes on to the
            // context test.
            if (persistent && *persistent == 0.0)
                return false;
            const char* applicative = ApplicativeContextOf(context);
            // With no context to compare, the list is not read at all.
            if (applicative == nullptr)
                return true;
            const std::optional<std::string> contexts = ReadStringEntry(metadata, "persistence_context");
            return !contexts || CDataModelPersistencyPolicy::MatchesContextList(applicative, contexts->c_str());
        }
    } // namespace

    IDataModelPersistencyPolicy& CDataModelPersistencyPolicy::GetInstance()
    {
        // Built on the first call; the language makes this initialization happen once even when
        // several threads arrive together.
        static CDataModelPersistencyPolicy instance;
        return instance;
    }

    // Both callers here have ruled out a null context beforehand. With "-Preset;Session" the
    // context "Preset" is refused and "Other" admitted; with "+Preset;Session" or plain
    // "Preset;Session" it is the reverse. The sign is read only at the front and covers the whole
    // list.
    bool CDataModelPersistencyPolicy::MatchesContextList(const char* applicativeContext, const char* list)
    {
        if (list == nullptr)
            return false;
        if (list[0] == '-')
            return !Core::StringUtils::ContainsToken(applicativeContext, list + 1, ';');
        if (list[0] == '+')
            ++list;
        return Core::StringUtils::ContainsToken(applicativeContext, list, ';');
    }

    bool CDataModelPersistencyPolicy::ShouldSaveMetadataItem(const Containers::IConstNamedAttributes* context,
                                                             const Runtime::INamedObjectsFactory& metadata,
                                                             const char* itemName) const
    {
        return ShouldTransferMetadataItem(context, metadata, itemName);
    }

    bool CDataModelPersistencyPolicy::ShouldLoadMetadataItem(const Containers::IConstNamedAttributes* context,
                                                             const Runtime::INamedObjectsFactory& metadata,
                                                             const char* itemName) const
    {
        return ShouldTransferMetadataItem(context, metadata, itemName);
    }

    bool CDataModelPersistencyPolicy::ShouldSave(const Containers::IConstNamedAttributes* context,
                                                 const IConstObjectInfo* info) const
    {
        const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
        // "locked" is not consulted for saving, so a locked object is still written.
        return metadata == nullptr || PassesPersistence(context, *metadata);
    }

    bool CDataModelPersistencyPolicy::ShouldLoad(const Containers::IConstNamedAttributes* context,
                                                 const IConstObjectInfo* info) const
    {
        const Runtime::INamedObjectsFactory* metadata = info != nullptr ? info->GetMetadata() : nullptr;
        if (metadata == nullptr)
            return true;
        if (!PassesPersistence(context, *metadata))
            return false;
        const std::optional<double> locked = ReadParamEntry(*metadata, "locked");
        // Only exactly 1 locks. With "locked" = 1 and no "lock_context", loading under "Preset"
        // ends in false, while under "Session" it ends in true.
        if (!locked || *locked != 1.0)
            return true;
        return !IsInLockContext(context, *metadata);
    }
} // namespace Pellam::DataModel
