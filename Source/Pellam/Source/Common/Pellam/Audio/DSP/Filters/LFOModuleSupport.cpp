/*
 * Builds descriptions of the parameters that LFO modules share and turns parameter values into the
 * numbers their sample loops use. Each description combines a range and default with a text
 * formatter and, for the two rates, a mapper between slider position and value. ConvertParams and
 * ConvertDefaults then write one record field per parameter in table order: a scaled value, or a
 * linear factor for the gain. The order of the descriptions, the scales and gainField must
 * therefore agree.
 */
#include "Pellam/Audio/DSP/Filters/LFOModuleSupport.h"

#include "Pellam/DataModel/CEnumToText.h"
#include "Pellam/DataModel/CFunctionPositionMapper.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/DataModel/CParamValueToText.h"
#include "Pellam/DataModel/StandardMetadata.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TFunction.h"

#include <memory>

namespace Pellam::Audio::DSP::Filters::LFOModule
{
    using DataModel::Objects::CParamInfo;
    using DataModel::Objects::CParamValueToText;

    CParamInfo MakeDepthParam(const char* description)
    {
        return MakePercentParam("Depth", 50.0, description);
    }

    CParamInfo MakeRateParam(double defaultValue, const char* description)
    {
        auto text = std::make_unique<CParamValueToText>("%.2f", false, "{value}");
        // The mapper takes a function and its inverse, so a position turned into a rate and back
        // returns to where it was; change one only together with the other.
        auto mapper = std::make_unique<DataModel::Objects::CFunctionPositionMapper>(
            kRealParam, 0.0, 20.0, Math::TFunction<&Math::FunctionsLibrary::NormExp2>::GetStaticInstance().Clone(),
            Math::TFunction<&Math::FunctionsLibrary::NormLog2>::GetStaticInstance().Clone());
        // The unique_ptrs own both helpers up to this call; release() then passes raw pointers on,
        // and this function no longer deletes them.
        return CParamInfo(kRealParam, 0.0, 20.0, defaultValue, "Rate", "Hz", description, text.release(),
                          mapper.release());
    }

    CParamInfo MakeSyncRateParam()
    {
        // The mapper's ends run against the parameter's range: position 0 gives the last index and
        // position 1 gives index 0, so the text list starts with the fastest value.
        auto text = std::make_unique<DataModel::Objects::CEnumToText>(Algorithm::kSyncRateTexts, 0);
        // From the slowest value at position 0 to the fastest at 1.
        auto mapper = std::make_unique<DataModel::Objects::CLinearPositionMapper>(
            kIntegerParam, static_cast<double>(Algorithm::kSyncRatesCount - 1), 0.0);
        return CParamInfo(kIntegerParam, 0.0, Algorithm::kSyncRatesCount - 1.0, Algorithm::kDefaultSyncRate,
                          "Sync Rate", "", "", text.release(), mapper.release());
    }

    CParamInfo MakeSyncParam()
    {
        return CParamInfo(kBooleanParam, 0.0, 1.0, 0.0, "Sync", "", "",
                          std::make_unique<DataModel::Objects::CEnumToText>("Off;On", 0).release());
    }

    CParamInfo MakeGainParam()
    {
        return CParamInfo(kRealParam, -20.0, 20.0, 0.0, "Gain", "dB", "",
                          std::make_unique<CParamValueToText>("%+.1f", false, "{value}").release());
    }

    CParamInfo MakePercentParam(const char* name, double defaultValue, const char* description)
    {
        return CParamInfo(kRealParam, 0.0, 100.0, defaultValue, name, "%", description,
                          std::make_unique<CParamValueToText>("%.0f", false, "{value}").release());
    }

    void AddLockedMetadataTo(CParamInfo& info)
    {
        DataModel::Objects::CMTSharedMetadata metadata;
        DataModel::AddLockedMetadata(metadata);
        info.SetMetadata(&metadata);
    }

    const CModuleParamsTable& GetPrivateOutputsInfo()
    {
        // Built once, on the first call; later calls return the same object, so the reference
        // stays valid.
        static const CModuleParamsTable table = [] {
            const CParamInfo info(kRealParam, 0.0, 100.0, 0.0, "LFO", "%", "");
            return CModuleParamsTable(&info, 1);
        }();
        return table;
    }

    void ConvertParams(const Containers::IConstValueVector<double>& values, const double* scales, int gainField,
                       int count, double* record, bool step)
    {
        // Checked before any read, so no index goes past the vector's end.
        if (values.GetCount() != count)
        {
            if (step)
            {
                // No change means 1 for the gain, which is multiplied, and 0 for fields that are
                // added to.
                for (int f = 0; f < count; ++f)
                    record[f] = f == gainField ? 1.0 : 0.0;
            }
            return;
        }
        for (int f = 0; f < count; ++f)
        {
            const double value = values.GetValue(f);
            // With a scale of 0.01, 50 becomes 0.5. Gain steps in dB become factors: four steps of
            // 0.5 dB multiply up to FromdB(2).
            const double converted = f == gainField ? Math::FunctionsLibrary::FromdB(value) : value * scales[f];
            // Tested after conversion, so a finite input that overflows on the way is caught too.
            // A NaN let into a record would survive every later addition or multiplication.
            if (std::isfinite(converted))
                record[f] = converted;
            else if (step)
                record[f] = f == gainField ? 1.0 : 0.0;
        }
    }

    void ConvertDefaults(const Containers::IConstVector<DataModel::Objects::IConstParamInfo>& infos,
                         const double* scales, int gainField, int count, double* record)
    {
        // On a count mismatch the record keeps its earlier contents.
        if (infos.GetCount() != count)
            return;
        for (int f = 0; f < count; ++f)
        {
            const double value = infos.GetItem(f).GetDefault();
            record[f] = f == gainField ? Math::FunctionsLibrary::FromdB(value) : value * scales[f];
        }
    }

    int GetDelayLineLength(double sampleRate)
    {
        // 60 ms in single precision, as the lines have always been sized.
        return GetLineLength(sampleRate, 0.06000000238418579);
    }
} // namespace Pellam::Audio::DSP::Filters::LFOModule
