#pragma once

namespace Pellam::AppEngine
{
    // An identifier filter of a skin model: plain identifiers and wildcard patterns. Indexed identifiers
    // (bands[3].gain) are matched through their "[]" form.
    class ISkinModelExposure
    {
    public:
        // Adds the rules of an identifier: every dotted prefix and every prefix before a '['.
        virtual void Expose(const char* id) = 0;
        virtual bool IsExposed(const char* id) const = 0;
        // Exposes every rule into target; a rule beginning with prefix + "." has that part replaced by
        // replacement + "." (or dropped without a replacement).
        virtual void ExposeTo(ISkinModelExposure& target, const char* prefix, const char* replacement) const = 0;
        virtual ~ISkinModelExposure() = default;
    };
} // namespace Pellam::AppEngine
