#pragma once

#include "Pellam/Containers/IConstCount.h"
#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Core/TIArgEventProvider.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"

namespace Pellam::DataModel
{
    class ICollectionItem;

    // A model collection: a number of items, each an objects group. Only the item count is part of the data
    // model's state.
    class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
    {
    public:
        ~IConstCollection() override = default;
        // Told the new count before any item is created, disconnected or removed.
        virtual Core::TIArgEventProvider<int>& GetCountChangingEvent() = 0;
        // Told after the items have changed.
        virtual Core::IEventProvider& GetChangedEvent() = 0;
        // The item at index, or null outside the items there are. Collections without items of their own
        // answer null.
        virtual ICollectionItem* GetItem(int index)
        {
            static_cast<void>(index);
            return nullptr;
        }
        // Builds the template item once (the "[]" item scripts and links are prepared against); false when it
        // fails. Collections without items have nothing to prepare.
        virtual bool PreCompile() { return true; }
    };

    // A collection whose item count can be set: after SetCount it holds that many items.
    class ICollection : public virtual IConstCollection, public virtual Containers::ICount
    {
    public:
        ~ICollection() override = default;
    };
} // namespace Pellam::DataModel
