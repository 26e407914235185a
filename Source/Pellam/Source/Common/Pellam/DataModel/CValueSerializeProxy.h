#pragma once

#include "Pellam/Serialization/IValueSerialize.h"

namespace Pellam::System
{
    class IThreadInvoker;
}

namespace Pellam::DataModel
{
    // Writes the value of an object that belongs to another thread: each call runs the object's own writer on
    // the object's thread while the caller waits.
    class CValueSerializeProxy : public virtual Serialization::IValueSerialize
    {
    public:
        // Neither is owned; both must outlive the proxy, and the invoker must not be null.
        CValueSerializeProxy(const Serialization::IValueSerialize& target, System::IThreadInvoker* sourceInvoker);
        CValueSerializeProxy(const CValueSerializeProxy&) = delete;
        CValueSerializeProxy& operator=(const CValueSerializeProxy&) = delete;
        ~CValueSerializeProxy() override = default;

        // The object's result; false, with nothing written, when its thread no longer runs calls.
        bool SerializeValueTo(Serialization::IWriteDataHolder& holder) const override;

    private:
        const Serialization::IValueSerialize* m_target;
        System::IThreadInvoker* m_sourceInvoker;
    };
} // namespace Pellam::DataModel
