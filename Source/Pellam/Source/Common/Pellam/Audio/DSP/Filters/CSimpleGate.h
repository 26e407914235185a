#pragma once

#include "Pellam/Audio/DSP/Filters/CDynamicsModule.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Gate": a downward expander that lowers the signal below its threshold by 1:"Ratio".
    class CSimpleGate : public CDynamicsModule
    {
    public:
        struct Create
        {
            int channelsCount = 1;
        };

        explicit CSimpleGate(const Create& create);
        CSimpleGate(const CSimpleGate& source);
        ~CSimpleGate() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
    };
} // namespace Pellam::Audio::DSP::Filters
