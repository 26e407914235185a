#pragma once

#include "Pellam/Runtime/IDynamicObject.h"

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AppEngine
{
    // The two binding messages, logged as errors (type 0, level 0) to a log that may be null (then nothing is
    // said): "<id>: Unknown identifier (object does not exist)." when found is false, else
    // "<id>: Unknown <word> identifier (wrong object type).". A null id reads as "".
    void ReportObjectLookupFailure(Core::IMessageLog* log, const char* id, bool found, const char* word);

    // The interface I of an object found by id (null object: not found), or null with the matching message.
    template <class I>
    I* GetInterfaceOrReport(Runtime::IDynamicObject* object, Core::IMessageLog* log, const char* id, const char* word)
    {
        I* result = object != nullptr ? Runtime::GetInterfaceOf<I>(*object) : nullptr;
        if (result == nullptr)
            ReportObjectLookupFailure(log, id, object != nullptr, word);
        return result;
    }
} // namespace Pellam::AppEngine
