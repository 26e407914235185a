#include "Pellam/Runtime/CDynamicObjectsDictionary.h"

#include "Pellam/Containers/TStdIterator.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstring>

namespace Pellam::Runtime
{
    // One entry whose removal is under way. A listener that removes or detaches that same entry again while
    // it is being told about it would otherwise free the entry under the running removal.
    struct CDynamicObjectsDictionary::CRemoval
    {
        const char* m_StoredName;
        CRemoval* m_Outer;
    };

    CDynamicObjectsDictionary::CDynamicObjectsDictionary() : m_Objects(std::make_unique<CObjectMap>())
    {
        m_Objects->max_load_factor(1.0f);
    }

    CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
    {
        Clear();
    }

    IDynamicObject* CDynamicObjectsDictionary::GetObject(const char* name) const
    {
        if (name == nullptr)
            return nullptr;
        const auto found = m_Objects->find(const_cast<char*>(name));
        return found != m_Objects->end() ? found->second->Get() : nullptr;
    }

    Containers::IIterator<IDynamicObject*>* CDynamicObjectsDictionary::CreateIterator() const
    {
        return new Containers::TStdIterator<CObjectMap, IDynamicObject*>(*m_Objects);
    }

    Containers::IConstIterator<IDynamicObject*>* CDynamicObjectsDictionary::CreateConstIterator() const
    {
        return new Containers::TStdConstIterator<CObjectMap, IDynamicObject*>(*m_Objects);
    }

    Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::CreateNamesIterator() const
    {
        return new Containers::TStdConstValueIterator<CObjectMap>(*m_Objects);
    }

    IConstDynamicObjectsDictionary::EntryEvent& CDynamicObjectsDictionary::GetObjectAddedEvent()
    {
        return m_ObjectAddedEvent;
    }

    IConstDynamicObjectsDictionary::EntryEvent& CDynamicObjectsDictionary::GetObjectRemovedEvent()
    {
        return m_ObjectRemovedEvent;
    }

    bool CDynamicObjectsDictionary::AddObject(const char* name, IDynamicObject* object, int ownership)
    {
        if (object == nullptr)
            return false;
        auto holder = std::make_unique<Core::TOwnership<IDynamicObject>>(object, ownership);
        if (name == nullptr)
            name = "";
        if (m_Objects->find(const_cast<char*>(name)) != m_Objects->end())
            return false;

        const std::size_t length = std::strlen(name);
        std::unique_ptr<char[]> storedName(new char[length + 1]);
        std::memcpy(storedName.get(), name, length + 1);
        m_Objects->emplace(storedName.get(), holder.get());
        holder.release();

        Entry entry{storedName.release(), object};
        m_ObjectAddedEvent.Notify(entry);
        return true;
    }

    void CDynamicObjectsDictionary::RemoveObject(const char* name)
    {
        if (name == nullptr)
            return;
        const auto found = m_Objects->find(const_cast<char*>(name));
        if (found == m_Objects->end() || IsBeingRemoved(found->first))
            return;
        Remove(found->first, name, true, nullptr);
    }

    IDynamicObject* CDynamicObjectsDictionary::DetachObject(const char* name, int* ownership)
    {
        if (name == nullptr)
            return nullptr;
        const auto found = m_Objects->find(const_cast<char*>(name));
        if (found == m_Objects->end() || IsBeingRemoved(found->first))
            return nullptr;
        return Remove(found->first, name, false, ownership);
    }

    void CDynamicObjectsDictionary::Clear()
    {
        for (;;)
        {
            // Entries whose removal is already under way (Clear called from a removal listener) stay with the
            // removal that started them.
            auto next = m_Objects->begin();
            while (next != m_Objects->end() && IsBeingRemoved(next->first))
                ++next;
            if (next == m_Objects->end())
                return;
            Remove(next->first, next->first, true, nullptr);
        }
    }

    bool CDynamicObjectsDictionary::IsBeingRemoved(const char* storedName) const
    {
        for (const CRemoval* removal = m_Removals; removal != nullptr; removal = removal->m_Outer)
        {
            if (removal->m_StoredName == storedName)
                return true;
        }
        return false;
    }

    // Tells the listeners while the entry is still in the map, then takes it out before anything is deleted,
    // so a lookup from a listener or from the object's destructor never meets a freed name.
    IDynamicObject* CDynamicObjectsDictionary::Remove(char* storedName, const char* notifiedName, bool deleteObject,
                                                      int* ownership)
    {
        Core::TOwnership<IDynamicObject>* holder = m_Objects->find(storedName)->second;
        IDynamicObject* object = holder->Get();
        if (ownership != nullptr)
            *ownership = holder->GetOwnership();

        CRemoval removal{storedName, m_Removals};
        m_Removals = &removal;
        struct CPop
        {
            CRemoval*& m_Top;
            CRemoval* m_Outer;
            ~CPop() { m_Top = m_Outer; }
        } pop{m_Removals, removal.m_Outer};

        Entry entry{notifiedName, object};
        m_ObjectRemovedEvent.Notify(entry);

        // Listeners may have added or removed other entries meanwhile; this one is still there, but the map
        // may have rehashed.
        m_Objects->erase(storedName);
        std::unique_ptr<char[]> freedName(storedName);
        if (deleteObject)
            delete holder;
        else
            Core::DetachOwnership(holder);
        return object;
    }
} // namespace Pellam::Runtime
