#include "Pellam/System/CMemMessageLog.h"

#include <algorithm>
#include <cstdio>

namespace Pellam::CoreUtilities
{
    CMemMessageLog::CMemMessageLog() : m_LevelLimit(4294967295u) {}

    void CMemMessageLog::LogMessage(int type, const char* text, unsigned level)
    {
        if (level > m_LevelLimit)
            return;
        m_Messages.push_back(CMessage{type, Pellam::Core::CCharString(text), level});
    }

    void CMemMessageLog::Clear()
    {
        m_Messages.clear();
    }

    void CMemMessageLog::RemoveMessagesOfType(int type)
    {
        std::erase_if(m_Messages, [type](const CMessage& message) { return message.m_Type == type; });
    }

    int CMemMessageLog::GetMessageCount() const
    {
        return static_cast<int>(std::count_if(m_Messages.begin(), m_Messages.end(),
                                              [this](const CMessage& m) { return IsWithinLimit(m); }));
    }

    int CMemMessageLog::GetMessageCountOfType(int type) const
    {
        return static_cast<int>(std::count_if(m_Messages.begin(), m_Messages.end(), [this, type](const CMessage& m) {
            return m.m_Type == type && IsWithinLimit(m);
        }));
    }

    const char* CMemMessageLog::GetTypeName(unsigned type)
    {
        switch (type)
        {
        case 0:
            return "Error";
        case 1:
            return "Warning";
        case 2:
            return "Info";
        default:
            return "Message";
        }
    }

    void CMemMessageLog::PrintMessages() const
    {
        for (const CMessage& message : m_Messages)
            PrintMessage(message);
    }

    void CMemMessageLog::PrintLastMessage() const
    {
        const auto last = std::find_if(m_Messages.rbegin(), m_Messages.rend(),
                                       [this](const CMessage& m) { return IsWithinLimit(m); });
        if (last != m_Messages.rend())
            PrintMessage(*last);
    }

    void CMemMessageLog::PrintLastMessageOfType(int type) const
    {
        const auto last = std::find_if(m_Messages.rbegin(), m_Messages.rend(), [this, type](const CMessage& m) {
            return m.m_Type == type && IsWithinLimit(m);
        });
        if (last != m_Messages.rend())
            PrintMessage(*last);
    }

    void CMemMessageLog::PrintMessage(const CMessage& message) const
    {
        if (!IsWithinLimit(message))
            return;
        std::printf("%s: %s\n", GetTypeName(static_cast<unsigned>(message.m_Type)), message.m_Text.GetCString());
    }
} // namespace Pellam::CoreUtilities
