/*
 * Turns the convolver's parameter values into an impulse response ready for convolution, and
 * derives the block layout and the spectrum table that go with it. ReadImpulseSettings converts
 * percentages, decibels and octaves into plain factors, which PrepareImpulseData then applies in a
 * fixed order: resample, measure, reverse, trim, scale, fade and add the dry part. The loaded
 * impulse is taken as const and is either passed on as it is or copied before shaping.
 * ChooseConvolverLayout and MakeImpulseSpectrum depend on lengths and rates given by their caller
 * and keep no state between calls.
 */
#include "Pellam/Audio/DSP/Filters/CImpulseSettings.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/FFT.h"
#include "Pellam/Audio/DSP/FilterPropertiesUtils.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"
#include "Pellam/Audio/DSP/Filters/CConvolver.h"
#include "Pellam/Audio/DSP/IAudioData.h"
#include "Pellam/Math/CFunctionMTRefCountProxy.h"
#include "Pellam/Math/FunctionsLibrary.h"
#include "Pellam/Math/TLUTFunction.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Pellam::Audio::DSP::Filters
{
    namespace ImpulseSettings
    {
        using CSpectrumFunction = Math::TLUTFunction<Core::TConstrainedSplineLookupTable<double>>;

        // Upper end of the spectrum table in Hz, whatever the processing rate is.
        constexpr double kSpectrumTop = 22000.0;
        // The first length that counts as long: 32000 samples still get the smaller tail shift,
        // 32001 the larger one.
        constexpr int kLongImpulse = 32001;
        // Cap on the tail block size, which large blocks and long impulses reach quickly: 512 << 5
        // is already 16384.
        constexpr int kLargestTail = 16384;
        // The largest transform the spectrum takes.
        constexpr int kLargestSpectrum = 1 << 30;

        // A share in [0, 1]; NaN gives the fallback.
        double Share(double value, double fallback)
        {
            // NaN fails both comparisons and so ends at the fallback, while a negative value gives
            // 0 and one above 1 gives 1.
            return value >= 0.0 ? std::min(value, 1.0) : (value < 0.0 ? 0.0 : fallback);
        }

        // Maps a fade speed to a positive exponent that is continuous at 0, where both branches
        // give 4. A parameter value of 100 is read as speed 9 and gives 4 * 10 = 40; -100 is read
        // as -9 and gives 4 / 10 = 0.4.
        double FadeExponent(double speed)
        {
            return speed > 0.0 ? 4.0 * (1.0 + speed) : 4.0 / (1.0 - speed);
        }

        // Frames [first, first + count) of every channel of data that has memory.
        template <class F> void ForEachSample(CAudioData& data, std::int64_t count, F f)
        {
            // Each stream must hold at least count frames, as only the memory pointer is checked
            // here. The stride steps over the other channels when samples are interleaved.
            for (int c = 0; c < data.m_channels.GetCount(); ++c)
            {
                CAudioStream& stream = data.m_channels[c];
                if (stream.GetData() == nullptr)
                    continue;
                float* samples = stream.GetWritableData();
                const std::ptrdiff_t stride = stream.GetStride();
                for (std::int64_t i = 0; i < count; ++i)
                    f(samples[i * stride]);
            }
        }

        // Mirrors each channel in place by swapping from both ends inwards; with an odd count the
        // middle sample stays where it is. The frame count of the whole data is used for every
        // stream, so this has to run before any trimming changes offsets or counts.
        void Reverse(CAudioData& data)
        {
            const std::int64_t n = data.m_samplesCount;
            for (int c = 0; c < data.m_channels.GetCount(); ++c)
            {
                CAudioStream& stream = data.m_channels[c];
                if (stream.GetData() == nullptr || n < 2)
                    continue;
                float* samples = stream.GetWritableData();
                const std::ptrdiff_t stride = stream.GetStride();
                for (std::int64_t i = 0, j = n - 1; i < j; ++i, --j)
                    std::swap(samples[i * stride], samples[j * stride]);
            }
        }

        // The data and its streams each carry a frame count. Both are set together, because
        // readers such as Energy and Peak take the smaller of the two.
        void SetFramesCount(CAudioData& data, std::int64_t n)
        {
            data.m_samplesCount = n;
            for (int c = 0; c < data.m_channels.GetCount(); ++c)
                data.m_channels[c].m_samplesCount = static_cast<int>(n);
        }

        // The largest sum of squares over the channels, in single precision; 1 without channels.
        float Energy(const IAudioData& data)
        {
            const Containers::IConstVector<IAudioStream>& channels = data.GetChannels();
            if (channels.GetCount() <= 0)
                return 1.0f;
            // Silent channels leave this at 0, unlike data without channels, so a caller that
            // divides by the result has to guard against zero.
            float energy = 0.0f;
            for (int c = 0; c < channels.GetCount(); ++c)
            {
                const IAudioStream& stream = channels.GetItem(c);
                const float* samples = stream.GetData();
                if (samples == nullptr)
                    continue;
                const std::int64_t count = std::min<std::int64_t>(data.GetSamplesCount(), stream.GetSamplesCount());
                const std::ptrdiff_t stride = stream.GetStride();
                float sum = 0.0f;
                for (std::int64_t i = 0; i < count; ++i)
                {
                    const float x = samples[i * stride];
                    sum += x * x;
                }
                energy = std::max(energy, sum);
            }
            return energy;
        }

        // The largest absolute sample over all channels; 0 for silence, for no channels and for
        // streams without memory.
        float Peak(const IAudioData& data)
        {
            const Containers::IConstVector<IAudioStream>& channels = data.GetChannels();
            float peak = 0.0f;
            for (int c = 0; c < channels.GetCount(); ++c)
            {
                const IAudioStream& stream = channels.GetItem(c);
                const float* samples = stream.GetData();
                if (samples == nullptr)
                    continue;
                const std::int64_t count = std::min<std::int64_t>(data.GetSamplesCount(), stream.GetSamplesCount());
                const std::ptrdiff_t stride = stream.GetStride();
                for (std::int64_t i = 0; i < count; ++i)
                    peak = std::max(peak, std::fabs(samples[i * stride]));
            }
            return peak;
        }
    } // namespace ImpulseSettings

    // The impulse pointer is refreshed even when the parameter vector is too short; the other
    // settings then keep their earlier values and the result is still true. The pointer refers to
    // the item held by properties and is not owned by settings.
    bool ReadImpulseSettings(const IConstFilterProperties& properties, CImpulseSettings& settings)
    {
        if (!IsAnyPropertyDirty(properties))
            return false;
        const Containers::IConstValueVector<ICustomPropertyItem&>& custom = properties.GetCustomProperties();
        settings.impulse = custom.GetCount() > 0 ? &custom.GetValue(0) : nullptr;

        const Containers::IConstValueVector<double>& values = properties.GetParamsValues();
        if (values.GetCount() < CConvolver::kParamsCount)
            return true;
        // Shift counts octaves. A shift of 1 gives 0.5, so at 48000 Hz the impulse is resampled to
        // 24000 Hz; convolved at the full rate it then lasts half as long and sounds an octave
        // higher.
        settings.rateFactor = std::exp2(-values.GetValue(CConvolver::kShift));
        settings.mix = values.GetValue(CConvolver::kMix) * 0.01;
        settings.start = values.GetValue(CConvolver::kStart) * 0.01;
        settings.length = values.GetValue(CConvolver::kLength) * 0.01;
        settings.fadeIn = values.GetValue(CConvolver::kFadeIn) * 0.01;
        settings.fadeInSpeed = values.GetValue(CConvolver::kFadeInSpeed) * 0.09;
        settings.fadeOutSpeed = values.GetValue(CConvolver::kFadeOutSpeed) * 0.09;
        settings.fadeOut = values.GetValue(CConvolver::kFadeOut) * 0.01;
        settings.gain = static_cast<float>(Math::FunctionsLibrary::FromdB(values.GetValue(CConvolver::kGain)));
        const double mode = values.GetValue(CConvolver::kNormalize);
        // Clamping comes before the conversion to int, which would be undefined for huge values,
        // and NaN or infinity becomes 0. Results other than 1 and 2 act as no normalisation in
        // PrepareImpulseData.
        settings.normalizeMode = std::isfinite(mode) ? static_cast<int>(std::round(std::clamp(mode, -4.0, 4.0))) : 0;
        settings.reverse = values.GetValue(CConvolver::kReverse) > 0.5;
        return true;
    }

    // For x in [0, 1] the ends stay at 0 and 1 and the exponent bends the curve between them: with
    // the default of 4, halfway through the fade the factor is 0.0625.
    double CMixFunction::Evaluate(double x) const
    {
        return std::pow(x, m_exponent);
    }

    // The tail block is the rounded block size times a power of two that grows with the impulse
    // length and shrinks for larger blocks. A block of 300 counts as 512: with 20000 samples the
    // shift is 3 and the tail block 4096; with 48000 samples the shift is 5 and the tail block
    // 16384.
    CConvolverLayout ChooseConvolverLayout(int effectiveLength, int maxBlockSize)
    {
        // The block rounded up to a power of two; a block of one counts as two.
        std::int64_t block = 1;
        if (maxBlockSize == 1)
            block = 2;
        else if (maxBlockSize > 1)
            block = static_cast<std::int64_t>(std::bit_ceil(static_cast<std::uint64_t>(maxBlockSize)));
        int shift;
        if (effectiveLength < ImpulseSettings::kLongImpulse)
            shift = block < 32 ? 4 : 3;
        else
            shift = block < 32 ? 7 : (block < 128 ? 6 : 5);
        CConvolverLayout layout;
        layout.tailBlockSize = static_cast<int>(std::min<std::int64_t>(block << shift, ImpulseSettings::kLargestTail));
        // For 48000 samples and a tail block of 16384, twice is 32768 and 15232 samples remain,
        // fewer than 32768, so the calling thread does the work. For 20000 samples and 4096, 11808
        // remain against 8192, so the pool does it.
        const std::int64_t twice = 2 * static_cast<std::int64_t>(layout.tailBlockSize);
        // Impulses whose tail stage is short run it in the calling thread; longer (and very short) ones on the pool.
        layout.background =
            !(effectiveLength >= twice && effectiveLength - twice < std::max<std::int64_t>(twice, 1024));
        return layout;
    }

    bool PrepareImpulseData(const IAudioData& loaded, const CImpulseSettings& settings, double sampleRate,
                            CPreparedImpulse& prepared)
    {
        using namespace ImpulseSettings;
        // Cleared first, so that a failed resampling leaves no pointer to an earlier impulse
        // behind.
        prepared.data = nullptr;
        prepared.copy.reset();

        // Measured on the loaded samples, before resampling changes their number; the ratio below
        // accounts for that change.
        const float energy = Energy(loaded);
        const double target = settings.rateFactor * sampleRate;
        const IAudioData* data = &loaded;
        std::unique_ptr<CAudioData> resampled;
        double ratio = 1.0;
        // A target of 0, as with a sample rate of 0, skips resampling and keeps the impulse at its
        // own rate.
        if (target != 0.0 && target != loaded.GetSampleRate())
        {
            resampled.reset(ResampleAudioData(loaded, target, 1));
            if (resampled == nullptr)
                return false;
            data = resampled.get();
            ratio = target / loaded.GetSampleRate();
        }

        float normalization = 1.0f;
        if (settings.normalizeMode == 2)
        {
            // Unlike the energy, the peak is taken after resampling, since interpolation can move
            // it. Silence keeps a factor of 1 instead of dividing by zero.
            const float peak = Peak(*data);
            normalization = peak != 0.0f ? static_cast<float>(1.0 / peak) : 1.0f;
        }
        else if (settings.normalizeMode == 1)
        {
            // An energy below 1 counts as 1, so this mode does not boost quiet impulses for being
            // quiet. An energy of 4 with a ratio of 0.5 gives 1 / (4 * 0.5) = 0.5.
            normalization = static_cast<float>(1.0 / (std::max(static_cast<double>(energy), 1.0) * ratio));
        }
        const float gain = FlushFloat(normalization) * settings.gain;

        // Nothing would change the samples, so no further copy is made. The fade speeds are not
        // tested because they matter only when a fade has a length. Without resampling,
        // prepared.data points at loaded itself, which must then outlive prepared.
        if (gain == 1.0f && settings.start == 0.0 && settings.fadeIn == 0.0 && settings.length == 1.0 &&
            settings.fadeOut == 0.0 && settings.mix == 1.0 && !settings.reverse)
        {
            prepared.data = data;
            prepared.copy = std::move(resampled);
            return true;
        }

        std::unique_ptr<CAudioData> work;
        if (resampled != nullptr && !settings.reverse)
            work = std::move(resampled);
        else
        {
            // data may point into resampled, so the copy has to be made before resampled is reset;
            // data must not be used after this.
            work = std::make_unique<CAudioData>(*data);
            resampled.reset();
            if (settings.reverse)
                Reverse(*work);
        }

        std::int64_t n = work->m_samplesCount;
        // Start is a share of the whole impulse and length a share of what remains after it. Of
        // 48000 samples, a start of 0.25 skips 12000 and a length of 0.5 then keeps 18000. As
        // reversing came first, the start is cut from the reversed impulse.
        const auto s = static_cast<std::int64_t>(Share(settings.start, 0.0) * static_cast<double>(n));
        if (s != 0)
        {
            for (int c = 0; c < work->m_channels.GetCount(); ++c)
            {
                CAudioStream& stream = work->m_channels[c];
                // Trimming the start only moves the read position; no samples are copied. The
                // offset counts floats, not frames, hence the stride.
                if (stream.m_buffer != nullptr)
                    stream.m_offset += static_cast<int>(std::min(s, n) * stream.m_stride);
            }
            n = std::max<std::int64_t>(n - s, 0);
        }
        const double length = Share(settings.length, 1.0);
        if (length < 1.0)
            n = static_cast<std::int64_t>(length * static_cast<double>(n));
        SetFramesCount(*work, n);

        // An impulse trimmed to nothing skips all shaping, including the dry sample, and is still
        // returned as a success.
        if (n > 0)
        {
            const double scale = static_cast<double>(gain) * settings.mix;
            ForEachSample(*work, n, [scale](float& x) { x = FlushFloat(static_cast<float>(x * scale)); });

            const double fadeIn = Share(settings.fadeIn, 0.0);
            if (fadeIn != 0.0)
            {
                const CMixFunction shape(FadeExponent(settings.fadeInSpeed));
                float position = 0.0f;
                // The position runs from 0 to 1 over the faded share: with 1000 samples and a fade
                // of 0.1 the step is 0.01, which covers 100 samples. The streams are both source
                // and destination.
                const float step = 1.0f / (static_cast<float>(fadeIn) * static_cast<float>(n));
                FadeAudioStreams(work->GetChannels(), work->GetChannels(), static_cast<int>(n), &position, step,
                                 &shape);
            }
            const double fadeOut = Share(settings.fadeOut, 0.0);
            if (fadeOut != 0.0)
            {
                const CMixFunction shape(FadeExponent(settings.fadeOutSpeed));
                float position = 0.0f;
                const float step = 1.0f / (static_cast<float>(fadeOut) * static_cast<float>(n));
                FadeAudioStreamsBackwards(work->GetChannels(), work->GetChannels(), static_cast<int>(n), &position,
                                          step, &shape);
            }

            // The dry part is added last, to the first sample, so that neither the gain nor the
            // fades touch it. A mix of 0.3 scales the impulse by 0.3 and adds 0.7 here, which
            // convolution turns into the unchanged input at 0.7.
            const float dry = 1.0f - static_cast<float>(settings.mix);
            for (int c = 0; c < work->m_channels.GetCount(); ++c)
            {
                CAudioStream& stream = work->m_channels[c];
                if (stream.GetData() != nullptr)
                    stream.GetWritableData()[0] += dry;
            }
        }

        // The pointer must be taken before the move, which leaves work null.
        prepared.data = work.get();
        prepared.copy = std::move(work);
        return true;
    }

    Math::IFunction* MakeImpulseSpectrum(const IAudioData& data, int longestLength, double sampleRate)
    {
        using namespace ImpulseSettings;
        const Containers::IConstVector<IAudioStream>& channels = data.GetChannels();
        const int channelsCount = channels.GetCount();
        // Rounded up to a power of two for the transform, with zeros filling the rest: 3000
        // samples use a size of 4096. The lower bound of 2 covers empty and negative lengths.
        const int size = static_cast<int>(std::clamp<std::uint64_t>(
            std::bit_ceil(static_cast<std::uint64_t>(std::max(longestLength, 2))), 2, kLargestSpectrum));

        std::vector<float> buffer(static_cast<std::size_t>(size), 0.0f);
        // Channels without memory still count in the mean, as if they were silent.
        const float share = 1.0f / static_cast<float>(std::max(channelsCount, 1));
        for (int c = 0; c < channelsCount; ++c)
        {
            const IAudioStream& stream = channels.GetItem(c);
            const float* samples = stream.GetData();
            if (samples == nullptr)
                continue;
            const std::int64_t count =
                std::min({static_cast<std::int64_t>(longestLength), data.GetSamplesCount(),
                          static_cast<std::int64_t>(stream.GetSamplesCount()), static_cast<std::int64_t>(size)});
            const std::ptrdiff_t stride = stream.GetStride();
            for (std::int64_t i = 0; i < count; ++i)
                buffer[static_cast<std::size_t>(i)] += samples[i * stride] * share;
        }
        Algorithm::RealFFT(size, 1, buffer.data());

        const int half = size / 2;
        int top = half;
        // The index of the bin nearest to 22000 Hz: a size of 4096 at 48000 Hz gives 1877, so 1878
        // values. The limit of INT_MAX - 1 keeps top + 1 from overflowing. Without a valid rate
        // the table simply holds all bins up to half the size.
        if (sampleRate > 0.0)
            top = static_cast<int>(
                std::min(std::trunc(size * kSpectrumTop / sampleRate + 0.5), static_cast<double>(INT_MAX - 1)));
        auto spectrum = std::make_unique<CSpectrumFunction>();
        auto& table = spectrum->GetTable();
        table.SetCount(top + 1);
        table.SetMin(0.0);
        table.SetMax(kSpectrumTop);
        double* values = table.GetData() + CSpectrumFunction::TableType::kFirstValue;
        for (int m = 0; m <= top; ++m)
        {
            // Bins above half the size, which occur when the rate is below 44000 Hz, have no
            // counterpart in the transform and stay 0.
            double magnitude = 0.0;
            if (m == 0)
                magnitude = std::fabs(buffer[0]);
            else if (m == half)
                magnitude = std::fabs(buffer[1]);
            else if (m < half)
            {
                const float re = buffer[2 * static_cast<std::size_t>(m)];
                const float im = buffer[2 * static_cast<std::size_t>(m) + 1];
                magnitude = std::sqrt(static_cast<double>(re * re + im * im));
            }
            values[m] = magnitude;
        }
        // The values were written straight into the table's memory, so the guards are refreshed
        // only after the last one is in place.
        table.UpdateGuards();
        // spectrum keeps ownership until the proxy exists, so that an exception while creating it
        // does not leak the table; after that the proxy is in charge of it.
        auto proxy = std::make_unique<Math::CFunctionMTRefCountProxy>(spectrum.get());
        spectrum.release();
        return proxy.release();
    }
} // namespace Pellam::Audio::DSP::Filters
