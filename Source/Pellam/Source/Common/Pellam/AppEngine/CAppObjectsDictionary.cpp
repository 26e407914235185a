/*
 * Wraps the generic object storage as the dictionary of a skin model. Lookups, iteration, removal
 * and events go straight to the storage; what is added here is the null check on lookup and the
 * log message for a refused identifier.
 */
#include "Pellam/AppEngine/CAppObjectsDictionary.h"

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/IMessageLog.h"

namespace Pellam::AppEngine
{
    CAppObjectsDictionary::~CAppObjectsDictionary()
    {
        m_Dictionary.Clear();
    }

    Runtime::IDynamicObject* CAppObjectsDictionary::GetObject(const char* id) const
    {
        // The storage reads a null name as ""; a null identifier names nothing here.
        return id != nullptr ? m_Dictionary.GetObject(id) : nullptr;
    }

    Containers::IIterator<Runtime::IDynamicObject*>* CAppObjectsDictionary::CreateIterator() const
    {
        return m_Dictionary.CreateIterator();
    }

    Containers::IConstIterator<Runtime::IDynamicObject*>* CAppObjectsDictionary::CreateConstIterator() const
    {
        return m_Dictionary.CreateConstIterator();
    }

    Containers::IConstValueIterator<const char*>* CAppObjectsDictionary::CreateNamesIterator() const
    {
        return m_Dictionary.CreateNamesIterator();
    }

    CAppObjectsDictionary::EntryEvent& CAppObjectsDictionary::GetObjectAddedEvent()
    {
        // Listeners attach to the storage's own event, so changes made through this class need no
        // extra notification here.
        return m_Dictionary.GetObjectAddedEvent();
    }

    CAppObjectsDictionary::EntryEvent& CAppObjectsDictionary::GetObjectRemovedEvent()
    {
        return m_Dictionary.GetObjectRemovedEvent();
    }

    Core::IMessageLog* CAppObjectsDictionary::SetMessageLog(Core::IMessageLog* log)
    {
        // The old log is returned so that a caller can swap in another for a while and then put
        // the old one back.
        Core::IMessageLog* previous = m_Log;
        m_Log = log;
        return previous;
    }

    void CAppObjectsDictionary::Clear()
    {
        m_Dictionary.Clear();
    }

    bool CAppObjectsDictionary::AddObject(const char* id, Runtime::IDynamicObject* object, int ownership)
    {
        // The storage decides whether the identifier is free. After a refusal the object may
        // already be deleted, so below its pointer is only compared with null and never followed.
        const bool added = m_Dictionary.AddObject(id, object, ownership);
        // The storage also refuses a null object, which takes no identifier.
        if (!added && object != nullptr && m_Log != nullptr)
        {
            // Adding a second object as "play" logs: 'play' : this object identifier already
            // exists, use another identifier.
            Core::CCharString text("'");
            text.Append(id, false);
            text.Append("' : this object identifier already exists, use another identifier.", false);
            m_Log->LogMessage(0, text.GetCString(), 0);
        }
        return added;
    }

    Runtime::IDynamicObject* CAppObjectsDictionary::DetachObject(const char* id, int* ownership)
    {
        return m_Dictionary.DetachObject(id, ownership);
    }

    void CAppObjectsDictionary::RemoveObject(const char* id)
    {
        m_Dictionary.RemoveObject(id);
    }
} // namespace Pellam::AppEngine
