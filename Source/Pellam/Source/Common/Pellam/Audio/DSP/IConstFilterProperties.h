#pragma once

#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/IRefCountItem.h"

namespace Pellam::Core
{
    class IDirty;
} // namespace Pellam::Core

namespace Pellam::Math
{
    class IFunction;
    class IBinaryFunction;
} // namespace Pellam::Math

namespace Pellam::DataModel::Objects
{
    class IDynamicPropertyValue;
} // namespace Pellam::DataModel::Objects

namespace Pellam::Audio::DSP
{
    // The kinds of input of a module; every per-kind operation takes one of these as an int.
    enum EFilterPropertyKind : int
    {
        kParams = 0,
        kStrings = 1,
        kCurves = 2,
        kSurfaces = 3,
        kCustomProperties = 4,
        kFilterPropertyKindsCount = 5
    };

    using IStringItem = Core::IRefCountItem<const char*>;
    using ICurveItem = Core::IRefCountItem<const Math::IFunction&>;
    using ISurfaceItem = Core::IRefCountItem<const Math::IBinaryFunction&>;
    using ICustomPropertyItem = Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>;

    // One value for every input of a module, with one dirty flag per value saying that it changed.
    //
    // Strings, curves, surfaces and custom property values are shared items: records that copy each other share
    // them. A slot may hold no item; reading such a slot gives a stand-in item whose GetRefCount is 0 (an empty
    // text, a flat zero curve or surface, the empty property value), and writing that stand-in empties the slot.
    class IConstFilterProperties
    {
    public:
        virtual const Containers::IConstValueVector<double>& GetParamsValues() const = 0;
        virtual const Containers::IConstValueVector<IStringItem&>& GetStrings() const = 0;
        virtual const Containers::IConstValueVector<ICurveItem&>& GetCurves() const = 0;
        virtual const Containers::IConstValueVector<ISurfaceItem&>& GetSurfaces() const = 0;
        virtual const Containers::IConstValueVector<ICustomPropertyItem&>& GetCustomProperties() const = 0;
        // One flag per value of the kind; a kind outside 0 to 4 gives an empty list.
        virtual const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(int kind) const = 0;
        virtual ~IConstFilterProperties() = default;
    };

    class IFilterProperties : public virtual IConstFilterProperties
    {
    public:
        using IConstFilterProperties::GetCurves;
        using IConstFilterProperties::GetCustomProperties;
        using IConstFilterProperties::GetDirtyFlags;
        using IConstFilterProperties::GetParamsValues;
        using IConstFilterProperties::GetStrings;
        using IConstFilterProperties::GetSurfaces;

        virtual Containers::IValueVector<double>& GetParamsValues() = 0;
        virtual Containers::IValueVector<IStringItem&>& GetStrings() = 0;
        virtual Containers::IValueVector<ICurveItem&>& GetCurves() = 0;
        virtual Containers::IValueVector<ISurfaceItem&>& GetSurfaces() = 0;
        virtual Containers::IValueVector<ICustomPropertyItem&>& GetCustomProperties() = 0;
        // A kind outside 0 to 4 gives an empty list.
        virtual Containers::IVector<Core::IDirty>& GetDirtyFlags(int kind) = 0;
    };
} // namespace Pellam::Audio::DSP
