#pragma once

#include "Pellam/Core/ICapture.h"
#include "Pellam/DataModel/IConstObjectsGroup.h"

namespace Pellam::Runtime
{
    class IDynamicObject;
    class IDynamicObjectsDictionary;
} // namespace Pellam::Runtime

namespace Pellam::DataModel
{
    class IObjectsGroup : public virtual IConstObjectsGroup, public virtual Core::ICapture
    {
    public:
        ~IObjectsGroup() override = default;
        // Adds a member, never owned; false when the name is taken.
        virtual bool AddObject(const char* name, Runtime::IDynamicObject* object) = 0;
        // The member itself is not deleted; nothing happens for an unknown name.
        virtual void RemoveObject(const char* name) = 0;
        using IConstObjectsGroup::GetObjects;
        virtual Runtime::IDynamicObjectsDictionary& GetObjects() = 0;
    };
} // namespace Pellam::DataModel
