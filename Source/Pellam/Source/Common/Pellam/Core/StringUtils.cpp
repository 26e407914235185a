#include "Pellam/Core/StringUtils.h"

#include "Pellam/Core/CCharStringTokenizer.h"
#include "Pellam/Core/ClassicLocale.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace Pellam::Core::StringUtils
{
    namespace
    {
        char AsciiLower(char c)
        {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }

        char AsciiUpper(char c)
        {
            return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }

        int SaturateToInt(long value)
        {
            return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
        }

        // One side of a wildcard match: a text that ends at its NUL or at its first terminator.
        struct CBoundedText
        {
            const char* text;
            char terminator;

            bool EndsAt(int i) const { return text[i] == '\0' || (terminator != '\0' && text[i] == terminator); }
        };
    } // namespace

    bool IsEmpty(const char* s)
    {
        return s == nullptr || *s == '\0';
    }

    char* Duplicate(const char* s)
    {
        if (s == nullptr)
            return nullptr;
        const std::size_t size = std::strlen(s) + 1;
        char* copy = new char[size];
        std::memcpy(copy, s, size);
        return copy;
    }

    bool IsOneOf(char c, const char* set)
    {
        return c != '\0' && set != nullptr && std::strchr(set, c) != nullptr;
    }

    int GetLength(const char* s)
    {
        return s != nullptr ? static_cast<int>(std::strlen(s)) : 0;
    }

    bool AreEqual(const char* a, const char* b)
    {
        if (a == nullptr || b == nullptr)
            return a == b;
        return std::strcmp(a, b) == 0;
    }

    int CountOccurrences(const char* s, const char* pattern)
    {
        if (s == nullptr || IsEmpty(pattern))
            return 0;
        const std::size_t patternLength = std::strlen(pattern);
        int occurrences = 0;
        for (const char* match = std::strstr(s, pattern); match != nullptr;
             match = std::strstr(match + patternLength, pattern))
            ++occurrences;
        return occurrences;
    }

    void CapitalizeFirst(char* s)
    {
        if (s != nullptr)
            *s = AsciiUpper(*s);
    }

    void MakeUpper(char* s)
    {
        for (; s != nullptr && *s != '\0'; ++s)
            *s = AsciiUpper(*s);
    }

    void MakeLower(char* s)
    {
        for (; s != nullptr && *s != '\0'; ++s)
            *s = AsciiLower(*s);
    }

    int FindChar(const char* s, char c, int start)
    {
        if (s == nullptr)
            return -1;
        const int length = GetLength(s);
        if (start < 0)
            start = 0;
        if (start > length)
            return -1;
        const void* found = std::memchr(s + start, c, static_cast<std::size_t>(length - start + 1));
        return found != nullptr ? static_cast<int>(static_cast<const char*>(found) - s) : -1;
    }

    int Find(const char* s, const char* pattern, int start)
    {
        if (start < 0)
            start = 0;
        if (s == nullptr || pattern == nullptr || start >= GetLength(s))
            return -1;
        const char* found = std::strstr(s + start, pattern);
        return found != nullptr ? static_cast<int>(found - s) : -1;
    }

    int FindFirstOf(const char* s, const char* set, int start)
    {
        if (start < 0)
            start = 0;
        const int length = GetLength(s);
        if (start >= length)
            return -1;
        if (set == nullptr)
            return length;
        return start + static_cast<int>(std::strcspn(s + start, set));
    }

    int FindLastChar(const char* s, char c, int start)
    {
        if (s == nullptr)
            return -1;
        const int length = GetLength(s);
        if (start <= 0 || start >= length)
            start = length;
        for (int i = start; i >= 0; --i)
        {
            if (s[i] == c)
                return i;
        }
        return -1;
    }

    int CommonPrefixLength(const char* a, const char* b)
    {
        if (a == nullptr || b == nullptr)
            return 0;
        int i = 0;
        while (a[i] != '\0' && a[i] == b[i])
            ++i;
        return i;
    }

    int ParseInt(const char* s, int* value, int base)
    {
        if (s == nullptr)
            return 0;
        char* end = nullptr;
        const long parsed = strtol_l(s, &end, base, GetClassicLocale());
        if (value != nullptr)
            *value = SaturateToInt(parsed);
        return end != nullptr ? static_cast<int>(end - s) : 0;
    }

    int ParseDouble(const char* s, double* value)
    {
        if (s == nullptr)
            return 0;
        char* end = nullptr;
        const double parsed = strtod_l(s, &end, GetClassicLocale());
        if (value != nullptr)
            *value = parsed;
        return end != nullptr ? static_cast<int>(end - s) : 0;
    }

    bool MatchWildcard(const char* text, const char* pattern, bool caseSensitive, char terminator)
    {
        if (text == nullptr || pattern == nullptr)
            return false;
        const CBoundedText t{text, terminator};
        const CBoundedText p{pattern, terminator};
        const auto same = [caseSensitive](char a, char b) {
            return caseSensitive ? a == b : AsciiLower(a) == AsciiLower(b);
        };

        int ti = 0;
        int pi = 0;
        bool starMet = false;
        int resumePattern = 0; // first pattern position after the last run of '*'
        int resumeText = 0;    // text position from which that '*' takes its next attempt

        for (;;)
        {
            if (t.EndsAt(ti))
            {
                while (!p.EndsAt(pi) && pattern[pi] == '*')
                    ++pi;
                if (p.EndsAt(pi))
                    return true;
                if (pattern[pi] == '?')
                    return false;
                if (!starMet || t.EndsAt(resumeText))
                    return false;
                pi = resumePattern;
                ti = resumeText;
                ++resumeText;
                continue;
            }

            const char c = text[ti];
            const bool patternEnded = p.EndsAt(pi);
            const char d = pattern[pi];
            if (!patternEnded && same(c, d))
            {
                // Also a '*' or '?' of the text against the same character of the pattern.
                ++ti;
                ++pi;
            }
            else if (!patternEnded && d == '*')
            {
                starMet = true;
                int q = pi + 1;
                while (!p.EndsAt(q) && pattern[q] == '*' && !same(pattern[q], c))
                    ++q;
                if (p.EndsAt(q))
                    return true;
                resumePattern = q;
                resumeText = ti;
                pi = same(pattern[q], c) || pattern[q] == '?' ? q + 1 : q;
                ++ti;
            }
            else if (!patternEnded && d == '?')
            {
                ++ti;
                ++pi;
            }
            else
            {
                if (!starMet)
                    return false;
                if (pi != resumePattern)
                    pi = same(c, pattern[resumePattern]) ? resumePattern + 1 : resumePattern;
                ++ti;
            }
        }
    }

    bool HasWildcards(const char* s)
    {
        return s != nullptr && std::strpbrk(s, "*?") != nullptr;
    }

    bool ContainsToken(const char* token, const char* list, char separator)
    {
        if (IsEmpty(token) || IsEmpty(list))
            return false;
        const std::size_t tokenLength = std::strlen(token);
        if (tokenLength > std::strlen(list))
            return false;
        for (const char* match = std::strstr(list, token); match != nullptr;
             match = std::strstr(match + tokenLength, token))
        {
            if (match > list && match[-1] != separator)
                continue;
            const char after = match[tokenLength];
            if (after == '\0' || after == separator)
                return true;
        }
        return false;
    }

    void ToIdentifier(char* s)
    {
        for (; s != nullptr && *s != '\0'; ++s)
        {
            const char c = AsciiLower(*s);
            const bool kept = c == '-' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
            *s = kept ? c : '-';
        }
    }

    CCharString TranslateWildcardMatch(const char* name, const CCharString& sourcePattern,
                                       const CCharString& targetPattern, char wildcard, bool singleCharacterGaps)
    {
        if (name == nullptr)
            name = "";
        const int nameLength = GetLength(name);
        // A piece that cannot be found (the name does not match) counts as found at the end of the name.
        const auto locate = [name, nameLength](const CCharString& piece, int from) {
            const int found = Find(name, piece.GetCString(), from);
            return found >= 0 ? found : nameLength;
        };
        const auto after = [nameLength](int found, const CCharString& piece) {
            return found + piece.GetLength() < nameLength ? found + piece.GetLength() : nameLength;
        };

        CCharString result;
        CCharStringTokenizer source(sourcePattern, wildcard);
        CCharStringTokenizer target(targetPattern, wildcard);
        source.First();
        target.First();

        int scan = 0;
        if (!source.IsAtEnd())
        {
            const CCharString& head = source.GetToken();
            if (head.GetLength() > 0)
                scan = after(locate(head, 0), head);
            source.Next();
        }

        while (!source.IsAtEnd() && !target.IsAtEnd())
        {
            result.Append(target.GetToken(), false);
            const CCharString& piece = source.GetToken();
            if (piece.GetLength() > 0)
            {
                const int found = locate(piece, scan);
                result.Append(name + scan, found - scan, false);
                scan = after(found, piece);
                source.Next();
                target.Next();
            }
            else if (singleCharacterGaps)
            {
                const int end = scan < nameLength ? scan + 1 : scan;
                result.Append(name + scan, end - scan, false);
                scan = end;
                source.Next();
                target.Next();
            }
            else
            {
                source.Next();
                if (source.IsAtEnd())
                {
                    // The source pattern ends with the wildcard: it takes the rest of the name.
                    result.Append(name + scan, nameLength - scan, false);
                    scan = nameLength;
                }
                // Otherwise two adjacent wildcards: the second one captures nothing.
                target.Next();
            }
        }

        while (!target.IsAtEnd())
        {
            result.Append(target.GetToken(), false);
            target.Next();
        }
        return result;
    }
} // namespace Pellam::Core::StringUtils
