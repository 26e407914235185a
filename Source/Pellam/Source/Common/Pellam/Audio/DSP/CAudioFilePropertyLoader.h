#pragma once

#include "Pellam/DataModel/IDynamicPropertyValueLoader.h"

namespace Pellam::DataModel::Objects
{
    class CMTSharedMetadata;
}

namespace Pellam::Audio::DSP
{
    // Makes an audio data property value of a file at the file's own rate, the decoder chosen by the path's
    // extension. The value follows the processing rate (answers ISampleRate).
    class CAudioFilePropertyLoader : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        // A new value owned by the caller, or null when the file cannot be read. onCreate, when given, is told the
        // new value (the plug-in core connects it to its audio context there) before it is returned.
        DataModel::Objects::IDynamicPropertyValue*
        Load(const char* path, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>* onCreate) override;
    };

    // The same, for values that keep the file's rate: their owner resamples the data itself.
    class CAudioFilePropertyLoaderNoResample : public virtual DataModel::Objects::IDynamicPropertyValueLoader
    {
    public:
        DataModel::Objects::IDynamicPropertyValue*
        Load(const char* path, Core::TIArgCommand<DataModel::Objects::IDynamicPropertyValue*>* onCreate) override;
    };

    // The loader names that a custom property's file loading asks its metadata for, by file extension.
    inline constexpr const char* kAudioFileLoaderNames[] = {"wav_file_loader", "flac_file_loader", "mp3_file_loader",
                                                            "aiff_file_loader", "aif_file_loader"};

    // Offers a loader under each of those names in the metadata set, which keeps a clone of each factory. With
    // resample false the values keep the file's own rate.
    void AddAudioFileLoaderFactories(DataModel::Objects::CMTSharedMetadata& metadata, bool resample);
} // namespace Pellam::Audio::DSP

PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::CAudioFilePropertyLoader);
PELLAM_DECLARE_TYPE_INFO(::Pellam::Audio::DSP::CAudioFilePropertyLoaderNoResample);
