// Audio files of any content under every name the loaders tell apart (".wav", ".flac", ".aiff", ".mp3" and a
// name the system reader takes as any format), at the file's rate and resampled. What loads is walked to its
// last sample.

#include "FuzzSupport.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"

#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using Pellam::Audio::DSP::CAudioData;

    static FuzzSupport::CScratchFile files[] = {FuzzSupport::CScratchFile("in.wav"), FuzzSupport::CScratchFile("in.flac"),
                                                FuzzSupport::CScratchFile("in.aiff"), FuzzSupport::CScratchFile("in.mp3"),
                                                FuzzSupport::CScratchFile("in.dat")};
    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const std::string& path = files[input.options % 5].Write(input.text.data(), input.text.size());

    const double rate = (input.options & 8) != 0 ? 48000.0 : -1.0;
    const std::unique_ptr<CAudioData> loaded(Pellam::Audio::DSP::LoadAudioFile(path.c_str(), rate));
    if (loaded == nullptr)
        return 0;
    float sum = 0.0f;
    for (int c = 0; c < loaded->m_channels.GetCount(); ++c)
    {
        const auto& stream = loaded->m_channels[c];
        if (stream.m_samplesCount != loaded->m_samplesCount)
            FuzzSupport::Fail("a channel's count differs from the data's");
        for (int i = 0; i < stream.m_samplesCount; ++i)
            sum += stream.GetData()[static_cast<std::ptrdiff_t>(i) * stream.m_stride];
    }
    static_cast<void>(sum);
    return 0;
}
