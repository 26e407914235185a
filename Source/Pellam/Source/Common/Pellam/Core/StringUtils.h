#pragma once

#include "Pellam/Core/CCharString.h"

// Functions on plain NUL-terminated texts; every one accepts null pointers.
namespace Pellam::Core::StringUtils
{
    bool IsEmpty(const char* s);
    // A copy made with new[], the caller's to delete[]; null for null.
    char* Duplicate(const char* s);
    // Whether c is one of the characters of set; never for the terminating NUL.
    bool IsOneOf(char c, const char* set);
    int GetLength(const char* s);
    // Two nulls are equal; a null and a text never are.
    bool AreEqual(const char* a, const char* b);
    int CountOccurrences(const char* s, const char* pattern);

    // Case changes touch ASCII letters only, so UTF-8 sequences survive whatever the process locale is.
    void CapitalizeFirst(char* s);
    void MakeUpper(char* s);
    void MakeLower(char* s);

    // First index in start..strlen holding c (strlen: the NUL).
    int FindChar(const char* s, char c, int start);
    int Find(const char* s, const char* pattern, int start);
    // start + the length of the run from start that holds no character of set.
    int FindFirstOf(const char* s, const char* set, int start);
    // Last index at or before start holding c; a start <= 0 or >= strlen scans from the NUL.
    int FindLastChar(const char* s, char c, int start);
    int CommonPrefixLength(const char* a, const char* b);

    // Numbers in the "C" locale; the result is the number of characters consumed.
    int ParseInt(const char* s, int* value, int base);
    int ParseDouble(const char* s, double* value);

    // Whole-text match with '*' (any run) and '?' (one character). Text and pattern each end at their NUL or
    // at their first terminator character (0: the NUL alone). Case folding is ASCII only.
    bool MatchWildcard(const char* text, const char* pattern, bool caseSensitive, char terminator);
    bool HasWildcards(const char* s);
    // Whether token is a whole item of the separated list.
    bool ContainsToken(const char* token, const char* list, char separator);
    // Lower-cases s, then turns every character other than '-', '.', a digit or a letter into '-'.
    void ToIdentifier(char* s);
    // Rewrites a name that matches sourcePattern into targetPattern, each wildcard of the target receiving
    // what the corresponding wildcard of the source matched. singleCharacterGaps: a source wildcard with no
    // fixed text behind it (before another wildcard or at the end) captures exactly one character.
    CCharString TranslateWildcardMatch(const char* name, const CCharString& sourcePattern,
                                       const CCharString& targetPattern, char wildcard, bool singleCharacterGaps);
} // namespace Pellam::Core::StringUtils
