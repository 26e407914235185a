#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CColor.h"
#include "Pellam/Serialization/INamedAttributes.h"

#include <cstddef>

// Typed readings of a named-attributes set and variable substitution. The readers never fail: a value that does
// not parse gives the default. Numbers are read in the "C" locale.
namespace Pellam::Containers
{
    // Null-safe: an absent attribute equals a null text.
    bool AttributeEquals(const IConstNamedAttributes& attributes, const char* name, const char* text);
    // Exactly "true" or "1".
    bool IsAttributeTrue(const IConstNamedAttributes& attributes, const char* name);
    // Exactly "false" or "0"; an absent attribute is neither true nor false.
    bool IsAttributeFalse(const IConstNamedAttributes& attributes, const char* name);

    // A base-10 prefix is enough ("12px" gives 12); else "true" 1, "false" 0; else the default.
    int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue);
    double GetDoubleAttribute(const IConstNamedAttributes& attributes, const char* name, double defaultValue);
    float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name, float defaultValue);
    // A value holding a "#" is read from its second character as hexadecimal 0xRRGGBB.
    Core::CColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name,
                                   const Core::CColor& defaultColor);
    // Null when absent; else a new[] path: an absolute value normalised, a relative one appended to basePath and
    // normalised. The file is not looked at.
    char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* basePath);

    // Replaces every reference delimiter-name-delimiter whose name is a variable by the variable's value; a
    // closing delimiter opens the next reference. True (and text rewritten) when anything was replaced.
    bool ReplaceVariables(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter);
    // The same, making a text of at most maxLength characters: 1 when something was replaced, 0 when nothing was,
    // -1 (text unchanged) when the result would be longer.
    int ReplaceVariablesWithin(const IConstNamedAttributes& variables, Core::CCharString& text, char delimiter,
                               std::size_t maxLength);
    // ReplaceVariables on every value of attributes; true when any value changed.
    bool ReplaceVariablesInAttributes(const IConstNamedAttributes& variables, INamedAttributes& attributes,
                                      char delimiter);
    // Copies the entries whose names start with prefix into target, under the names without it; a null or
    // empty prefix copies everything unchanged.
    void CopyAttributesWithPrefix(const IConstNamedAttributes& source, INamedAttributes& target, const char* prefix);
} // namespace Pellam::Containers
