/*
 * Sets up CDynamicsModule as a gate by handing it a fixed gain law and a parameter table; nothing
 * here touches a sample. The copy constructor and Clone add no state of their own.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleGate.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CRatioToText.h"

#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace GateModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            // Built on the first call and then shared by every gate, so the reference returned
            // stays valid for later instances.
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                // The entries are positional, so their order is the parameter numbering. The
                // release() call gives up the unique_ptr's ownership of the text converter, which
                // is then no longer deleted here.
                const CParamInfo infos[CDynamicsModule::kParamsCount] = {
                    CDynamicsModule::MakeThresholdParam(-80.0, -60.0),
                    CParamInfo(kRealParam, 1.0, 30.0, 1.0, "Ratio", "", "",
                               std::make_unique<DataModel::Objects::CRatioToText>("%.1f", false).release()),
                    CDynamicsModule::MakeTimeParam("Attack", 10.0), CDynamicsModule::MakeTimeParam("Release", 400.0)};
                return CModuleParamsTable(infos, CDynamicsModule::kParamsCount);
            }();
            return table;
        }

        // Below the threshold the level falls R times as fast as the input: exponent R - 1.
        constexpr CDynamicsModule::CLaw kLaw = {CDynamicsKernel::kCutBelow, 0.0, 1.0, 1};
    } // namespace GateModule

    CSimpleGate::CSimpleGate(const Create& create)
        : CDynamicsModule(create.channelsCount, GateModule::kLaw, GateModule::GetParamsTable())
    {}

    // IFilter is a virtual base, so this most derived class must copy it itself; otherwise it
    // would be default constructed.
    CSimpleGate::CSimpleGate(const CSimpleGate& source) : IFilter(source), CDynamicsModule(source) {}

    CSimpleGate::~CSimpleGate() = default;

    IFilter* CSimpleGate::Clone() const
    {
        return new CSimpleGate(*this);
    }

    const IConstFilterProductInfo& CSimpleGate::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Gate", "1.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }
} // namespace Pellam::Audio::DSP::Filters
