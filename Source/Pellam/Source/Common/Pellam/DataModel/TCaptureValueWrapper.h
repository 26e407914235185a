#pragma once

#include "Pellam/DataModel/TConstCaptureValueWrapper.h"
#include "Pellam/DataModel/TICaptureObject.h"

#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>

namespace Pellam::DataModel
{
    // A model value converted for a setter taking SetPlain. To a flag: anything but 0 and not-a-number is true. To an
    // integer or an enumeration: truncated toward zero, held to the type's range, not-a-number giving 0. To a
    // floating-point type: the nearest value of that type. Texts pass unchanged.
    template <class Integer> Integer ToCaptureInteger(double value)
    {
        if (std::isnan(value))
            return 0;
        const double truncated = std::trunc(value);
        // Both bounds are exact in a double for every integer type whose minimum is 0 or a power of two; the
        // maximum is compared as the power of two above it.
        constexpr double kMin = static_cast<double>(std::numeric_limits<Integer>::min());
        constexpr double kAboveMax = (static_cast<double>(std::numeric_limits<Integer>::max() / 2 + 1)) * 2.0;
        if (truncated <= kMin)
            return std::numeric_limits<Integer>::min();
        if (truncated >= kAboveMax)
            return std::numeric_limits<Integer>::max();
        return static_cast<Integer>(truncated);
    }

    template <class Floating> Floating ToCaptureFloating(double value)
    {
        if constexpr (sizeof(Floating) < sizeof(double))
        {
            // Out-of-range conversions are undefined; finite values beyond the type stop at its largest.
            constexpr double kMax = static_cast<double>(std::numeric_limits<Floating>::max());
            if (std::isfinite(value))
            {
                if (value > kMax)
                    return std::numeric_limits<Floating>::max();
                if (value < -kMax)
                    return std::numeric_limits<Floating>::lowest();
            }
        }
        return static_cast<Floating>(value);
    }

    template <class SetPlain, class Value> SetPlain ToCaptureSetArgument(Value value)
    {
        if constexpr (!std::is_same_v<Value, double>)
            return value;
        else if constexpr (std::is_same_v<SetPlain, bool>)
            return value != 0.0 && !std::isnan(value);
        else if constexpr (std::is_enum_v<SetPlain>)
            return static_cast<SetPlain>(ToCaptureInteger<std::underlying_type_t<SetPlain>>(value));
        else if constexpr (std::is_integral_v<SetPlain>)
            return ToCaptureInteger<SetPlain>(value);
        else
            return ToCaptureFloating<SetPlain>(value);
    }

    // The writable value wrapper: a setter of the object in addition to the getter, and a capture that brackets
    // edit gestures: the one given (borrowed, shared with whoever else captures it), else one of its own. A
    // wrapper given an event leaves notifying to the object (it fires that event when its value changes); one
    // with its own event notifies it on every SetValue, changed or not.
    template <class T, class IInfo, class CInfo, class TGet, class TSet = TGet>
    class TCaptureValueWrapper : public TConstCaptureValueWrapper<T, IInfo, CInfo, TGet>,
                                 public virtual TICaptureObject<typename TCaptureObjectTraits<IInfo>::Value, IInfo>
    {
        using Base = TConstCaptureValueWrapper<T, IInfo, CInfo, TGet>;

    public:
        using typename Base::Getter;
        using typename Base::Value;
        using Setter = TMemberSetter<T, TSet>;

        // The getter as for the read-only wrapper; the setter likewise a member of T or of a base, whose result is
        // dropped.
        TCaptureValueWrapper(T* object, Getter getter, Setter setter, Core::IEventProvider* valueChangedEvent = nullptr,
                             Core::ICapture* capture = nullptr)
            : Base(object, getter, valueChangedEvent, capture), m_setter(setter),
              m_writableCapture(capture != nullptr ? capture : this->m_ownCapture)
        {}

        TCaptureValueWrapper(const TCaptureValueWrapper&) = delete;
        TCaptureValueWrapper& operator=(const TCaptureValueWrapper&) = delete;
        ~TCaptureValueWrapper() override = default;

        void SetValue(Value value) override
        {
            if (this->m_object != nullptr && m_setter.IsSet())
                m_setter(*this->m_object, ToCaptureSetArgument<std::remove_cvref_t<TSet>>(value));
            if (this->m_ownEvent != nullptr)
                this->m_ownEvent->Notify();
        }

        void Capture() override { m_writableCapture->Capture(); }
        void Release() override { m_writableCapture->Release(); }

    private:
        Setter m_setter;
        Core::ICapture* m_writableCapture;
    };
} // namespace Pellam::DataModel
