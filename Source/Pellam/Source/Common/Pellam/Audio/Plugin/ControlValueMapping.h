#pragma once

namespace Pellam::DataModel::Objects
{
    class IConstParamInfo;
}

// Between a parameter's value and a normalised controller value (a MIDI controller value / 127, a host control),
// through an assignment's range and response curve. Positions on the parameter's own scale come from its
// description's position mapper, so a logarithmic parameter stays logarithmic under a controller. A range whose
// minimum lies above its maximum reverses the direction. Neither mapping allocates: both run on the audio thread.
namespace Pellam::Audio::Plugin
{
    class IMIDICCSetting;

    // In [0, 1]: the value's position within the range (not divided when the range has a single position),
    // clamped, a result that is not a number taken as 1, then through the curve's inverse function.
    double ParamValueToControlValue(const DataModel::Objects::IConstParamInfo& description,
                                    const IMIDICCSetting& setting, double value);
    // The curve's direct function at control, unclamped, spread over the setting's range's positions; the value
    // clamped to the parameter's range (a NaN stays NaN).
    double ParamValueFromControlValue(const DataModel::Objects::IConstParamInfo& description,
                                      const IMIDICCSetting& setting, double control);
} // namespace Pellam::Audio::Plugin
