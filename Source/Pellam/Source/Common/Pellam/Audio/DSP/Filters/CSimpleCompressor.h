#pragma once

#include "Pellam/Audio/DSP/Filters/CDynamicsModule.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in compressor: lowers the signal above its threshold. Its "Ratio" r is the inverse of the usual
    // ratio: the output above the threshold is T · (m / T)^r, so 1 is 1:1 and 0 holds the peak at the threshold.
    class CSimpleCompressor : public CDynamicsModule
    {
    public:
        explicit CSimpleCompressor(int channelsCount);
        CSimpleCompressor(const CSimpleCompressor& source);
        ~CSimpleCompressor() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
    };
} // namespace Pellam::Audio::DSP::Filters
