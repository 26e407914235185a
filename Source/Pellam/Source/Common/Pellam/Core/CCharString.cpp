/*
 * Implements the string on top of the vector's buffer, count and capacity, keeping the count one
 * above the length so that it covers the NUL. A count of 0 means that no text is stored;
 * GetCString then yields a static empty text, so readers need no null test, while code that
 * touches m_Data does. Assignments meet in AssignBytes and appends in the Append overload that
 * takes a length; both accept text from the string's own buffer. Replace, Adopt and Detach swap
 * the buffer directly and must keep data, count and capacity in step.
 */
#include "Pellam/Core/CCharString.h"

#include "Pellam/Core/ClassicLocale.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Pellam::Core
{
    namespace
    {
        int TextLength(const char* text)
        {
            const std::size_t length = std::strlen(text);
            // Leaves room for the NUL: the caller's length + 1 must still fit an int.
            if (length >= static_cast<std::size_t>(INT_MAX))
                throw std::bad_alloc();
            return static_cast<int>(length);
        }

        char AsciiLower(char c)
        {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }

        char AsciiUpper(char c)
        {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }

        // Kept out of line so that appending within the buffer stays a short leaf. False when the text lay in the
        // string's own buffer, which reallocating would free: it was then appended from a copy.
        [[gnu::noinline]] bool ResizeForAppend(CCharString& string, const char* text, int length, int count,
                                               bool shrink)
        {
            const char* data = string.GetData();
            if (data != nullptr && text >= data && text < data + string.GetCapacity())
            {
                // The copy is taken before the resize. The nested Append then finds its text
                // outside the buffer and does the whole job, so the caller must not append again.
                CCharString copy;
                copy.Append(text, length, true);
                string.Append(copy.GetCString(), length, shrink);
                return false;
            }
            string.TDynamicVector::SetCount(count, shrink);
            return true;
        }
    } // namespace

    CCharString::CCharString(const char* text)
    {
        Set(text, true);
    }

    CCharString::CCharString(char* text, bool adopt)
    {
        if (adopt)
            Adopt(text);
        else
            Set(text, true);
    }

    // The base starts empty instead of being copied; Set then makes the copy, with a capacity
    // computed from this string's own state and not from the other's.
    CCharString::CCharString(const CCharString& other) : Base()
    {
        Set(other, true);
    }

    CCharString& CCharString::operator=(const char* text)
    {
        Set(text, true);
        return *this;
    }

    CCharString& CCharString::operator=(const CCharString& text)
    {
        Set(text, true);
        return *this;
    }

    const char* CCharString::Set(const char* text, bool shrink)
    {
        if (text == nullptr)
        {
            Empty();
            return m_Data;
        }
        AssignBytes(text, TextLength(text), shrink);
        return m_Data;
    }

    // A source without a buffer is read as the static empty text, so the copy owns a one-byte
    // text. Assigning a string to itself is covered by AssignBytes.
    const char* CCharString::Set(const CCharString& text, bool shrink)
    {
        AssignBytes(text.GetCString(), text.GetLength(), shrink);
        return m_Data;
    }

    void CCharString::AssignBytes(const char* text, int length, bool shrink)
    {
        const int count = length + 1;
        const int capacity = m_GrowthStrategy.ComputeCapacity(m_Capacity, count, shrink);
        // Without shrink a larger buffer is kept and overwritten in place. A new block is
        // allocated before any member changes, so a failed allocation leaves the old text intact.
        if (capacity != m_Capacity && (capacity > m_Capacity || shrink))
        {
            // The old text is not carried over, and text stays readable until the copy is made.
            char* block = new char[capacity];
            std::memcpy(block, text, static_cast<std::size_t>(length));
            delete[] m_Data;
            m_Data = block;
            m_Capacity = capacity;
        }
        else
        {
            // Needs memmove, as text may overlap the destination, for example when a string is cut
            // down to a part of itself.
            std::memmove(m_Data, text, static_cast<std::size_t>(length));
        }
        // Written after the copy, because text need not end at length and may itself include this
        // byte.
        m_Data[length] = '\0';
        m_Count = count;
    }

    void CCharString::Empty()
    {
        Base::SetCount(0, true);
    }

    void CCharString::Adopt(char* buffer)
    {
        const int count = buffer != nullptr ? TextLength(buffer) + 1 : 0;
        // Adopting the string's own buffer, say after writing through GetBuffer, only recounts it;
        // freeing it here would leave m_Data dangling.
        if (buffer != m_Data)
            delete[] m_Data;
        m_Data = buffer;
        m_Count = count;
        // Only the text and its NUL count as capacity, even if the buffer is larger: "abc" gives
        // 4.
        m_Capacity = count;
    }

    char* CCharString::Detach()
    {
        char* buffer = m_Data;
        // Resetting the members gives up ownership; a later assignment would otherwise free the
        // buffer that the caller now holds.
        m_Data = nullptr;
        m_Count = 0;
        m_Capacity = 0;
        return buffer;
    }

    char* CCharString::Duplicate() const
    {
        const int count = GetLength() + 1;
        char* copy = new char[count];
        std::memcpy(copy, GetCString(), static_cast<std::size_t>(count));
        return copy;
    }

    void CCharString::Reserve(int length, bool shrink)
    {
        // A length below the text's would cut it without a NUL; the text is always kept.
        if (length < GetLength())
            length = GetLength();
        const int oldCount = m_Count;
        // The count goes up to obtain the room and back down, without shrink, to keep it: "abc"
        // with length 10 passes through count 11 and returns to 4.
        Base::SetCount(length + 1, shrink);
        Base::SetCount(oldCount > 1 ? oldCount : 1, false);
        if (oldCount == 0)
            m_Data[0] = '\0';
    }

    void CCharString::Clear(bool shrink)
    {
        // The count of 0 alone makes the string read as empty; a buffer that is kept may still
        // hold the old characters.
        Base::SetCount(0, shrink);
    }

    void CCharString::Truncate(int length, bool shrink)
    {
        if (length < 0)
            length = 0;
        if (length >= GetLength())
            return;
        // The NUL goes in before the resize, so a reallocation copies a finished text: "hello" cut
        // to 2 gets it at index 2 and a count of 3.
        m_Data[length] = '\0';
        Base::SetCount(length + 1, shrink);
    }

    void CCharString::Append(const char* text, bool shrink)
    {
        if (text == nullptr || *text == '\0')
            return;
        Append(text, TextLength(text), shrink);
    }

    void CCharString::Append(const CCharString& text, bool shrink)
    {
        if (text.GetLength() == 0)
            return;
        Append(text.GetCString(), text.GetLength(), shrink);
    }

    void CCharString::Append(const char* text, int length, bool shrink)
    {
        if (text == nullptr || length < 0)
            return;
        const int oldLength = GetLength();
        // Arranged as a subtraction so that the test itself cannot overflow; once it passes, count
        // is at most INT_MAX.
        if (length > INT_MAX - 1 - oldLength)
            throw std::bad_alloc();
        const int count = oldLength + length + 1;
        // Building a text piece by piece mostly fits the buffer: the growth rule is skipped then.
        if (shrink || count > m_Capacity || (m_Capacity & 3) != 0)
        {
            if (!ResizeForAppend(*this, text, length, count, shrink))
                return;
        }
        else
        {
            // The buffer does not move here, so text from within it stays valid, and the memmove
            // below copes with an overlap.
            m_Count = count;
        }
        std::memmove(m_Data + oldLength, text, static_cast<std::size_t>(length));
        m_Data[count - 1] = '\0';
    }

    void CCharString::Insert(const char* text, int position)
    {
        const int oldLength = GetLength();
        if (text == nullptr || position < 0 || position > oldLength)
            return;
        // Growing could free the text and shifting the tail could overwrite it, so text from the
        // string's own buffer is inserted from a copy.
        if (m_Data != nullptr && text >= m_Data && text < m_Data + m_Capacity)
        {
            const CCharString copy(text);
            Insert(copy.GetCString(), position);
            return;
        }
        const int insertLength = TextLength(text);
        if (static_cast<long long>(oldLength) + insertLength + 1 > INT_MAX)
            throw std::bad_alloc();
        // For "abcd" with "XY" at 1, oldCount is 5: the 4 bytes of "bcd" and its NUL move from 1
        // to 3 and "XY" fills the gap, giving "aXYbcd".
        const int oldCount = oldLength + 1;
        // A string with count 0 has no NUL to move along, so one is set after the resize.
        const bool wasEmpty = m_Count == 0;
        Base::SetCount(oldCount + insertLength, false);
        if (wasEmpty)
            m_Data[0] = '\0';
        // The tail moves up with its NUL, then the text fills the gap.
        std::memmove(m_Data + position + insertLength, m_Data + position,
                     static_cast<std::size_t>(oldCount - position));
        std::memcpy(m_Data + position, text, static_cast<std::size_t>(insertLength));
    }

    void CCharString::AssignLeft(const CCharString& source, int length, bool shrink)
    {
        const int sourceLength = source.GetLength();
        const int resultLength = length < sourceLength ? length : sourceLength;
        if (resultLength < 1)
        {
            Empty();
            return;
        }
        AssignBytes(source.GetCString(), resultLength, shrink);
    }

    void CCharString::AssignSubString(const CCharString& source, int first, int last, bool shrink)
    {
        if (first < 0)
            first = 0;
        const int sourceLength = source.GetLength();
        if (first >= sourceLength)
        {
            Empty();
            return;
        }
        // The range is inclusive: 1 to 3 of "hello" gives 3 - 1 + 1 = 3 characters, "ell". A last
        // beyond the text is pulled back to its final character.
        const int end = last == -1 || last >= sourceLength ? sourceLength - 1 : last;
        if (end < first)
        {
            Base::SetCount(0, shrink);
            return;
        }
        AssignBytes(source.GetCString() + first, end - first + 1, shrink);
    }

    void CCharString::GetSubString(int first, int last, CCharString& out) const
    {
        out.AssignSubString(*this, first, last, false);
    }

    int CCharString::Replace(const char* pattern, const char* replacement)
    {
        if (pattern == nullptr || *pattern == '\0' || m_Count < 2)
            return 0;
        if (replacement == nullptr)
            replacement = "";
        const std::size_t patternLength = std::strlen(pattern);

        // The first matches are remembered so that the copying walk need not search for them again.
        constexpr int RememberedMatches = 128;
        int found[RememberedMatches];
        int foundCount = 0;
        int occurrences = 0;
        // Searching resumes behind each match, so matches never overlap: "aa" occurs twice in
        // "aaaa".
        for (const char* match = std::strstr(m_Data, pattern); match != nullptr;
             match = std::strstr(match + patternLength, pattern))
        {
            if (foundCount < RememberedMatches)
                found[foundCount++] = static_cast<int>(match - m_Data);
            ++occurrences;
        }
        if (occurrences == 0)
            return 0;

        const std::size_t replacementLength = std::strlen(replacement);
        // Signed 64-bit arithmetic, as the change per match can be negative: "a-b-c" with "-"
        // replaced by "::" gives 5 + 2 * (2 - 1) = 7.
        const long long newLength = static_cast<long long>(GetLength()) +
                                    static_cast<long long>(occurrences) * (static_cast<long long>(replacementLength) -
                                                                           static_cast<long long>(patternLength));
        if (newLength >= INT_MAX)
            throw std::bad_alloc();
        if (newLength == 0)
        {
            Empty();
            return occurrences;
        }

        // The old buffer stays alive during the walk: pattern and replacement may point into it.
        char* block = new char[static_cast<std::size_t>(newLength) + 1];
        char* out = block;
        const char* from = m_Data;
        for (int i = 0; i < occurrences; ++i)
        {
            // Past the 128 remembered matches the search is repeated from the end of the last one,
            // which finds the same matches as the counting pass.
            const char* match = i < foundCount ? m_Data + found[i] : std::strstr(from, pattern);
            const std::size_t before = static_cast<std::size_t>(match - from);
            std::memcpy(out, from, before);
            out += before;
            std::memcpy(out, replacement, replacementLength);
            out += replacementLength;
            from = match + patternLength;
        }
        std::strcpy(out, from);

        delete[] m_Data;
        m_Data = block;
        m_Count = static_cast<int>(newLength) + 1;
        m_Capacity = m_Count;
        return occurrences;
    }

    void CCharString::MakeLower()
    {
        if (m_Count < 2)
            return;
        for (char* c = m_Data; *c != '\0'; ++c)
            *c = AsciiLower(*c);
    }

    void CCharString::MakeUpper()
    {
        if (m_Count < 2)
            return;
        for (char* c = m_Data; *c != '\0'; ++c)
            *c = AsciiUpper(*c);
    }

    void CCharString::Format(const char* format, ...)
    {
        if (m_Data == nullptr || m_Capacity < 1 || format == nullptr)
            return;
        int written;
        {
            const CClassicLocaleScope classic;
            va_list arguments;
            va_start(arguments, format);
            written = std::vsnprintf(m_Data, static_cast<std::size_t>(m_Capacity), format, arguments);
            va_end(arguments);
        }
        if (written < 0)
            m_Data[0] = '\0';
        // vsnprintf reports the length it wanted, not what fitted, so the text is measured: 12
        // characters into capacity 8 leave 7 and a count of 8.
        m_Count = static_cast<int>(std::strlen(m_Data)) + 1;
    }

    int CCharString::Find(char c, int start) const
    {
        const int length = GetLength();
        if (start < 0)
            start = 0;
        if (start > length)
            return -1;
        const char* text = GetCString();
        // The range takes in the NUL, so searching for '\0' gives the length, even with start at
        // the end.
        const void* found = std::memchr(text + start, c, static_cast<std::size_t>(length - start + 1));
        return found != nullptr ? static_cast<int>(static_cast<const char*>(found) - text) : -1;
    }

    int CCharString::Find(const char* pattern, int start) const
    {
        if (pattern == nullptr)
            return -1;
        if (start < 0)
            start = 0;
        if (start >= GetLength())
            return -1;
        const char* text = GetCString();
        const char* found = std::strstr(text + start, pattern);
        return found != nullptr ? static_cast<int>(found - text) : -1;
    }

    int CCharString::ReverseFind(char c, int start) const
    {
        const int length = GetLength();
        // A start outside the text, such as -1, searches from the end: '/' in "a/b/c" is found at
        // 3, and from start 2 at 1.
        if (start < 0 || start >= length)
            start = length;
        const char* text = GetCString();
        for (int i = start; i >= 0; --i)
        {
            if (text[i] == c)
                return i;
        }
        return -1;
    }

    int CCharString::FindOneOf(const char* set, int start) const
    {
        if (start < 0)
            start = 0;
        if (start >= m_Count)
            return -1;
        const char* text = GetCString() + start;
        if (set == nullptr)
            return static_cast<int>(std::strlen(text));
        // Counted from start, not from the beginning of the text: "key=val" with "=" and start 1
        // gives 2, though the index is 3. With no hit it is the remaining length, not -1.
        return static_cast<int>(std::strcspn(text, set));
    }

    int CCharString::CountOccurrences(const char* pattern) const
    {
        if (pattern == nullptr || *pattern == '\0' || m_Count < 2)
            return 0;
        const std::size_t patternLength = std::strlen(pattern);
        int occurrences = 0;
        for (const char* match = std::strstr(m_Data, pattern); match != nullptr;
             match = std::strstr(match + patternLength, pattern))
            ++occurrences;
        return occurrences;
    }

    bool CCharString::operator<(const CCharString& other) const
    {
        return std::strcmp(GetCString(), other.GetCString()) < 0;
    }

    bool CCharString::operator==(const CCharString& other) const
    {
        // The length test comes first, so memcmp stays within both texts. Two empty strings are
        // equal whether or not they have a buffer.
        return GetLength() == other.GetLength() &&
               std::memcmp(GetCString(), other.GetCString(), static_cast<std::size_t>(GetLength())) == 0;
    }

    bool CCharString::operator==(const char* text) const
    {
        return std::strcmp(GetCString(), text != nullptr ? text : "") == 0;
    }

    bool CCharString::ToInt(int* value, int base) const
    {
        const char* text = GetCString();
        char* end = nullptr;
        const long parsed = strtol_l(text, &end, base, GetClassicLocale());
        // Saturates like a 32-bit long would.
        const int result = parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<int>(parsed);
        // Written even when nothing was read, then as 0. In base 10, "12px" stores 12 and
        // "3000000000" stores 2147483647; both return true.
        if (value != nullptr)
            *value = result;
        return end != nullptr && end != text;
    }

    bool CCharString::ToDouble(double* value) const
    {
        const char* text = GetCString();
        char* end = nullptr;
        // Stops at the first character that does not fit: "1.5mm" gives 1.5 and true, "mm" gives 0
        // and false.
        const double parsed = strtod_l(text, &end, GetClassicLocale());
        if (value != nullptr)
            *value = parsed;
        return end != nullptr && end != text;
    }
} // namespace Pellam::Core
