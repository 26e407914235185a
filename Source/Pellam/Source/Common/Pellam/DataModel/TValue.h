#pragma once

#include "Pellam/DataModel/TIValue.h"

#include <atomic>
#include <cstring>

namespace Pellam::Core
{
    // A stored value with its value-changed event. Equals is a functor called as Equals()(stored, candidate);
    // a store that it finds equal changes nothing and notifies nothing.
    //
    // Plain values (numbers, flags) sit in a relaxed atomic: the thread-safe captures read them without a lock
    // while another thread writes, and on the audio thread a store must not lock or allocate.
    template <class T, class EventProvider, class Equals> class TValue : public virtual TIValue<T>
    {
        static_assert(std::atomic<T>::is_always_lock_free, "a plain value is stored without a lock");

    public:
        TValue() = default;

        // Starts empty with its own event, then takes the other's value (so the copy's event fires once).
        TValue(const TValue& other)
        {
            if (other.HasValue())
                SetValue(other.GetValue());
        }
        TValue& operator=(const TValue&) = delete;

        IEventProvider& GetValueChangedEvent() override { return m_event; }
        T GetValue() const override { return m_value.load(std::memory_order_relaxed); }

        void SetValue(T value) override
        {
            if (HasValue() && IsEqual(value))
                return;
            m_value.store(value, std::memory_order_relaxed);
            m_hasValue.store(true, std::memory_order_relaxed);
            m_event.Notify();
        }

        bool IsEqual(T value) const { return Equals()(GetValue(), value); }
        bool HasValue() const { return m_hasValue.load(std::memory_order_relaxed); }
        EventProvider& GetEvent() { return m_event; }

    private:
        std::atomic<T> m_value{T()};
        // Stored from the same threads as the value.
        std::atomic<bool> m_hasValue{false};
        EventProvider m_event;
    };

    // Texts are held as an owned copy; null stays null. The equality test runs even before the first store,
    // when the held text is null.
    template <class EventProvider, class Equals>
    class TValue<const char*, EventProvider, Equals> : public virtual TIValue<const char*>
    {
    public:
        TValue() = default;

        TValue(const TValue& other)
        {
            if (other.HasValue())
                SetValue(other.GetValue());
        }
        TValue& operator=(const TValue&) = delete;

        ~TValue() override { delete[] m_value; }

        IEventProvider& GetValueChangedEvent() override { return m_event; }
        const char* GetValue() const override { return m_value; }

        void SetValue(const char* value) override
        {
            if (IsEqual(value))
                return;
            // Copied before the old text is freed: value may point into it.
            char* copy = nullptr;
            if (value != nullptr)
            {
                const std::size_t size = std::strlen(value) + 1;
                copy = new char[size];
                std::memcpy(copy, value, size);
            }
            delete[] m_value;
            m_value = copy;
            m_hasValue = true;
            m_event.Notify();
        }

        bool IsEqual(const char* value) const { return Equals()(m_value, value); }
        bool HasValue() const { return m_hasValue; }
        EventProvider& GetEvent() { return m_event; }

    private:
        char* m_value = nullptr;
        bool m_hasValue = false;
        EventProvider m_event;
    };

    // Objects passed by reference (functions, property values) are held as an owned clone, or as a pointer with an
    // owned flag when the owner hands one over. Equals is called with the held pointer (null while nothing is
    // held) and the candidate. GetValue requires a held object.
    template <class X, class EventProvider, class Equals>
    class TValue<const X&, EventProvider, Equals> : public virtual TIValue<const X&>
    {
    public:
        TValue() = default;

        TValue(const TValue& other)
        {
            if (other.m_object != nullptr)
                SetValue(*other.m_object);
        }
        TValue& operator=(const TValue&) = delete;

        ~TValue() override { Release(); }

        IEventProvider& GetValueChangedEvent() override { return m_event; }
        const X& GetValue() const override { return *m_object; }

        void SetValue(const X& value) override
        {
            if (IsEqual(value))
                return;
            const X* clone = value.Clone();
            Release();
            m_object = clone;
            m_owned = true;
            m_hasValue = true;
            m_event.Notify();
        }

        // Holds object itself. The event fires when object is not the one held; an owned object that is replaced
        // is deleted.
        void SetPointer(const X* object, bool owned)
        {
            const bool changed = object != m_object;
            if (changed)
                Release();
            m_object = object;
            m_owned = owned;
            m_hasValue = true;
            if (changed)
                m_event.Notify();
        }

        bool IsEqual(const X& value) const { return Equals()(m_object, value); }
        bool HasValue() const { return m_hasValue; }
        const X* GetPointer() const { return m_object; }
        bool IsOwned() const { return m_owned; }
        EventProvider& GetEvent() { return m_event; }

    private:
        void Release()
        {
            if (m_owned)
                delete m_object;
            m_object = nullptr;
            m_owned = false;
        }

        const X* m_object = nullptr;
        bool m_owned = false;
        bool m_hasValue = false;
        EventProvider m_event;
    };
} // namespace Pellam::Core
