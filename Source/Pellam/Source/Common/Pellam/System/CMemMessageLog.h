#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/System/IMessageLog.h"

#include <cstdint>
#include <vector>

namespace Pellam::CoreUtilities
{
    // Keeps the messages in logging order. Messages above the level limit are not stored; those stored are
    // counted and printed only while their level is within the current limit. No lock: its owner uses it from
    // one thread at a time.
    class CMemMessageLog : public virtual Pellam::Core::IMessageLog
    {
    public:
        struct CMessage
        {
            int m_Type;
            Pellam::Core::CCharString m_Text;
            std::uint32_t m_Level;
        };

        CMemMessageLog();

        void LogMessage(int type, const char* text, unsigned level) override;
        void Clear() override;
        // The other messages keep their order.
        void RemoveMessagesOfType(int type) override;
        int GetMessageCount() const override;
        int GetMessageCountOfType(int type) const override;

        void SetLevelLimit(unsigned limit) { m_LevelLimit = limit; }
        unsigned GetLevelLimit() const { return m_LevelLimit; }
        // Every stored message, whatever its level.
        const std::vector<CMessage>& GetMessages() const { return m_Messages; }

        // "Error", "Warning", "Info"; "Message" for any other type.
        static const char* GetTypeName(unsigned type);

        // Write to the standard output as "<type name>: <text>" and a new line.
        void PrintMessages() const;
        void PrintLastMessage() const;
        void PrintLastMessageOfType(int type) const;
        void PrintMessage(const CMessage& message) const;

    private:
        bool IsWithinLimit(const CMessage& message) const { return message.m_Level <= m_LevelLimit; }

        std::uint32_t m_LevelLimit;
        std::vector<CMessage> m_Messages;
    };
} // namespace Pellam::CoreUtilities
