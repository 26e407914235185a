#pragma once

#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/PlainChannels.h"
#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Containers/IConstVector.h"

namespace Pellam::Audio::DSP::Filters
{
    // A frame kernel (K::ProcessFrame (double* frame)) run over a block of plain arrays (see RunPlainBlock):
    // every channel's sample i gathered, processed and written back as float, a float whose exponent bits are
    // all zero written as +0, just as the frame processor runs it, without its cursors and ramp steps.
    // N > 0: the channel count known in advance (it must be channels.count).
    template <int N = 0, class K> void ProcessPlainFrames(K& kernel, const CPlainChannels& channels)
    {
        double frame[CPlainChannels::kMaxChannels];
        const int count = N > 0 ? N : channels.count;
        const int samplesCount = channels.samplesCount;
        for (int i = 0; i < samplesCount; ++i)
        {
            for (int c = 0; c < count; ++c)
                frame[c] = channels.in[c][i];
            kernel.ProcessFrame(frame);
            for (int c = 0; c < count; ++c)
                channels.out[c][i] = FlushFloat(static_cast<float>(frame[c]));
        }
    }

    // A module's frame kernel M::RunFrame<N> for N channels known in advance (0: the module's own count).
    template <class M, int N> struct TFixedChannelsKernel
    {
        void ProcessFrame(double* frame) { module.template RunFrame<N>(frame); }

        M& module;
    };

    // ProcessPlainFrames of M::RunFrame, with the stereo case (the module's kernel running two channels)
    // compiled for two channels.
    template <class M> void ProcessPlainFramesOf(M& module, const CPlainChannels& channels, int kernelChannels)
    {
        if (channels.count == 2 && kernelChannels == 2)
        {
            TFixedChannelsKernel<M, 2> kernel{module};
            ProcessPlainFrames<2>(kernel, channels);
        }
        else
        {
            TFixedChannelsKernel<M, 0> kernel{module};
            ProcessPlainFrames(kernel, channels);
        }
    }

    // A module's block through its frame processor (a TFrameProcessor), as TFrameProcessor::Process takes them:
    // module M's ramp hooks and kernel K's frames (often the module itself). The block's start values and ramps,
    // the frames, then the end values, so that the next block starts from them exactly. A context without the
    // streams leaves everything as it was.
    template <class M, class K, class F>
    void RunFrameBlock(M& module, K& kernel, F& frames, const CProcessContext& context)
    {
        if (!frames.Prepare(module, context))
            return;
        frames.Process(module, kernel, context);
        if (context.variations != nullptr)
            module.SetInputProperties(context.variations->GetEndProperties());
    }

    // A block with parameter ramps on plain arrays (see CPlainChannels::BindStreams) for a module whose frame
    // processor follows the ramps at every sample: what TFrameProcessor::Prepare and Process do, without their
    // cursors. The block's start values and the module's ramp levels, frames (channels, levels) to run the samples,
    // then the block's end values. False, with nothing done, when the block has no ramps or cannot be bound.
    template <class M, class F>
    bool RunRampBlock(M& module, const CProcessContext& context, int inputsCount, int outputsCount, F frames)
    {
        if (context.variations == nullptr)
            return false;
        const Containers::IConstVector<Containers::IConstValueVector<double>>& entries =
            context.variations->GetVariations(kParams);
        const int levels = entries.GetCount();
        CPlainChannels channels;
        if (levels <= 0 || !channels.BindStreams(context, inputsCount, outputsCount))
            return false;
        module.SetInputProperties(context.variations->GetStartProperties());
        for (int i = 0; i < levels; ++i)
            module.SetParamsVariation(entries.GetItem(i), i + 1);
        frames(channels, levels);
        module.SetInputProperties(context.variations->GetEndProperties());
        return true;
    }

    // RunRampBlock's samples through a frame kernel: every channel's sample i is read before any is written, then
    // the ramp levels advance and the module designs anew. N > 0: the channel count known in advance.
    template <int N, class M, class K>
    void ProcessPlainRampFrames(M& module, K& kernel, const CPlainChannels& channels, int levels)
    {
        double frame[CPlainChannels::kMaxChannels];
        const int count = N > 0 ? N : channels.count;
        const int samplesCount = channels.samplesCount;
        for (int i = 0; i < samplesCount; ++i)
        {
            for (int c = 0; c < count; ++c)
                frame[c] = channels.in[c][i];
            kernel.ProcessFrame(frame);
            for (int c = 0; c < count; ++c)
                channels.out[c][i] = FlushFloat(static_cast<float>(frame[c]));
            // Each level moves by the one above it, which has already moved.
            for (int level = levels - 1; level >= 0; --level)
                module.AdvanceVariation(level);
            module.ApplyParamsVariation();
        }
    }

    // RunRampBlock with module M's ramp hooks and kernel K's frames, mono and stereo compiled for their count.
    template <class M, class K>
    bool RunPlainRampBlock(M& module, K& kernel, const CProcessContext& context, int inputsCount, int outputsCount)
    {
        return RunRampBlock(module, context, inputsCount, outputsCount,
                            [&module, &kernel](const CPlainChannels& channels, int levels) {
                                if (channels.count == 1)
                                    ProcessPlainRampFrames<1>(module, kernel, channels, levels);
                                else if (channels.count == 2)
                                    ProcessPlainRampFrames<2>(module, kernel, channels, levels);
                                else
                                    ProcessPlainRampFrames<0>(module, kernel, channels, levels);
                            });
    }

    // RunFrameBlock, or the block on plain arrays where RunPlainBlock can run it (channelwise as there).
    template <class M, class K, class F>
    void RunModuleBlock(M& module, K& kernel, F& frames, const CProcessContext& context, bool channelwise)
    {
        if (!RunPlainBlock(module, context, frames.GetInputsCount(), frames.GetOutputsCount(), channelwise))
            RunFrameBlock(module, kernel, frames, context);
    }
} // namespace Pellam::Audio::DSP::Filters
