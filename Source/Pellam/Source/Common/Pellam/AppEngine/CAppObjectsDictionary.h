#pragma once

#include "Pellam/AppEngine/IConstAppObjectsDictionary.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"

namespace Pellam::AppEngine
{
    // The writable objects dictionary of a skin model: refuses an identifier that is taken, and says so in its log.
    // Everything else is the storage's (exact identifiers, its iteration order, owned objects deleted with their
    // entry). Interface thread only.
    class CAppObjectsDictionary : public virtual IAppObjectsDictionary
    {
    public:
        explicit CAppObjectsDictionary(Core::IMessageLog* log = nullptr) : m_Log(log) {}
        CAppObjectsDictionary(const CAppObjectsDictionary&) = delete;
        CAppObjectsDictionary& operator=(const CAppObjectsDictionary&) = delete;
        // Clears first, so that removal listeners hear of every entry while they can still reach the objects.
        ~CAppObjectsDictionary() override;

        using IConstAppObjectsDictionary::GetObject;
        Runtime::IDynamicObject* GetObject(const char* id) const override;
        Containers::IIterator<Runtime::IDynamicObject*>* CreateIterator() const override;
        Containers::IConstIterator<Runtime::IDynamicObject*>* CreateConstIterator() const override;
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override;
        EntryEvent& GetObjectAddedEvent() override;
        EntryEvent& GetObjectRemovedEvent() override;

        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
        Core::IMessageLog* GetMessageLog() const override { return m_Log; }

        void Clear() override;
        // A refused object handed over as owned no longer exists when this returns false.
        bool AddObject(const char* id, Runtime::IDynamicObject* object, int ownership) override;
        Runtime::IDynamicObject* DetachObject(const char* id, int* ownership) override;
        void RemoveObject(const char* id) override;

    private:
        Runtime::CDynamicObjectsDictionary m_Dictionary;
        Core::IMessageLog* m_Log;
    };
} // namespace Pellam::AppEngine
