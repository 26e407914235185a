#include "Pellam/DataModel/CValueSerializeProxy.h"

#include "Pellam/Core/ICommand.h"
#include "Pellam/System/IThreadInvoker.h"

namespace Pellam::DataModel
{
    namespace
    {
        // Lives on the caller's stack for one call; lent to the invoker.
        class CSerializeCall : public Core::ICommand
        {
        public:
            CSerializeCall(const Serialization::IValueSerialize& target, Serialization::IWriteDataHolder& holder)
                : m_target(target), m_holder(holder)
            {}

            void Execute() override { m_result = m_target.SerializeValueTo(m_holder); }

            const Serialization::IValueSerialize& m_target;
            Serialization::IWriteDataHolder& m_holder;
            bool m_result = false;
        };
    } // namespace

    CValueSerializeProxy::CValueSerializeProxy(const Serialization::IValueSerialize& target,
                                               System::IThreadInvoker* sourceInvoker)
        : m_target(&target), m_sourceInvoker(sourceInvoker)
    {}

    bool CValueSerializeProxy::SerializeValueTo(Serialization::IWriteDataHolder& holder) const
    {
        CSerializeCall call(*m_target, holder);
        if (!m_sourceInvoker->SyncInvoke(&call, 0))
            return false;
        return call.m_result;
    }
} // namespace Pellam::DataModel
