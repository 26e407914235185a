#pragma once

#include "Pellam/Audio/DSP/CAudioInitSettings.h"
#include "Pellam/Core/CCharString.h"

namespace Pellam::DataModel
{
    class IConstObjectInfo;
} // namespace Pellam::DataModel

namespace Pellam::DataModel::Objects
{
    class IDynamicPropertyValue;
} // namespace Pellam::DataModel::Objects

namespace Pellam::Runtime
{
    class INamedObjectsFactory;
} // namespace Pellam::Runtime

namespace Pellam::Audio::Plugin
{
    class IAudioProcessor;
} // namespace Pellam::Audio::Plugin

namespace Pellam::Audio::PluginHost
{
    // Records the impulse response of the plug-in in a slot as a ".wav" file, for convolution. The running
    // plug-in is never touched: a second instance is made from the slot value's saved state, a unit impulse is
    // rendered through it offline on the calling thread, and the instance is discarded.
    namespace CapturePluginAsImpulse
    {
        // Captures of the process are numbered from 1; a name already taken is skipped, never overwritten.
        struct CResult
        {
            bool written = false;
            Core::CCharString path;
        };

        // value: the slot's value (nothing happens unless it holds a plug-in). metadataHolder and preferences are
        // handed to the new value as the slot's own are (either may be null); settings set its processor up. The
        // file goes into folder, as "IRCapture" + number + ".wav".
        CResult Capture(const DataModel::Objects::IDynamicPropertyValue& value, const DSP::CAudioInitSettings& settings,
                        const DataModel::IConstObjectInfo* metadataHolder,
                        const Runtime::INamedObjectsFactory* preferences, const char* folder);

        // The rendering itself: re-initialises the processor, pre-rolls about a second of silence, sends the
        // impulse and records until about a second of silence or about 30 seconds plus the latency, then
        // un-initialises it. blockSize 0 or less means 4096. True when the file was written.
        bool RenderImpulseResponse(Plugin::IAudioProcessor& processor, double sampleRate, int blockSize,
                                   const char* path);

        // The number the next capture tries first.
        int GetNextCaptureNumber();
    } // namespace CapturePluginAsImpulse
} // namespace Pellam::Audio::PluginHost
