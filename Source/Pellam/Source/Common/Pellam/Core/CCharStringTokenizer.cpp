#include "Pellam/Core/CCharStringTokenizer.h"

namespace Pellam::Core
{
    CCharStringTokenizer::CCharStringTokenizer(const CCharString& source, char separator)
        : m_Source(&source), m_Separator(separator)
    {}

    void CCharStringTokenizer::First()
    {
        m_Direction = 1;
        m_AtEnd = false;
        if (m_Source->GetLength() == 0)
        {
            MoveToEnd();
            return;
        }
        if ((*m_Source)[0] == m_Separator)
        {
            m_Token.Clear(false);
            m_Position = 0;
            return;
        }
        m_Position = -1;
        Next();
    }

    void CCharStringTokenizer::Next()
    {
        // An ended walk stays ended until First or MoveToLast starts another.
        if (m_AtEnd)
            return;
        if (m_Direction == -1)
        {
            m_Direction = 1;
            StepForward();
            if (m_AtEnd)
                return;
        }
        StepForward();
    }

    void CCharStringTokenizer::MoveToLast()
    {
        m_AtEnd = false;
        if (m_Source->GetLength() == 0)
        {
            MoveToEnd();
            return;
        }
        m_Direction = -1;
        m_Position = m_Source->GetLength();
        m_Token.Clear(false);
        Previous();
    }

    void CCharStringTokenizer::Previous()
    {
        if (m_AtEnd)
            return;
        if (m_Direction == 1)
        {
            m_Direction = -1;
            StepBackward();
            if (m_AtEnd)
                return;
        }
        StepBackward();
    }

    void CCharStringTokenizer::MoveToEnd()
    {
        m_Direction = 0;
        m_Token.Clear(false);
        m_AtEnd = true;
        m_Position = m_Source->GetLength() + 1;
    }

    void CCharStringTokenizer::StepForward()
    {
        const int length = m_Source->GetLength();
        if (m_Position >= length)
        {
            MoveToEnd();
            return;
        }
        const int first = m_Position + 1;
        int end = m_Source->Find(m_Separator, first);
        if (end < 0)
            end = length;
        if (end > first)
            m_Source->GetSubString(first, end - 1, m_Token);
        else
            m_Token.Clear(false);
        m_Position = end;
    }

    void CCharStringTokenizer::StepBackward()
    {
        if (m_Position < 0)
        {
            MoveToEnd();
            return;
        }
        const int last = m_Position - 1;
        // ReverseFind would read a negative start as "from the end".
        const int before = last >= 0 ? m_Source->ReverseFind(m_Separator, last) : -1;
        if (last > before)
            m_Source->GetSubString(before + 1, last, m_Token);
        else
            m_Token.Clear(false);
        m_Position = before;
    }
} // namespace Pellam::Core
