#pragma once

#include "Pellam/Audio/Plugin/TICaptureObjectFactory.h"
#include "Pellam/Containers/IConstVector.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/GrowthStrategies.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/Core/RefCountItem.h"
#include "Pellam/Core/TIArgCommand.h"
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
#include "Pellam/System/CCriticalSection.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Pellam/System/CThread.h"

#include <atomic>
#include <cstring>
#include <pthread.h>
#include <utility>

namespace Pellam::Audio::Plugin
{
    namespace RefCountFactoryDetail
    {
        // An item that can sit on one retired list: each item is retired at most once, so the link lives in the
        // item and retiring it never allocates.
        template <class T> class TRetirableItem : public Core::MTRefCountItem<T>
        {
        public:
            template <class V> explicit TRetirableItem(V&& value) : Core::MTRefCountItem<T>(std::forward<V>(value)) {}

            // Texts only: takes over a new[] buffer.
            void AdoptText(char* buffer) { this->m_Value.Adopt(buffer); }

            TRetirableItem* m_NextRetired = nullptr;
        };

        // How one kind of input value is compared, copied, taken over and copied out.
        template <class T> struct TKind;

        template <> struct TKind<const char*>
        {
            using Item = TRetirableItem<const char*>;
            using Copy = char*;

            // The item's text is never null, so a null text is never equal.
            static bool IsEqual(const Item& item, const char* value)
            {
                return DataModel::StringEquals()(item.GetValue(), value);
            }

            template <class Command> static Item* NewCopy(const char* value, Command*) { return new Item(value); }

            // Takes over the caller's new[] buffer, also when the item cannot be made.
            static Item* NewAdopted(const char* value)
            {
                char* buffer = const_cast<char*>(value);
                Item* item;
                try
                {
                    item = new Item(static_cast<const char*>(nullptr));
                }
                catch (...)
                {
                    delete[] buffer;
                    throw;
                }
                item->AdoptText(buffer);
                return item;
            }

            static char* CopyOut(const Item& item)
            {
                const char* text = item.GetValue();
                const std::size_t size = std::strlen(text) + 1;
                char* copy = new char[size];
                std::memcpy(copy, text, size);
                return copy;
            }
        };

        template <class X> struct TObjectKind
        {
            using Item = TRetirableItem<const X&>;
            using Copy = X*;

            // Takes over object, also when the item cannot be made.
            static Item* Wrap(X* object)
            {
                try
                {
                    return new Item(static_cast<const X*>(object));
                }
                catch (...)
                {
                    delete object;
                    throw;
                }
            }

            template <class Command> static Item* NewCopy(const X& value, Command* command)
            {
                X* copy = value.Clone();
                if (command != nullptr)
                {
                    try
                    {
                        command->Execute(copy);
                    }
                    catch (...)
                    {
                        delete copy;
                        throw;
                    }
                }
                return Wrap(copy);
            }

            static Item* NewAdopted(const X& value) { return Wrap(const_cast<X*>(&value)); }
            static X* CopyOut(const Item& item) { return item.GetValue().Clone(); }
        };

        // Functions are equal only to themselves.
        template <class X> struct TIdentityKind : TObjectKind<X>
        {
            static bool IsEqual(const typename TObjectKind<X>::Item& item, const X& value)
            {
                return &item.GetValue() == &value;
            }
        };

        template <> struct TKind<const Math::IFunction&> : TIdentityKind<Math::IFunction>
        {};

        template <> struct TKind<const Math::IBinaryFunction&> : TIdentityKind<Math::IBinaryFunction>
        {};

        template <>
        struct TKind<const DataModel::Objects::IDynamicPropertyValue&>
            : TObjectKind<DataModel::Objects::IDynamicPropertyValue>
        {
            // The new value's own test decides.
            static bool IsEqual(const Item& item, const DataModel::Objects::IDynamicPropertyValue& value)
            {
                return value.IsEqual(item.GetValue());
            }
        };
    } // namespace RefCountFactoryDetail

    // One input of the DSP core. The current value lives in a reference-counted item that the audio thread takes
    // by adding a reference under the external lock. Replaced items wait on a retired list until only the list
    // holds them, and are freed by a sweep on the writing side (or on the owner thread once one is chosen), so
    // the audio thread never frees a value.
    template <class T, class IInfo, class CInfo>
    class TMTRefCountCaptureObjectFactory : public virtual DataModel::TICaptureObjectFactory<T, IInfo>,
                                            public virtual Core::ILock
    {
        using Kind = RefCountFactoryDetail::TKind<T>;
        using Item = typename Kind::Item;

    public:
        using Copy = typename Core::TValueCopy<T>::Type;
        // Sees each copy made by SetValue before it becomes current, so the owner can prepare it.
        using PostCreateCommand = Core::TIArgCommand<Copy>;

        TMTRefCountCaptureObjectFactory() = default;
        TMTRefCountCaptureObjectFactory(const TMTRefCountCaptureObjectFactory&) = delete;
        TMTRefCountCaptureObjectFactory& operator=(const TMTRefCountCaptureObjectFactory&) = delete;

        // Items a reader still references outlive the factory until that reader releases them.
        ~TMTRefCountCaptureObjectFactory() override
        {
            if (m_Current != nullptr)
                m_Current->Release();
            m_Current = nullptr;
            {
                CScope scope(m_RetiredLock);
                while (m_RetiredHead != nullptr)
                {
                    Item* item = m_RetiredHead;
                    m_RetiredHead = item->m_NextRetired;
                    item->Release();
                }
                m_RetiredTail = nullptr;
            }
            delete m_PostCreateCommand;
        }

        Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }

        // Null only before the first set.
        Copy CreateValue() const override
        {
            CScope scope(const_cast<TMTRefCountCaptureObjectFactory&>(*this));
            return m_Current != nullptr ? Kind::CopyOut(*m_Current) : nullptr;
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

        void SetValue(T value) override
        {
            if (IsCurrentEqual(value))
            {
                Finish(nullptr, false);
                return;
            }
            Swap(Kind::NewCopy(value, m_PostCreateCommand));
        }

        // Takes over value (for texts, the caller's new[] buffer). An equal value never becomes current: it waits
        // on the retired list for the next sweep, unless replaceEqual is set, for a value that differs from the
        // current one in what the comparison does not see (its connections). value must not be the object the
        // current item holds.
        void AdoptValue(T value, bool replaceEqual = false)
        {
            if (!replaceEqual && IsCurrentEqual(value))
            {
                Finish(Kind::NewAdopted(value), false);
                return;
            }
            Swap(Kind::NewAdopted(value));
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

        // The caller holds the external lock and adds its reference before releasing it.
        Core::IRefCountItem<T>* GetValueItem() const { return m_Current; }

        bool HasNewValue() const { return m_NewValue.load(std::memory_order_acquire); }

        void ClearNewValue()
        {
            CScope scope(*this);
            m_NewValue.store(false, std::memory_order_release);
        }

        void CollectGarbage()
        {
            CScope scope(m_RetiredLock);
            Sweep();
        }

        void SetOwnerThread()
        {
            CScope scope(m_RetiredLock);
            m_OwnerThread = System::CThread::GetCurrentThreadHandle();
            m_OwnerThreadSet = true;
        }

        // Any thread may sweep again.
        void ClearOwnerThread()
        {
            CScope scope(m_RetiredLock);
            m_OwnerThreadSet = false;
        }

        // Set once, before values flow; the factory deletes it.
        void SetPostCreateCommand(PostCreateCommand* command)
        {
            if (command != m_PostCreateCommand)
                delete m_PostCreateCommand;
            m_PostCreateCommand = command;
        }

        // Set-up, before other threads see the factory.
        void SetLock(Core::ILock* lock) { m_Lock = lock; }
        void SetInfo(const IInfo& info) { m_Info = info; }

    private:
        class CScope
        {
        public:
            explicit CScope(Core::ILock& lock) : m_Lock(lock) { m_Lock.Lock(); }
            CScope(const CScope&) = delete;
            CScope& operator=(const CScope&) = delete;
            ~CScope() { m_Lock.Unlock(); }

        private:
            Core::ILock& m_Lock;
        };

        bool IsCurrentEqual(T value)
        {
            CScope scope(*this);
            return m_Current != nullptr && Kind::IsEqual(*m_Current, value);
        }

        void Swap(Item* item)
        {
            Item* old;
            {
                CScope scope(*this);
                old = m_Current;
                m_Current = item;
                m_NewValue.store(true, std::memory_order_release);
            }
            Finish(old, true);
        }

        // Retires item (which passes its reference to the list), sweeps, then notifies once no lock is held.
        void Finish(Item* retired, bool notify)
        {
            {
                CScope scope(m_RetiredLock);
                if (retired != nullptr)
                {
                    retired->m_NextRetired = nullptr;
                    if (m_RetiredTail != nullptr)
                        m_RetiredTail->m_NextRetired = retired;
                    else
                        m_RetiredHead = retired;
                    m_RetiredTail = retired;
                }
                Sweep();
            }
            if (notify)
                m_ValueChangedEvent.Notify();
        }

        // The caller holds the retired-list lock.
        void Sweep()
        {
            if (m_OwnerThreadSet &&
                !System::CThread::IsSameThread(m_OwnerThread, System::CThread::GetCurrentThreadHandle()))
                return;
            Item* previous = nullptr;
            Item* item = m_RetiredHead;
            while (item != nullptr)
            {
                Item* next = item->m_NextRetired;
                if (item->GetRefCount() == 1)
                {
                    if (previous != nullptr)
                        previous->m_NextRetired = next;
                    else
                        m_RetiredHead = next;
                    if (m_RetiredTail == item)
                        m_RetiredTail = previous;
                    item->Release();
                }
                else
                {
                    previous = item;
                }
                item = next;
            }
        }

        Item* m_Current = nullptr;
        Core::ILock* m_Lock = nullptr;
        CInfo m_Info;
        System::CCriticalSection m_RetiredLock;
        Item* m_RetiredHead = nullptr;
        Item* m_RetiredTail = nullptr;
        pthread_t m_OwnerThread{};
        bool m_OwnerThreadSet = false;
        System::CMTEventProvider m_ValueChangedEvent;
        System::CMTEventProvider m_CaptureEvent;
        System::CMTEventProvider m_ReleaseEvent;
        // Read without the lock by the owner and by capture observers, hence atomic.
        std::atomic<bool> m_Captured{false};
        std::atomic<bool> m_NewValue{true};
        PostCreateCommand* m_PostCreateCommand = nullptr;
    };

    // All inputs of one kind of the DSP core, built once from its input descriptions, each holding its default
    // value; the elements live in one array of exactly the count.
    template <class T, class IInfo, class CInfo>
    class TMTRefCountCaptureObjectFactories
        : public CoreUtilities::TDynamicCollection<
              TMTRefCountCaptureObjectFactory<T, IInfo, CInfo>, DataModel::TICaptureObjectFactory<T, IInfo>,
              Containers::IVector<DataModel::TICaptureObjectFactory<T, IInfo>>,
              Core::TNCDynamicVector<TMTRefCountCaptureObjectFactory<T, IInfo, CInfo>, Core::CStepGrowthStrategy>>
    {
    public:
        using Factory = TMTRefCountCaptureObjectFactory<T, IInfo, CInfo>;

        // lock is the plug-in internals' input lock. A failure part way unwinds through the element vector,
        // which destroys what it built.
        TMTRefCountCaptureObjectFactories(const Containers::IConstVector<IInfo>& infos, Core::ILock* lock)
        {
            const int count = infos.GetCount();
            if (count <= 0)
                return;
            this->m_Elements.SetCount(count, false);
            for (int i = 0; i < count; ++i)
            {
                Factory& factory = this->m_Elements[i];
                factory.SetInfo(infos.GetItem(i));
                factory.SetValue(DataModel::TCaptureObjectTraits<IInfo>::GetInitialValue(factory.GetInfo()));
                factory.SetLock(lock);
            }
        }

        TMTRefCountCaptureObjectFactories(const TMTRefCountCaptureObjectFactories&) = delete;
        TMTRefCountCaptureObjectFactories& operator=(const TMTRefCountCaptureObjectFactories&) = delete;

        // The element itself, for the owner's protocol.
        Factory& GetFactory(int index) { return this->m_Elements[index]; }
    };

    using CMTRefCountStringFactory = TMTRefCountCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo,
                                                                     DataModel::Objects::CStringInfo>;
    using CMTRefCountCurveFactory =
        TMTRefCountCaptureObjectFactory<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                        DataModel::Objects::CCurveInfo>;
    using CMTRefCountSurfaceFactory =
        TMTRefCountCaptureObjectFactory<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                        DataModel::Objects::CSurfaceInfo>;
    using CMTRefCountCustomPropertyFactory =
        TMTRefCountCaptureObjectFactory<const DataModel::Objects::IDynamicPropertyValue&,
                                        DataModel::Objects::IConstCustomPropertyInfo,
                                        DataModel::Objects::CCustomPropertyInfo>;

    using CMTRefCountStringFactories =
        TMTRefCountCaptureObjectFactories<const char*, DataModel::Objects::IConstStringInfo,
                                          DataModel::Objects::CStringInfo>;
    using CMTRefCountCurveFactories =
        TMTRefCountCaptureObjectFactories<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                          DataModel::Objects::CCurveInfo>;
    using CMTRefCountSurfaceFactories =
        TMTRefCountCaptureObjectFactories<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                          DataModel::Objects::CSurfaceInfo>;
    using CMTRefCountCustomPropertyFactories =
        TMTRefCountCaptureObjectFactories<const DataModel::Objects::IDynamicPropertyValue&,
                                          DataModel::Objects::IConstCustomPropertyInfo,
                                          DataModel::Objects::CCustomPropertyInfo>;
} // namespace Pellam::Audio::Plugin
