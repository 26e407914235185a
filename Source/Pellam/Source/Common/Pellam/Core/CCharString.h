#pragma once

#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/TDynamicVector.h"

namespace Pellam::Core
{
    // The framework's string: a zero-terminated byte buffer (UTF-8 or ASCII, never interpreted) whose count
    // includes the NUL. Every shrink argument says whether the buffer may give memory back; without it the
    // buffer is kept, so a string reused in a loop does not reallocate.
    class CCharString : public TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>
    {
        using Base = TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier>;

    public:
        CCharString() = default;
        CCharString(const char* text);
        // adopt = true takes over a new[] buffer without copying it.
        CCharString(char* text, bool adopt);
        CCharString(const CCharString& other);
        ~CCharString() override = default;

        CCharString& operator=(const char* text);
        CCharString& operator=(const CCharString& text);

        // A null text empties the string and frees its buffer; "" is stored as a one-byte text.
        const char* Set(const char* text, bool shrink);
        const char* Set(const CCharString& text, bool shrink);

        // Takes over a new[] NUL-terminated buffer.
        void Adopt(char* buffer);
        // Hands the buffer over to the caller, who frees it with delete[]; may be null.
        char* Detach();
        // A new[] copy of the text, never null.
        char* Duplicate() const;

        // Room for length characters and the NUL, keeping the text; the string then has a buffer.
        void Reserve(int length, bool shrink);
        void Clear(bool shrink);
        void Truncate(int length, bool shrink);

        int GetLength() const { return m_Count > 0 ? m_Count - 1 : 0; }
        // Characters that fit without growing.
        int GetMaxLength() const { return m_Data != nullptr ? m_Capacity - 1 : 0; }
        const char* GetCString() const { return m_Count < 2 ? s_EmptyText : m_Data; }
        operator const char*() const { return GetCString(); }
        // Null while there is no buffer; written through after Reserve.
        char* GetBuffer() { return m_Data; }

        // Indexes 0..length (length: the NUL); any other index reads as an empty text.
        const char& operator[](int index) const
        {
            if (index < 0 || index > GetLength())
                return s_ZeroCharacter;
            return m_Count < 2 ? s_EmptyText[0] : m_Data[index];
        }

        void Append(const char* text, bool shrink);
        void Append(const CCharString& text, bool shrink);
        // Exactly length bytes of text, then a NUL.
        void Append(const char* text, int length, bool shrink);
        // position = length appends; a position outside 0..length changes nothing.
        void Insert(const char* text, int position);

        void AssignLeft(const CCharString& source, int length, bool shrink);
        // Characters first..last inclusive; last = -1 runs to the end.
        void AssignSubString(const CCharString& source, int first, int last, bool shrink);
        void GetSubString(int first, int last, CCharString& out) const;

        // Every non-overlapping occurrence, left to right, in one allocation; returns how many were replaced.
        int Replace(const char* pattern, const char* replacement);

        // ASCII letters only, so UTF-8 sequences survive whatever the process locale is.
        void MakeLower();
        void MakeUpper();

        // printf-style, in the "C" locale, cut to the current capacity: make room first with Reserve.
        // The arguments must not point into this string's own buffer.
        void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

        int Find(char c, int start) const;
        int Find(const char* pattern, int start) const;
        int ReverseFind(char c, int start) const;
        // The length of the run from start that holds no character of set.
        int FindOneOf(const char* set, int start) const;
        int CountOccurrences(const char* pattern) const;

        bool operator<(const CCharString& other) const;
        bool operator==(const CCharString& other) const;
        bool operator==(const char* text) const;
        bool operator!=(const CCharString& other) const { return !(*this == other); }
        bool operator!=(const char* text) const { return !(*this == text); }

        // Numbers in the "C" locale; true when at least one character was consumed.
        bool ToInt(int* value, int base) const;
        bool ToDouble(double* value) const;

        // Calls visitor(const CCharString&) with each non-empty field between separators, in order.
        template <class Visitor> void Split(char separator, Visitor&& visitor) const
        {
            const int length = GetLength();
            CCharString field;
            int first = 0;
            while (first < length)
            {
                int end = Find(separator, first);
                if (end < 0 || end > length)
                    end = length;
                if (end > first)
                {
                    GetSubString(first, end - 1, field);
                    visitor(static_cast<const CCharString&>(field));
                }
                first = end + 1;
            }
        }

    private:
        // Stores length bytes of text and a NUL; text may lie inside this string's own buffer.
        void AssignBytes(const char* text, int length, bool shrink);
        // Makes the string empty; a buffer of two bytes or more is freed whatever the caller's shrink says.
        void Empty();

        static constexpr char s_EmptyText[1] = {'\0'};
        static constexpr char s_ZeroCharacter = '\0';
    };
} // namespace Pellam::Core
