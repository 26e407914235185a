#pragma once

#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"

namespace Pellam::Audio::DSP
{
    class CAutoAudioIOMapper;

    // Metadata of the properties that hold processors: answers "AudioInitConfig" asked as an IAudioInitConfig
    // with a new copy of its prototype mapper (a (0, 0) mapper without a prototype). Lists no names.
    class CAutoAudioIOMappingFactory : public Runtime::IClonableNamedObjectsFactory
    {
    public:
        // Keeps its own copy of the prototype; null keeps none.
        explicit CAutoAudioIOMappingFactory(const CAutoAudioIOMapper* prototype);
        CAutoAudioIOMappingFactory(const CAutoAudioIOMappingFactory& other);
        CAutoAudioIOMappingFactory& operator=(const CAutoAudioIOMappingFactory&) = delete;
        ~CAutoAudioIOMappingFactory() override;

        void* CreateObject(const char* name, const char* interfaceID, void* extra) const override;
        bool DeleteObject(void* object, const char* interfaceID) const override;
        Containers::IConstValueIterator<const char*>* CreateNamesIterator() const override;
        IClonableNamedObjectsFactory* Clone() const override;

        CAutoAudioIOMapper* m_prototype;
    };
} // namespace Pellam::Audio::DSP
