#pragma once

// GCC 12.2 at -O2 (-fdevirtualize with -findirect-inlining) once turned a virtual call of the capture-object
// hierarchy into __builtin_unreachable() and crashed two test fixtures. This is that hierarchy cut down to the
// shape that triggers it, with no framework code: a virtual call on a fully constructed member, inside the
// enclosing class's constructor, after a call the compiler cannot see into. Every class is well-formed and nothing
// is undefined, so the program must print "CProp::StoreValue" then "done" whatever the flags.
namespace DevirtualizeCheck
{
    struct IEventProvider
    {
        virtual void Notify() = 0;
    };
    struct CEventProvider : IEventProvider
    {
        void Notify() override;
    };

    struct IValueChangedEventProvider
    {
        virtual IEventProvider& GetValueChangedEvent() = 0;
    };
    struct IConstCapture
    {
        virtual IEventProvider& GetCaptureEvent() = 0;
        virtual bool IsCaptured() const = 0;
    };
    struct ICapture : virtual IConstCapture
    {
        virtual void Capture() = 0;
    };
    template <class T> struct TIConstValue : virtual IValueChangedEventProvider
    {
        virtual T GetValue() const = 0;
    };
    template <class T> struct TIValue : virtual TIConstValue<T>
    {
        virtual void SetValue(T value) = 0;
    };
    template <class T> struct TIConstCaptureValue : virtual TIConstValue<T>, virtual IConstCapture
    {};
    template <class T> struct TICaptureValue : virtual TIValue<T>, virtual TIConstCaptureValue<T>, virtual ICapture
    {};
    template <class T, class Info> struct TIConstCaptureObject : virtual TIConstCaptureValue<T>
    {
        virtual const Info& GetInfo() const = 0;
    };
    template <class T, class Info>
    struct TICaptureObject : virtual TIConstCaptureObject<T, Info>, virtual TICaptureValue<T>
    {};

    struct IValue
    {
        virtual ~IValue() = default;
    };
    struct IInfo
    {
        virtual const IValue& GetDefault() const = 0;
    };
    struct CInfo : virtual IInfo
    {
        const IValue& GetDefault() const override { return *m_def; }
        IValue* m_def = nullptr;
    };

    // The value holder shares TIValue<const X&> with the capture hierarchy.
    template <class X> struct TValue : virtual TIValue<const X&>
    {
        IEventProvider& GetValueChangedEvent() override { return m_event; }
        const X& GetValue() const override { return *m_object; }
        void SetValue(const X& v) override { m_object = &v; }
        const X* m_object = nullptr;
        CEventProvider m_event;
    };

    template <class T> struct TCaptureObject : virtual TICaptureObject<T, IInfo>
    {
        IEventProvider& GetValueChangedEvent() override { return m_value.GetValueChangedEvent(); }
        T GetValue() const override { return m_value.GetValue(); }
        const IInfo& GetInfo() const override { return m_info; }
        IEventProvider& GetCaptureEvent() override { return m_capture; }
        bool IsCaptured() const override { return false; }
        void Capture() override {}
        void SetValue(T value) override
        {
            StoreValue(value);
            m_set.Notify();
        }
        virtual void StoreValue(T value) { m_value.SetValue(value); }
        CInfo m_info;
        TValue<IValue> m_value;
        CEventProvider m_set, m_capture;
    };

    struct CProp : virtual TCaptureObject<const IValue&>
    {
        CProp();
        void StoreValue(const IValue& value) override; // defined in the other unit
    };

    void Opaque(); // defined in the other unit

    struct F
    {
        F(const IValue& v);
        CProp m_Property;
    };
} // namespace DevirtualizeCheck
