#pragma once

namespace Pellam::DataModel
{
    // How the holder of a proxy decides when the source's changes become visible through it.
    class IProxyValueUpdate
    {
    public:
        // Makes the proxy follow a pending change of the source and notifies the proxy's value-changed event;
        // does nothing when no change is pending or updates are held back.
        virtual void UpdateValue() = 0;
        // While false, changes of the source stay pending.
        virtual void EnableValueUpdate(bool enable) = 0;
        virtual ~IProxyValueUpdate() = default;
    };
} // namespace Pellam::DataModel
