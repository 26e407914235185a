#pragma once

namespace Pellam::Core
{
    // Where loading and binding report their problems. Types: 0 error, 1 warning, 2 information.
    class IMessageLog
    {
    public:
        // The log keeps its own copy of the text.
        virtual void LogMessage(int type, const char* text, unsigned level) = 0;
        virtual ~IMessageLog() = default;
        virtual void Clear() = 0;
        virtual void RemoveMessagesOfType(int type) = 0;
        virtual int GetMessageCount() const = 0;
        virtual int GetMessageCountOfType(int type) const = 0;
    };
} // namespace Pellam::Core
