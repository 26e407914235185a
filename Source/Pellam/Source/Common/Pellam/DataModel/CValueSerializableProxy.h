#pragma once

#include "Pellam/DataModel/CValueDeSerializeProxy.h"
#include "Pellam/DataModel/CValueSerializeProxy.h"
#include "Pellam/Serialization/IValueSerializable.h"

namespace Pellam::DataModel
{
    // Both directions of an object's value, each run on the object's thread.
    class CValueSerializableProxy : public CValueDeSerializeProxy,
                                    public CValueSerializeProxy,
                                    public virtual Serialization::IValueSerializable
    {
    public:
        CValueSerializableProxy(Serialization::IValueSerializable& target, System::IThreadInvoker* sourceInvoker);
        ~CValueSerializableProxy() override = default;
    };
} // namespace Pellam::DataModel
