/*
 * Converts stereo to mid and side and back, with two modules that mirror each other. Both hand
 * their blocks to one shared Process, which uses ProcessPlain when it can and ProcessFrame for the
 * rest, so the two methods of a module must compute the same result. The side is right minus left,
 * and the whole factor of one half sits in the encoder; changing sign or scale in one module
 * requires the same change in the other.
 */
#include "Pellam/Audio/DSP/Filters/CMSEncoder.h"

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"

namespace Pellam::Audio::DSP::Filters
{
    namespace MidSideModule
    {
        // One object serves every encoder and decoder, since the layout of two inputs and two
        // outputs never varies.
        const IProcessInfo& GetStereoProcessInfo()
        {
            static const CProcessInfo info(2, 2);
            return info;
        }

        // Ends early if the plain path has handled the block or the streams cannot be bound.
        // Otherwise the frames are processed first and the end values of the variations are taken
        // over afterwards, ready for the next block.
        template <class M> void Process(M& module, CChannelsState& channels, const CProcessContext& context)
        {
            if (RunPlainBlock(module, context, channels.GetInputsCount(), channels.GetOutputsCount(), false))
                return;
            if (!channels.BindStreams(module, context))
                return;
            channels.ProcessFrames(context, module);
            if (context.variations != nullptr)
                module.SetInputProperties(context.variations->GetEndProperties());
        }
    } // namespace MidSideModule

    CMSEncoder::CMSEncoder() : m_channels(2, 2) {}

    // Only the channel state comes from the source; both bases are constructed afresh, so nothing
    // they hold carries over to a clone.
    CMSEncoder::CMSEncoder(const CMSEncoder& source) : IFilter(), CBaseCoreDSPFilter(), m_channels(source.m_channels) {}

    CMSEncoder::~CMSEncoder() = default;

    IFilter* CMSEncoder::Clone() const
    {
        return new CMSEncoder(*this);
    }

    const IConstFilterProductInfo& CMSEncoder::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "M/S Encoder", "1", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CMSEncoder::GetProcessInfo() const
    {
        return MidSideModule::GetStereoProcessInfo();
    }

    // Both inputs are read before the frame is overwritten. Left 1 and right 0.5 give a mid of
    // 0.75 and a side of -0.25; equal channels give a side of 0.
    void CMSEncoder::ProcessFrame(float* frame)
    {
        const float left = frame[0];
        const float right = frame[1];
        frame[0] = (right + left) * 0.5f;
        frame[1] = (right - left) * 0.5f;
    }

    void CMSEncoder::ProcessPlain(const CPlainChannels& channels)
    {
        const float* inLeft = channels.in[0];
        const float* inRight = channels.in[1];
        float* outMid = channels.out[0];
        float* outSide = channels.out[1];
        for (int i = 0; i < channels.samplesCount; ++i)
        {
            // Both samples are read before either output is written, so the result stays right
            // even if the outputs share memory with the inputs.
            const float left = inLeft[i];
            const float right = inRight[i];
            outMid[i] = (right + left) * 0.5f;
            outSide[i] = (right - left) * 0.5f;
        }
    }

    void CMSEncoder::CoreProcess(const CProcessContext& context)
    {
        MidSideModule::Process(*this, m_channels, context);
    }

    CMSDecoder::CMSDecoder() : m_channels(2, 2) {}

    // Copies only the channel state, as the encoder does.
    CMSDecoder::CMSDecoder(const CMSDecoder& source) : IFilter(), CBaseCoreDSPFilter(), m_channels(source.m_channels) {}

    CMSDecoder::~CMSDecoder() = default;

    IFilter* CMSDecoder::Clone() const
    {
        return new CMSDecoder(*this);
    }

    const IConstFilterProductInfo& CMSDecoder::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "M/S Decoder", "1", kBuiltInCopyright, "", kBuiltInNumber,
                                             "");
        return info;
    }

    const IProcessInfo& CMSDecoder::GetProcessInfo() const
    {
        return MidSideModule::GetStereoProcessInfo();
    }

    // Undoes the encoder without any scaling: a mid of 0.75 and a side of -0.25 give left 1 and
    // right 0.5 again. Swapping the signs would swap the channels.
    void CMSDecoder::ProcessFrame(float* frame)
    {
        const float mid = frame[0];
        const float side = frame[1];
        frame[0] = mid - side;
        frame[1] = mid + side;
    }

    void CMSDecoder::ProcessPlain(const CPlainChannels& channels)
    {
        const float* inMid = channels.in[0];
        const float* inSide = channels.in[1];
        float* outLeft = channels.out[0];
        float* outRight = channels.out[1];
        for (int i = 0; i < channels.samplesCount; ++i)
        {
            // Read into locals first for the same reason as in the encoder: writing the left
            // output could otherwise overwrite the mid sample that the right one still needs.
            const float mid = inMid[i];
            const float side = inSide[i];
            outLeft[i] = mid - side;
            outRight[i] = mid + side;
        }
    }

    void CMSDecoder::CoreProcess(const CProcessContext& context)
    {
        MidSideModule::Process(*this, m_channels, context);
    }
} // namespace Pellam::Audio::DSP::Filters
