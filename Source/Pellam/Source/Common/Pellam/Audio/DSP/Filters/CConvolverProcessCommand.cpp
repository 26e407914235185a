/*
 * Runs one channel's block through its convolver by the cheapest route the two strides allow.
 * Contiguous output is written directly, from the input or from its own zeroed samples; other
 * layouts pass through a stack buffer in chunks. The convolver carries its state from call to
 * call, so blocks and chunks have to reach it in time order.
 */
#include "Pellam/Audio/DSP/Filters/CConvolverProcessCommand.h"

#include "Pellam/Audio/DSP/Algorithm/CPartitionedConvolver.h"
#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/IAudioStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace Pellam::Audio::DSP::Filters
{
    namespace ConvolverProcessCommand
    {
        // Samples per pass through the stack buffer for streams that are not contiguous.
        constexpr int kChunk = 1024;
    } // namespace ConvolverProcessCommand

    void CConvolverProcessCommand::Execute()
    {
        if (m_input == nullptr || m_output == nullptr)
            return;
        const int count = m_samplesCount;
        if (m_convolver == nullptr)
        {
            CopyAudioStream(*m_input, *m_output, count);
            return;
        }
        // Leaving here does not call the convolver, so its state stays where the previous block
        // left it.
        if (count <= 0 || m_output->GetStride() == 0 || m_output->GetData() == nullptr)
            return;

        float* output = m_output->GetWritableData();
        const int outputStride = m_output->GetStride();
        const float* input = m_input->GetData();
        // A stream without memory reads as silence, like a stride-0 placeholder.
        const int inputStride = input != nullptr ? m_input->GetStride() : 0;

        if (outputStride == 1 && inputStride == 0)
        {
            // The zeroed output doubles as the silent input, so no separate zero buffer is needed;
            // this relies on Process accepting the same pointer for both.
            std::memset(output, 0, static_cast<std::size_t>(count) * sizeof(float));
            m_convolver->Process(output, output, count);
            return;
        }
        if (outputStride == 1 && inputStride == 1)
        {
            m_convolver->Process(input, output, count);
            return;
        }

        float buffer[ConvolverProcessCommand::kChunk];
        for (int first = 0; first < count; first += ConvolverProcessCommand::kChunk)
        {
            // The last pass takes the remainder: 2500 samples run as 1024, 1024 and 452.
            const int chunk = std::min(ConvolverProcessCommand::kChunk, count - first);
            // The index is widened before the multiplication so that a large stride cannot
            // overflow int. The stride test also keeps a null input from being read.
            for (int i = 0; i < chunk; ++i)
                buffer[i] = inputStride != 0 ? input[static_cast<std::ptrdiff_t>(first + i) * inputStride] : 0.0f;
            m_convolver->Process(buffer, buffer, chunk);
            for (int i = 0; i < chunk; ++i)
                output[static_cast<std::ptrdiff_t>(first + i) * outputStride] = buffer[i];
        }
    }
} // namespace Pellam::Audio::DSP::Filters
