#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Core/TIArgEventProvider.h"
#include "Pellam/Runtime/IDynamicObject.h"

namespace Pellam::Runtime
{
    // The read side of a name-keyed collection of dynamic objects. Iterators are new objects that belong to
    // the caller; they stand at the end until MoveToFirst.
    class IConstDynamicObjectsDictionary
    {
    public:
        // What the added and removed events tell their listeners.
        struct Entry
        {
            const char* name;
            IDynamicObject* object;
        };

        using EntryEvent = Core::TIArgEventProvider<Entry&>;

        virtual IDynamicObject* GetObject(const char* name) const = 0;
        virtual Containers::IIterator<IDynamicObject*>* CreateIterator() const = 0;
        virtual Containers::IConstIterator<IDynamicObject*>* CreateConstIterator() const = 0;
        virtual Containers::IConstValueIterator<const char*>* CreateNamesIterator() const = 0;
        virtual EntryEvent& GetObjectAddedEvent() = 0;
        virtual EntryEvent& GetObjectRemovedEvent() = 0;
        virtual ~IConstDynamicObjectsDictionary() = default;
    };
} // namespace Pellam::Runtime
