#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/IConstEnable.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IConstObjectInfo.h"

namespace Pellam::DataModel::Objects
{
    // The description of an action; its capture, when it has one, is held while the action's widget is pressed.
    class IConstActionInfo : public virtual IConstObjectInfo
    {
    public:
        ~IConstActionInfo() override = default;
        virtual const Core::IConstCapture* GetCapture() const = 0;
    };

    // The data model's executable object: Execute (its command side) runs it; it can be enabled or disabled
    // and tells whether it is running.
    class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand
    {
    public:
        ~IConstAction() override = default;
        virtual bool IsRunning() const = 0;
        virtual Core::IEventProvider& GetRunningChangedEvent() = 0;
        virtual const IConstActionInfo& GetInfo() const = 0;
    };
} // namespace Pellam::DataModel::Objects
