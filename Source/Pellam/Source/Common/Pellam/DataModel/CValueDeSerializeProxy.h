#pragma once

#include "Pellam/Serialization/IValueDeSerialize.h"

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel
{
    // Reads a value into an object that belongs to another thread: each call runs the object's own reader on
    // the object's thread while the caller waits.
    class CValueDeSerializeProxy : public virtual Serialization::IValueDeSerialize
    {
    public:
        // Neither is owned; both must outlive the proxy, and the invoker must not be null.
        CValueDeSerializeProxy(Serialization::IValueDeSerialize& target, System::IThreadInvoker* sourceInvoker);
        CValueDeSerializeProxy(const CValueDeSerializeProxy&) = delete;
        CValueDeSerializeProxy& operator=(const CValueDeSerializeProxy&) = delete;
        ~CValueDeSerializeProxy() override = default;

        // The object's result; false, with the object untouched, when its thread no longer runs calls. Each call
        // carries its own holder and result, so callers on several threads do not mix them up.
        bool DeSerializeValueFrom(const Serialization::IReadDataHolder& holder) override;

    private:
        Serialization::IValueDeSerialize* m_target;
        System::IThreadInvoker* m_sourceInvoker;
    };
} // namespace Pellam::DataModel
