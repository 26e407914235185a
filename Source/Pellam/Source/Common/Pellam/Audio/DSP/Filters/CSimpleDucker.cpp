/*
 * Configures the shared dynamics module as a ducker, with a law that takes its ratio in percent;
 * the signal processing itself is inherited.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleDucker.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CParamValueToText.h"

#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace DuckerModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                // The ratio is a percentage because the law scales it by -0.01; changing the unit
                // here means changing that factor too. The default of 0 % gives the exponent 0, a
                // gain of 1.
                const CParamInfo infos[CDynamicsModule::kParamsCount] = {
                    CDynamicsModule::MakeThresholdParam(-60.0, -60.0),
                    CParamInfo(
                        kRealParam, 0.0, 200.0, 0.0, "Ratio", "%", "",
                        std::make_unique<DataModel::Objects::CParamValueToText>("%.0f", false, "{value}").release()),
                    CDynamicsModule::MakeTimeParam("Attack", 10.0), CDynamicsModule::MakeTimeParam("Release", 400.0)};
                return CModuleParamsTable(infos, CDynamicsModule::kParamsCount);
            }();
            return table;
        }

        // "Ratio" in percent: the ratio term is 1 - Ratio / 100, so the exponent is -Ratio / 100.
        constexpr CDynamicsModule::CLaw kLaw = {CDynamicsKernel::kCutAbove, 1.0, -0.01, 4};
    } // namespace DuckerModule

    // At twice the threshold, a ratio of 100 % gives the gain 2^-1 and lands on the threshold,
    // while 200 % gives 2^-2 and lands at half of it.
    CSimpleDucker::CSimpleDucker(const Create& create)
        : CDynamicsModule(create.channelsCount, DuckerModule::kLaw, DuckerModule::GetParamsTable())
    {}

    // As the most derived class, this one has to copy the virtual base IFilter itself.
    CSimpleDucker::CSimpleDucker(const CSimpleDucker& source) : IFilter(source), CDynamicsModule(source) {}

    CSimpleDucker::~CSimpleDucker() = default;

    IFilter* CSimpleDucker::Clone() const
    {
        return new CSimpleDucker(*this);
    }

    const IConstFilterProductInfo& CSimpleDucker::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Ducker", "1.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }
} // namespace Pellam::Audio::DSP::Filters
