/*
 * Decodes a whole file at its own rate and, when another rate is asked for, resamples each channel
 * separately into a second object. The path's extension picks the container passed to the decoder.
 * Smart pointers own both objects until one is released to the caller, so every early return frees
 * them.
 */
#include "Pellam/Audio/DSP/SystemAudioFileReader.h"

#include "Pellam/Audio/DSP/AudioFileDecoding.h"
#include "Pellam/Audio/DSP/CAudioData.h"

#include <samplerate.h>

#include <climits>
#include <cstdint>
#include <memory>

namespace Pellam::Audio::DSP
{
    CAudioData* ReadAudioFileWithSystemReader(const char* path, double sampleRate)
    {
        if (path == nullptr)
            return nullptr;
        const Detail::EAudioContainer container =
            Detail::GetContainerOfExtension(Detail::GetLowerCaseExtension(path).c_str());
        std::int64_t framesRead = 0;
        std::unique_ptr<CAudioData> native(Detail::DecodeAudioFile(path, container, false, &framesRead));
        // Only what was decoded is kept: a header's frame count alone allocates nothing.
        if (native == nullptr || framesRead < 1)
            return nullptr;

        const double fileRate = native->m_sampleRate;
        const double clientRate = sampleRate > 0.0 ? sampleRate : fileRate;
        // Without a positive sampleRate both rates are equal, so the decoded object itself is
        // handed over, not a copy.
        if (clientRate == fileRate)
            return native.release();

        // The converter takes ratios up to 256 either way; other requests cannot be served.
        const double ratio = clientRate / fileRate;
        if (src_is_valid_ratio(ratio) == 0)
            return nullptr;
        // Halving the rate of 1001 frames gives 500.5, which the cast below truncates to 500.
        const double length = static_cast<double>(native->m_samplesCount) * (clientRate / fileRate);
        // Checked before the cast, because converting an out-of-range double to int is undefined.
        // The negated comparison also rejects NaN; a single frame at ratio 0.5 gives 0.5 and ends
        // here.
        if (!(length >= 1.0) || length >= static_cast<double>(INT_MAX) + 1.0)
            return nullptr;
        const int outputFrames = static_cast<int>(length);

        auto result = std::make_unique<CAudioData>();
        result->m_sampleRate = clientRate;
        const int channels = native->m_channels.GetCount();
        Detail::AllocateSeparateChannels(*result, channels, outputFrames);
        for (int channel = 0; channel < channels; ++channel)
        {
            // Frames the converter does not generate stay silent.
            std::int64_t generated = 0;
            if (!Detail::ConvertFrames(native->m_channels[channel].m_buffer, framesRead,
                                       result->m_channels[channel].m_buffer, outputFrames, 1, ratio,
                                       SRC_SINC_MEDIUM_QUALITY, &generated))
                return nullptr;
        }
        return result.release();
    }
} // namespace Pellam::Audio::DSP
