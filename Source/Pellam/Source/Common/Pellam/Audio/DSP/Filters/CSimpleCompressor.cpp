/*
 * Configures the shared dynamics module as a compressor by handing it a parameter table and a gain
 * law; the signal processing itself is inherited.
 */
#include "Pellam/Audio/DSP/Filters/CSimpleCompressor.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/DataModel/CLinearPositionMapper.h"
#include "Pellam/DataModel/CRatioToText.h"

#include <memory>

namespace Pellam::Audio::DSP::Filters
{
    namespace CompressorModule
    {
        const CModuleParamsTable& GetParamsTable()
        {
            static const CModuleParamsTable table = [] {
                using DataModel::Objects::CParamInfo;
                // Threshold, ratio, attack and release, in that order. The default ratio of 1
                // makes the law's exponent 0 and the gain 1, so a new instance leaves levels
                // unchanged until the ratio is lowered.
                const CParamInfo infos[CDynamicsModule::kParamsCount] = {
                    CDynamicsModule::MakeThresholdParam(-60.0, 0.0),
                    // The knob runs from 1:1 at its left end to oo:1 at its right end.
                    CParamInfo(
                        kRealParam, 0.0, 1.0, 1.0, "Ratio", "", "",
                        std::make_unique<DataModel::Objects::CRatioToText>("%.2f", true).release(),
                        std::make_unique<DataModel::Objects::CLinearPositionMapper>(kRealParam, 1.0, 0.0).release()),
                    CDynamicsModule::MakeTimeParam("Attack", 10.0), CDynamicsModule::MakeTimeParam("Release", 400.0)};
                return CModuleParamsTable(infos, CDynamicsModule::kParamsCount);
            }();
            return table;
        }

        // Above the threshold the level rises r times as fast as the input: exponent r - 1.
        constexpr CDynamicsModule::CLaw kLaw = {CDynamicsKernel::kCutAbove, 0.0, 1.0, 1};
    } // namespace CompressorModule

    // The law and the table belong together: kLaw reads the ratio as a factor from 0 to 1. With
    // 0.5, a level of four times the threshold gets the gain 4^-0.5 = 0.5 and leaves at twice the
    // threshold.
    CSimpleCompressor::CSimpleCompressor(int channelsCount)
        : CDynamicsModule(channelsCount, CompressorModule::kLaw, CompressorModule::GetParamsTable())
    {}

    // The virtual base IFilter is copied here because the most derived class constructs it, not
    // CDynamicsModule.
    CSimpleCompressor::CSimpleCompressor(const CSimpleCompressor& source) : IFilter(source), CDynamicsModule(source) {}

    CSimpleCompressor::~CSimpleCompressor() = default;

    IFilter* CSimpleCompressor::Clone() const
    {
        return new CSimpleCompressor(*this);
    }

    const IConstFilterProductInfo& CSimpleCompressor::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Compressor", "1.0", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }
} // namespace Pellam::Audio::DSP::Filters
