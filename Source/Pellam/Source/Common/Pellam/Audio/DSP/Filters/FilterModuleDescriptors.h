#pragma once

// Descriptions shared by the biquad, Butterworth and IIR comb modules: their frequency parameter and the axes of
// their response curves.

#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/IParamValueToText.h"

namespace Pellam::Audio::DSP::Filters::FilterModuleDescriptors
{
    // A real parameter from min to max on a logarithmic travel, shown with three significant digits and a
    // multiplier ("1.5 k"): the frequencies, the band-pass bandwidth.
    DataModel::Objects::CParamInfo MakeLogParam(const char* name, const char* unit, double min, double max,
                                                double defaultValue, const char* description);
    // A level in dB shown signed with one decimal ("+6.0").
    DataModel::Objects::IParamValueToText* MakeSignedDecibelText();

    // The axes of the response curves: frequency in Hz over 20 Hz to 22 kHz; the linear gain over -40 to +40 dB
    // (0.01 to 100) and the gain in dB over the same range.
    DataModel::Objects::CParamInfo MakeFrequencyAxis();
    DataModel::Objects::CParamInfo MakeGainAxis();
    DataModel::Objects::CParamInfo MakeGaindBAxis();
} // namespace Pellam::Audio::DSP::Filters::FilterModuleDescriptors
