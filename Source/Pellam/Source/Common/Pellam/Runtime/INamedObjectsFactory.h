#pragma once

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/Runtime/TTypeInfo.h"

namespace Pellam::Runtime
{
    // Makes objects by item name rather than by class: asked for a name and an interface identifier, it
    // answers with a new object offering that interface for that item, or null.
    class INamedObjectsFactory
    {
    public:
        // The caller owns the object: it deletes it through the object's own destructor or hands it back to
        // DeleteObject with the same identifier. extra goes unchanged to whatever makes the object.
        virtual void* CreateObject(const char* name, const char* interfaceID, void* extra) const = 0;
        // False, doing nothing, for an identifier that is none of this factory's.
        virtual bool DeleteObject(void* object, const char* interfaceID) const = 0;
        // A new walker over the item names, deleted by the caller; may be null.
        virtual Containers::IConstValueIterator<const char*>* CreateNamesIterator() const = 0;
        virtual ~INamedObjectsFactory() = default;
    };
} // namespace Pellam::Runtime
