#pragma once

#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"

namespace Pellam::AppEngine
{
    // The getter and setter of a setting, for settings whose owner offers no const getter or whose interface
    // reaches the getter through a virtual base: two plain functions over the object.
    template <class Object, class V> class TSettingAccess
    {
    public:
        using Getter = V (*)(Object&);
        using Setter = void (*)(Object&, V);

        TSettingAccess(Object* object, Getter getter, Setter setter)
            : m_object(object), m_getter(getter), m_setter(setter)
        {}
        V Get() const { return m_getter(*m_object); }
        void Set(V value)
        {
            if (m_setter != nullptr)
                m_setter(*m_object, value);
        }

    private:
        Object* m_object;
        Getter m_getter;
        Setter m_setter;
    };

    template <class Object, class V> struct TSettingAccessHolder
    {
        TSettingAccessHolder(Object* object, typename TSettingAccess<Object, V>::Getter getter,
                             typename TSettingAccess<Object, V>::Setter setter)
            : m_access(object, getter, setter)
        {}
        TSettingAccess<Object, V> m_access;
    };

    // A setting of an object published as a writable model parameter (IInfo = IConstParamInfo) or string
    // (IConstStringInfo). The object is borrowed and must outlive the wrapper; the event, when given, is the
    // object's own change event, else the wrapper notifies one of its own after each set made through it.
    template <class Object, class IInfo, class CInfo, class V>
    class TSettingWrapper : private TSettingAccessHolder<Object, V>,
                            public DataModel::TCaptureValueWrapper<TSettingAccess<Object, V>, IInfo, CInfo, V, V>
    {
        using Holder = TSettingAccessHolder<Object, V>;
        using Wrapper = DataModel::TCaptureValueWrapper<TSettingAccess<Object, V>, IInfo, CInfo, V, V>;

    public:
        TSettingWrapper(Object* object, typename TSettingAccess<Object, V>::Getter getter,
                        typename TSettingAccess<Object, V>::Setter setter, Core::IEventProvider* event = nullptr)
            : Holder(object, getter, setter),
              Wrapper(&this->Holder::m_access, &TSettingAccess<Object, V>::Get, &TSettingAccess<Object, V>::Set, event)
        {}
        ~TSettingWrapper() override = default;
    };

    template <class Object, class V>
    using TSettingParam =
        TSettingWrapper<Object, DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo, V>;
    template <class Object>
    using TSettingString =
        TSettingWrapper<Object, DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo, const char*>;

    // The read-only form.
    template <class Object, class V>
    class TConstSettingParam
        : private TSettingAccessHolder<Object, V>,
          public DataModel::TConstCaptureValueWrapper<TSettingAccess<Object, V>, DataModel::Objects::IConstParamInfo,
                                                      DataModel::Objects::CParamInfo, V>
    {
        using Holder = TSettingAccessHolder<Object, V>;
        using Wrapper =
            DataModel::TConstCaptureValueWrapper<TSettingAccess<Object, V>, DataModel::Objects::IConstParamInfo,
                                                 DataModel::Objects::CParamInfo, V>;

    public:
        TConstSettingParam(Object* object, typename TSettingAccess<Object, V>::Getter getter,
                           Core::IEventProvider* event = nullptr)
            : Holder(object, getter, nullptr), Wrapper(&this->Holder::m_access, &TSettingAccess<Object, V>::Get, event)
        {}
        ~TConstSettingParam() override = default;
    };
} // namespace Pellam::AppEngine
