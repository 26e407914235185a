#pragma once

#include "Pellam/Audio/Plugin/TICaptureObjectFactory.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"

#include <memory>
#include <type_traits>

namespace Pellam::Audio::Plugin
{
    namespace CaptureObjectFromFactoryDetail
    {
        // The caller's own copy of a factory's value: a new[] text or a new object.
        template <class T> struct TCopy;

        template <> struct TCopy<const char*>
        {
            std::unique_ptr<char[]> m_Value;
            void Take(char* value) { m_Value.reset(value); }
            bool IsEmpty() const { return !m_Value; }
            const char* Get() const { return m_Value ? m_Value.get() : ""; }
        };

        template <class X> struct TCopy<const X&>
        {
            std::unique_ptr<X> m_Value;
            void Take(X* value) { m_Value.reset(value); }
            bool IsEmpty() const { return !m_Value; }
            const X& Get() const { return *m_Value; }
        };
    } // namespace CaptureObjectFromFactoryDetail

    // The plug-in's thread-safe values (texts, curves, surfaces, custom properties) seen as capture objects on one
    // thread: every read takes a private copy from the factory, so the owner may go on changing the value. The
    // events and the capture are the factory's. For the timer proxies of the skin models, which read on their own
    // thread only. The factory is borrowed.
    template <class T, class Info>
    class TConstCaptureObjectFromFactory : public virtual DataModel::TIConstCaptureObject<T, Info>
    {
    public:
        using Factory = DataModel::TIConstCaptureObjectFactory<T, Info>;

        explicit TConstCaptureObjectFromFactory(Factory& factory) : m_Factory(factory) { Refresh(); }
        TConstCaptureObjectFromFactory(const TConstCaptureObjectFromFactory&) = delete;
        TConstCaptureObjectFromFactory& operator=(const TConstCaptureObjectFromFactory&) = delete;
        ~TConstCaptureObjectFromFactory() override = default;

        // False only when the factory never gave a value (then an object value must not be read).
        bool HasValue() const { return std::is_same_v<T, const char*> || !m_Copy.IsEmpty(); }

        // Valid until the next read.
        T GetValue() const override
        {
            Refresh();
            return m_Copy.Get();
        }
        const Info& GetInfo() const override { return m_Factory.GetInfo(); }
        const Info& GetInfo() override { return m_Factory.GetInfo(); }
        Core::IEventProvider& GetValueChangedEvent() override { return m_Factory.GetValueChangedEvent(); }
        Core::IEventProvider& GetCaptureEvent() override { return m_Factory.GetCaptureEvent(); }
        Core::IEventProvider& GetReleaseEvent() override { return m_Factory.GetReleaseEvent(); }
        bool IsCaptured() const override { return m_Factory.IsCaptured(); }

    private:
        void Refresh() const
        {
            // A factory that gives nothing leaves the last copy.
            if (auto* copy = m_Factory.CreateValue())
                m_Copy.Take(copy);
        }

        Factory& m_Factory;
        mutable CaptureObjectFromFactoryDetail::TCopy<T> m_Copy;
    };

    template <class T, class Info>
    class TCaptureObjectFromFactory : public TConstCaptureObjectFromFactory<T, Info>,
                                      public virtual DataModel::TICaptureObject<T, Info>
    {
    public:
        using Factory = DataModel::TICaptureObjectFactory<T, Info>;

        explicit TCaptureObjectFromFactory(Factory& factory)
            : TConstCaptureObjectFromFactory<T, Info>(factory), m_Writable(factory)
        {}

        void SetValue(T value) override { m_Writable.SetValue(value); }
        void Capture() override { m_Writable.Capture(); }
        void Release() override { m_Writable.Release(); }

    private:
        Factory& m_Writable;
    };
} // namespace Pellam::Audio::Plugin
