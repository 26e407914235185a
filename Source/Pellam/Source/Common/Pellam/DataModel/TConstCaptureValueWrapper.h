#pragma once

#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/DataModel/TMemberCall.h"

#include <functional>
#include <type_traits>

namespace Pellam::DataModel
{
    // What every read-only wrapper of an object's value shares: the description, the value-changed event and the
    // capture, each either given (borrowed) or made and owned here. The wrapper above adds how it reads the value.
    template <class Value, class IInfo, class CInfo>
    class TConstCaptureValueWrapperBase : public virtual TIConstCaptureObject<Value, IInfo>
    {
    public:
        TConstCaptureValueWrapperBase(Core::IEventProvider* valueChangedEvent, Core::IConstCapture* capture)
            : m_valueChangedEvent(valueChangedEvent), m_capture(capture)
        {
            if (m_valueChangedEvent == nullptr)
            {
                m_ownEvent = new Core::CEventProvider;
                m_valueChangedEvent = m_ownEvent;
            }
            if (m_capture == nullptr)
            {
                m_ownCapture = new Core::CCapture;
                m_capture = m_ownCapture;
            }
        }

        TConstCaptureValueWrapperBase(const TConstCaptureValueWrapperBase&) = delete;
        TConstCaptureValueWrapperBase& operator=(const TConstCaptureValueWrapperBase&) = delete;

        Core::IEventProvider& GetValueChangedEvent() override { return *m_valueChangedEvent; }

        ~TConstCaptureValueWrapperBase() override
        {
            delete m_ownCapture;
            delete m_ownEvent;
        }

        const IInfo& GetInfo() const override { return m_info; }
        const IInfo& GetInfo() override { return m_info; }
        Core::IEventProvider& GetCaptureEvent() override { return m_capture->GetCaptureEvent(); }
        Core::IEventProvider& GetReleaseEvent() override { return m_capture->GetReleaseEvent(); }
        bool IsCaptured() const override { return m_capture->IsCaptured(); }

        CInfo& GetWritableInfo() { return m_info; }

    protected:
        CInfo m_info;
        Core::IEventProvider* m_valueChangedEvent;
        Core::IConstCapture* m_capture;
        Core::CEventProvider* m_ownEvent = nullptr;
        Core::CCapture* m_ownCapture = nullptr;
    };

    // Shows what an object keeps behind a getter as a read-only model value (a parameter for IConstParamInfo, a
    // string for IConstStringInfo). The object knows nothing of the data model and is borrowed: it must outlive the
    // wrapper, and may be null, when the wrapper reads as the description's default. The description starts
    // default-constructed; the creator fills it through GetWritableInfo.
    //
    // The getter is a member of T or of one of its bases, const or not (one that refreshes a cached copy first, as
    // a window's title does). The value-changed event and the capture may be given (borrowed), typically the
    // object's own change event; otherwise the wrapper makes its own. No locking: the getter runs on the calling
    // thread.
    template <class T, class IInfo, class CInfo, class TGet>
    class TConstCaptureValueWrapper
        : public TConstCaptureValueWrapperBase<typename TCaptureObjectTraits<IInfo>::Value, IInfo, CInfo>
    {
    public:
        using Value = typename TCaptureObjectTraits<IInfo>::Value;
        using Getter = TMemberGetter<T, TGet>;

        TConstCaptureValueWrapper(T* object, Getter getter, Core::IEventProvider* valueChangedEvent = nullptr,
                                  Core::IConstCapture* capture = nullptr)
            : TConstCaptureValueWrapperBase<Value, IInfo, CInfo>(valueChangedEvent, capture), m_object(object),
              m_getter(getter)
        {}

        Value GetValue() const override
        {
            if (m_object == nullptr || !m_getter.IsSet())
                return TCaptureObjectTraits<IInfo>::GetInitialValue(this->m_info);
            return ToValue(m_getter(*m_object));
        }

    protected:
        // Flags read as 0 or 1, integers and enumerations as the same number; texts pass unchanged.
        static Value ToValue(TGet result)
        {
            using Plain = std::remove_cvref_t<TGet>;
            if constexpr (std::is_same_v<Value, double> && std::is_enum_v<Plain>)
                return static_cast<double>(static_cast<std::underlying_type_t<Plain>>(result));
            else if constexpr (std::is_same_v<Value, double> && std::is_same_v<Plain, bool>)
                return result ? 1.0 : 0.0;
            else
                return static_cast<Value>(result);
        }

        T* m_object;
        Getter m_getter;
    };
} // namespace Pellam::DataModel
