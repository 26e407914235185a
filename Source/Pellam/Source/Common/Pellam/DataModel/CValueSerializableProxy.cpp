#include "Pellam/DataModel/CValueSerializableProxy.h"

namespace Pellam::DataModel
{
    CValueSerializableProxy::CValueSerializableProxy(Serialization::IValueSerializable& target,
                                                     System::IThreadInvoker* sourceInvoker)
        : CValueDeSerializeProxy(target, sourceInvoker), CValueSerializeProxy(target, sourceInvoker)
    {}
} // namespace Pellam::DataModel
