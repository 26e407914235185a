/*
 * Reads typed values out of a set of named texts, and rewrites or copies such sets. The number
 * readers share one path: look the name up, give the default when it is absent, try to parse the
 * text, then try the boolean words. Substitution has a single scanner, ReplaceVariablesWithin, on
 * which the form without a caller's limit and the whole-set form are built. The functions that
 * write to a set go through a snapshot from CollectPairs, so source and target may be the same
 * set.
 */
#include "Pellam/Serialization/NamedAttributesUtils.h"

#include "Pellam/Core/ClassicLocale.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/System/PathUtils.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace Pellam::Containers
{
    namespace
    {
        using CTextPairs = std::vector<std::pair<Core::CCharString, Core::CCharString>>;

        // The entries are copied out first, so the caller may change the set (or read and write the same set)
        // while going through them.
        CTextPairs CollectPairs(const IConstNamedAttributes& attributes)
        {
            CTextPairs pairs;
            std::unique_ptr<IConstValueIterator<const char*>> names(attributes.CreateNamesIterator());
            std::unique_ptr<IConstValueIterator<const char*>> values(attributes.CreateValuesIterator());
            if (names == nullptr || values == nullptr)
                return pairs;
            names->MoveToFirst();
            values->MoveToFirst();
            // Walking in step pairs a name with its own value only while the set is unchanged, so
            // nothing in this loop may write to it.
            while (!names->IsAtEnd() && !values->IsAtEnd())
            {
                pairs.emplace_back(Core::CCharString(names->GetValue()), Core::CCharString(values->GetValue()));
                names->MoveToNext();
                values->MoveToNext();
            }
            return pairs;
        }

        bool IsOneOf(const char* value, const char* a, const char* b)
        {
            // The null test comes first because strcmp must not be given null. The match is byte
            // for byte, so "True" is not "true".
            return value != nullptr && (std::strcmp(value, a) == 0 || std::strcmp(value, b) == 0);
        }

        // 1 for "true", 0 for "false", -1 for anything else.
        int ReadBooleanWord(const char* value)
        {
            // The value must not be null here; both callers return their default before this
            // point.
            if (std::strcmp(value, "true") == 0)
                return 1;
            if (std::strcmp(value, "false") == 0)
                return 0;
            return -1;
        }
    } // namespace

    bool AttributeEquals(const IConstNamedAttributes& attributes, const char* name, const char* text)
    {
        return Core::StringUtils::AreEqual(attributes.GetValue(name), text);
    }

    bool IsAttributeTrue(const IConstNamedAttributes& attributes, const char* name)
    {
        return IsOneOf(attributes.GetValue(name), "true", "1");
    }

    bool IsAttributeFalse(const IConstNamedAttributes& attributes, const char* name)
    {
        return IsOneOf(attributes.GetValue(name), "false", "0");
    }

    int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue)
    {
        const char* value = attributes.GetValue(name);
        if (value == nullptr)
            return defaultValue;
        int parsed = 0;
        // The number is tried before the words: "true" does not parse and then gives 1, while
        // "maybe" fails both ways and gives the default.
        if (Core::StringUtils::ParseInt(value, &parsed, 10) > 0)
            return parsed;
        const int word = ReadBooleanWord(value);
        return word >= 0 ? word : defaultValue;
    }

    double GetDoubleAttribute(const IConstNamedAttributes& attributes, const char* name, double defaultValue)
    {
        const char* value = attributes.GetValue(name);
        if (value == nullptr)
            return defaultValue;
        double parsed = 0.0;
        if (Core::StringUtils::ParseDouble(value, &parsed) > 0)
            return parsed;
        const int word = ReadBooleanWord(value);
        return word >= 0 ? static_cast<double>(word) : defaultValue;
    }

    float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue)
    {
        // The default survives the trip through double unchanged, since a double holds every float
        // value exactly.
        const double value = GetDoubleAttribute(attributes, name, static_cast<double>(defaultValue));
        // A double beyond the float range has no float to convert to; it saturates to infinity as the hardware
        // conversion would.
        constexpr double largest = static_cast<double>(std::numeric_limits<float>::max());
        if (value > largest)
            return std::numeric_limits<float>::infinity();
        if (value < -largest)
            return -std::numeric_limits<float>::infinity();
        // A NaN fails both comparisons above and arrives here, where it stays a NaN.
        return static_cast<float>(value);
    }

    Core::CColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name,
                                   const Core::CColor& defaultColor)
    {
        const char* value = attributes.GetValue(name);
        if (value == nullptr || std::strchr(value, '#') == nullptr)
            return defaultColor;
        // For "#FF8000" the text after the first character reads as 0xFF8000, and the shifts give
        // 255, 128 and 0. Bits above the low 24 are masked away.
        const unsigned long rgb = strtoul_l(value + 1, nullptr, 16, Core::GetClassicLocale());
        return Core::CColor(static_cast<unsigned char>((rgb >> 16) & 0xFF),
                            static_cast<unsigned char>((rgb >> 8) & 0xFF), static_cast<unsigned char>(rgb & 0xFF));
    }

    char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* basePath)
    {
        const char* value = attributes.GetValue(name);
        if (value == nullptr)
            return nullptr;
        Core::CCharString path(value);
        // Normalised before the test, so that the form checked for being absolute is also the form
        // returned.
        System::NormalizePath(path);
        if (System::IsAbsolutePath(path))
            return path.Duplicate();
        Core::CCharString full(basePath);
        System::AppendPathComponent(full, path.GetCString());
        // The base has not been normalised until now, so the joined path goes through as a whole.
        System::NormalizePath(full);
        return full.Duplicate();
    }

    int ReplaceVariablesWithin(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter,
                               std::size_t maxLength)
    {
        // This points into text's own characters, so text must not be written before the scan
        // ends. The result grows in output instead, which is also why a return of -1 leaves text
        // as it was.
        const char* source = text.GetCString();
        const char* open = std::strchr(source, delimiter);
        // Searching for '\0' finds the terminator rather than null, and open + 1 would then lie
        // past the end of the text.
        if (delimiter == '\0' || open == nullptr)
            return 0;

        Core::CCharString output;
        Core::CCharString name;
        const char* copyFrom = source;
        std::size_t length = 0;
        bool replaced = false;
        // Each turn tests what stands between two neighbouring delimiters. In "5% of %x%" the name
        // " of " is unknown, so its closing delimiter becomes the next opening one and x is found.
        for (const char* close = std::strchr(open + 1, delimiter); close != nullptr;
             open = close, close = std::strchr(open + 1, delimiter))
        {
            name.Clear(false);
            name.Append(open + 1, static_cast<int>(close - open - 1), false);
            const char* value = variables.GetValue(name.GetCString());
            // copyFrom stays where it is, so the skipped characters are copied later, with the
            // next replacement or with the tail.
            if (value == nullptr)
                continue;
            // Measured before anything is copied: values that repeat a reference grow a text geometrically.
            const std::size_t kept = static_cast<std::size_t>(open - copyFrom);
            const std::size_t inserted = std::strlen(value);
            // length never exceeds maxLength, so the subtraction cannot wrap below zero.
            if (kept + inserted > maxLength - length)
                return -1;
            output.Append(copyFrom, static_cast<int>(kept), false);
            // Only the source is scanned, so a reference inside an inserted value stays as text
            // and a variable that names itself cannot loop.
            output.Append(value, false);
            length += kept + inserted;
            copyFrom = close + 1;
            replaced = true;
        }
        if (!replaced)
            return 0;
        // The tail counts too: "a%x%b" with x as "12" has length 3 here and a tail of 1, so a
        // limit of 4 fits and a limit of 3 gives -1.
        if (std::strlen(copyFrom) > maxLength - length)
            return -1;
        output.Append(copyFrom, false);
        text = output;
        return 1;
    }

    bool ReplaceVariables(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter)
    {
        // A result above INT_MAX characters gives -1, which is reported as false like a text
        // without replacements.
        return ReplaceVariablesWithin(variables, text, delimiter, static_cast<std::size_t>(INT_MAX)) > 0;
    }

    bool ReplaceVariablesInAttributes(const IConstNamedAttributes& variables, INamedAttributes& attributes,
                                      char delimiter)
    {
        bool changed = false;
        // If both arguments are the same set, the texts come from the snapshot but the lookups see
        // values already rewritten in earlier turns.
        for (auto& [name, value] : CollectPairs(attributes))
        {
            if (!ReplaceVariables(variables, value, delimiter))
                continue;
            attributes.SetValue(name.GetCString(), value.GetCString());
            changed = true;
        }
        return changed;
    }

    void CopyAttributesWithPrefix(const IConstNamedAttributes& source, INamedAttributes& target, const char* prefix)
    {
        // A null prefix gets length 0 and takes the first branch below, so strncmp never receives
        // null.
        const std::size_t prefixLength = prefix != nullptr ? std::strlen(prefix) : 0;
        // With the prefix "ui.", the name "ui.color" is stored as "color". A name equal to the
        // prefix becomes empty, and SetValue ignores it.
        for (const auto& [name, value] : CollectPairs(source))
        {
            const char* text = name.GetCString();
            if (prefixLength == 0)
                target.SetValue(text, value.GetCString());
            else if (std::strncmp(text, prefix, prefixLength) == 0)
                target.SetValue(text + prefixLength, value.GetCString());
        }
    }
} // namespace Pellam::Containers
