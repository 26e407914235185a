#pragma once

#include "Pellam/AppEngine/IConstAppObjectsDictionary.h"
#include "Pellam/Core/TArgEventProviderMux.h"

namespace Pellam::AppEngine
{
    // Two dictionaries seen as one: lookups ask the first, then the second; iteration walks the first, then the
    // second (an identifier held by both is visited twice); both dictionaries' added and removed events reach the
    // mux's listeners. Both must outlive the mux. Typed lookups made through it report to its own log, none at
    // construction.
    class CConstObjectsDictionaryMux : public virtual IConstAppObjectsDictionary
    {
    public:
        CConstObjectsDictionaryMux(IConstAppObjectsDictionary& first, IConstAppObjectsDictionary& second);
        CConstObjectsDictionaryMux(const CConstObjectsDictionaryMux&) = delete;
        CConstObjectsDictionaryMux& operator=(const CConstObjectsDictionaryMux&) = delete;
        ~CConstObjectsDictionaryMux() override;

        using IConstAppObjectsDictionary::GetObject;
        Runtime::IDynamicObject* GetObject(const char* id) const override;
        Containers::IIterator<Runtime::IDynamicObject*>* CreateIterator() const override;
        Containers::IConstIterator<Runtime::IDynamicObject*>* CreateConstIterator() const override;
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override;
        EntryEvent& GetObjectAddedEvent() override { return m_AddedEvent; }
        EntryEvent& GetObjectRemovedEvent() override { return m_RemovedEvent; }

        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
        Core::IMessageLog* GetMessageLog() const override { return m_Log; }

    private:
        IConstAppObjectsDictionary* m_First;
        IConstAppObjectsDictionary* m_Second;
        Core::TArgEventProviderMux<Entry&> m_AddedEvent;
        Core::TArgEventProviderMux<Entry&> m_RemovedEvent;
        Core::IMessageLog* m_Log = nullptr;
    };
} // namespace Pellam::AppEngine
