#pragma once

#include "Pellam/AppEngine/ObjectKindWords.h"
#include "Pellam/AppEngine/ObjectLookup.h"
#include "Pellam/Runtime/IConstDynamicObjectsDictionary.h"
#include "Pellam/Runtime/IDynamicObjectsDictionary.h"

#include <type_traits>

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AppEngine
{
    // The objects of a skin by identifier, with the log that typed lookups report to.
    class IConstAppObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
    {
    public:
        ~IConstAppObjectsDictionary() override = default;
        // Returns the previous log; null silences the dictionary.
        virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
        virtual Core::IMessageLog* GetMessageLog() const = 0;

        using Runtime::IConstDynamicObjectsDictionary::GetObject;

        // The interface I of the object registered under id, or null. With reportErrors, a missing object or
        // one of another kind is reported to the log in place at the moment of the call, naming I's kind word.
        // IDynamicObject itself answers with the object unchanged. The dictionary keeps the object.
        template <class I> I* GetObject(const char* id, bool reportErrors) const
        {
            Runtime::IDynamicObject* object = GetObject(id);
            if constexpr (std::is_same_v<std::remove_const_t<I>, Runtime::IDynamicObject>)
            {
                if (object == nullptr)
                    ReportObjectLookupFailure(reportErrors ? GetMessageLog() : nullptr, id, false, nullptr);
                return object;
            }
            else
                return GetInterfaceOrReport<I>(object, reportErrors ? GetMessageLog() : nullptr, id,
                                               TObjectKindWord<std::remove_const_t<I>>::s_Word);
        }
    };

    class IAppObjectsDictionary : public virtual IConstAppObjectsDictionary,
                                  public virtual Runtime::IDynamicObjectsDictionary
    {
    public:
        ~IAppObjectsDictionary() override = default;
    };
} // namespace Pellam::AppEngine
