#include "Pellam/Core/ShortenText.h"

#include <boost/unordered/unordered_map.hpp>

#include <cstring>
#include <string>
#include <vector>

namespace Pellam::Core
{
    namespace
    {
        bool IsLowerLetter(char c)
        {
            return c >= 'a' && c <= 'z';
        }

        // ispunct of the "C" locale: printable, neither a letter, a digit nor a space.
        bool IsPunctuation(char c)
        {
            const auto u = static_cast<unsigned char>(c);
            return (u >= 33 && u <= 47) || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 126);
        }

        // Parentheses carry meaning in labels ("Gain (L)") and always stay.
        bool IsDroppablePunctuation(char c)
        {
            return IsPunctuation(c) && c != '(' && c != ')';
        }

        bool IsVowel(char c)
        {
            return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u' || c == 'y';
        }

        // Drops the last `excess` spaces, those nearest the end first.
        CCharString RemoveSpacesFromEnd(const CCharString& text, int excess)
        {
            const int length = text.GetLength();
            const char* chars = text.GetCString();
            int dropFrom = length;
            for (int i = length - 1; i >= 0 && excess > 0; --i)
            {
                if (chars[i] == ' ')
                {
                    dropFrom = i;
                    --excess;
                }
            }
            CCharString result;
            result.Reserve(length, true);
            int runStart = 0;
            for (int i = dropFrom; i <= length; ++i)
            {
                if (i == length || chars[i] == ' ')
                {
                    result.Append(chars + runStart, i - runStart, false);
                    runStart = i + 1;
                }
            }
            return result;
        }

        // Cuts before a whole UTF-8 sequence: labels are shown and sent to hosts, and half a character is not text.
        CCharString CutTo(const CCharString& text, int maxLength)
        {
            if (text.GetLength() <= maxLength)
                return text;
            int length = maxLength;
            while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
                --length;
            CCharString result;
            result.AssignLeft(text, length, true);
            return result;
        }

        class CWordShortener
        {
        public:
            CWordShortener(std::vector<std::string>& words, int excess) : m_Words(words), m_Excess(excess) {}

            int GetExcess() const { return m_Excess; }

            // Walks the words from the last one and each word from its end; stops the moment the excess is used up.
            template <class Removable> void RemoveWhere(Removable removable)
            {
                for (auto word = m_Words.rbegin(); word != m_Words.rend() && m_Excess > 0; ++word)
                {
                    for (int i = static_cast<int>(word->size()) - 1; i >= 0 && m_Excess > 0; --i)
                    {
                        if (removable(*word, i))
                            Remove(*word, i);
                    }
                }
            }

            // Repeated characters compare with the word as it stood before the pass, so "aaa" loses both repeats.
            template <class Removable> void RemoveRepeats(Removable removable)
            {
                for (auto word = m_Words.rbegin(); word != m_Words.rend() && m_Excess > 0; ++word)
                {
                    const std::string before = *word;
                    for (int i = static_cast<int>(before.size()) - 1; i >= 1 && m_Excess > 0; --i)
                    {
                        if (before[i] == before[i - 1] && removable(before[i]))
                            Remove(*word, i);
                    }
                }
            }

            template <class Removable> void RemoveInnerThenLast(Removable removable)
            {
                for (auto word = m_Words.rbegin(); word != m_Words.rend() && m_Excess > 0; ++word)
                {
                    if (word->size() >= 3)
                    {
                        for (int i = static_cast<int>(word->size()) - 2; i >= 1 && m_Excess > 0; --i)
                        {
                            if (removable((*word)[i]))
                                Remove(*word, i);
                        }
                    }
                    if (m_Excess > 0 && word->size() >= 2 && removable(word->back()))
                        Remove(*word, static_cast<int>(word->size()) - 1);
                }
            }

        private:
            void Remove(std::string& word, int index)
            {
                word.erase(static_cast<std::size_t>(index), 1);
                --m_Excess;
            }

            std::vector<std::string>& m_Words;
            int m_Excess;
        };
    } // namespace

    CCharString ShortenText(const CCharString& text, int maxLength, const CCharStringMap* replacements,
                            bool dropPunctuation)
    {
        if (maxLength < 0)
            maxLength = 0;
        int excess = text.GetLength() - maxLength;
        if (excess < 0)
            return text;

        const int spaces = text.CountOccurrences(" ");
        if (excess - spaces <= 0)
            return RemoveSpacesFromEnd(text, excess);

        CCharString result(text);
        excess -= spaces;
        if (replacements != nullptr)
        {
            for (const auto& [pattern, replacement] : *replacements)
            {
                const int replaced = result.Replace(pattern.GetCString(), replacement.GetCString());
                excess -= replaced * (pattern.GetLength() - replacement.GetLength());
                if (excess <= 0)
                {
                    // Measured on the text itself, so replacements holding spaces are counted right.
                    const CCharString squeezed = RemoveSpacesFromEnd(result, result.GetLength() - maxLength);
                    return CutTo(squeezed, maxLength);
                }
            }
        }

        std::vector<std::string> words;
        result.Split(' ', [&words](const CCharString& word) { words.emplace_back(word.GetCString()); });

        const auto droppable = [dropPunctuation](char c) { return dropPunctuation && IsDroppablePunctuation(c); };
        CWordShortener shortener(words, excess);
        if (dropPunctuation)
            shortener.RemoveWhere([](const std::string& word, int i) { return IsDroppablePunctuation(word[i]); });
        shortener.RemoveWhere([](const std::string& word, int i) { return i > 0 && IsVowel(word[i]); });
        shortener.RemoveRepeats([&droppable](char c) { return IsLowerLetter(c) || droppable(c); });
        shortener.RemoveInnerThenLast([&droppable](char c) { return IsLowerLetter(c) || droppable(c); });

        CCharString joined;
        for (const std::string& word : words)
            joined.Append(word.c_str(), static_cast<int>(word.size()), false);
        return CutTo(joined, maxLength);
    }
} // namespace Pellam::Core
