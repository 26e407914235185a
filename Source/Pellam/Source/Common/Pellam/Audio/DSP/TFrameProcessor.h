#pragma once

#include "Pellam/Audio/DSP/CProcessContext.h"
#include "Pellam/Audio/DSP/IAudioStream.h"
#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Audio/DSP/IConstFilterPropertiesVariations.h"
#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/Array.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace Pellam::Audio::DSP
{
    // Runs a module's per-sample kernel over all its channels at once. For every sample it gathers one frame (a
    // sample of every input), lets the kernel process the frame in place, scatters it to the outputs and advances
    // the module's parameter ramps, so the kernel never sees strides or channel-count mismatches.
    //
    // T is double or float. The double form converts each result to float and writes +0.0 for one whose float
    // exponent bits are all zero; the float form writes results as they are (its kernels flush their own).
    //
    // The module M provides the ramp hooks, the kernel K the frame (the two are often the same object):
    // - M::SetParamsVariation (const IConstValueVector<double>& values, int level): stores one variation vector
    //   of the parameters as ramp level `level` (1 for the first vector), in the module's own units. A module
    //   ignores levels it has no room for.
    // - M::AdvanceVariation (int level): advances ramp level `level` by ramp level `level` + 1.
    // - M::ApplyParamsVariation (): recomputes the working coefficients from ramp level 0.
    // - K::ProcessFrame (T* frame): processes one frame in place.
    // Ramp level 0 is set by the module's OnParamsChanged.
    //
    // A module's CoreProcess: when Prepare returns false, return without touching the outputs; Process; when the
    // context carries variations, SetInputProperties with their end properties, so that the next block starts
    // from the exact end values.
    template <class T> class TFrameProcessor
    {
    public:
        struct Config
        {
            int inputsCount = 0;
            int outputsCount = 0;
            // Base-2 logarithm of the sub-block length at which the coefficients follow the ramps.
            std::uint8_t k = 0;
        };

        struct CInputCursor
        {
            const float* data = nullptr;
            int stride = 0;
            // Index of the next sample, in floats.
            int position = 0;
        };

        struct COutputCursor
        {
            float* data = nullptr;
            int stride = 0;
            int position = 0;
        };

        explicit TFrameProcessor(const Config& config) : m_subBlockMask(MakeMask(config.k))
        {
            SetChannelsCount(config.inputsCount, config.outputsCount);
        }

        TFrameProcessor(const TFrameProcessor& source) : m_subBlockMask(source.m_subBlockMask)
        {
            CopyArray(m_frame, source.m_frame);
            CopyArray(m_inputCursors, source.m_inputCursors);
            CopyArray(m_outputCursors, source.m_outputCursors);
        }

        TFrameProcessor& operator=(const TFrameProcessor&) = delete;
        ~TFrameProcessor() = default;

        // Modules call this from OnInit with their channel counts. New entries are zeroed; kept ones stay.
        void SetChannelsCount(int inputsCount, int outputsCount)
        {
            inputsCount = std::max(inputsCount, 0);
            outputsCount = std::max(outputsCount, 0);
            SetArrayCount(m_frame, std::max(inputsCount, outputsCount));
            SetArrayCount(m_inputCursors, inputsCount);
            SetArrayCount(m_outputCursors, outputsCount);
        }

        int GetInputsCount() const { return m_inputCursors.GetCount(); }
        int GetOutputsCount() const { return m_outputCursors.GetCount(); }

        // False, with nothing else done, when the context lacks streams for the channel counts. Otherwise applies
        // the block's start values, hands the module every parameter variation vector and points the cursors at
        // the streams.
        template <class M> bool Prepare(M& module, const CProcessContext& context)
        {
            const int inputs = m_inputCursors.GetCount();
            const int outputs = m_outputCursors.GetCount();
            if (inputs > 0 && (context.inputs == nullptr || context.inputs->GetCount() < inputs))
                return false;
            if (outputs > 0 && (context.outputs == nullptr || context.outputs->GetCount() < outputs))
                return false;

            if (context.variations != nullptr)
            {
                module.SetInputProperties(context.variations->GetStartProperties());
                const Containers::IConstVector<Containers::IConstValueVector<double>>& entries =
                    context.variations->GetVariations(kParams);
                const int count = entries.GetCount();
                for (int i = 0; i < count; ++i)
                    module.SetParamsVariation(entries.GetItem(i), i + 1);
            }

            for (int c = 0; c < inputs; ++c)
            {
                const IAudioStream& stream = context.inputs->GetItem(c);
                CInputCursor& cursor = m_inputCursors[c];
                cursor.data = stream.GetData();
                cursor.stride = stream.GetStride();
                cursor.position = 0;
                // A stream without memory reads as silence instead of through a null pointer.
                if (cursor.data == nullptr)
                {
                    cursor.data = &kSilence;
                    cursor.stride = 0;
                }
            }
            for (int c = 0; c < outputs; ++c)
            {
                IAudioStream& stream = context.outputs->GetItem(c);
                COutputCursor& cursor = m_outputCursors[c];
                cursor.data = stream.GetWritableData();
                cursor.stride = stream.GetStride();
                cursor.position = 0;
                // A stream without memory cannot take samples: they go nowhere.
                if (cursor.data == nullptr)
                {
                    cursor.data = &m_discarded;
                    cursor.stride = 0;
                }
            }
            return true;
        }

        // Runs the block prepared by Prepare.
        template <class M, class K> void Process(M& module, K& kernel, const CProcessContext& context)
        {
            const int levels =
                context.variations != nullptr ? context.variations->GetVariations(kParams).GetCount() : 0;
            const int samplesCount = context.samplesCount;
            const int inputs = m_inputCursors.GetCount();
            const int outputs = m_outputCursors.GetCount();
            CInputCursor* inputCursors = m_inputCursors.GetItems();
            COutputCursor* outputCursors = m_outputCursors.GetItems();
            T* frame = m_frame.GetItems();

            for (int i = 0; i < samplesCount; ++i)
            {
                for (int c = 0; c < inputs; ++c)
                {
                    CInputCursor& cursor = inputCursors[c];
                    frame[c] = static_cast<T>(cursor.data[cursor.position]);
                    cursor.position += cursor.stride;
                }
                // Outputs without an input see silence.
                for (int c = inputs; c < outputs; ++c)
                    frame[c] = T(0);

                kernel.ProcessFrame(frame);

                for (int c = 0; c < outputs; ++c)
                {
                    COutputCursor& cursor = outputCursors[c];
                    cursor.data[cursor.position] = ToOutputSample(frame[c]);
                    cursor.position += cursor.stride;
                }

                if (levels > 0)
                {
                    // Each level moves by the one above it, which has already moved.
                    for (int level = levels - 1; level >= 0; --level)
                        module.AdvanceVariation(level);
                    if ((i & m_subBlockMask) == 0)
                        module.ApplyParamsVariation();
                }
            }
        }

    private:
        static constexpr float kSilence = 0.0f;

        static int MakeMask(int k) { return k >= 31 ? 0x7FFFFFFF : static_cast<int>((1u << k) - 1u); }

        static float ToOutputSample(float value) { return value; }

        static float ToOutputSample(double value)
        {
            const float sample = static_cast<float>(value);
            std::uint32_t bits;
            std::memcpy(&bits, &sample, sizeof bits);
            return (bits & 0x7F800000u) == 0 ? 0.0f : sample;
        }

        // Keeps the first elements and zeroes the added ones; the block only grows. The elements are plain data,
        // so entries given up need no destruction.
        template <class E> static void SetArrayCount(Core::Array<E>& array, int count)
        {
            static_assert(std::is_trivially_copyable_v<E> && std::is_trivially_destructible_v<E>);
            if (count > array.GetSize())
            {
                array.Resize(count);
                array.m_Size = count;
            }
            for (int i = array.GetCount(); i < count; ++i)
                new (array.GetItems() + i) E{};
            array.m_Count = count;
        }

        template <class E> static void CopyArray(Core::Array<E>& destination, const Core::Array<E>& source)
        {
            SetArrayCount(destination, source.GetCount());
            for (int i = 0; i < source.GetCount(); ++i)
                destination[i] = source[i];
        }

        Core::Array<T> m_frame;
        Core::Array<CInputCursor> m_inputCursors;
        Core::Array<COutputCursor> m_outputCursors;
        int m_subBlockMask;
        // Where the samples of an output stream without memory go.
        float m_discarded = 0.0f;
    };
} // namespace Pellam::Audio::DSP
