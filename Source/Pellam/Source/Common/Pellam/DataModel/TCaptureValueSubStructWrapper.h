#pragma once

#include "Pellam/Core/CCapture.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

#include <functional>

namespace Pellam::DataModel
{
    // One integer member of a small structure that an object returns by value (a size's width, an offset's dy)
    // shown as a read-only model parameter. Otherwise as TConstCaptureValueWrapper: the object is borrowed and may
    // be null (the wrapper then reads as the description's default), the event and the capture may be given.
    template <class T, class IInfo, class CInfo, class Struct, class TGetMember = int>
    class TConstCaptureValueSubStructWrapper : public TConstCaptureValueWrapperBase<double, IInfo, CInfo>
    {
    public:
        // Members of T (or of its bases) and of Struct, const or not.
        using StructGetter = TMemberGetter<T, Struct>;
        using MemberGetter = TMemberGetter<Struct, TGetMember>;

        TConstCaptureValueSubStructWrapper(T* object, StructGetter structGetter, MemberGetter memberGetter,
                                           Core::IEventProvider* valueChangedEvent = nullptr,
                                           Core::IConstCapture* capture = nullptr)
            : TConstCaptureValueWrapperBase<double, IInfo, CInfo>(valueChangedEvent, capture), m_object(object),
              m_memberGetter(memberGetter), m_structGetter(structGetter)
        {}

        double GetValue() const override
        {
            if (m_object == nullptr || !m_memberGetter.IsSet() || !m_structGetter.IsSet())
                return this->m_info.GetDefault();
            Struct copy = m_structGetter(*m_object);
            return static_cast<double>(m_memberGetter(copy));
        }

    protected:
        T* m_object;
        MemberGetter m_memberGetter;
        StructGetter m_structGetter;
    };

    // The writable form: a write reads the structure, changes the one member (the value truncated toward zero)
    // and writes the whole structure back, so the other member keeps its value.
    template <class T, class IInfo, class CInfo, class Struct, class TGetMember = int, class TSetMember = TGetMember>
    class TCaptureValueSubStructWrapper
        : public TConstCaptureValueSubStructWrapper<T, IInfo, CInfo, Struct, TGetMember>,
          public virtual TICaptureObject<double, IInfo>
    {
        using Base = TConstCaptureValueSubStructWrapper<T, IInfo, CInfo, Struct, TGetMember>;

    public:
        using typename Base::MemberGetter;
        using typename Base::StructGetter;
        // Either setter may return anything; the result is dropped.
        using StructSetter = TMemberSetter<T, const Struct&>;
        using MemberSetter = TMemberSetter<Struct, TSetMember>;

        TCaptureValueSubStructWrapper(T* object, StructGetter structGetter, MemberGetter memberGetter,
                                      StructSetter structSetter, MemberSetter memberSetter,
                                      Core::IEventProvider* valueChangedEvent = nullptr,
                                      Core::ICapture* capture = nullptr)
            : Base(object, structGetter, memberGetter, valueChangedEvent, capture), m_memberSetter(memberSetter),
              m_structSetter(structSetter), m_writableCapture(capture != nullptr ? capture : this->m_ownCapture)
        {}

        TCaptureValueSubStructWrapper(const TCaptureValueSubStructWrapper&) = delete;
        TCaptureValueSubStructWrapper& operator=(const TCaptureValueSubStructWrapper&) = delete;
        ~TCaptureValueSubStructWrapper() override = default;

        void SetValue(double value) override
        {
            if (this->m_object != nullptr && this->m_structGetter.IsSet() && m_memberSetter.IsSet() &&
                m_structSetter.IsSet())
            {
                Struct copy = this->m_structGetter(*this->m_object);
                m_memberSetter(copy, ToCaptureSetArgument<std::remove_cvref_t<TSetMember>>(value));
                m_structSetter(*this->m_object, copy);
            }
            if (this->m_ownEvent != nullptr)
                this->m_ownEvent->Notify();
        }

        void Capture() override { m_writableCapture->Capture(); }
        void Release() override { m_writableCapture->Release(); }

    private:
        MemberSetter m_memberSetter;
        StructSetter m_structSetter;
        Core::ICapture* m_writableCapture;
    };
} // namespace Pellam::DataModel
