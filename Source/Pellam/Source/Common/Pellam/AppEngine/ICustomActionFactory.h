#pragma once

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::AppEngine
{
    class ICustomAction;

    // Makes the actions of one type from the attributes of their ACTION elements.
    class ICustomActionFactory
    {
    public:
        virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
        // A new, independent action that the caller owns, configured from the attributes and with nothing
        // resolved yet; null when none can be made.
        virtual ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) = 0;
        virtual ~ICustomActionFactory() = default;
    };

    class CBaseCustomActionFactory : public virtual ICustomActionFactory
    {
    public:
        ~CBaseCustomActionFactory() override = default;

        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override
        {
            Core::IMessageLog* previous = m_MessageLog;
            m_MessageLog = log;
            return previous;
        }

    protected:
        Core::IMessageLog* m_MessageLog = nullptr;
    };
} // namespace Pellam::AppEngine
