#include "Pellam/DataModel/TConstCaptureObjectMTProxy.h"

#include <utility>

namespace Pellam::DataModel
{
    // One post of a proxy to its user's thread; the invoker owns it and deletes it after it ran or when it drops
    // it, which keeps the relay alive exactly as long as a post may still use it.
    class CCaptureObjectMTProxyRelay::CPost : public Core::ICommand
    {
    public:
        CPost(std::shared_ptr<CCaptureObjectMTProxyRelay> relay, Core::ICommand& target)
            : m_relay(std::move(relay)), m_target(&target)
        {}

        // The relay's lock is held while the target runs, so that disarming waits for it.
        void Execute() override
        {
            Core::CAutoLock lock(m_relay->m_lock);
            if (m_relay->m_armed)
                m_target->Execute();
        }

    private:
        std::shared_ptr<CCaptureObjectMTProxyRelay> m_relay;
        // Part of the proxy; touched only while the relay is armed.
        Core::ICommand* m_target;
    };

    Core::ICommand* CCaptureObjectMTProxyRelay::NewPost(const std::shared_ptr<CCaptureObjectMTProxyRelay>& relay,
                                                        Core::ICommand& target)
    {
        return new CPost(relay, target);
    }

    void CCaptureObjectMTProxyRelay::Disarm()
    {
        Core::CAutoLock lock(m_lock);
        m_armed = false;
    }
} // namespace Pellam::DataModel
