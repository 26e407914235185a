#pragma once

#include "Pellam/Audio/DSP/Filters/CDynamicsModule.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Ducker": a downward dynamics processor whose amount is a percentage. At "Ratio" 100 % the
    // level above the threshold is held at the threshold; beyond it loud passages are pushed below quieter ones.
    // Publishes the gain it applies as "GR".
    class CSimpleDucker : public CDynamicsModule
    {
    public:
        struct Create
        {
            int channelsCount = 1;
        };

        explicit CSimpleDucker(const Create& create);
        CSimpleDucker(const CSimpleDucker& source);
        ~CSimpleDucker() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
    };
} // namespace Pellam::Audio::DSP::Filters
