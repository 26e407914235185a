#pragma once

#include "Pellam/Core/IConstCapture.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"

namespace Pellam::Runtime
{
    class IConstDynamicObjectsDictionary;
}

namespace Pellam::DataModel
{
    class IConstObjectInfo;
    class IObjectInfo;

    // Named model objects gathered under one object that behaves as a single model value: it changes when a
    // member changes and is captured while a member is. A group never owns its members.
    class IConstObjectsGroup : public virtual Core::IDisconnect,
                               public virtual Core::IValueChangedEventProvider,
                               public virtual Core::IConstCapture
    {
    public:
        ~IConstObjectsGroup() override = default;
        virtual const IConstObjectInfo& GetInfo() const = 0;
        virtual IObjectInfo& GetInfo() = 0;
        virtual const Runtime::IConstDynamicObjectsDictionary& GetObjects() const = 0;
    };
} // namespace Pellam::DataModel
