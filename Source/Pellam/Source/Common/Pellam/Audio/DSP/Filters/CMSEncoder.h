#pragma once

#include "Pellam/Audio/DSP/CBaseCoreDSPFilter.h"
#include "Pellam/Audio/DSP/CChannelsState.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"

namespace Pellam::Audio::DSP::Filters
{
    // Left and right into mid (L + R) / 2 and side (R - L) / 2. Always two in, two out.
    class CMSEncoder : public CBaseCoreDSPFilter
    {
    public:
        CMSEncoder();
        // The channel state is copied; the base starts new.
        CMSEncoder(const CMSEncoder& source);
        CMSEncoder& operator=(const CMSEncoder&) = delete;
        ~CMSEncoder() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        void ProcessFrame(float* frame);
        // A block on plain arrays, sample by sample.
        void ProcessPlain(const CPlainChannels& channels);

    protected:
        void CoreProcess(const CProcessContext& context) override;

    private:
        CChannelsState m_channels;
    };

    // Mid and side back into left (M - S) and right (M + S): the encoder's inverse. Always two in, two out.
    class CMSDecoder : public CBaseCoreDSPFilter
    {
    public:
        CMSDecoder();
        CMSDecoder(const CMSDecoder& source);
        CMSDecoder& operator=(const CMSDecoder&) = delete;
        ~CMSDecoder() override;

        IFilter* Clone() const override;
        const IConstFilterProductInfo& GetProductInfo() const override;
        const IProcessInfo& GetProcessInfo() const override;

        void ProcessFrame(float* frame);
        void ProcessPlain(const CPlainChannels& channels);

    protected:
        void CoreProcess(const CProcessContext& context) override;

    private:
        CChannelsState m_channels;
    };
} // namespace Pellam::Audio::DSP::Filters
