/*
 * Copies, clears, scales, mixes, fades, compares and measures audio streams, each a float pointer
 * with a stride, a sample count and a silent flag. The public functions settle special cases first
 * (flag, null data, stride 0), then pass raw pointers to helpers in the unnamed namespace. Many
 * helpers work in blocks where the data is contiguous and finish the rest sample by sample. Group
 * functions such as copy and mix call the single-stream form per channel, while the group fades
 * share one precomputed ramp among the channels. A fade's progress lives in the caller's position,
 * carried from call to call.
 */
#include "Pellam/Audio/DSP/AudioStreamOperations.h"

#include "Pellam/Math/IFunction.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Pellam::Audio::DSP
{
    namespace
    {
        using Index = std::ptrdiff_t;

        // The eight exponent bits of an IEEE single. All clear means a zero or a denormal;
        // infinities and NaNs have them all set, so flushing lets those through.
        constexpr std::uint32_t kExponentBits = 0x7F800000u;
        // The limit for trimming leading silence: an amplitude of 1e-10 lies 200 dB below a full
        // scale of 1.0.
        constexpr float kDigitalSilence = 1e-10f;
        // Read in place of a missing channel or a stream without data.
        const float kZero = 0.0f;
        // Ramp values computed ahead and shared by every channel of a fade.
        constexpr int kRampChunk = 128;

        // Zeros and denormals (of either sign) become +0.0.
        inline float Flush(float x)
        {
            return (std::bit_cast<std::uint32_t>(x) & kExponentBits) != 0 ? x : 0.0f;
        }

        // min (position + increment, 1), then max (…, 0); a NaN stays a NaN.
        inline float StepPosition(float position, float increment)
        {
            // With position 0.9 and increment 0.25 the sum 1.15 is cut to 1; with 0.1 and -0.25
            // the sum -0.15 is raised to 0. A ramp can therefore run either way and rests once it
            // reaches its end.
            float next = position + increment;
            next = 1.0f < next ? 1.0f : next;
            return next < 0.0f ? 0.0f : next;
        }

        // Both ends count as not running, and so does a NaN, for which both comparisons are false.
        // A fade that has yet to leave position 0 is thus reported like a finished one.
        inline bool IsRunning(float position)
        {
            return position > 0.0f && position < 1.0f;
        }

        // How many samples a destination really holds: a stride-0 destination has one.
        inline int WrittenCount(int stride, int samplesCount)
        {
            // Zero and negative counts pass through unchanged, so a caller has to test for them or
            // hand the result to a helper that does.
            return stride == 0 ? std::min(samplesCount, 1) : samplesCount;
        }

        // A sample exactly at the threshold is quiet. This has to agree with the strict > of the
        // block test below, or a scan's result would depend on where its blocks end.
        inline bool IsQuiet(float sample, float threshold)
        {
            // NaN is not above the threshold: it counts as silent.
            return !(std::fabs(sample) > threshold);
        }

        // Four lanes of the compiler's vector extension: the scans below test 8 samples per step without a branch
        // per sample, which the optimiser does not manage on its own for loops that may exit early.
        typedef float Float4 __attribute__((vector_size(16)));
        typedef std::int32_t Int4 __attribute__((vector_size(16)));

        inline Float4 Load4(const float* data)
        {
            Float4 lanes;
            // memcpy accepts any address, so stream data needs no 16-byte alignment.
            std::memcpy(&lanes, data, sizeof(lanes));
            return lanes;
        }

        inline Float4 Magnitude4(Float4 lanes)
        {
            // Clearing the sign bit gives the absolute value of four lanes at once. The casts
            // relabel the 128 bits and convert no values.
            return reinterpret_cast<Float4>(reinterpret_cast<Int4>(lanes) & 0x7FFFFFFF);
        }

        // A vector comparison sets a lane to -1 (all bits) where it holds and to 0 elsewhere, so
        // the OR of the lanes is non-zero as soon as one of them holds.
        inline bool AnyLane(Int4 mask)
        {
            return (mask[0] | mask[1] | mask[2] | mask[3]) != 0;
        }

        // Whether one of the 8 samples from data has a magnitude above threshold (a NaN has not).
        inline bool AnyLoud8(const float* data, Float4 threshold)
        {
            return AnyLane((Magnitude4(Load4(data)) > threshold) | (Magnitude4(Load4(data + 4)) > threshold));
        }

        // Whether one of 8 pairs is ordered and different.
        inline bool AnyDifferent8(const float* a, const float* b)
        {
            // Testing < and > instead of != is what lets NaNs pass: != holds for a pair with a
            // NaN, while < and > are both false. +0.0 and -0.0 count as equal too.
            const Float4 a0 = Load4(a);
            const Float4 a1 = Load4(a + 4);
            const Float4 b0 = Load4(b);
            const Float4 b1 = Load4(b + 4);
            return AnyLane((a0 < b0) | (a0 > b0) | (a1 < b1) | (a1 > b1));
        }

        inline Float4 Splat4(float value)
        {
            return Float4{value, value, value, value};
        }

        inline void Store4(float* data, Float4 lanes)
        {
            std::memcpy(data, &lanes, sizeof(lanes));
        }

        inline Float4 Flush4(Float4 lanes)
        {
            // The comparison gives an all-ones mask for lanes with an exponent bit set and 0 for
            // the others. The AND then keeps normal values, infinities and NaNs bit for bit and
            // turns zeros and denormals into +0.0, the same result as Flush.
            const Int4 bits = reinterpret_cast<Int4>(lanes);
            return reinterpret_cast<Float4>(bits & ((bits & static_cast<std::int32_t>(kExponentBits)) != 0));
        }

        // Blocks of 8 read ahead of the samples they write: they give the per-sample result only when an output
        // either is its input or does not overlap it.
        inline bool IsBlockSafe(const float* output, const float* input, int count)
        {
            // Addresses are compared as integers, since the order of pointers into unrelated
            // arrays is not specified. For 128 samples (512 bytes), an output 4 bytes past its
            // input is refused, while one exactly 512 bytes past is accepted because the end of a
            // range is exclusive.
            const auto out = reinterpret_cast<std::uintptr_t>(output);
            const auto in = reinterpret_cast<std::uintptr_t>(input);
            const std::uintptr_t bytes = static_cast<std::uintptr_t>(count) * sizeof(float);
            return out == in || out + bytes <= in || in + bytes <= out;
        }

        // count contiguous samples of one value; zeros (of either sign) as written bit for bit.
        void FillSamples(float* data, int count, float value)
        {
            // The bits are compared, not the value: -0.0 equals 0.0 but has its sign bit set, so
            // it takes the loops below and is stored as -0.0, where memset would leave +0.0.
            if (std::bit_cast<std::uint32_t>(value) == 0)
            {
                std::memset(data, 0, static_cast<std::size_t>(count) * sizeof(float));
                return;
            }
            Index i = 0;
            const Float4 lanes = Splat4(value);
            for (; i + 4 <= count; i += 4)
                Store4(data + i, lanes);
            for (; i < count; ++i)
                data[i] = value;
        }

        void ZeroSamples(float* data, int stride, int count)
        {
            // Has to come before the memset, because a negative count cast to size_t would become
            // a huge length.
            if (count <= 0)
                return;
            if (stride == 1)
            {
                std::memset(data, 0, static_cast<std::size_t>(count) * sizeof(float));
                return;
            }
            // Index is as wide as a pointer on common platforms, so i * stride does not overflow
            // an int on long streams, and a negative stride walks downwards.
            for (Index i = 0; i < count; ++i)
                data[i * stride] = 0.0f;
        }

        template <int SourceStride, int DestinationStride>
        void CopyAtStrides(const float* source, float* destination, int count)
        {
            for (Index i = 0; i < count; ++i)
                destination[i * DestinationStride] = source[i * SourceStride];
        }

        void CopySamples(const float* source, int sourceStride, float* destination, int destinationStride, int count)
        {
            if (count <= 0)
                return;
            // No source data means silence: the destination is zeroed and does not keep its old
            // samples.
            if (source == nullptr)
            {
                ZeroSamples(destination, destinationStride, count);
                return;
            }
            if (sourceStride == 1 && destinationStride == 1)
            {
                // Views of one buffer may overlap without coinciding.
                std::memmove(destination, source, static_cast<std::size_t>(count) * sizeof(float));
                return;
            }
            if (sourceStride == 0 && destinationStride == 1)
            {
                // One value standing for every sample (an unconnected input, silence).
                FillSamples(destination, count, *source);
                return;
            }
            // Stereo interleaved buffers, in and out: with the stride known the loop vectorises.
            if (sourceStride == 2 && destinationStride == 1)
                CopyAtStrides<2, 1>(source, destination, count);
            else if (sourceStride == 1 && destinationStride == 2)
                CopyAtStrides<1, 2>(source, destination, count);
            else
                for (Index i = 0; i < count; ++i)
                    destination[i * destinationStride] = source[i * sourceStride];
        }

        // Flushed is a template argument, so the choice is settled at compile time and costs
        // nothing per block. With count 20 the blocks cover samples 0 to 15 and the scalar loop
        // covers 16 to 19 with the same arithmetic.
        template <bool Flushed> void MultiplyContiguous(float* data, int count, float gain)
        {
            Index i = 0;
            const Float4 factor = Splat4(gain);
            for (; i + 8 <= count; i += 8)
            {
                const Float4 low = Load4(data + i) * factor;
                const Float4 high = Load4(data + i + 4) * factor;
                Store4(data + i, Flushed ? Flush4(low) : low);
                Store4(data + i + 4, Flushed ? Flush4(high) : high);
            }
            for (; i < count; ++i)
                data[i] = Flushed ? Flush(data[i] * gain) : data[i] * gain;
        }

        void MultiplySamples(float* data, int stride, int count, float gain)
        {
            // A product with a gain of at least 1 cannot become denormal; every other gain (NaN too) flushes.
            const bool flushed = !(gain >= 1.0f);
            if (stride == 1)
            {
                if (flushed)
                    MultiplyContiguous<true>(data, count, gain);
                else
                    MultiplyContiguous<false>(data, count, gain);
                return;
            }
            for (Index i = 0; i < count; ++i)
            {
                const float product = data[i * stride] * gain;
                data[i * stride] = flushed ? Flush(product) : product;
            }
        }

        void AddSamples(const float* source, int sourceStride, float* destination, int destinationStride, int count)
        {
            Index i = 0;
            const bool contiguous = sourceStride == 1 && destinationStride == 1;
            // When the two ranges overlap in part, the scalar loop does all the work from i = 0,
            // so a sample written early is seen by a later read, as in a plain per-sample loop.
            // Sums are neither clipped nor flushed.
            if (contiguous && IsBlockSafe(destination, source, count))
                for (; i + 8 <= count; i += 8)
                {
                    const Float4 low = Load4(destination + i) + Load4(source + i);
                    const Float4 high = Load4(destination + i + 4) + Load4(source + i + 4);
                    Store4(destination + i, low);
                    Store4(destination + i + 4, high);
                }
            for (; i < count; ++i)
                destination[i * destinationStride] = destination[i * destinationStride] + source[i * sourceStride];
        }

        // A readable channel: its data and stride, or one zero with stride 0 when it has no data.
        struct Reader
        {
            const float* data;
            int stride;
        };

        inline Reader ReaderOf(const IAudioStream& stream)
        {
            const float* data = stream.GetData();
            // With stride 0 every index lands on the same float, so the fade loops can read the
            // shared zero as if it were real data and need no null test of their own.
            return data != nullptr ? Reader{data, stream.GetStride()} : Reader{&kZero, 0};
        }

        inline Reader ReaderOf(const ConstAudioStreams& streams, int channel)
        {
            // A channel the group does not have reads as silence; the last channel is not repeated
            // as it is in CopyAudioStreams. Only the upper end is tested, so channel must not be
            // negative.
            return channel < streams.GetCount() ? ReaderOf(streams.GetItem(channel)) : Reader{&kZero, 0};
        }

        // Positions before each step of one chunk; returns the position after the chunk.
        float FillRamp(float* ramp, int count, float position, float increment)
        {
            // From position 0 with increment 0.25, a count of 3 stores 0, 0.25 and 0.5 and returns
            // 0.75, which the caller passes in for the next chunk. Splitting a block into chunks
            // therefore leaves the ramp values unchanged.
            for (int i = 0; i < count; ++i)
            {
                ramp[i] = position;
                position = StepPosition(position, increment);
            }
            return position;
        }

        // out = flushed ((to - from) × position + from) over one chunk; first is the chunk's index in the block.
        void CrossFadeChunk(Reader from, Reader to, float* out, int outStride, const float* ramp, Index first,
                            int count)
        {
            // The streams are advanced to the chunk, but ramp is not: it is refilled for each
            // chunk and indexed from 0. A stride-0 reader stays on its single value whatever first
            // is.
            const float* f = from.data + first * from.stride;
            const float* t = to.data + first * to.stride;
            float* o = out + first * outStride;
            Index i = 0;
            // The output is checked against both inputs, since a block read ahead from either one
            // could miss a sample that has just been written.
            if (from.stride == 1 && to.stride == 1 && outStride == 1 && IsBlockSafe(o, f, count) &&
                IsBlockSafe(o, t, count))
                for (; i + 8 <= count; i += 8)
                    for (Index half = i; half < i + 8; half += 4)
                    {
                        const Float4 source = Load4(f + half);
                        Store4(o + half, Flush4((Load4(t + half) - source) * Load4(ramp + half) + source));
                    }
            // Position 0 gives from, and position 1 gives to, up to rounding. With from 0.8, to
            // 0.2 and ramp 0.5 the result is (0.2 - 0.8) × 0.5 + 0.8 = 0.5.
            for (; i < count; ++i)
                o[i * outStride] = Flush((t[i * to.stride] - f[i * from.stride]) * ramp[i] + f[i * from.stride]);
        }

        // out = flushed (in × gain) over one chunk, forwards; first is the chunk's index in the block.
        void FadeChunk(Reader in, float* out, int outStride, const float* gains, Index first, int count)
        {
            const float* s = in.data + first * in.stride;
            float* o = out + first * outStride;
            Index i = 0;
            // Fading in place still takes the blocks, because each one is loaded in full before it
            // is stored at the same address.
            if (in.stride == 1 && outStride == 1 && IsBlockSafe(o, s, count))
                for (; i + 8 <= count; i += 8)
                {
                    const Float4 low = Flush4(Load4(s + i) * Load4(gains + i));
                    const Float4 high = Flush4(Load4(s + i + 4) * Load4(gains + i + 4));
                    Store4(o + i, low);
                    Store4(o + i + 4, high);
                }
            for (; i < count; ++i)
                o[i * outStride] = Flush(s[i * in.stride] * gains[i]);
        }

        // The same backwards: gains[i] goes to sample last - i.
        void FadeChunkBackwards(Reader in, float* out, int outStride, const float* gains, Index last, int count)
        {
            // Both pointers start at the chunk's highest sample and walk down while the gains are
            // read upwards. The negative subscripts rely on Index being signed.
            const float* s = in.data + last * in.stride;
            float* o = out + last * outStride;
            if (in.stride == 1 && outStride == 1)
            {
                for (Index i = 0; i < count; ++i)
                    o[-i] = Flush(s[-i] * gains[i]);
                return;
            }
            for (Index i = 0; i < count; ++i)
                o[-i * outStride] = Flush(s[-i * in.stride] * gains[i]);
        }

        bool Fade(const ConstAudioStreams& in, AudioStreams& out, int samplesCount, float* position, float increment,
                  const Pellam::Math::IBaseFunction* curve, bool backwards)
        {
            // Without samples the position stays as it is, and the caller still learns whether the
            // fade is under way.
            if (samplesCount < 1)
                return IsRunning(*position);
            const int channels = out.GetCount();
            float ramp[kRampChunk];
            float gains[kRampChunk];
            float current = *position;
            for (int first = 0; first < samplesCount; first += kRampChunk)
            {
                const int count = std::min(kRampChunk, samplesCount - first);
                const float next = FillRamp(ramp, count, current, increment);
                // The curve is evaluated once per position and its gains serve all channels. Its
                // result is flushed but not limited to 0..1, so a curve may also amplify or
                // invert.
                for (int i = 0; i < count; ++i)
                    gains[i] = curve != nullptr ? Flush(static_cast<float>(curve->Evaluate(ramp[i]))) : ramp[i];
                for (int channel = 0; channel < channels; ++channel)
                {
                    IAudioStream& destination = out.GetItem(channel);
                    // Skipping a channel without data does not hold up the ramp: the position
                    // moves on by the same amount whichever outputs are present.
                    if (destination.GetData() == nullptr)
                        continue;
                    const int outStride = destination.GetStride();
                    // A stride-0 output holds one sample: it takes the first ramp value only.
                    if (outStride == 0 && first > 0)
                        continue;
                    const int written = outStride == 0 ? 1 : count;
                    float* data = destination.GetWritableData();
                    const Reader source = ReaderOf(in, channel);
                    // For 300 samples the chunks hold 128, 128 and 44. Backwards they begin at
                    // samples 299, 171 and 43, and the last one ends at 43 - 43 = 0.
                    if (backwards)
                        FadeChunkBackwards(source, data, outStride, gains, samplesCount - 1 - first, written);
                    else
                        FadeChunk(source, data, outStride, gains, first, written);
                }
                current = next;
            }
            *position = current;
            return IsRunning(current);
        }

        // The layout of channels that view one interleaved buffer.
        struct InterleavedLayout
        {
            // The lowest channel address, as an integer. Channel offsets are counted in floats
            // from here, and maxOffset is the largest of them.
            std::uintptr_t base = 0;
            int maxStride = 0;
            int maxLength = 0;
            int maxOffset = 0;
        };

        // The channel's offset in floats from base, or -1 when it is not a whole number of floats.
        inline Index OffsetFrom(std::uintptr_t base, const float* data)
        {
            // Channels 6 bytes apart give 6 % 4 = 2 and so -1: they cannot be slots of the same
            // float array.
            const std::uintptr_t bytes = reinterpret_cast<std::uintptr_t>(data) - base;
            return bytes % sizeof(float) == 0 ? static_cast<Index>(bytes / sizeof(float)) : -1;
        }

        // Channels count as interleaved when all have data and each starts less than one frame
        // (the largest stride) above the lowest. Stereo with stride 2 and starts at floats 0 and 1
        // passes. Two separate stride-1 buffers fail, as the second starts at least one float
        // away. Channels that all have stride 0 fail too, since offset 0 is not below 0. After
        // false, layout may be partly filled.
        bool FindInterleavedLayout(AudioStreams& streams, InterleavedLayout& layout)
        {
            const int count = streams.GetCount();
            if (count <= 0)
                return false;
            for (int channel = 0; channel < count; ++channel)
            {
                IAudioStream& stream = streams.GetItem(channel);
                const float* data = stream.GetWritableData();
                if (data == nullptr)
                    return false;
                const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(data);
                // Channel 0 sets the starting values itself: a minimum taken against the struct's
                // initial base of 0 would stay 0 for good.
                layout.base = channel == 0 ? address : std::min(layout.base, address);
                layout.maxStride = channel == 0 ? stream.GetStride() : std::max(layout.maxStride, stream.GetStride());
                layout.maxLength =
                    channel == 0 ? stream.GetSamplesCount() : std::max(layout.maxLength, stream.GetSamplesCount());
            }
            // A second pass is needed because base and maxStride are final only once all channels
            // have been seen.
            for (int channel = 0; channel < count; ++channel)
            {
                const Index offset = OffsetFrom(layout.base, streams.GetItem(channel).GetData());
                if (offset < 0 || offset >= layout.maxStride)
                    return false;
                layout.maxOffset = std::max(layout.maxOffset, static_cast<int>(offset));
            }
            return true;
        }
    } // namespace

    // samplesCount is not clamped to either stream's length, so when samples are copied both sides
    // must hold that many, apart from a stride-0 side, which needs one.
    void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, int samplesCount)
    {
        if (&source == &destination)
            return;
        const float* sourceData = source.GetData();
        const int sourceStride = source.GetStride();
        const float* destinationData = destination.GetData();
        const int destinationStride = destination.GetStride();
        // Two views of the same samples at the same stride need no copy. This test comes before
        // the flag is looked at, so the destination's flag is left alone as well.
        if (sourceData == destinationData && sourceStride == destinationStride)
            return;
        // The flag speaks for a whole stream, so it can replace the copy only when the destination
        // is exactly samplesCount long. With 256 samples for a destination of 512, setting it
        // would also silence the 256 samples that are to be kept.
        if (source.IsSilent() && source.GetSamplesCount() >= samplesCount &&
            destination.GetSamplesCount() == samplesCount)
        {
            destination.SetSilent(true);
            return;
        }
        // Placed after the flag shortcut, so a silent source can still flag a destination that has
        // no data.
        if (samplesCount <= 0 || destinationData == nullptr)
            return;
        CopySamples(sourceData, sourceStride, destination.GetWritableData(), destinationStride,
                    WrittenCount(destinationStride, samplesCount));
    }

    // Destinations beyond the sources repeat the last source channel: 2 sources and 4 destinations
    // copy channels 0, 1, 1, 1, and a mono source reaches both sides of a stereo output. Extra
    // sources are ignored, and without sources the destinations keep their content.
    void CopyAudioStreams(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount)
    {
        const int sourcesCount = sources.GetCount();
        if (sourcesCount <= 0)
            return;
        const int count = destinations.GetCount();
        for (int channel = 0; channel < count; ++channel)
            CopyAudioStream(sources.GetItem(std::min(channel, sourcesCount - 1)), destinations.GetItem(channel),
                            samplesCount);
    }

    // Differs from CopyAudioStreams in the surplus destinations: a mono source fills the first
    // channel and the others are cleared. Without any source, all destinations are cleared.
    void CopyAudioStreamsAndClearRest(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount)
    {
        const int sourcesCount = sources.GetCount();
        const int count = destinations.GetCount();
        for (int channel = 0; channel < count; ++channel)
        {
            if (channel < sourcesCount)
                CopyAudioStream(sources.GetItem(channel), destinations.GetItem(channel), samplesCount);
            else
                ClearAudioStream(destinations.GetItem(channel), samplesCount);
        }
    }

    // Zeroes the stored samples as well as setting the flag, so code that reads the data directly
    // finds silence too. The flag is set even when the stream has no data.
    void ClearAudioStream(IAudioStream& stream)
    {
        const int stride = stream.GetStride();
        const int count = WrittenCount(stride, stream.GetSamplesCount());
        float* data = stream.GetWritableData();
        if (data != nullptr)
            ZeroSamples(data, stride, count);
        stream.SetSilent(true);
    }

    // Clearing the full length just sets the flag, without writing zeros here. A shorter range is
    // zeroed in place and the flag is not set, because the samples after it may still hold sound.
    // A negative count that differs from the length writes nothing.
    void ClearAudioStream(IAudioStream& stream, int samplesCount)
    {
        if (samplesCount == stream.GetSamplesCount())
        {
            stream.SetSilent(true);
            return;
        }
        const int stride = stream.GetStride();
        float* data = stream.GetWritableData();
        if (data != nullptr)
            ZeroSamples(data, stride, WrittenCount(stride, samplesCount));
    }

    void ClearAudioStreams(AudioStreams& streams)
    {
        const int count = streams.GetCount();
        for (int channel = 0; channel < count; ++channel)
            ClearAudioStream(streams.GetItem(channel));
    }

    void ClearAudioStreams(AudioStreams& streams, int samplesCount)
    {
        const int count = streams.GetCount();
        for (int channel = 0; channel < count; ++channel)
            ClearAudioStream(streams.GetItem(channel), samplesCount);
    }

    void ApplyGainToAudioStream(IAudioStream& stream, float gain, int samplesCount)
    {
        // A stream flagged silent stays silent under a gain, so a full-length call has nothing to
        // do.
        if ((samplesCount == stream.GetSamplesCount() && stream.IsSilent()) || stream.GetData() == nullptr)
            return;
        if (samplesCount <= 0)
            return;
        const int stride = stream.GetStride();
        // A stride-0 value is one sample: multiplying it once per requested sample would compound the gain.
        MultiplySamples(stream.GetWritableData(), stride, WrittenCount(stride, samplesCount), gain);
    }

    void ApplyGainToAudioStreams(AudioStreams& streams, float gain, int samplesCount)
    {
        const int count = streams.GetCount();
        for (int channel = 0; channel < count; ++channel)
            ApplyGainToAudioStream(streams.GetItem(channel), gain, samplesCount);
    }

    // Adds source to what destination already holds, without limiting, so sums may go beyond ±1. A
    // silent or missing source leaves the destination untouched. A stride-0 destination receives
    // just the first source sample, and a stride-0 source adds its one value to each sample.
    void MixAudioStream(const IAudioStream& source, IAudioStream& destination, int samplesCount)
    {
        if (samplesCount <= 0 || source.IsSilent())
            return;
        const float* sourceData = source.GetData();
        if (sourceData == nullptr || destination.GetData() == nullptr)
            return;
        const int sourceStride = source.GetStride();
        const int destinationStride = destination.GetStride();
        float* destinationData = destination.GetWritableData();
        AddSamples(sourceData, sourceStride, destinationData, destinationStride,
                   WrittenCount(destinationStride, samplesCount));
    }

    // Surplus destinations are fed from the last source channel, so a mono source is added to both
    // sides of a stereo output. Surplus sources are dropped, not folded down into the channels
    // that exist.
    void MixAudioStreams(const ConstAudioStreams& sources, AudioStreams& destinations, int samplesCount)
    {
        const int sourcesCount = sources.GetCount();
        if (sourcesCount <= 0)
            return;
        const int count = destinations.GetCount();
        for (int channel = 0; channel < count; ++channel)
            MixAudioStream(sources.GetItem(std::min(channel, sourcesCount - 1)), destinations.GetItem(channel),
                           samplesCount);
    }

    bool IsAudioStreamSilent(const IAudioStream& stream, float threshold)
    {
        if (stream.IsSilent())
            return true;
        const int count = stream.GetSamplesCount();
        const float* data = stream.GetData();
        const int stride = stream.GetStride();
        // The one stored value decides for the whole stream, whatever its length.
        if (stride == 0)
            return count <= 0 || data == nullptr || !(std::fabs(*data) >= threshold);
        if (data == nullptr)
            return true;
        // The block scan leaves at the first block holding a loud sample. If none does, i stands
        // at the first sample not yet tested and the scalar loop takes over; for strides other
        // than 1 that loop does the whole scan.
        Index i = 0;
        if (stride == 1)
            for (const Float4 limit = Splat4(threshold); i + 8 <= count; i += 8)
                if (AnyLoud8(data + i, limit))
                    return false;
        for (; i < count; ++i)
            if (!IsQuiet(data[i * stride], threshold))
                return false;
        return true;
    }

    // One loud channel is enough for false, and the channels after it are not scanned. A group
    // without channels is silent.
    bool AreAudioStreamsSilent(const ConstAudioStreams& streams, float threshold)
    {
        const int count = streams.GetCount();
        for (int channel = 0; channel < count; ++channel)
            if (!IsAudioStreamSilent(streams.GetItem(channel), threshold))
                return false;
        return true;
    }

    // The result is the index of the last loud sample plus one, so it can serve directly as a
    // sample count; 0 means nothing is loud. Quiet samples between loud ones are included.
    int GetNonSilentLength(const IAudioStream& stream, float threshold)
    {
        const int count = stream.GetSamplesCount();
        const float* data = stream.GetData();
        if (stream.IsSilent() || count <= 0 || data == nullptr)
            return 0;
        const int stride = stream.GetStride();
        if (stride == 0)
            return std::fabs(*data) >= threshold ? count : 0;
        Index end = count;
        // Scans from the end; the loop body is empty because the condition does the work. With 20
        // samples and the last loud one at index 9, block 12..19 is quiet and end becomes 12,
        // block 4..11 is loud and stops the loop, and the scalar loop steps back to 10.
        if (stride == 1)
            for (const Float4 limit = Splat4(threshold); end >= 8 && !AnyLoud8(data + end - 8, limit); end -= 8)
            {}
        while (end > 0 && IsQuiet(data[(end - 1) * stride], threshold))
            --end;
        return static_cast<int>(end);
    }

    // The longest channel decides, so cutting the group at this length loses no loud sample from
    // any channel.
    int GetNonSilentLength(const ConstAudioStreams& streams, float threshold)
    {
        int length = 0;
        const int count = streams.GetCount();
        for (int channel = 0; channel < count; ++channel)
            length = std::max(length, GetNonSilentLength(streams.GetItem(channel), threshold));
        return length;
    }

    // Counts the quiet samples before the first loud one, which is also that sample's index. A
    // stream that is quiet throughout gives its full length.
    int GetLeadingSilenceLength(const IAudioStream& stream, float threshold)
    {
        const int count = stream.GetSamplesCount();
        if (count <= 0)
            return 0;
        const float* data = stream.GetData();
        if (stream.IsSilent() || data == nullptr)
            return count;
        const int stride = stream.GetStride();
        // One stored value stands for every sample: all of them are quiet or none is.
        if (stride == 0)
            return IsQuiet(*data, threshold) ? count : 0;
        Index i = 0;
        // With 20 samples and the first loud one at index 10, block 0..7 is quiet, block 8..15
        // stops the loop at i = 8, and the scalar loop goes on to 10.
        if (stride == 1)
            for (const Float4 limit = Splat4(threshold); i + 8 <= count && !AnyLoud8(data + i, limit); i += 8)
            {}
        while (i < count && IsQuiet(data[i * stride], threshold))
            ++i;
        return static_cast<int>(i);
    }

    int GetLeadingSilenceLength(const ConstAudioStreams& streams, float threshold)
    {
        const int count = streams.GetCount();
        if (count <= 0)
            return 0;
        // The minimum keeps the shared lead from cutting into the channel that starts earliest.
        // INT_MAX never reaches the caller, because at least one channel replaces it; an empty
        // channel brings the result down to 0.
        int length = INT_MAX;
        for (int channel = 0; channel < count; ++channel)
            length = std::min(length, GetLeadingSilenceLength(streams.GetItem(channel), threshold));
        return length;
    }

    // All channels move by the same lead, which keeps them aligned: if sound starts at 100 on the
    // left and 140 on the right, both move by 100 and the right keeps 40 quiet samples. The return
    // value is the longest length left after the move; the streams' own sample counts are not
    // changed.
    int TrimLeadingSilence(AudioStreams& streams, bool clearTail)
    {
        const int count = streams.GetCount();
        if (count <= 0)
            return 0;
        const int lead = GetLeadingSilenceLength(streams, kDigitalSilence);
        int longest = 0;
        for (int channel = 0; channel < count; ++channel)
        {
            IAudioStream& stream = streams.GetItem(channel);
            const int length = stream.GetSamplesCount();
            // Updated before the skip below, so silent channels and channels without data count
            // towards the result too.
            longest = std::max(longest, length - lead);
            // Nothing moves without a lead, and a flagged-silent channel is zero wherever its samples land.
            if (lead == 0 || stream.IsSilent() || stream.GetData() == nullptr)
                continue;
            const int stride = stream.GetStride();
            float* data = stream.GetWritableData();
            if (length > lead && stride != 0)
            {
                const int moved = length - lead;
                // The ranges overlap whenever the lead is shorter than what is moved, hence
                // memmove. The strided loop may run upwards because each sample is read from a
                // later index than the one it is written to.
                if (stride == 1)
                    std::memmove(data, data + lead, static_cast<std::size_t>(moved) * sizeof(float));
                else
                    for (Index i = 0; i < moved; ++i)
                        data[i * stride] = data[(i + lead) * stride];
            }
            // After the move the last lead positions still hold old samples. For length 1000 and
            // lead 100, samples 0..899 are the moved ones and 900..999 are zeroed here; without
            // clearTail they keep their former values.
            if (clearTail)
            {
                const int cleared = std::min(lead, length);
                ZeroSamples(data + static_cast<Index>(length - cleared) * stride, stride,
                            WrittenCount(stride, cleared));
            }
        }
        return longest;
    }

    bool AreAudioStreamsEqual(const IAudioStream& a, const IAudioStream& b, std::int64_t maxCount)
    {
        const std::int64_t lengthA = a.GetSamplesCount();
        const std::int64_t lengthB = b.GetSamplesCount();
        if (maxCount < 0)
            maxCount = std::max(lengthA, lengthB);
        if ((lengthA > maxCount) != (lengthB > maxCount))
            return false;
        const float* dataA = a.GetData();
        const float* dataB = b.GetData();
        const int strideA = a.GetStride();
        const int strideB = b.GetStride();
        if ((dataA == dataB && strideA == strideB) || dataA == nullptr || dataB == nullptr)
            return true;
        // Reading stops at the end of the shorter stream, even when maxCount is larger.
        const std::int64_t count = std::min({maxCount, lengthA, lengthB});
        std::int64_t i = 0;
        if (strideA == 1 && strideB == 1)
            for (; i + 8 <= count; i += 8)
                if (AnyDifferent8(dataA + i, dataB + i))
                    return false;
        for (; i < count; ++i)
        {
            const float x = dataA[i * strideA];
            const float y = dataB[i * strideB];
            if (x < y || x > y)
                return false;
        }
        return true;
    }

    // Channels are compared pairwise in order, with maxCount applied to each pair. Groups with
    // different channel counts differ, and two groups without channels are equal.
    bool AreAudioStreamsEqual(const ConstAudioStreams& a, const ConstAudioStreams& b, std::int64_t maxCount)
    {
        const int count = a.GetCount();
        if (count != b.GetCount())
            return false;
        for (int channel = 0; channel < count; ++channel)
            if (!AreAudioStreamsEqual(a.GetItem(channel), b.GetItem(channel), maxCount))
                return false;
        return true;
    }

    // Compares the address ranges from first to last sample, not the individual samples. The two
    // channels of a stereo interleaved buffer therefore overlap: with 4 frames they span bytes
    // 0..24 and 4..28, although they share no float.
    bool DoAudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b)
    {
        const float* dataA = a.GetData();
        const float* dataB = b.GetData();
        if (a.GetSamplesCount() <= 0 || b.GetSamplesCount() <= 0 || dataA == nullptr || dataB == nullptr)
            return false;
        // Comes after the empty test, so a stream without samples does not overlap even itself.
        if (&a == &b)
            return true;
        // Addresses as integers: the last sample of a foreign view may lie outside any array we could name.
        const auto span = [](const IAudioStream& stream, const float* data, std::intptr_t& low, std::intptr_t& high) {
            const std::intptr_t first = reinterpret_cast<std::intptr_t>(data);
            const std::intptr_t last = first + static_cast<std::intptr_t>(stream.GetSamplesCount() - 1) *
                                                   stream.GetStride() * static_cast<std::intptr_t>(sizeof(float));
            // A negative stride puts the last sample below the first, so the two ends are sorted
            // here.
            low = std::min(first, last);
            high = std::max(first, last);
        };
        std::intptr_t lowA, highA, lowB, highB;
        span(a, dataA, lowA, highA);
        span(b, dataB, lowB, highB);
        // Both ends are start addresses of samples, hence the inclusive comparison. Four samples
        // at bytes 0..12 and a buffer beginning at 16 do not overlap, as 16 is above 12.
        return std::max(lowA, lowB) <= std::min(highA, highB);
    }

    // Returns the start of the block shared by the channels, or null when they are not
    // interleaved. size is optional and is set to 0 first, so it also holds 0 after a failure.
    float* GetInterleavedBuffer(AudioStreams& streams, int* size)
    {
        if (size != nullptr)
            *size = 0;
        InterleavedLayout layout;
        if (!FindInterleavedLayout(streams, layout))
            return nullptr;
        if (size != nullptr)
        {
            // Counts the floats from base to the furthest last sample. Stereo with 512 samples per
            // channel gives 511 × 2 + 1 + 1 = 1024. The sum is done in 64 bits so that a long
            // stream cannot overflow before the clamp.
            const std::int64_t span =
                static_cast<std::int64_t>(layout.maxLength - 1) * layout.maxStride + layout.maxOffset + 1;
            *size = static_cast<int>(std::clamp<std::int64_t>(span, 0, INT_MAX));
        }
        return reinterpret_cast<float*>(layout.base);
    }

    // Gives the channel's slot within a frame, which need not equal its number in the group: if
    // channel 0 sits one float above channel 1, it gets 1. Slots count from the lowest channel of
    // this group, so a group viewing just the last two channels of a four-channel buffer gets 0
    // and 1.
    int GetInterleavedChannelIndex(AudioStreams& streams, int channel)
    {
        if (channel < 0 || channel >= streams.GetCount())
            return -1;
        InterleavedLayout layout;
        if (!FindInterleavedLayout(streams, layout))
            return -1;
        const Index offset = OffsetFrom(layout.base, streams.GetItem(channel).GetData());
        return offset >= 0 && offset < layout.maxStride ? static_cast<int>(offset) : -1;
    }

    // Call it once per block with the same position variable. From 0 with increment 1/1024, blocks
    // of 256 samples leave 0.25, 0.5 and 0.75 and return true; the fourth reaches 1 and returns
    // false, and later blocks then give to alone. Either input may lack data and then counts as
    // silence.
    bool CrossFadeAudioStream(const IAudioStream& from, const IAudioStream& to, IAudioStream& out, int samplesCount,
                              float* position, float increment)
    {
        if (samplesCount < 1)
            return IsRunning(*position);
        const Reader fromReader = ReaderOf(from);
        const Reader toReader = ReaderOf(to);
        // Without output data nothing is written, but the ramp still runs, so the position
        // advances as usual.
        float* data = out.GetData() != nullptr ? out.GetWritableData() : nullptr;
        const int outStride = out.GetStride();
        float ramp[kRampChunk];
        float current = *position;
        for (int first = 0; first < samplesCount; first += kRampChunk)
        {
            const int count = std::min(kRampChunk, samplesCount - first);
            const float next = FillRamp(ramp, count, current, increment);
            // A stride-0 output holds one sample: it takes the first ramp value only.
            if (data != nullptr && (outStride != 0 || first == 0))
                CrossFadeChunk(fromReader, toReader, data, outStride, ramp, first, outStride == 0 ? 1 : count);
            current = next;
        }
        *position = current;
        return IsRunning(current);
    }

    // The chunk loop is the outer one, so each ramp is computed once and used for all channels,
    // which keeps them at the same position. Channels missing from from or to are faded as
    // silence.
    bool CrossFadeAudioStreams(const ConstAudioStreams& from, const ConstAudioStreams& to, AudioStreams& out,
                               int samplesCount, float* position, float increment, int channelsCount)
    {
        if (samplesCount < 1)
            return IsRunning(*position);
        const int outCount = out.GetCount();
        // A negative or too large channelsCount means all outputs. With a smaller one the outputs
        // beyond it are left untouched, not cleared.
        const int channels = channelsCount >= 0 && channelsCount < outCount ? channelsCount : outCount;
        float ramp[kRampChunk];
        float current = *position;
        for (int first = 0; first < samplesCount; first += kRampChunk)
        {
            const int count = std::min(kRampChunk, samplesCount - first);
            const float next = FillRamp(ramp, count, current, increment);
            for (int channel = 0; channel < channels; ++channel)
            {
                IAudioStream& destination = out.GetItem(channel);
                if (destination.GetData() == nullptr)
                    continue;
                const int outStride = destination.GetStride();
                if (outStride == 0 && first > 0)
                    continue;
                const Reader fromReader = ReaderOf(from, channel);
                const Reader toReader = ReaderOf(to, channel);
                float* data = destination.GetWritableData();
                CrossFadeChunk(fromReader, toReader, data, outStride, ramp, first, outStride == 0 ? 1 : count);
            }
            current = next;
        }
        *position = current;
        return IsRunning(current);
    }

    // The first sample gets the gain for the incoming position and later ones follow the ramp. A
    // null curve uses the position itself as gain.
    bool FadeAudioStreams(const ConstAudioStreams& in, AudioStreams& out, int samplesCount, float* position,
                          float increment, const Pellam::Math::IBaseFunction* curve)
    {
        return Fade(in, out, samplesCount, position, increment, curve, false);
    }

    // The incoming position belongs to the last sample, so a rising ramp fades the block out. Four
    // samples from position 0 with increment 0.25 and no curve get the gains 0.75, 0.5, 0.25 and 0
    // in playing order.
    bool FadeAudioStreamsBackwards(const ConstAudioStreams& in, AudioStreams& out, int samplesCount, float* position,
                                   float increment, const Pellam::Math::IBaseFunction* curve)
    {
        return Fade(in, out, samplesCount, position, increment, curve, true);
    }
} // namespace Pellam::Audio::DSP
