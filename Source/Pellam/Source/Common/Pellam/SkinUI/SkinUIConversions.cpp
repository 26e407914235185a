/*
 * Reads an opacity written as a plain number or as a percentage into a factor from 0 to 1; the
 * caller's value changes only on success.
 */
#include "Pellam/SkinUI/SkinUIConversions.h"

#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"

#include <algorithm>
#include <cstring>

namespace Pellam::AppEngine::SkinUI
{
    bool ReadOpacityAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, double& opacity)
    {
        const char* text = attributes.GetValue(name);
        if (text == nullptr || text[0] == '\0')
            return false;
        double value = std::strchr(text, '%') != nullptr ? Containers::GetDoubleAttribute(attributes, name, 100.0) * 0.01
                                                         : Containers::GetDoubleAttribute(attributes, name, 1.0);
        // This must come before the clamp: std::clamp would pass a NaN on, and would turn an
        // infinity into an ordinary-looking 0 or 1.
        if (!std::isfinite(value))
            return false;
        opacity = std::clamp(value, 0.0, 1.0);
        return true;
    }
} // namespace Pellam::AppEngine::SkinUI
