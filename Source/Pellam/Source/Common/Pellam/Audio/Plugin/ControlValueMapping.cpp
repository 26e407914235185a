#include "Pellam/Audio/Plugin/ControlValueMapping.h"

#include "Pellam/Audio/MIDI/IMIDICCSetting.h"
#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/DataModel/IConstParamInfo.h"
#include "Pellam/DataModel/IParamPositionMapper.h"
#include "Pellam/DataModel/ParamRange.h"
#include "Pellam/Math/IFunction.h"

#include <cmath>

namespace Pellam::Audio::Plugin
{
    double ParamValueToControlValue(const DataModel::Objects::IConstParamInfo& description,
                                    const IMIDICCSetting& setting, double value)
    {
        const DataModel::Objects::IParamPositionMapper& mapper = *description.GetPositionMapper();
        const double a = mapper.ValueToPosition(setting.GetMin());
        const double b = mapper.ValueToPosition(setting.GetMax());
        double t = mapper.ValueToPosition(value) - a;
        if (b != a)
            t /= b - a;
        // Written so that a NaN fails the test and becomes 1.
        if (!(t <= 1.0))
            t = 1.0;
        if (t < 0.0)
            t = 0.0;
        const Math::IFunction* direct = nullptr;
        const Math::IFunction* inverse = nullptr;
        DataModel::GetResponseFunctions(setting.GetCurve(), direct, inverse);
        return inverse->Evaluate(t);
    }

    double ParamValueFromControlValue(const DataModel::Objects::IConstParamInfo& description,
                                      const IMIDICCSetting& setting, double control)
    {
        const DataModel::Objects::IParamPositionMapper& mapper = *description.GetPositionMapper();
        const Math::IFunction* direct = nullptr;
        const Math::IFunction* inverse = nullptr;
        DataModel::GetResponseFunctions(setting.GetCurve(), direct, inverse);
        const double g = direct->Evaluate(control);
        const double a = mapper.ValueToPosition(setting.GetMin());
        const double b = mapper.ValueToPosition(setting.GetMax());
        // A setting's range reaches past the parameter's when a saved state or preset says so: what a host or a
        // controller sends stays within the parameter's own range. A NaN is left for the caller to refuse.
        const double value = mapper.PositionToValue(a + (b - a) * g);
        return std::isnan(value) ? value : DataModel::Objects::ClampToParamRange(description, value);
    }
} // namespace Pellam::Audio::Plugin
