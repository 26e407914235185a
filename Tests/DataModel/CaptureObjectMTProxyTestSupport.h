/*
 * Lets one test body run over five value types by hiding their differences behind kind structs
 * that share the same static members. A test makes a source through a kind, builds proxies on it
 * with the aliases further down, and moves values in and out as plain ints. The two invokers
 * decide what becomes of a proxy's calls to its source: one runs them under the lock that the
 * source must also be given, the other refuses them. Values passed to a source or a callback are
 * temporaries that end with the call.
 */
#pragma once

// The five kinds of thread-safe capture objects as sources of thread-crossing proxies, with the proxy types of
// each and a source invoker that stands for "whoever holds the source's lock", as a thread-safe metadata set's
// does. A value is told apart by the number it stands for.

#include "Pellam/Core/CAutoLock.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/Core/ILock.h"
#include "Pellam/DataModel/CMTCaptureCurve.h"
#include "Pellam/DataModel/CMTCaptureCustomProperty.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/DataModel/CMTCaptureString.h"
#include "Pellam/DataModel/CMTCaptureSurface.h"
#include "Pellam/DataModel/IDynamicPropertyValue.h"
#include "Pellam/DataModel/TCaptureObjectMTProxy.h"
#include "Pellam/DataModel/TConstCaptureObjectMTProxy.h"
#include "Pellam/Math/CConstantBinaryFunction.h"
#include "Pellam/Math/CConstantFunction.h"
#include "Pellam/System/CMTEventProvider.h"
#include "Pellam/System/CMutexThreadInvoker.h"
#include "Pellam/System/IThreadInvoker.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace MTProxyTest
{
    using Pellam::Core::ILock;
    using Pellam::DataModel::TCaptureObjectMTProxy;
    using Pellam::DataModel::TConstCaptureObjectMTProxy;
    using Pellam::DataModel::TICaptureObject;
    using Pellam::DataModel::TIConstCaptureObject;
    namespace Objects = Pellam::DataModel::Objects;

    // A property value holding a number; equal to another of its class with the same number. Unlike the
    // description tests' counted values it keeps no shared count, so threads may copy it freely.
    class CNumberValue : public Objects::IDynamicPropertyValue
    {
    public:
        // Serves both as the interface id that GetInterface answers to and as the type name.
        static constexpr const char* kClassID = "{5E1A7C20-93B4-4D8E-A6F1-2C0B9D3E8F71}";

        explicit CNumberValue(int number) : m_number(number) {}
        // The interfaces named here are virtual bases, which the most derived class has to
        // initialise itself. They carry no state over; the number is all that a copy takes along.
        CNumberValue(const CNumberValue& other)
            : IDynamicObject(), ISerialize(), IDeSerialize(), ISerializable(), ITypeSerializable(),
              IDynamicPropertyValue(), m_number(other.m_number)
        {}

        // Must return this as a CNumberValue and not as one of its bases: IsEqual casts the void
        // pointer straight back to CNumberValue, which is valid only for the same type.
        const void* GetInterface(const char* id) const override { return IsMine(id) ? this : nullptr; }
        void* GetInterface(const char* id) override { return IsMine(id) ? this : nullptr; }
        // The new object belongs to the caller; nothing here keeps track of it.
        IDynamicPropertyValue* Clone() const override { return new CNumberValue(*this); }
        bool IsEqual(const IDynamicPropertyValue& other) const override
        {
            // A value of another class does not know this id and gives null, which counts as
            // unequal. So two values are equal by number even when they are different objects,
            // unlike curves and surfaces.
            const auto* same = static_cast<const CNumberValue*>(other.GetInterface(kClassID));
            return same != nullptr && same->m_number == m_number;
        }
        const char* GetTypeName() const override { return kClassID; }
        bool SerializeTo(Pellam::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream&) override { return true; }

        int GetNumber() const { return m_number; }

    private:
        // Compares the text and not the pointer, so an equal id from elsewhere matches too. The
        // null check comes first because strcmp may not be given null.
        static bool IsMine(const char* id) { return id != nullptr && std::strcmp(id, kClassID) == 0; }

        int m_number;
    };

    // Per kind: the source, how a number becomes a value and back, where a value lives (null for numbers), and
    // what a proxy that never reached its source reads (its description's default, a null text).
    struct CParamKind
    {
        using T = double;
        using Info = Objects::IConstParamInfo;
        using CInfo = Objects::CParamInfo;
        using Source = Objects::CMTCaptureParam;
        static constexpr int kUnconnected = 0;

        static std::unique_ptr<Source> MakeSource(ILock* lock)
        {
            auto source = std::make_unique<Source>(lock);
            // The tests use numbers from 0 to 999, which must pass unchanged, and one write beyond
            // the limit: 1500 comes back from the source as 1000. Lowering the limit would clamp
            // ordinary test values as well.
            source->GetWritableInfo().SetMax(1000.0);
            return source;
        }
        static void Set(Source& source, int number) { source.SetValue(number); }
        static int Read(T value) { return static_cast<int>(value); }
        // A number is returned by value and has no storage to compare; null tells the tests to
        // leave that comparison out.
        static const void* Address(T) { return nullptr; }
        template <class Use> static void WithValue(int number, Use use) { use(static_cast<double>(number)); }
    };

    struct CStringKind
    {
        using T = const char*;
        using Info = Objects::IConstStringInfo;
        using CInfo = Objects::CStringInfo;
        using Source = Objects::CMTCaptureString;
        // Stands for the null text, which Read turns into -1; the numbers written by the tests are
        // never negative, so the two cannot be confused.
        static constexpr int kUnconnected = -1;

        static std::unique_ptr<Source> MakeSource(ILock* lock) { return std::make_unique<Source>(lock); }
        static void Set(Source& source, int number) { source.SetValue(std::to_string(number).c_str()); }
        // The null check is needed because atoi may not be given null. A text without digits, the
        // empty one included, reads as 0, so tests that tell '' from '0' have to look at the text
        // itself.
        static int Read(T value) { return value != nullptr ? std::atoi(value) : -1; }
        static const void* Address(T value) { return value; }
        // Takes a callback instead of returning the text: the pointer refers to a temporary string
        // that is gone once the call ends, so use may not keep it.
        template <class Use> static void WithValue(int number, Use use) { use(std::to_string(number).c_str()); }
    };

    struct CCurveKind
    {
        using T = const Pellam::Math::IFunction&;
        using Info = Objects::IConstCurveInfo;
        using CInfo = Objects::CCurveInfo;
        using Source = Objects::CMTCaptureCurve;
        static constexpr int kUnconnected = 0;

        static std::unique_ptr<Source> MakeSource(ILock* lock) { return std::make_unique<Source>(lock); }
        static void Set(Source& source, int number) { source.SetValue(Pellam::Math::CConstantFunction(number)); }
        // The function is constant, so the point of evaluation does not matter and 0.0 gives the
        // number back.
        static int Read(T value) { return static_cast<int>(value.Evaluate(0.0)); }
        static const void* Address(T value) { return &value; }
        // The function object lives only while use runs, and each call makes a new one, so two
        // calls with the same number give values that the proxies treat as different.
        template <class Use> static void WithValue(int number, Use use)
        {
            use(Pellam::Math::CConstantFunction(number));
        }
    };

    struct CSurfaceKind
    {
        using T = const Pellam::Math::IBinaryFunction&;
        using Info = Objects::IConstSurfaceInfo;
        using CInfo = Objects::CSurfaceInfo;
        using Source = Objects::CMTCaptureSurface;
        static constexpr int kUnconnected = 0;

        static std::unique_ptr<Source> MakeSource(ILock* lock) { return std::make_unique<Source>(lock); }
        static void Set(Source& source, int number) { source.SetValue(Pellam::Math::CConstantBinaryFunction(number)); }
        static int Read(T value) { return static_cast<int>(value.Evaluate(0.0, 0.0)); }
        static const void* Address(T value) { return &value; }
        template <class Use> static void WithValue(int number, Use use)
        {
            // As for curves, a new object on every call, valid until use returns.
            use(Pellam::Math::CConstantBinaryFunction(number));
        }
    };

    struct CCustomPropertyKind
    {
        using T = const Objects::IDynamicPropertyValue&;
        using Info = Objects::IConstCustomPropertyInfo;
        using CInfo = Objects::CCustomPropertyInfo;
        using Source = Objects::CMTCaptureCustomProperty;
        // The value a proxy starts with when it reached no source is not a CNumberValue, so Read
        // ends up at its fallback of -1.
        static constexpr int kUnconnected = -1;

        static std::unique_ptr<Source> MakeSource(ILock* lock) { return std::make_unique<Source>(lock); }
        static void Set(Source& source, int number) { source.SetValue(CNumberValue(number)); }
        static int Read(T value)
        {
            // The reference may be to a value of any class, such as a description's default. The
            // pointer form of the cast gives null for those, where the reference form would throw.
            const auto* number = dynamic_cast<const CNumberValue*>(&value);
            return number != nullptr ? number->GetNumber() : -1;
        }
        static const void* Address(T value) { return &value; }
        template <class Use> static void WithValue(int number, Use use) { use(CNumberValue(number)); }
    };

    template <class Kind> using ConstSourceOf = TIConstCaptureObject<typename Kind::T, typename Kind::Info>;
    template <class Kind> using SourceOf = TICaptureObject<typename Kind::T, typename Kind::Info>;
    // Only the read-only interface of the source goes in here, so a proxy of this type offers no
    // way to write or make gestures. The last argument is the concrete description class that the
    // proxy keeps its own copy in.
    template <class Kind> using ConstProxyOf = TConstCaptureObjectMTProxy<ConstSourceOf<Kind>, typename Kind::CInfo>;
    template <class Kind>
    using ProxyOf = TCaptureObjectMTProxy<SourceOf<Kind>, ConstSourceOf<Kind>, typename Kind::CInfo>;

    // Whether any listener is left on the source's value-changed, capture or release event.
    template <class Source> bool HasListeners(Source& source)
    {
        // The cast to a reference throws std::bad_cast for an event that is not a
        // CMTEventProvider, so this works only on the thread-aware sources above.
        const auto listened = [](Pellam::Core::IEventProvider& event) {
            return dynamic_cast<Pellam::System::CMTEventProvider&>(event).HasListeners();
        };
        // Listeners on the value-set event or on the description are not looked at; a false result
        // says nothing about those.
        return listened(source.GetValueChangedEvent()) || listened(source.GetCaptureEvent()) ||
               listened(source.GetReleaseEvent());
    }

    // The source's thread is whichever thread holds the source's lock. Counts the synchronous crossings, and can
    // run a change on the source's side just before the next synchronous call runs there.
    class CSourceInvoker : public Pellam::System::IThreadInvoker
    {
    public:
        // Every attempt is counted, before anything can fail. The lock is held from ahead of the
        // hook until the command has run, so a thread that honours the lock cannot change the
        // source between the two.
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override
        {
            ++m_syncCalls;
            Pellam::Core::CAutoLock lock(*GetLock());
            // Exchanging empties the member before the hook runs, so one assignment serves one
            // call, and a synchronous call made from within the hook does not start it again.
            if (std::function<void()> before = std::exchange(m_beforeNextSync, {}); before)
                before();
            return m_inner.SyncInvoke(command, ownership);
        }
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override
        {
            return m_inner.AsyncInvoke(command, ownership);
        }
        // True for any caller: no particular thread is the source's, so none can be told that it
        // is the wrong one.
        bool IsInvokerThread() override { return true; }

        // The source has to be made with this very lock; with another one, holding it would not
        // keep the source still during a synchronous call.
        ILock* GetLock() { return m_inner.GetLock(); }

        // Includes the crossings of proxies under construction, so tests compare against a count
        // taken beforehand rather than a fixed number.
        std::atomic<int> m_syncCalls{0};
        std::function<void()> m_beforeNextSync;

    private:
        Pellam::System::CMutexThreadInvoker m_inner;
    };

    // A source thread that has gone: nothing it is handed runs.
    class CGoneInvoker : public Pellam::System::IThreadInvoker
    {
    public:
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override { return Drop(command, ownership); }
        bool AsyncInvoke(Pellam::Core::ICommand* command, int ownership) override { return Drop(command, ownership); }
        bool IsInvokerThread() override { return false; }

    private:
        // A nonzero ownership hands the command over, so it is deleted here even though it never
        // ran; with 0 it stays the caller's, who may have it on the stack. The false result is how
        // a proxy learns that its call did not happen.
        static bool Drop(Pellam::Core::ICommand* command, int ownership)
        {
            if (ownership != 0)
                delete command;
            return false;
        }
    };
} // namespace MTProxyTest
