#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"

namespace Pellam::Audio::DSP::Filters
{
    // The built-in "Mute": silent outputs, whatever comes in.
    class CMuteFilter : public CBaseCoreDSPFilter
    {
    public:
        explicit CMuteFilter(int channelsCount);
        CMuteFilter(const CMuteFilter& source);
        CMuteFilter& operator=(const CMuteFilter&) = delete;
        ~CMuteFilter() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

    protected:
        // A full-length output is flagged silent; a shorter one gets the block's zeros.
        void CoreProcess(const CProcessContext& context) override;

    private:
        CProcessInfo m_processInfo;
    };
} // namespace Pellam::Audio::DSP::Filters
