#include "Pellam/Audio/DSP/CAudioFilePropertyLoader.h"

#include "Pellam/Audio/DSP/AudioFiles.h"
#include "Pellam/Audio/DSP/CAudioData.h"
#include "Pellam/Audio/DSP/CAudioDataPropertyValue.h"
#include "Pellam/DataModel/TClassObjectFactory.h"
#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/DataModel/CMTSharedMetadata.h"
#include "Pellam/Runtime/TObjectFactory.h"

#include <memory>

PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::DSP::CAudioFilePropertyLoader, "CAudioFilePropertyLoader",
                        "{1BADA300-3E8C-4F71-8686-DB89C1B49F7F}");
PELLAM_DEFINE_TYPE_INFO(::Pellam::Audio::DSP::CAudioFilePropertyLoaderNoResample, "CAudioFilePropertyLoaderNoResample",
                        "{83EAD553-D0D2-4993-A0CC-CA6DC941E65F}");

template class Pellam::Runtime::TStaticFactory<::Pellam::Audio::DSP::CAudioFilePropertyLoader,
                                               ::Pellam::DataModel::Objects::IDynamicPropertyValueLoader>;
template class Pellam::Runtime::TStaticFactory<::Pellam::Audio::DSP::CAudioFilePropertyLoaderNoResample,
                                               ::Pellam::DataModel::Objects::IDynamicPropertyValueLoader>;

namespace Pellam::Audio::DSP
{
    namespace
    {
        using DataModel::Objects::IDynamicPropertyValue;

        // The file at its own rate; the value's owner (or the plug-in core, for a value that follows the
        // processing rate) asks for another rate later.
        IDynamicPropertyValue* LoadValue(const char* path, Core::TIArgCommand<IDynamicPropertyValue*>* onCreate,
                                         bool autoResample)
        {
            if (path == nullptr)
                return nullptr;
            // Made first, so that no failure can leave the loaded data without an owner.
            auto value = std::make_unique<CAudioDataPropertyValue>(nullptr, autoResample);
            CAudioData* data = LoadAudioFile(path, -1.0, nullptr);
            if (data == nullptr)
                return nullptr;
            value->SetAudioData(data);
            if (onCreate != nullptr)
                onCreate->Execute(value.get());
            return value.release();
        }
    } // namespace

    IDynamicPropertyValue* CAudioFilePropertyLoader::Load(const char* path,
                                                          Core::TIArgCommand<IDynamicPropertyValue*>* onCreate)
    {
        return LoadValue(path, onCreate, true);
    }

    IDynamicPropertyValue*
    CAudioFilePropertyLoaderNoResample::Load(const char* path, Core::TIArgCommand<IDynamicPropertyValue*>* onCreate)
    {
        return LoadValue(path, onCreate, false);
    }

    void AddAudioFileLoaderFactories(DataModel::Objects::CMTSharedMetadata& metadata, bool resample)
    {
        using DataModel::Objects::IDynamicPropertyValueLoader;
        using DataModel::Objects::TClassObjectFactory;
        for (const char* name : kAudioFileLoaderNames)
        {
            if (resample)
                metadata.AddFactory(TClassObjectFactory<IDynamicPropertyValueLoader, CAudioFilePropertyLoader>(name));
            else
                metadata.AddFactory(
                    TClassObjectFactory<IDynamicPropertyValueLoader, CAudioFilePropertyLoaderNoResample>(name));
        }
    }
} // namespace Pellam::Audio::DSP
