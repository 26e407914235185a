#pragma once

#include "Pellam/Core/IEnable.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/IObjectInfo.h"

namespace Pellam::Core
{
    template <class T> class TOwnership;
}

namespace Pellam::DataModel::Objects
{
    // An action that can also be enabled and disabled.
    class IAction : public virtual IConstAction, public virtual Core::IEnable
    {
    public:
        ~IAction() override = default;
    };

    // An action that its model must disconnect when it goes, before deleting it.
    class IConstActionWrapper : public virtual IAction, public virtual Core::IDisconnect
    {
    public:
        ~IConstActionWrapper() override = default;
    };

    class IActionInfo : public virtual IConstActionInfo, public virtual IObjectInfo
    {
    public:
        ~IActionInfo() override = default;
        // ownership 1: the description deletes the capture when it lets go of it.
        virtual void SetCapture(const Core::IConstCapture* capture, int ownership) = 0;
    };
} // namespace Pellam::DataModel::Objects
