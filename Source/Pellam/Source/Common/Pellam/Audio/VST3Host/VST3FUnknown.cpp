/*
 * Counts references atomically for host objects that hosted plug-ins may hold, and answers queries
 * for the base interface alone.
 */
#include "Pellam/Audio/VST3Host/VST3FUnknown.h"

namespace Pellam::Audio::VST3Host
{
    namespace V3 = Platform::VST3;

    V3::tresult VST3FUnknown::queryInterface(const V3::TUID iid, void** obj)
    {
        if (obj == nullptr)
            return V3::kInvalidArgument;
        if (V3::IsSameID(iid, V3::FUnknown::iid))
        {
            addRef();
            *obj = static_cast<V3::FUnknown*>(this);
            return V3::kResultOk;
        }
        *obj = nullptr;
        return V3::kNoInterface;
    }

    V3::uint32 VST3FUnknown::addRef()
    {
        return static_cast<V3::uint32>(m_refCount.fetch_add(1, std::memory_order_seq_cst) + 1);
    }

    V3::uint32 VST3FUnknown::release()
    {
        // The result is kept in a local because no member may be read after the delete; of two
        // releases racing from 2, only one sees 0.
        const V3::int32 count = m_refCount.fetch_sub(1, std::memory_order_seq_cst) - 1;
        if (count == 0)
            delete this;
        return static_cast<V3::uint32>(count);
    }
} // namespace Pellam::Audio::VST3Host
