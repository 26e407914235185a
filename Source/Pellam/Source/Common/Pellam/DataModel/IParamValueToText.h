#pragma once

namespace Pellam::DataModel::Objects
{
    // A parameter description's conversion between values and display text.
    class IParamValueToText
    {
    public:
        // text receives a new[] zero-terminated string that the caller frees with delete[].
        virtual void ToText(double value, char*& text) const = 0;
        // True when a value was read; value is meaningful only then.
        virtual bool FromText(const char* text, double& value) const = 0;
        // A new copy, owned by the caller.
        virtual IParamValueToText* Clone() const = 0;
        virtual ~IParamValueToText() = default;
    };
} // namespace Pellam::DataModel::Objects
