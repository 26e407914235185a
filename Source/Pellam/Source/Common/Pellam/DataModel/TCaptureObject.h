#pragma once

#include "Pellam/Core/IEventProvider.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TValue.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace Pellam::DataModel
{
    // Exact equality, except that a not-a-number on either side counts as equal: a stored not-a-number is never
    // replaced by a store, and a not-a-number is never stored over a number.
    struct ParamFloatEquals
    {
        bool operator()(double stored, double candidate) const
        {
            return stored == candidate || std::isnan(stored) || std::isnan(candidate);
        }
    };

    // Same pointer (two nulls included), or two texts with the same bytes; a null and any text differ.
    struct StringEquals
    {
        bool operator()(const char* stored, const char* candidate) const
        {
            if (stored == candidate)
                return true;
            return stored != nullptr && candidate != nullptr && std::strcmp(stored, candidate) == 0;
        }
    };

    // What a kind of model value stores, keyed by its description interface: the value type, the equality that
    // suppresses stores which change nothing, and the initial value that a description gives. The headers of the
    // other kinds (curves, surfaces, custom properties) add their own specialisations.
    template <class IInfo> struct TCaptureObjectTraits;

    template <> struct TCaptureObjectTraits<Objects::IConstParamInfo>
    {
        using Value = double;
        using Equals = ParamFloatEquals;
        template <class CInfo> static double GetInitialValue(const CInfo& info) { return info.GetDefault(); }
    };

    template <> struct TCaptureObjectTraits<Objects::IConstStringInfo>
    {
        using Value = const char*;
        using Equals = StringEquals;
        template <class CInfo> static const char* GetInitialValue(const CInfo& info) { return info.GetDefaultValue(); }
    };

    // The observable model value: a description, a value with its value-changed event, a value-set event fired by
    // every SetValue, and a captured flag that brackets an edit gesture. A lock, when a derived class passes one,
    // is held around every change including its notifications; it is not owned and never copied.
    template <class IInfo, class CInfo, class EventProvider>
    class TCaptureObject : public virtual TICaptureObject<typename TCaptureObjectTraits<IInfo>::Value, IInfo>
    {
    public:
        using Traits = TCaptureObjectTraits<IInfo>;
        using Value = typename Traits::Value;
        using ValueMember = Core::TValue<Value, EventProvider, typename Traits::Equals>;

        explicit TCaptureObject(Core::ILock* lock = nullptr) : m_lock(lock)
        {
            m_value.SetValue(Traits::GetInitialValue(m_info));
        }

        // New events without listeners; the captured flag is copied, the lock is not.
        TCaptureObject(const TCaptureObject& other)
            : m_info(other.m_info), m_captured(other.m_captured.load(std::memory_order_relaxed)), m_lock(nullptr)
        {
            m_value.SetValue(other.GetStoredValue());
        }
        TCaptureObject& operator=(const TCaptureObject&) = delete;

        // Notifies nothing.
        ~TCaptureObject() override { m_lock = nullptr; }

        Core::IEventProvider& GetValueChangedEvent() override { return m_value.GetValueChangedEvent(); }
        Value GetValue() const override { return GetStoredValue(); }
        const IInfo& GetInfo() const override { return m_info; }
        const IInfo& GetInfo() override { return m_info; }
        Core::IEventProvider& GetCaptureEvent() override { return m_captureEvent; }
        Core::IEventProvider& GetReleaseEvent() override { return m_releaseEvent; }
        bool IsCaptured() const override { return m_captured.load(std::memory_order_relaxed); }

        // A flag, not a counter: one Release ends any number of Capture calls.
        void Capture() override
        {
            CLockScope scope(m_lock);
            if (!m_captured.load(std::memory_order_relaxed))
            {
                m_captured.store(true, std::memory_order_relaxed);
                m_captureEvent.Notify();
            }
        }

        void Release() override
        {
            CLockScope scope(m_lock);
            if (m_captured.load(std::memory_order_relaxed))
            {
                m_captured.store(false, std::memory_order_relaxed);
                m_releaseEvent.Notify();
            }
        }

        // Value-changed listeners run inside the store, before the value-set listeners.
        void SetValue(Value value) override
        {
            CLockScope scope(m_lock);
            StoreValue(value);
            m_valueSetEvent.Notify();
        }

        virtual Value GetStoredValue() const { return m_value.GetValue(); }

        // No lock and no value-set event; derived kinds override it (a parameter clamps to its range).
        virtual void StoreValue(Value value) { m_value.SetValue(value); }

        // The plain store under the lock, never a derived override.
        virtual void StoreValueLocked(Value value)
        {
            CLockScope scope(m_lock);
            TCaptureObject::StoreValue(value);
        }

        // The embedded description, for the owner to set up; its change event fires on every modification.
        CInfo& GetWritableInfo() { return m_info; }
        Core::IEventProvider& GetValueSetEvent() { return m_valueSetEvent; }

    protected:
        // Unlocks on every way out, a throwing listener included.
        class CLockScope
        {
        public:
            explicit CLockScope(Core::ILock* lock) : m_scopeLock(lock)
            {
                if (m_scopeLock != nullptr)
                    m_scopeLock->Lock();
            }
            CLockScope(const CLockScope&) = delete;
            CLockScope& operator=(const CLockScope&) = delete;
            ~CLockScope()
            {
                if (m_scopeLock != nullptr)
                    m_scopeLock->Unlock();
            }

        private:
            Core::ILock* m_scopeLock;
        };

        CInfo m_info;
        ValueMember m_value;
        EventProvider m_valueSetEvent;
        EventProvider m_captureEvent;
        EventProvider m_releaseEvent;
        // Read without the lock by other threads of the thread-safe kinds.
        std::atomic<bool> m_captured{false};
        Core::ILock* m_lock;
    };
} // namespace Pellam::DataModel
