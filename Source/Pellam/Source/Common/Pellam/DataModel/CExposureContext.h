#pragma once

#include "Pellam/Core/TIArgCommand.h"
#include "Pellam/DataModel/TIConnect.h"

namespace Pellam::DataModel
{
    class IDataModelPersistencyPolicy;

    namespace Objects
    {
        class IConstCustomPropertyInfo;
        class IDynamicPropertyValue;
    } // namespace Objects

    // What the owner of a model knows about the values of a custom property before they exist: told the
    // description of the property about to be read or loaded (Connect), then every value object created for it
    // (Execute), so that it can prepare them with the owner's settings. One context serves one property.
    class IValueContext : public virtual Core::TIConnect<const Objects::IConstCustomPropertyInfo>,
                          public virtual Core::TIArgCommand<Objects::IDynamicPropertyValue*>
    {};

    class IValueContextSource
    {
    public:
        // A new context owned by the caller, or null.
        virtual IValueContext* CreateValueContext() = 0;
        virtual ~IValueContextSource() = default;
    };

    // Shared by every exposure of one owner (a skin model, an object's shared metadata); neither pointer is owned.
    class CExposureContext
    {
    public:
        // Handed to the content serializers of objects groups; may be null.
        const IDataModelPersistencyPolicy* m_persistencyPolicy = nullptr;
        // Asked for the contexts of custom properties; null gives them none.
        IValueContextSource* m_valueContextSource = nullptr;
    };
} // namespace Pellam::DataModel
