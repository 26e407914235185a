/*
 * These tests check a factory that turns an object's name and an interface identifier into a proxy
 * for that object, handed out as an untyped pointer. A table pairs the identifiers with a function
 * that casts the pointer back, works the proxy and compares the outcome with the model behind it.
 * The fixture's tests share one model per test, whose captures are guarded by a single mutex, so a
 * table entry has to leave the model's values as it found them. Other tests cover refusals,
 * deletion and lifetime. The last test gives the source a thread of its own and follows a change
 * to the thread that is notified.
 */
#include "DescriptionTestSupport.h"
#include "FunctionValueTestSupport.h"

#include "Pellam/Containers/IConstIterator.h"
#include "Pellam/DataModel/CExposureContext.h"
#include "Pellam/DataModel/CMTCaptureCurve.h"
#include "Pellam/DataModel/CMTCaptureCustomProperty.h"
#include "Pellam/DataModel/CMTCaptureParam.h"
#include "Pellam/DataModel/CMTCaptureString.h"
#include "Pellam/DataModel/CMTCaptureSurface.h"
#include "Pellam/DataModel/CNamedObjectsMTProxyFactory.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/DataModel/IConstObjectInfo.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"
#include "Pellam/DataModel/TICaptureObjectProxy.h"
#include "Pellam/DataModel/TIConstCaptureObjectProxy.h"
#include "Pellam/GUI/OSXThreading/COSXThreadInvoker.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/CDynamicObjectsDictionary.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/Serialization/CReadDataStreamAttribute.h"
#include "Pellam/Serialization/CWriteDataStreamAttribute.h"
#include "Pellam/Serialization/IValueSerializable.h"
#include "Pellam/System/CMutexThreadInvoker.h"
#include "Platform/RunLoop/CRunLoop.h"
#include "Platform/RunLoop/CRunLoopThread.h"
#include "Platform/RunLoop/Clock.h"
#include "System/TimerTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace NamedObjectsMTProxyFactoryTest
{
    using DescriptionTest::CNumberPropertyValue;
    using FunctionValueTest::CCountedCurve;
    using FunctionValueTest::CCountedSurface;
    using Pellam::Core::IValueChangedEventProvider;
    using Pellam::DataModel::CExposureContext;
    using Pellam::DataModel::CNamedObjectsMTProxyFactory;
    using Pellam::DataModel::ExposeCaptureObject;
    using Pellam::DataModel::ExposeConstCaptureObject;
    using Pellam::DataModel::ICaptureCurve;
    using Pellam::DataModel::ICaptureCurveProxy;
    using Pellam::DataModel::ICaptureCustomProperty;
    using Pellam::DataModel::ICaptureCustomPropertyProxy;
    using Pellam::DataModel::ICaptureParam;
    using Pellam::DataModel::ICaptureParamProxy;
    using Pellam::DataModel::ICaptureString;
    using Pellam::DataModel::ICaptureStringProxy;
    using Pellam::DataModel::ICaptureSurface;
    using Pellam::DataModel::ICaptureSurfaceProxy;
    using Pellam::DataModel::IConstCaptureCurve;
    using Pellam::DataModel::IConstCaptureCurveProxy;
    using Pellam::DataModel::IConstCaptureCustomProperty;
    using Pellam::DataModel::IConstCaptureCustomPropertyProxy;
    using Pellam::DataModel::IConstCaptureParam;
    using Pellam::DataModel::IConstCaptureParamProxy;
    using Pellam::DataModel::IConstCaptureString;
    using Pellam::DataModel::IConstCaptureStringProxy;
    using Pellam::DataModel::IConstCaptureSurface;
    using Pellam::DataModel::IConstCaptureSurfaceProxy;
    using Pellam::DataModel::IConstObjectInfo;
    using Pellam::DataModel::Objects::CMTCaptureCurve;
    using Pellam::DataModel::Objects::CMTCaptureCustomProperty;
    using Pellam::DataModel::Objects::CMTCaptureParam;
    using Pellam::DataModel::Objects::CMTCaptureString;
    using Pellam::DataModel::Objects::CMTCaptureSurface;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Runtime::CDynamicObjectsDictionary;
    using Pellam::Runtime::TTypeInfo;
    using Pellam::Serialization::IValueDeSerialize;
    using Pellam::Serialization::IValueSerializable;
    using Pellam::Serialization::IValueSerialize;
    using Pellam::System::CMutexThreadInvoker;
    using Pellam::System::IThreadInvoker;
    using PellamTest::CCountingCommand;

    // Asks the value for its concrete class by identifier, so a value of another kind yields -1
    // instead of a bad cast. The tests store 4 and 9, which cannot be mistaken for it.
    int NumberOf(const IDynamicPropertyValue& value)
    {
        const auto* number =
            static_cast<const CNumberPropertyValue*>(value.GetInterface(CNumberPropertyValue::kClassID));
        return number != nullptr ? number->m_Number : -1;
    }

    // The objects of a model whose thread is whichever holds the mutex of its invoker, as in an object's shared
    // metadata: one writable exposure of each kind of thread-safe capture, and a read-only exposure of a
    // parameter.
    class CModel
    {
    public:
        // The captures take the lock of the same invoker that the factory is later given, so
        // direct access to the model and access through a proxy are guarded by one mutex.
        CModel()
            : m_param(m_invoker.GetLock()), m_constParam(m_invoker.GetLock()), m_text(m_invoker.GetLock()),
              m_curve(m_invoker.GetLock()), m_surface(m_invoker.GetLock()), m_property(m_invoker.GetLock())
        {
            // The upper limit is set ahead of the value that has to fit under it: 0.75 under 1.0
            // here, and 4.0 under 10.0 for the read-only parameter.
            m_param.GetWritableInfo().SetMax(1.0);
            m_param.GetWritableInfo().SetName("param");
            m_param.SetValue(0.75);
            m_constParam.GetWritableInfo().SetMax(10.0);
            m_constParam.SetValue(4.0);
            m_text.SetValue("abc");
            // The argument is a temporary that dies at the end of the statement. What stays alive
            // is one curve and, from the next line, one surface, the two functions that TearDown
            // counts.
            m_curve.SetValue(CCountedCurve(2.0));
            m_surface.SetValue(CCountedSurface(3.0));
            m_property.SetValue(CNumberPropertyValue(4));

            const CExposureContext context;
            // The cast selects the interface under which the capture is exposed. It is the
            // writable one here and the read-only one for "constParam", although both members have
            // the same class.
            Add("param", ExposeCaptureObject(context, static_cast<ICaptureParam*>(&m_param), false, 0));
            Add("constParam",
                ExposeConstCaptureObject(context, static_cast<IConstCaptureParam*>(&m_constParam), false, 0));
            Add("text", ExposeCaptureObject(context, static_cast<ICaptureString*>(&m_text), false, 0));
            Add("curve", ExposeCaptureObject(context, static_cast<ICaptureCurve*>(&m_curve), false, 0));
            Add("surface", ExposeCaptureObject(context, static_cast<ICaptureSurface*>(&m_surface), false, 0));
            Add("property", ExposeCaptureObject(context, static_cast<ICaptureCustomProperty*>(&m_property), false, 0));
        }

        // Has to stay the first member: the captures take its lock while they are constructed, and
        // they are destroyed before it.
        CMutexThreadInvoker m_invoker;
        CMTCaptureParam m_param;
        CMTCaptureParam m_constParam;
        CMTCaptureString m_text;
        CMTCaptureCurve m_curve;
        CMTCaptureSurface m_surface;
        CMTCaptureCustomProperty m_property;
        // Goes first, with the exposures it owns.
        CDynamicObjectsDictionary m_objects;

    private:
        // A separate void function because ASSERT_TRUE returns from the function it stands in,
        // which a constructor does not allow. A failure ends this call, and the remaining objects
        // are still added.
        void Add(const char* name, Pellam::Runtime::CDynamicObject* exposed)
        {
            ASSERT_TRUE(m_objects.AddObject(name, exposed, 1)) << name;
        }
    };

    // A listener that counts its calls. The count is a plain int, so the listener belongs on one
    // thread. One test also uses it as an object that the factory must leave alone.
    class CCounter : public Pellam::Core::ICommand
    {
    public:
        void Execute() override { ++m_count; }
        int m_count = 0;
    };

    // One identifier of the table, the object asked, and a use of the proxy through the interface it was
    // returned as that shows it stands for that object.
    struct Served
    {
        // Passed to the factory exactly as written here, since letter case and braces count.
        const char* id;
        // Not seen by the factory. It labels failures and finds the row when the type records are
        // compared.
        const char* typeName;
        // The name under which CModel added the object to its dictionary.
        const char* object;
        // Must put back what it changes: the same model serves the whole table, and later rows
        // expect 0.75, "abc" and the other starting values.
        std::function<void(void* proxy, CModel& model)> use;
    };

    // A cast from void* does not adjust the address, so T must be exactly the interface the
    // factory returned for the identifier. Naming a base or a sibling interface could give a wrong
    // address when several interfaces are inherited.
    template <class T> T& As(void* proxy)
    {
        return *static_cast<T*>(proxy);
    }

    // Reads and writes through a writable parameter, string, curve, surface or property interface.
    template <class I> void UseWritableParam(void* proxy, CModel& model)
    {
        I& param = As<I>(proxy);
        EXPECT_EQ(param.GetValue(), 0.75);
        EXPECT_STREQ(param.GetInfo().GetName(), "param");
        // The write goes through the proxy and the check reads the model directly, so a proxy that
        // merely kept the value to itself would fail here.
        param.SetValue(0.5);
        EXPECT_EQ(model.m_param.GetValue(), 0.5);
        // Capturing is forwarded as well: the model's own parameter reports it, not just the
        // proxy.
        param.Capture();
        EXPECT_TRUE(model.m_param.IsCaptured());
        param.Release();
        // Restored on the model itself, so the reset does not depend on the proxy under test.
        model.m_param.SetValue(0.75);
    }

    template <class I> void UseConstParam(void* proxy, CModel& model)
    {
        I& param = As<I>(proxy);
        EXPECT_EQ(param.GetValue(), 0.75);
        // Changed behind the proxy's back, after the proxy has already been read once. The next
        // read must give 0.25 and not the 0.75 seen before.
        model.m_param.SetValue(0.25);
        EXPECT_EQ(param.GetValue(), 0.25) << "a stale copy is fetched again";
        model.m_param.SetValue(0.75);
    }

    template <class I> void UseText(void* proxy, CModel& model)
    {
        EXPECT_STREQ(As<I>(proxy).GetValue(), "abc");
        if constexpr (std::is_base_of_v<ICaptureString, I>)
        {
            As<I>(proxy).SetValue("xyz");
            EXPECT_STREQ(model.m_text.GetValue(), "xyz");
            model.m_text.SetValue("abc");
        }
    }

    template <class I> void UseCurve(void* proxy, CModel& model)
    {
        EXPECT_EQ(As<I>(proxy).GetValue().Evaluate(1.0), 2.0);
        if constexpr (std::is_base_of_v<ICaptureCurve, I>)
        {
            // The curve passed in is a temporary, and the model is evaluated after it has gone, so
            // the model must hold a curve of its own. The result moves from 2.0 to 5.0.
            As<I>(proxy).SetValue(CCountedCurve(5.0));
            EXPECT_EQ(model.m_curve.GetValue().Evaluate(1.0), 5.0);
            model.m_curve.SetValue(CCountedCurve(2.0));
        }
    }

    template <class I> void UseSurface(void* proxy, CModel& model)
    {
        // At (1, 1) the counted surface gives twice the number it was built with: 3.0 gives 6.0
        // here, and the 1.0 written below gives 2.0.
        EXPECT_EQ(As<I>(proxy).GetValue().Evaluate(1.0, 1.0), 6.0);
        if constexpr (std::is_base_of_v<ICaptureSurface, I>)
        {
            As<I>(proxy).SetValue(CCountedSurface(1.0));
            EXPECT_EQ(model.m_surface.GetValue().Evaluate(1.0, 1.0), 2.0);
            model.m_surface.SetValue(CCountedSurface(3.0));
        }
    }

    template <class I> void UseProperty(void* proxy, CModel& model)
    {
        EXPECT_EQ(NumberOf(As<I>(proxy).GetValue()), 4);
        if constexpr (std::is_base_of_v<ICaptureCustomProperty, I>)
        {
            // The value is read back from the model through NumberOf, which also proves its kind:
            // a property value of another class would show as -1 instead of 9.
            As<I>(proxy).SetValue(CNumberPropertyValue(9));
            EXPECT_EQ(NumberOf(model.m_property.GetValue()), 9);
            model.m_property.SetValue(CNumberPropertyValue(4));
        }
    }

    // The proxy interfaces also offer the update control.
    template <class I> void UseUpdateControl(void* proxy)
    {
        // The conversion is implicit, so the template compiles only for interfaces that derive
        // from IProxyValueUpdate. Updates are left switched on, because the use that follows
        // expects current values.
        Pellam::DataModel::IProxyValueUpdate& update = As<I>(proxy);
        update.EnableValueUpdate(false);
        update.EnableValueUpdate(true);
        update.UpdateValue();
    }

    // Puts the update control in front of an ordinary use, which then shows that the proxy still
    // follows its source after being switched off and on. The function pointer is captured by
    // value, so the result can live in the static table.
    template <class I> std::function<void(void*, CModel&)> WithUpdateControl(void (*use)(void*, CModel&))
    {
        return [use](void* proxy, CModel& model) {
            UseUpdateControl<I>(proxy);
            use(proxy, model);
        };
    }

    // Serializes into a stream in memory and reads the number back under the same key. It returns
    // a value, so it uses EXPECT_TRUE: the ASSERT macros work only in functions returning void.
    double ReadValue(const IValueSerialize& serializer)
    {
        Pellam::Serialization::CMemDataObject stream;
        {
            // The block ends the writing attribute before the stream is read.
            Pellam::Serialization::CWriteDataStreamAttribute holder(stream, "value");
            EXPECT_TRUE(serializer.SerializeValueTo(holder));
        }
        // Lies outside the values the parameter takes in these tests, so a read that leaves it
        // untouched cannot pass for a correct one.
        double value = -1.0;
        EXPECT_TRUE(stream.ReadDouble("value", value));
        return value;
    }

    // The reverse of ReadValue: the number is put into the stream first and then loaded through
    // the interface under test. If the stream cannot be prepared, the function returns before the
    // deserializer is called.
    void WriteValue(IValueDeSerialize& deserializer, double value)
    {
        Pellam::Serialization::CMemDataObject stream;
        ASSERT_TRUE(stream.WriteDouble("value", value));
        const Pellam::Serialization::CReadDataStreamAttribute holder(stream, "value");
        EXPECT_TRUE(deserializer.DeSerializeValueFrom(holder));
    }

    // Built on the first call and then shared. Returning a reference matters: callers take begin()
    // and end() from separate calls, and those iterators must belong to one vector. The 25 rows
    // are four interfaces for each of the five kinds of capture, followed by five general
    // interfaces asked of "param".
    const std::vector<Served>& ServedTable()
    {
        static const std::vector<Served> table = {
            {"{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}", "ICaptureParam", "param", &UseWritableParam<ICaptureParam>},
            {"{A8AA2B66-EB69-4C72-9AC9-37369F16311C}", "ICaptureParamProxy", "param",
             WithUpdateControl<ICaptureParamProxy>(&UseWritableParam<ICaptureParamProxy>)},
            {"{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", "IConstCaptureParam", "param",
             &UseConstParam<IConstCaptureParam>},
            {"{BAC12AE3-7DDA-424B-A108-5576161281A6}", "IConstCaptureParamProxy", "param",
             WithUpdateControl<IConstCaptureParamProxy>(&UseConstParam<IConstCaptureParamProxy>)},
            {"{1D41C51D-D802-4836-BFC9-14D33EDE6974}", "ICaptureString", "text", &UseText<ICaptureString>},
            {"{F1B8BEA2-6A67-4A55-8861-D6F8FC80CB85}", "ICaptureStringProxy", "text",
             WithUpdateControl<ICaptureStringProxy>(&UseText<ICaptureStringProxy>)},
            {"{30196F3F-B5D5-4571-930A-83D3F0E32D16}", "IConstCaptureString", "text", &UseText<IConstCaptureString>},
            {"{38FB6757-9CDB-44F1-AAF0-873477AE0819}", "IConstCaptureStringProxy", "text",
             WithUpdateControl<IConstCaptureStringProxy>(&UseText<IConstCaptureStringProxy>)},
            {"{AED469E0-03FF-49c1-B1C6-EE8EFB1A691B}", "ICaptureCurve", "curve", &UseCurve<ICaptureCurve>},
            {"{7DA8231B-9D60-4743-AF67-5D5DF1D40180}", "ICaptureCurveProxy", "curve",
             WithUpdateControl<ICaptureCurveProxy>(&UseCurve<ICaptureCurveProxy>)},
            {"{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}", "IConstCaptureCurve", "curve", &UseCurve<IConstCaptureCurve>},
            {"{C4A61C8A-65F0-4933-8949-A12FDCE557FD}", "IConstCaptureCurveProxy", "curve",
             WithUpdateControl<IConstCaptureCurveProxy>(&UseCurve<IConstCaptureCurveProxy>)},
            {"{98B642F9-935C-4f63-94FD-66A23E6E11B2}", "ICaptureSurface", "surface", &UseSurface<ICaptureSurface>},
            {"{2492DF0E-0252-4F8E-9EBA-88F489CF775E}", "ICaptureSurfaceProxy", "surface",
             WithUpdateControl<ICaptureSurfaceProxy>(&UseSurface<ICaptureSurfaceProxy>)},
            {"{72BCFC64-1048-4321-BA13-3A56808BD2F3}", "IConstCaptureSurface", "surface",
             &UseSurface<IConstCaptureSurface>},
            {"{91338A77-B291-40CF-8C1F-05E09722D0B5}", "IConstCaptureSurfaceProxy", "surface",
             WithUpdateControl<IConstCaptureSurfaceProxy>(&UseSurface<IConstCaptureSurfaceProxy>)},
            {"{D6F430BF-27F2-4412-95D9-BFCACAB3FDDD}", "ICaptureCustomProperty", "property",
             &UseProperty<ICaptureCustomProperty>},
            {"{2224A92F-9E26-465A-910E-FEF1186B5FF1}", "ICaptureCustomPropertyProxy", "property",
             WithUpdateControl<ICaptureCustomPropertyProxy>(&UseProperty<ICaptureCustomPropertyProxy>)},
            {"{3DBC9638-F75F-40c4-866D-74377031ECC8}", "IConstCaptureCustomProperty", "property",
             &UseProperty<IConstCaptureCustomProperty>},
            {"{EF6F657A-84DA-4B14-B207-16850C0956A4}", "IConstCaptureCustomPropertyProxy", "property",
             WithUpdateControl<IConstCaptureCustomPropertyProxy>(&UseProperty<IConstCaptureCustomPropertyProxy>)},
            {"{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}", "Serialization::IValueDeSerialize", "param",
             [](void* proxy, CModel& model) {
                 // Fractions such as 0.125 and 0.375 are exact in binary, so the values can be
                 // compared for equality after the trip through the stream.
                 WriteValue(As<IValueDeSerialize>(proxy), 0.125);
                 EXPECT_EQ(model.m_param.GetValue(), 0.125);
                 model.m_param.SetValue(0.75);
             }},
            {"{953AB8FA-6848-432F-8E73-D4F694BF659F}", "Serialization::IValueSerialize", "param",
             [](void* proxy, CModel&) { EXPECT_EQ(ReadValue(As<IValueSerialize>(proxy)), 0.75); }},
            {"{4D6801CB-A793-4C49-ABD4-A1DC158287FA}", "Serialization::IValueSerializable", "param",
             [](void* proxy, CModel& model) {
                 IValueSerializable& serializable = As<IValueSerializable>(proxy);
                 EXPECT_EQ(ReadValue(serializable), 0.75);
                 // The same proxy has just been read, so this shows that one interface covers both
                 // directions, where the two rows above take one each.
                 WriteValue(serializable, 0.375);
                 EXPECT_EQ(model.m_param.GetValue(), 0.375);
                 model.m_param.SetValue(0.75);
             }},
            {"{F72B56FD-F79E-4C90-9E81-D9C03EF13B48}", "IConstObjectInfo", "param",
             [](void* proxy, CModel& model) {
                 const IConstObjectInfo& info = As<IConstObjectInfo>(proxy);
                 EXPECT_STREQ(info.GetName(), "param");
                 // The name changes while the reference is already held, so the proxy must ask the
                 // source again and not keep the name it gave first.
                 model.m_param.GetWritableInfo().SetName("renamed");
                 EXPECT_STREQ(info.GetName(), "renamed");
                 model.m_param.GetWritableInfo().SetName("param");
             }},
            {"{DC3A7CEB-F679-4717-9E05-43AA308C0208}", "IValueChangedEventProvider", "param",
             [](void* proxy, CModel& model) {
                 CCounter counter;
                 IValueChangedEventProvider& provider = As<IValueChangedEventProvider>(proxy);
                 provider.GetValueChangedEvent().AddListener(counter);
                 // Both calls really change the value, from 0.75 to 0.5 and back, so two
                 // announcements are due. The second also restores the model.
                 model.m_param.SetValue(0.5);
                 model.m_param.SetValue(0.75);
                 EXPECT_EQ(counter.m_count, 2);
                 // The counter is a local of this lambda, so it has to leave the event before it
                 // goes out of scope.
                 provider.GetValueChangedEvent().RemoveListener(counter);
             }},
        };
        return table;
    }

    class NamedObjectsMTProxyFactory : public ::testing::Test
    {
    protected:
        // Runs while the fixture's members still exist, so the model's own two functions are
        // expected in the count. A higher number means that a copy held by a proxy was not
        // released.
        void TearDown() override
        {
            EXPECT_EQ(FunctionValueTest::LiveFunctions(), m_liveFunctions + 2) << "the model's curve and surface";
        }

        // Declared ahead of the model so that the count is taken before the model creates its
        // curve and surface.
        const int m_liveFunctions = FunctionValueTest::LiveFunctions();
        CModel m_model;
        // Holds the addresses of the model's dictionary and invoker, so it comes after the model
        // and is destroyed first.
        CNamedObjectsMTProxyFactory m_factory{&m_model.m_objects, &m_model.m_invoker};
    };

    // Every identifier of the table is served, with the run-time type record that carries it, as the interface
    // asked for, and its proxy goes back to the factory under the same identifier.
    TEST_F(NamedObjectsMTProxyFactory, ServesEveryInterfaceOfItsTable)
    {
        ASSERT_EQ(ServedTable().size(), 25u);
        std::set<std::string> ids;
        for (const Served& served : ServedTable())
        {
            // The uses are shared by several rows, so a failure inside one is traced to its row by
            // the type name.
            SCOPED_TRACE(served.typeName);
            ids.insert(served.id);
            // No notify invoker is given, so these proxies are used entirely on the test's own
            // thread.
            void* proxy = m_factory.CreateObject(served.object, served.id, nullptr);
            ASSERT_NE(proxy, nullptr);
            served.use(proxy, m_model);
            // The pointer carries no type of its own, so the identifier has to go back with it.
            EXPECT_TRUE(m_factory.DeleteObject(proxy, served.id));
        }
        // The set drops repeats: one identifier entered twice would leave 24.
        EXPECT_EQ(ids.size(), 25u) << "no identifier twice";

        // The identifiers are those of the interfaces' type records.
        const std::vector<std::pair<const char*, const char*>> records = {
            {TTypeInfo<ICaptureParam>::s_Name, TTypeInfo<ICaptureParam>::s_TypeID},
            {TTypeInfo<IConstCaptureCustomPropertyProxy>::s_Name,
             TTypeInfo<IConstCaptureCustomPropertyProxy>::s_TypeID},
            {TTypeInfo<IValueSerializable>::s_Name, TTypeInfo<IValueSerializable>::s_TypeID},
            {TTypeInfo<IConstObjectInfo>::s_Name, TTypeInfo<IConstObjectInfo>::s_TypeID},
            {TTypeInfo<IValueChangedEventProvider>::s_Name, TTypeInfo<IValueChangedEventProvider>::s_TypeID},
        };
        for (const auto& [recordName, id] : records)
        {
            // A structured binding cannot be captured by a lambda before C++20, so the name is
            // copied to an ordinary variable first.
            const char* name = recordName;
            const auto found = std::find_if(ServedTable().begin(), ServedTable().end(), [&](const Served& served) {
                return std::strcmp(served.typeName, name) == 0;
            });
            // Stops the test before the next line would dereference the end iterator.
            ASSERT_NE(found, ServedTable().end()) << name;
            EXPECT_STREQ(found->id, id) << name;
        }
    }

    // Whatever the object offers, an identifier outside the table gets nothing, and the factory deletes nothing
    // for it.
    TEST_F(NamedObjectsMTProxyFactory, RefusesEveryOtherIdentifier)
    {
        // The list mixes identifiers of other interfaces with near misses of one that is served.
        // Matching is exact: a change of case, missing braces or one trailing space is enough for
        // a refusal.
        const char* const refused[] = {
            "{40047891-EDD1-426A-877A-93CEEF991585}",  // IConstCapture, which every exposure offers
            "{34B7CD13-56B2-453F-95B4-15D0EC4D71FE}",  // ICapture
            "{BC06277B-720E-490E-A863-C52138618F0B}",  // IEventProvider
            "{DFBF1DCC-A091-49ea-A2A0-6A347FDEB201}",  // IConstParamInfo
            "{8F8BF8FC-C260-4D18-9054-A725DBF8F679}",  // IFileLoader, which the property's exposure offers
            "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}",  // IDynamicPropertyValue
            "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}",  // IRefreshTime
            "{0edf723e-2cf6-4a83-a57a-8bea35a7c866}",  // ICaptureParam's identifier in the wrong case
            "0EDF723E-2CF6-4a83-A57A-8BEA35A7C866",    // without its braces
            "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866} ", // with a trailing space
            "ICaptureParam",                           // a type name, not an identifier
            "",
            nullptr,
        };
        // The six names CModel adds, so a refusal comes from the identifier and not from an
        // unknown object.
        const char* const objects[] = {"param", "constParam", "text", "curve", "surface", "property"};
        for (const char* id : refused)
        {
            SCOPED_TRACE(id != nullptr ? id : "null");
            for (const char* object : objects)
                EXPECT_EQ(m_factory.CreateObject(object, id, nullptr), nullptr) << object;
            // A local object stands in for the proxy. Deleting it would be an error at run time,
            // so the factory has to refuse on the identifier before it touches the pointer.
            CCounter untouched;
            EXPECT_FALSE(m_factory.DeleteObject(&untouched, id));
            // With an unknown identifier even null is refused, whereas a known identifier accepts
            // it.
            EXPECT_FALSE(m_factory.DeleteObject(nullptr, id));
        }
    }

    TEST_F(NamedObjectsMTProxyFactory, RefusesWhatTheObjectDoesNotOffer)
    {
        // The writable parameter and its proxy, then the two interfaces that can load a value.
        // They are served for "param", but "constParam" is exposed read-only and must not become
        // writable through any of them.
        const char* const writable[] = {
            "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}",
            "{A8AA2B66-EB69-4C72-9AC9-37369F16311C}",
            "{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}",
            "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}",
        };
        for (const char* id : writable)
            EXPECT_EQ(m_factory.CreateObject("constParam", id, nullptr), nullptr) << id;
        // Another kind's interface.
        EXPECT_EQ(m_factory.CreateObject("text", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}", nullptr), nullptr);

        // What a read-only object does offer is served.
        void* proxy = m_factory.CreateObject("constParam", "{BAC12AE3-7DDA-424B-A108-5576161281A6}", nullptr);
        ASSERT_NE(proxy, nullptr);
        // 4.0 is the value of the read-only parameter, whereas "param" holds 0.75, so the proxy
        // stands for the object that was named.
        EXPECT_EQ(As<IConstCaptureParamProxy>(proxy).GetValue(), 4.0);
        EXPECT_TRUE(m_factory.DeleteObject(proxy, "{BAC12AE3-7DDA-424B-A108-5576161281A6}"));
    }

    TEST_F(NamedObjectsMTProxyFactory, RefusesUnknownNamesAndMissingParts)
    {
        // This identifier is served for "param", so each null below is due to the name, the
        // dictionary or the invoker that is lacking.
        const char* id = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
        EXPECT_EQ(m_factory.CreateObject("missing", id, nullptr), nullptr);
        EXPECT_EQ(m_factory.CreateObject(nullptr, id, nullptr), nullptr);

        // Constructing a factory without its parts is allowed, and the lack shows only as a null
        // result from the calls.
        const CNamedObjectsMTProxyFactory withoutDictionary(nullptr, &m_model.m_invoker);
        EXPECT_EQ(withoutDictionary.CreateObject("param", id, nullptr), nullptr);
        EXPECT_EQ(withoutDictionary.CreateNamesIterator(), nullptr);
        const CNamedObjectsMTProxyFactory withoutInvoker(&m_model.m_objects, nullptr);
        EXPECT_EQ(withoutInvoker.CreateObject("param", id, nullptr), nullptr);
    }

    // A known identifier with no object is a success that deletes nothing; an unknown one leaves the proxy alive.
    TEST_F(NamedObjectsMTProxyFactory, DeleteObjectAnswersForItsIdentifiersOnly)
    {
        const char* constParam = "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}";
        EXPECT_TRUE(m_factory.DeleteObject(nullptr, constParam));

        void* proxy = m_factory.CreateObject("param", constParam, nullptr);
        ASSERT_NE(proxy, nullptr);
        EXPECT_FALSE(m_factory.DeleteObject(proxy, "{40047891-EDD1-426A-877A-93CEEF991585}"));
        // Reads through the pointer after the refused deletion, which is valid only because the
        // proxy was not destroyed. It must come before the deletion below.
        EXPECT_EQ(As<IConstCaptureParam>(proxy).GetValue(), 0.75) << "still alive";
        EXPECT_TRUE(m_factory.DeleteObject(proxy, constParam));
    }

    // The factory keeps nothing: its proxies outlive it, and any factory, over any dictionary, takes them back.
    TEST_F(NamedObjectsMTProxyFactory, ProxiesOutliveTheFactoryAndTheTableIsShared)
    {
        const char* id = "{0EDF723E-2CF6-4a83-A57A-8BEA35A7C866}";
        void* proxy = nullptr;
        {
            // Lives in a block of its own so that it is destroyed before the proxy is first used.
            const CNamedObjectsMTProxyFactory temporary(&m_model.m_objects, &m_model.m_invoker);
            proxy = temporary.CreateObject("param", id, nullptr);
        }
        ASSERT_NE(proxy, nullptr);
        As<ICaptureParam>(proxy).SetValue(0.5);
        EXPECT_EQ(m_model.m_param.GetValue(), 0.5);

        // A second model with its own mutex and dictionary but the same object names. It must
        // outlive otherProxy, which is deleted before this test ends.
        CModel other;
        const CNamedObjectsMTProxyFactory otherFactory(&other.m_objects, &other.m_invoker);
        void* otherProxy = otherFactory.CreateObject("param", id, nullptr);
        ASSERT_NE(otherProxy, nullptr);
        // Still 0.75 although "param" of the first model was just set to 0.5, so equal names in
        // two dictionaries do not mix.
        EXPECT_EQ(As<ICaptureParam>(otherProxy).GetValue(), 0.75);
        // The two proxies are handed back crosswise, each to the factory that works on the other
        // model.
        EXPECT_TRUE(otherFactory.DeleteObject(proxy, id));
        EXPECT_TRUE(m_factory.DeleteObject(otherProxy, id));
        // Two functions for each model that is alive at this point. The second model goes at the
        // end of the test, which brings the count back to the two that TearDown expects.
        EXPECT_EQ(FunctionValueTest::LiveFunctions(), m_liveFunctions + 4) << "the two models' curves and surfaces";
    }

    TEST_F(NamedObjectsMTProxyFactory, NamesAreTheDictionarysNames)
    {
        // The caller owns the iterator, so it is held in a unique_ptr.
        std::unique_ptr<Pellam::Containers::IConstValueIterator<const char*>> names(m_factory.CreateNamesIterator());
        ASSERT_NE(names, nullptr);
        std::set<std::string> found;
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            found.insert(names->GetValue());
        // Compared as sets, so the order in which the dictionary yields its names is left open.
        EXPECT_EQ(found, (std::set<std::string>{"param", "constParam", "text", "curve", "surface", "property"}));
    }

    // With a source thread of its own and the interface thread as notify invoker: the read-only proxy interface
    // serves the update control, and the source's changes reach the interface thread when its loop runs.
    TEST(NamedObjectsMTProxyFactoryThreads, AProxyInterfaceAnnouncesOnTheNotifyThread)
    {
        Pellam::Platform::RunLoop::CVirtualClock clock;
        Pellam::Platform::RunLoop::CRunLoop interfaceLoop;
        Pellam::Platform::RunLoop::CRunLoopThread sourceThread;
        Pellam::GUI::COSXThreadInvoker interfaceInvoker(&interfaceLoop);
        Pellam::GUI::COSXThreadInvoker sourceInvoker(&sourceThread.GetRunLoop());
        // Runs a body on the source thread and waits for it, so the change is complete when the
        // call returns and the bodies may capture locals by reference. The assertion leaves only
        // this lambda, not the test.
        auto onSource = [&](std::function<void()> body) {
            ASSERT_TRUE(sourceInvoker.SyncInvoke(new CCountingCommand(std::move(body)), 1));
        };

        // Built without a shared lock, unlike the captures of CModel. Here the proxy reaches the
        // source through sourceInvoker.
        CMTCaptureParam param;
        param.GetWritableInfo().SetMax(1.0);
        CDynamicObjectsDictionary objects;
        ASSERT_TRUE(objects.AddObject(
            "param", ExposeConstCaptureObject(CExposureContext(), static_cast<IConstCaptureParam*>(&param), false, 0),
            1));
        const CNamedObjectsMTProxyFactory factory(&objects, &sourceInvoker);

        const char* id = "{BAC12AE3-7DDA-424B-A108-5576161281A6}";
        IThreadInvoker* notify = &interfaceInvoker;
        // The invoker passed last decides where changes are announced. The fixture's tests pass
        // null there.
        void* created = factory.CreateObject("param", id, notify);
        ASSERT_NE(created, nullptr);
        IConstCaptureParamProxy& proxy = As<IConstCaptureParamProxy>(created);
        std::vector<double> seen;
        // Records what the proxy reports at the moment of each announcement and checks that the
        // call arrives on the thread of the interface loop, which is the test's own thread.
        CCountingCommand listener([&] {
            EXPECT_TRUE(interfaceLoop.IsCurrentThread());
            seen.push_back(proxy.GetValue());
        });
        proxy.GetValueChangedEvent().AddListener(listener);

        onSource([&] { param.SetValue(0.5); });
        // The source already holds 0.5, but its announcement waits for the interface loop, which
        // has not run yet.
        EXPECT_TRUE(seen.empty());
        interfaceLoop.RunUntilIdle();
        EXPECT_EQ(seen, std::vector<double>{0.5});

        proxy.EnableValueUpdate(false);
        // The loop is run after this change as before, so if nothing new is seen, the reason is
        // the switched-off update and not a waiting announcement.
        onSource([&] { param.SetValue(0.25); });
        interfaceLoop.RunUntilIdle();
        EXPECT_EQ(seen, std::vector<double>{0.5}) << "held back";
        proxy.EnableValueUpdate(true);
        // Delivers the held change within the call: 0.25 is seen without running the loop again.
        proxy.UpdateValue();
        EXPECT_EQ(seen, (std::vector<double>{0.5, 0.25}));

        // The listener is removed while the proxy that owns the event still exists.
        proxy.GetValueChangedEvent().RemoveListener(listener);
        EXPECT_TRUE(factory.DeleteObject(created, id));
        // Lets the loop finish whatever is still queued after the proxy has been deleted, while
        // the loop and the invokers are still there to serve it.
        interfaceLoop.RunUntilIdle();
    }
} // namespace NamedObjectsMTProxyFactoryTest
