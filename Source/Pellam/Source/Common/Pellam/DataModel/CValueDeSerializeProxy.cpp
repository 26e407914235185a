#include "Pellam/DataModel/CValueDeSerializeProxy.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/System/IThreadInvoker.h"

namespace Pellam::DataModel
{
    namespace
    {
        // Lives on the caller's stack for one call; lent to the invoker.
        class CDeSerializeCall : public Core::ICommand
        {
        public:
            CDeSerializeCall(Serialization::IValueDeSerialize& target, const Serialization::IReadDataHolder& holder)
                : m_target(target), m_holder(holder)
            {}

            void Execute() override { m_result = m_target.DeSerializeValueFrom(m_holder); }

            Serialization::IValueDeSerialize& m_target;
            const Serialization::IReadDataHolder& m_holder;
            bool m_result = false;
        };
    } // namespace

    CValueDeSerializeProxy::CValueDeSerializeProxy(Serialization::IValueDeSerialize& target,
                                                   System::IThreadInvoker* sourceInvoker)
        : m_target(&target), m_sourceInvoker(sourceInvoker)
    {}

    bool CValueDeSerializeProxy::DeSerializeValueFrom(const Serialization::IReadDataHolder& holder)
    {
        CDeSerializeCall call(*m_target, holder);
        if (!m_sourceInvoker->SyncInvoke(&call, 0))
            return false;
        return call.m_result;
    }
} // namespace Pellam::DataModel
