#pragma once

#include "Pellam/Audio/Plugin/TICaptureObjectFactory.h"
#include "Pellam/Audio/Plugin/TValueFactory.h"
#include "Pellam/Containers/IConstValueVector.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/Core/TNCDynamicVector.h"
#include "Pellam/CoreUtilities/TDynamicCollection.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/CaptureCurveTraits.h"
#include "Pellam/DataModel/CaptureCustomPropertyTraits.h"
#include "Pellam/DataModel/CaptureSurfaceTraits.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/TCaptureObject.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/System/CMTEventProvider.h"

#include <atomic>

namespace Pellam::Audio::Plugin
{
    // One output object of the DSP core as the interface side sees it. The DSP side re-points it to its own
    // objects under the output lock (SetBorrowedValue) and so never copies; readers get private copies made
    // under the same lock (CreateValue).
    template <class IInfo, class CInfo>
    class TMTCaptureObjectFactory
        : public virtual DataModel::TICaptureObjectFactory<typename DataModel::TCaptureObjectTraits<IInfo>::Value,
                                                           IInfo>,
          public virtual Core::ILock
    {
    public:
        using T = typename DataModel::TCaptureObjectTraits<IInfo>::Value;
        using Equals = typename DataModel::TCaptureObjectTraits<IInfo>::Equals;
        using Copy = typename Core::TValueCopy<T>::Type;

        TMTCaptureObjectFactory() = default;
        TMTCaptureObjectFactory(const TMTCaptureObjectFactory&) = delete;
        TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory&) = delete;
        ~TMTCaptureObjectFactory() override = default;

        Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }

        Copy CreateValue() const override
        {
            CLockScope scope(*this);
            return m_Value.CreateValue();
        }

        const IInfo& GetInfo() const override { return m_Info; }

        void Lock() override
        {
            if (m_Lock != nullptr)
                m_Lock->Lock();
        }

        void Unlock() override
        {
            if (m_Lock != nullptr)
                m_Lock->Unlock();
        }

        // Fires the value-changed event on every call, once the lock is released, so that listeners may call
        // CreateValue.
        void SetValue(T value) override
        {
            {
                CLockScope scope(*this);
                m_Value.SetValue(value);
                m_NewValue.store(true, std::memory_order_relaxed);
            }
            m_ValueChangedEvent.Notify();
        }

        void Capture() override
        {
            if (m_Captured.exchange(true, std::memory_order_relaxed))
                return;
            m_CaptureEvent.Notify();
        }

        void Release() override
        {
            if (!m_Captured.exchange(false, std::memory_order_relaxed))
                return;
            m_ReleaseEvent.Notify();
        }

        bool IsCaptured() const override { return m_Captured.load(std::memory_order_relaxed); }
        Core::IEventProvider& GetCaptureEvent() override { return m_CaptureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_ReleaseEvent; }

        // The caller holds the lock. Allocates nothing.
        void SetBorrowedValue(T value)
        {
            m_Value.SetBorrowedValue(value);
            m_NewValue.store(true, std::memory_order_relaxed);
        }

        // Set-up, before other threads see the factory.
        void SetLock(Core::ILock* lock) { m_Lock = lock; }
        void SetInfo(const IInfo& info) { m_Info = info; }

        bool HasNewValue() const { return m_NewValue.load(std::memory_order_relaxed); }

        void ClearNewValue()
        {
            CLockScope scope(*this);
            m_NewValue.store(false, std::memory_order_relaxed);
        }

        void NotifyValueChanged() { m_ValueChangedEvent.Notify(); }

        // The held value's own change event: fired under the lock, only when the held value changed.
        System::CMTEventProvider& GetHeldValueEvent() { return m_Value.GetEvent(); }

    private:
        class CLockScope
        {
        public:
            explicit CLockScope(const TMTCaptureObjectFactory& factory)
                : m_Factory(const_cast<TMTCaptureObjectFactory&>(factory))
            {
                m_Factory.Lock();
            }
            CLockScope(const CLockScope&) = delete;
            CLockScope& operator=(const CLockScope&) = delete;
            ~CLockScope() { m_Factory.Unlock(); }

        private:
            TMTCaptureObjectFactory& m_Factory;
        };

        Core::TValueFactory<T, System::CMTEventProvider, Equals> m_Value;
        Core::ILock* m_Lock = nullptr;
        CInfo m_Info;
        System::CMTEventProvider m_ValueChangedEvent;
        System::CMTEventProvider m_CaptureEvent;
        System::CMTEventProvider m_ReleaseEvent;
        // Read without the lock by the consumer and by capture observers, hence atomic.
        std::atomic<bool> m_Captured{false};
        std::atomic<bool> m_NewValue{true};
    };

    // All output objects of one kind of the DSP core, built once from its output descriptions and values; the
    // elements live in one array of exactly the count.
    template <class IInfo, class CInfo>
    class TConstMTCaptureObjectFactories
        : public CoreUtilities::TDynamicCollection<
              TMTCaptureObjectFactory<IInfo, CInfo>,
              DataModel::TIConstCaptureObjectFactory<typename TMTCaptureObjectFactory<IInfo, CInfo>::T, IInfo>,
              Containers::IVector<
                  DataModel::TIConstCaptureObjectFactory<typename TMTCaptureObjectFactory<IInfo, CInfo>::T, IInfo>>,
              Core::TNCDynamicVector<TMTCaptureObjectFactory<IInfo, CInfo>, Core::CStepGrowthStrategy>>
    {
    public:
        using Factory = TMTCaptureObjectFactory<IInfo, CInfo>;
        using T = typename Factory::T;

        // values holds the DSP core's output objects, index for index with infos; lock is the output lock.
        // A failure part way unwinds through the element vector, which destroys what it built.
        TConstMTCaptureObjectFactories(const Containers::IConstVector<IInfo>& infos,
                                       const Containers::IConstValueVector<T>& values, Core::ILock* lock)
        {
            const int count = infos.GetCount();
            if (count <= 0)
                return;
            this->m_Elements.SetCount(count, false);
            for (int i = 0; i < count; ++i)
            {
                Factory& factory = this->m_Elements[i];
                factory.SetInfo(infos.GetItem(i));
                factory.SetBorrowedValue(values.GetValue(i));
                factory.SetLock(lock);
            }
        }

        TConstMTCaptureObjectFactories(const TConstMTCaptureObjectFactories&) = delete;
        TConstMTCaptureObjectFactories& operator=(const TConstMTCaptureObjectFactories&) = delete;

        // The element itself, for the owner's update protocol.
        Factory& GetFactory(int index) { return this->m_Elements[index]; }
    };

    using CMTCaptureStringFactory =
        TMTCaptureObjectFactory<DataModel::Objects::IConstStringInfo, DataModel::Objects::CStringInfo>;
    using CMTCaptureCurveFactory =
        TMTCaptureObjectFactory<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
    using CMTCaptureSurfaceFactory =
        TMTCaptureObjectFactory<DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
    using CMTCaptureCustomPropertyFactory =
        TMTCaptureObjectFactory<DataModel::Objects::IConstCustomPropertyInfo, DataModel::Objects::CCustomPropertyInfo>;

    extern template class TMTCaptureObjectFactory<DataModel::Objects::IConstStringInfo,
                                                  DataModel::Objects::CStringInfo>;
    extern template class TMTCaptureObjectFactory<DataModel::Objects::IConstCurveInfo, DataModel::Objects::CCurveInfo>;
    extern template class TMTCaptureObjectFactory<DataModel::Objects::IConstSurfaceInfo,
                                                  DataModel::Objects::CSurfaceInfo>;
    extern template class TMTCaptureObjectFactory<DataModel::Objects::IConstCustomPropertyInfo,
                                                  DataModel::Objects::CCustomPropertyInfo>;
} // namespace Pellam::Audio::Plugin
