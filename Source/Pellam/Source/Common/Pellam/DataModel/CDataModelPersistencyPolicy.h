#pragma once

#include "Pellam/DataModel/IDataModelPersistencyPolicy.h"

namespace Pellam::DataModel
{
    // The one policy of the system. It reads an object's metadata entries "persistent" (0 excludes the object
    // everywhere), "persistence_context" (the applicative contexts in which it is written and read), "locked"
    // (1 keeps the current value instead of reading one) and "lock_context" (where "locked" applies, "Preset"
    // when absent). A context list is a ';'-separated list of whole items; a leading '-' admits every context
    // but those, a leading '+' or none only those. Stateless: callable from any thread.
    class CDataModelPersistencyPolicy : public virtual IDataModelPersistencyPolicy
    {
    public:
        static IDataModelPersistencyPolicy& GetInstance();

        CDataModelPersistencyPolicy() = default;
        ~CDataModelPersistencyPolicy() override = default;

        bool ShouldSaveMetadataItem(const Containers::IConstNamedAttributes* context,
                                    const Runtime::INamedObjectsFactory& metadata,
                                    const char* itemName) const override;
        bool ShouldLoadMetadataItem(const Containers::IConstNamedAttributes* context,
                                    const Runtime::INamedObjectsFactory& metadata,
                                    const char* itemName) const override;
        bool ShouldSave(const Containers::IConstNamedAttributes* context, const IConstObjectInfo* info) const override;
        bool ShouldLoad(const Containers::IConstNamedAttributes* context, const IConstObjectInfo* info) const override;

        // The list test on its own: whether the applicative context is admitted by the list.
        static bool MatchesContextList(const char* applicativeContext, const char* list);
    };
} // namespace Pellam::DataModel
