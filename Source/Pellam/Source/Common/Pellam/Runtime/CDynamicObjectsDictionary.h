#pragma once

#include "Pellam/Core/CCharStringHash.h"
#include "Pellam/Core/TArgEventProvider.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Runtime/IDynamicObjectsDictionary.h"

#include <boost/unordered/unordered_map_fwd.hpp>

#include <memory>

namespace Pellam::Runtime
{
    // Named dynamic objects, owned or borrowed per entry, with an event after each addition and one before each
    // removal. A removal listener still finds the object by name and may use it; it is deleted (when owned)
    // only after the listeners have run. Single-threaded.
    class CDynamicObjectsDictionary : public virtual IDynamicObjectsDictionary
    {
    public:
        CDynamicObjectsDictionary();
        CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
        CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;
        // Clears first, so removal listeners hear of every remaining entry.
        ~CDynamicObjectsDictionary() override;

        IDynamicObject* GetObject(const char* name) const override;
        Containers::IIterator<IDynamicObject*>* CreateIterator() const override;
        Containers::IConstIterator<IDynamicObject*>* CreateConstIterator() const override;
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override;
        EntryEvent& GetObjectAddedEvent() override;
        EntryEvent& GetObjectRemovedEvent() override;

        void Clear() override;
        // A null name stands for "". A null object is refused.
        bool AddObject(const char* name, IDynamicObject* object, int ownership) override;
        void RemoveObject(const char* name) override;
        // *ownership is left untouched when the name is absent; a null ownership pointer is allowed.
        IDynamicObject* DetachObject(const char* name, int* ownership) override;

    private:
        using CObjectMap = boost::unordered_map<char*, Core::TOwnership<IDynamicObject>*, CoreUtilities::CCharHash,
                                                CoreUtilities::CCharEquals>;
        struct CRemoval;

        bool IsBeingRemoved(const char* storedName) const;
        IDynamicObject* Remove(char* storedName, const char* notifiedName, bool deleteObject, int* ownership);

        // Held by pointer to keep the map's implementation out of the headers of every user.
        std::unique_ptr<CObjectMap> m_Objects;
        Core::TArgEventProvider<Entry&> m_ObjectAddedEvent;
        Core::TArgEventProvider<Entry&> m_ObjectRemovedEvent;
        // The entries whose removal listeners are running, innermost first.
        CRemoval* m_Removals = nullptr;
    };
} // namespace Pellam::Runtime
