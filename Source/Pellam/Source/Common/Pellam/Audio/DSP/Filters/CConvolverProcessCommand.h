#pragma once

#include "Pellam/Core/ICommand.h"

namespace Pellam::Audio::DSP
{
    class IAudioStream;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::DSP::Algorithm
{
    class CPartitionedConvolver;
} // namespace Pellam::Audio::DSP::Algorithm

namespace Pellam::Audio::DSP::Filters
{
    // Convolves one channel for one block, in whichever thread runs it: the audio thread or a pool thread. The
    // owner fills the four fields before every block; the streams and the convolver are borrowed.
    //
    // Without a convolver the input is copied. A stride-0 input (one shared zero) lets the convolver run on
    // silence so that its tail plays out; a stride-0 output has no room for the block and the channel is skipped.
    // Streams of other strides go through a small buffer on the stack.
    class CConvolverProcessCommand : public virtual Core::ICommand
    {
    public:
        void Execute() override;

        const IAudioStream* m_input = nullptr;
        IAudioStream* m_output = nullptr;
        Algorithm::CPartitionedConvolver* m_convolver = nullptr;
        int m_samplesCount = 0;
    };
} // namespace Pellam::Audio::DSP::Filters
