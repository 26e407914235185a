#pragma once

#include "Pellam/Audio/Plugin/TIValueFactory.h"

#include <cstring>

namespace Pellam::Core
{
    // How a value factory holds, copies and frees one kind of value.
    template <class T> struct TValueFactoryKind;

    template <> struct TValueFactoryKind<const char*>
    {
        using Held = const char*;

        static Held AddressOf(const char* value) { return value; }

        static char* MakeCopy(const char* value)
        {
            if (value == nullptr)
                return nullptr;
            const std::size_t size = std::strlen(value) + 1;
            char* copy = new char[size];
            std::memcpy(copy, value, size);
            return copy;
        }

        static void Free(Held value) { delete[] value; }
    };

    template <class X> struct TValueFactoryKind<const X&>
    {
        using Held = const X*;

        static Held AddressOf(const X& value) { return &value; }
        static X* MakeCopy(const X& value) { return value.Clone(); }
        // Nothing held yet gives no copy rather than a crash.
        static X* MakeCopy(Held value) { return value != nullptr ? value->Clone() : nullptr; }
        static void Free(Held value) { delete value; }
    };

    // One value, either an owned copy or an object borrowed from its owner, with the event of its changes.
    // Equals is called as Equals()(held, candidate), held being null while nothing is held. Not locked: the
    // thread-safe factories lock around it.
    template <class T, class EventProvider, class Equals> class TValueFactory : public virtual TIValueFactory<T>
    {
        using Kind = TValueFactoryKind<T>;

    public:
        using Held = typename Kind::Held;

        TValueFactory() = default;
        TValueFactory(const TValueFactory&) = delete;
        TValueFactory& operator=(const TValueFactory&) = delete;
        ~TValueFactory() override
        {
            if (m_Owned)
                Kind::Free(m_Value);
        }

        IEventProvider& GetValueChangedEvent() override { return m_Event; }

        typename TValueCopy<T>::Type CreateValue() const override { return Kind::MakeCopy(m_Value); }

        void SetValue(T value) override
        {
            if (IsEqual(value))
                return;
            // Copied before the previous value goes: value may be part of it.
            Held copy = Kind::MakeCopy(value);
            if (m_Owned && m_Value != copy)
                Kind::Free(m_Value);
            m_Value = copy;
            m_Owned = true;
            m_Event.Notify();
        }

        // Holds value itself until the next set; the caller keeps it alive and unchanged meanwhile. Allocates
        // nothing, so the side that owns the objects can re-point the factory from real-time code.
        void SetBorrowedValue(T value)
        {
            const bool changed = !IsEqual(value);
            const Held object = Kind::AddressOf(value);
            if (m_Value != object)
            {
                if (m_Owned)
                    Kind::Free(m_Value);
                m_Owned = false;
            }
            // Re-offering the owned copy itself keeps it owned, so that it is still freed exactly once.
            m_Value = object;
            if (changed)
                m_Event.Notify();
        }

        bool IsEqual(T value) const { return Equals()(m_Value, value); }
        Held GetHeld() const { return m_Value; }
        bool IsOwned() const { return m_Owned; }
        EventProvider& GetEvent() { return m_Event; }

    private:
        Held m_Value = nullptr;
        bool m_Owned = false;
        EventProvider m_Event;
    };
} // namespace Pellam::Core
