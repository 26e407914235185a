#include "Pellam/Audio/DSP/CAutoAudioIOMappingFactory.h"

#include "Pellam/Audio/DSP/CAutoAudioIOMapper.h"

#include <cstring>

namespace Pellam::Audio::DSP
{
    namespace
    {
        bool IsAudioInitConfigID(const char* interfaceID)
        {
            return interfaceID != nullptr &&
                   std::strcmp(interfaceID, Runtime::TTypeInfo<IAudioInitConfig>::s_TypeID) == 0;
        }

        CAutoAudioIOMapper* CopyOf(const CAutoAudioIOMapper* prototype)
        {
            return prototype != nullptr ? new CAutoAudioIOMapper(*prototype) : nullptr;
        }
    } // namespace

    CAutoAudioIOMappingFactory::CAutoAudioIOMappingFactory(const CAutoAudioIOMapper* prototype)
        : m_prototype(CopyOf(prototype))
    {}

    CAutoAudioIOMappingFactory::CAutoAudioIOMappingFactory(const CAutoAudioIOMappingFactory& other)
        : Runtime::INamedObjectsFactory(), Runtime::IClonableNamedObjectsFactory(),
          m_prototype(CopyOf(other.m_prototype))
    {}

    CAutoAudioIOMappingFactory::~CAutoAudioIOMappingFactory()
    {
        delete m_prototype;
    }

    void* CAutoAudioIOMappingFactory::CreateObject(const char* name, const char* interfaceID, void*) const
    {
        if (name == nullptr || !IsAudioInitConfigID(interfaceID) || std::strcmp(name, "AudioInitConfig") != 0)
            return nullptr;
        IAudioInitConfig* mapper =
            m_prototype != nullptr ? new CAutoAudioIOMapper(*m_prototype) : new CAutoAudioIOMapper(0, 0, nullptr);
        return mapper;
    }

    bool CAutoAudioIOMappingFactory::DeleteObject(void* object, const char* interfaceID) const
    {
        if (!IsAudioInitConfigID(interfaceID))
            return false;
        delete static_cast<IAudioInitConfig*>(object);
        return true;
    }

    Containers::IConstValueIterator<const char*>* CAutoAudioIOMappingFactory::CreateNamesIterator() const
    {
        return nullptr;
    }

    Runtime::IClonableNamedObjectsFactory* CAutoAudioIOMappingFactory::Clone() const
    {
        return new CAutoAudioIOMappingFactory(*this);
    }
} // namespace Pellam::Audio::DSP
