/*
 * Builds the parameter, axis and curve descriptions that several filter modules have in common,
 * and works out the line length and glide of the combs. The Make functions return a fresh
 * description per call. The two table getters assemble theirs from these on the first call, keep
 * it in a function-local static and hand out a reference to the same table from then on.
 */
#include "Pellam/Audio/DSP/Filters/FilterModuleSupport.h"

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/DataModel/CLogPositionMapper.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/Math/FunctionsLibrary.h"

#include <cmath>
#include <memory>

namespace Pellam::Audio::DSP::Filters::FilterModule
{
    DataModel::Objects::CParamInfo MakeLogParam(const char* name, const char* unit, double min, double max,
                                                double defaultValue, const char* description)
    {
        auto text = std::make_unique<DataModel::Objects::CParamValueToText>("%.2f", true, "{value}");
        text->SetSignificantDigits(3);
        text->SetDropTrailingZeros(true);
        text->SetAddSpaceAfterValue(true);
        // Takes the same bounds as the description it goes into, so that travel and value range
        // agree. min must be above 0, as a logarithmic travel cannot reach 0.
        auto mapper = std::make_unique<DataModel::Objects::CLogPositionMapper>(kRealParam, min, max);
        return DataModel::Objects::CParamInfo(kRealParam, min, max, defaultValue, name, unit, description,
                                              text.release(), mapper.release());
    }

    // Returns a new object that nothing owns yet; the shelf table passes it straight on to a
    // CParamInfo.
    DataModel::Objects::IParamValueToText* MakeSignedDecibelText()
    {
        return new DataModel::Objects::CParamValueToText("%+.1f", false, "{value}");
    }

    const CModuleParamsTable& GetShelfParamsTable()
    {
        static const CModuleParamsTable table = [] {
            using DataModel::Objects::CParamInfo;
            const CParamInfo infos[2] = {
                MakeLogParam("Frequency", "Hz", 10.0, 22000.0, 500.0, ""),
                CParamInfo(kRealParam, -40.0, 40.0, 0.0, "Gain", "dB", "", MakeSignedDecibelText())};
            return CModuleParamsTable(infos, 2);
        }();
        return table;
    }

    DataModel::Objects::CParamInfo MakeFrequencyAxis()
    {
        return DataModel::Objects::CParamInfo(kRealParam, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
    }

    DataModel::Objects::CParamInfo MakeGainAxis()
    {
        // Linear factors, although the axis reads dB.
        return DataModel::Objects::CParamInfo(kRealParam, Math::FunctionsLibrary::FromdB(-40.0),
                                              Math::FunctionsLibrary::FromdB(40.0), Math::FunctionsLibrary::FromdB(0.0),
                                              "Gain", "dB", "");
    }

    DataModel::Objects::CParamInfo MakeGaindBAxis()
    {
        return DataModel::Objects::CParamInfo(kRealParam, -40.0, 40.0, 0.0, "Gain", "dB", "");
    }

    const CModuleCurvesTable& GetFrequencyResponseCurvesTable()
    {
        static const CModuleCurvesTable table = [] {
            using DataModel::Objects::CCurveInfo;
            // One description serves as the frequency axis of the three curves, so they span the
            // same range.
            const DataModel::Objects::CParamInfo frequency = MakeFrequencyAxis();
            const DataModel::Objects::CParamInfo phase(kRealParam, 0.0, 1.0, 0.0, "Phase", "", "");
            const CCurveInfo curves[3] = {
                CCurveInfo("Frequency Response (Gain)", "", frequency, MakeGainAxis(), nullptr),
                CCurveInfo("Frequency Response (Gain dB)", "", frequency, MakeGaindBAxis(), nullptr),
                CCurveInfo("Frequency Response (Phase)", "", frequency, phase, nullptr)};
            return CModuleCurvesTable(curves, 3);
        }();
        return table;
    }

    int GetCombLineLength(double sampleRate)
    {
        return GetLineLength(sampleRate, 0.05);
    }

    // The share of the remaining distance covered per sample. At 48000 Hz the exponent is -ln 10 /
    // 2400, so after 2400 samples (50 ms) a tenth of a step is left; the share itself is about
    // 0.00096. The minus sign of the exponent comes from the -0.05.
    double GetCombSmoothingCoefficient(double sampleRate)
    {
        // ln 10 in single precision.
        return 1.0 - std::exp(2.3025851249694824 / (sampleRate * -0.05));
    }
} // namespace Pellam::Audio::DSP::Filters::FilterModule
