#pragma once

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AngelScriptEngine
{
    // A snippet of script text compiled into a stand-alone function, ready to run any number of times on the
    // context of the engine that compiled it. A log given to a run receives its messages for that run only.
    class IASScript
    {
    public:
        // True when the function ran to completion.
        virtual bool Execute(Pellam::Core::IMessageLog* log) = 0;
        // True when it ran to completion and its return type is typeId; the return value is then copied to result
        // (a handle gains a reference). Otherwise result is untouched.
        virtual bool Evaluate(void* result, int typeId, Pellam::Core::IMessageLog* log) = 0;
        virtual ~IASScript() = default;
    };
} // namespace Pellam::AngelScriptEngine
