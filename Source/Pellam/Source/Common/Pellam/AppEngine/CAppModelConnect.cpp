/*
 * Passes an action's requests on to its host; the link model looks objects up, while the pre-parse
 * model only reports which identifiers were wanted.
 */
#include "Pellam/AppEngine/CAppModelConnect.h"

#include "Pellam/AppEngine/IConstAppObjectsDictionary.h"
#include "Pellam/AppEngine/ICustomActionHost.h"

namespace Pellam::AppEngine
{
    Runtime::IDynamicObject* CLinkAppModel::GetObject(const char* id) const
    {
        const IConstAppObjectsDictionary* dictionary = m_Host->GetObjectsDictionary();
        return dictionary != nullptr && id != nullptr ? dictionary->GetObject(id) : nullptr;
    }

    System::IThreadInvoker* CLinkAppModel::GetThreadInvoker() const
    {
        return m_Host->GetThreadInvoker();
    }

    System::ITimerProvider* CLinkAppModel::GetTimerProvider() const
    {
        return m_Host->GetTimerProvider();
    }

    Runtime::IDynamicObject* CPreProAppModel::GetObject(const char* id) const
    {
        // The result is null even for an identifier just marked, so an action must cope with
        // finding nothing while it connects.
        if (id != nullptr)
            m_Host->Expose(id);
        return nullptr;
    }
} // namespace Pellam::AppEngine
