// The harness's audio input: any bytes under the names a user gives it (".wav", ".flac", ".aiff", ".ogg" and a
// name without an ending; libsndfile tells the formats apart by their headers). What reads is a rate the harness
// renders at and as many samples in every channel as the decoder delivered; the channel count read on its own agrees.

#include "FuzzSupport.h"

#include "HarnessAudio.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzSupport::CScratchFile files[] = {
        FuzzSupport::CScratchFile("in.wav"), FuzzSupport::CScratchFile("in.flac"), FuzzSupport::CScratchFile("in.aiff"),
        FuzzSupport::CScratchFile("in.ogg"), FuzzSupport::CScratchFile("in")};
    const FuzzSupport::CInput input = FuzzSupport::Split(data, size);
    const std::string& path = files[input.options % 5].Write(input.text.data(), input.text.size());

    PluginHarness::CAudio audio;
    std::string error;
    std::string warning;
    if (!PluginHarness::ReadAudioFile(path, audio, error, warning))
    {
        if (error.empty())
            FuzzSupport::Fail("a file the harness refuses comes without a reason");
        return 0;
    }
    if (!PluginHarness::IsUsableRate(audio.rate))
        FuzzSupport::Fail("a file read at a rate the harness does not render");
    if (audio.channels.empty() || audio.Length() <= 0)
        FuzzSupport::Fail("a file read without samples");
    float sum = 0.0f;
    for (const auto& channel : audio.channels)
    {
        if (static_cast<int>(channel.size()) != audio.Length())
            FuzzSupport::Fail("channels of different lengths");
        for (const float sample : channel)
            sum += std::fabs(sample);
    }
    std::string channelsError;
    if (PluginHarness::AudioFileChannels(path, channelsError) != static_cast<int>(audio.channels.size()))
        FuzzSupport::Fail("the channel count read on its own differs from the file's");
    static_cast<void>(sum);
    return 0;
}
