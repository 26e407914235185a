#pragma once

#include "Platform/VST3/FUnknown.h"

#include <atomic>

namespace Pellam::Audio::VST3Host
{
    // Base of the objects this host hands to hosted plug-ins: one reference for the creator, deleted with the last
    // release, whichever side gives it.
    class VST3FUnknown : public Platform::VST3::FUnknown
    {
    public:
        VST3FUnknown() = default;
        VST3FUnknown(const VST3FUnknown&) = delete;
        VST3FUnknown& operator=(const VST3FUnknown&) = delete;
        virtual ~VST3FUnknown() { m_refCount.store(0); }

        Platform::VST3::tresult queryInterface(const Platform::VST3::TUID iid, void** obj) override;
        Platform::VST3::uint32 addRef() override;
        Platform::VST3::uint32 release() override;

        Platform::VST3::int32 GetRefCount() const { return m_refCount.load(); }

    private:
        std::atomic<Platform::VST3::int32> m_refCount{1};
    };
} // namespace Pellam::Audio::VST3Host
