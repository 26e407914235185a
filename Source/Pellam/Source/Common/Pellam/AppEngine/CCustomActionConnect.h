#pragma once

#include "Pellam/Core/TIReturnCommand.h"

namespace Pellam::AppEngine
{
    class ICustomAction;
    class ICustomActionHost;
} // namespace Pellam::AppEngine

// The deferred connect step of one custom action, run among the link commands of a skin load: the action connects
// to the model with its messages going to the loading log. Both pointers are borrowed (the action belongs to its
// wrapper).
class CCustomActionConnect : public Pellam::Core::TIReturnCommand<bool>
{
public:
    CCustomActionConnect(Pellam::AppEngine::ICustomActionHost& host, Pellam::AppEngine::ICustomAction& action)
        : m_Host(&host), m_Action(&action)
    {}
    ~CCustomActionConnect() override = default;

    bool Execute() override;

private:
    Pellam::AppEngine::ICustomActionHost* m_Host;
    Pellam::AppEngine::ICustomAction* m_Action;
};
