#pragma once

#include "Pellam/DataModel/DataModelTypeInfo.h"

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::AppEngine
{
    // The word with which a failed typed lookup names the kind of object it wanted, as skin authors read it in
    // "x: Unknown <word> identifier (wrong object type).". Only the interfaces below have one, so a lookup for
    // any other interface does not compile.
    template <class I> struct TObjectKindWord;

    template <> struct TObjectKindWord<DataModel::Objects::IConstParamInfo>
    {
        static constexpr const char* s_Word = "parameter info";
    };

    template <> struct TObjectKindWord<DataModel::ICaptureParam>
    {
        static constexpr const char* s_Word = "parameter";
    };

    template <> struct TObjectKindWord<DataModel::ICaptureCurve>
    {
        static constexpr const char* s_Word = "curve";
    };

    template <> struct TObjectKindWord<DataModel::ICaptureSurface>
    {
        static constexpr const char* s_Word = "surface";
    };

    template <> struct TObjectKindWord<DataModel::ICaptureString>
    {
        static constexpr const char* s_Word = "string";
    };

    template <> struct TObjectKindWord<DataModel::ICollection>
    {
        static constexpr const char* s_Word = "collection";
    };

    template <> struct TObjectKindWord<DataModel::ICaptureCustomProperty>
    {
        static constexpr const char* s_Word = "custom property";
    };

    template <> struct TObjectKindWord<DataModel::IObjectsGroup>
    {
        static constexpr const char* s_Word = "group";
    };

    template <> struct TObjectKindWord<DataModel::IConstCaptureParam>
    {
        static constexpr const char* s_Word = "read only parameter";
    };

    template <> struct TObjectKindWord<DataModel::IConstCaptureCurve>
    {
        static constexpr const char* s_Word = "read only curve";
    };

    template <> struct TObjectKindWord<DataModel::IConstCaptureSurface>
    {
        static constexpr const char* s_Word = "read only surface";
    };

    template <> struct TObjectKindWord<DataModel::IConstCaptureString>
    {
        static constexpr const char* s_Word = "read only string";
    };

    template <> struct TObjectKindWord<DataModel::IConstCaptureCustomProperty>
    {
        static constexpr const char* s_Word = "read only custom property";
    };

    template <> struct TObjectKindWord<DataModel::IConstCollection>
    {
        static constexpr const char* s_Word = "read only collection";
    };

    template <> struct TObjectKindWord<DataModel::Objects::IConstAction>
    {
        static constexpr const char* s_Word = "action";
    };

    template <> struct TObjectKindWord<Core::IEventProvider>
    {
        static constexpr const char* s_Word = "event";
    };

    template <> struct TObjectKindWord<Runtime::IDynamicObject>
    {
        static constexpr const char* s_Word = "object";
    };

    template <> struct TObjectKindWord<DataModel::IConstObjectsGroup>
    {
        static constexpr const char* s_Word = "group";
    };
} // namespace Pellam::AppEngine
