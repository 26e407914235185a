#pragma once

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/BlockPath.h"

#include <functional>

namespace Pellam::Audio::DSP::Filters
{
    // A block that a module's frame processor would run frame by frame, offered as plain arrays so that the
    // module can run a loop the compiler vectorises. Sample i of every channel is at index i: a loop that reads
    // every channel at i before writing any at i does exactly what the frame processor does, whatever the arrays
    // share; a loop that runs the channels one after the other does so when the channels are separate.
    struct CPlainChannels
    {
        static constexpr int kMaxChannels = 8;

        const float* in[kMaxChannels] = {};
        float* out[kMaxChannels] = {};
        int count = 0;
        int samplesCount = 0;

        // True, with the arrays bound, when the block carries no parameter ramp, the module runs as many inputs
        // as outputs (at most kMaxChannels), the context has those streams and each of them has memory and
        // stride 1.
        bool Bind(const CProcessContext& context, int inputsCount, int outputsCount)
        {
            if (context.variations != nullptr && context.variations->GetVariations(kParams).GetCount() > 0)
                return false;
            return BindStreams(context, inputsCount, outputsCount);
        }

        // The same, whatever ramps the block carries.
        PELLAM_BLOCK_PATH bool BindStreams(const CProcessContext& context, int inputsCount, int outputsCount)
        {
            if (inputsCount != outputsCount || inputsCount <= 0 || inputsCount > kMaxChannels)
                return false;
            if (context.inputs == nullptr || context.outputs == nullptr || context.inputs->GetCount() < inputsCount ||
                context.outputs->GetCount() < outputsCount)
                return false;
            if (context.inputs == context.outputs)
            {
                // In place: each channel is one stream, whose writable address is the one it reads from.
                for (int c = 0; c < inputsCount; ++c)
                {
                    IAudioStream& stream = context.outputs->GetItem(c);
                    if (stream.GetStride() != 1)
                        return false;
                    out[c] = stream.GetWritableData();
                    in[c] = out[c];
                    if (out[c] == nullptr)
                        return false;
                }
                count = inputsCount;
                samplesCount = context.samplesCount;
                return true;
            }
            for (int c = 0; c < inputsCount; ++c)
            {
                const IAudioStream& input = context.inputs->GetItem(c);
                IAudioStream& output = context.outputs->GetItem(c);
                if (input.GetStride() != 1 || output.GetStride() != 1)
                    return false;
                in[c] = input.GetData();
                out[c] = output.GetWritableData();
                if (in[c] == nullptr || out[c] == nullptr)
                    return false;
            }
            count = inputsCount;
            samplesCount = context.samplesCount;
            return true;
        }

        // No output of one channel shares memory with the input of another.
        bool AreSeparate() const
        {
            const std::less<const float*> before;
            for (int c = 0; c < count; ++c)
                for (int d = 0; d < count; ++d)
                    if (c != d && before(out[c], in[d] + samplesCount) && before(in[d], out[c] + samplesCount))
                        return false;
            return true;
        }
    };

    // Runs the block through module.ProcessPlain (const CPlainChannels&) when it can, between the block's start
    // and end values as the frame processor's path applies them. channelwise: the module runs the channels one
    // after the other, so they must be separate. False, with nothing done, when the block needs the frame path.
    template <class M>
    bool RunPlainBlock(M& module, const CProcessContext& context, int inputsCount, int outputsCount, bool channelwise)
    {
        CPlainChannels channels;
        if (!channels.Bind(context, inputsCount, outputsCount) || (channelwise && !channels.AreSeparate()))
            return false;
        if (context.variations != nullptr)
            module.SetInputProperties(context.variations->GetStartProperties());
        module.ProcessPlain(channels);
        if (context.variations != nullptr)
            module.SetInputProperties(context.variations->GetEndProperties());
        return true;
    }
} // namespace Pellam::Audio::DSP::Filters
