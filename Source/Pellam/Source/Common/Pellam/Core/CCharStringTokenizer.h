#pragma once

#include "Pellam/Core/CCharString.h"

namespace Pellam::Core
{
    // A cursor over the fields of a string separated by one character, walkable both ways. Empty fields
    // (adjacent separators, a separator at either end) are fields too. The source is borrowed and must
    // outlive the tokenizer.
    class CCharStringTokenizer
    {
    public:
        CCharStringTokenizer(const CCharString& source, char separator);

        void First();
        // Turning round from a backward walk yields the field after the one last yielded.
        void Next();
        void MoveToLast();
        // Turning round from a forward walk yields the field before the one last yielded.
        void Previous();
        void MoveToEnd();

        bool IsAtEnd() const { return m_AtEnd; }
        CCharString& GetToken() { return m_Token; }

    private:
        void StepForward();
        void StepBackward();

        CCharString m_Token;
        const CCharString* m_Source;
        char m_Separator;
        // Forwards: the separator after the current field; backwards: the one before it.
        int m_Position = 0;
        int m_Direction = 0;
        bool m_AtEnd = false;
    };
} // namespace Pellam::Core
