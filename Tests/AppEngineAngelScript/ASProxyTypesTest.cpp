// The type table of proxies and the registration of their script types.

#include "AppEngineAngelScript/ASAppEngineTestSupport.h"

#include "Pellam/AppEngineAngelScript/ASProxyTypes.h"
#include "Pellam/AppEngineAngelScript/CASCaptureCurveProxy.h"
#include "Pellam/AppEngineAngelScript/CASCaptureCustomPropertyProxy.h"
#include "Pellam/AppEngineAngelScript/CASCaptureParamProxy.h"
#include "Pellam/AppEngineAngelScript/CASCaptureStringProxy.h"
#include "Pellam/AppEngineAngelScript/CASCaptureSurfaceProxy.h"
#include "Pellam/AppEngineAngelScript/CASCollectionProxy.h"
#include "Pellam/AppEngineAngelScript/CASConstActionProxy.h"
#include "Pellam/AppEngineAngelScript/CASEventProviderProxy.h"
#include "Pellam/AppEngineAngelScript/CASObjectsGroupProxy.h"

#include <set>
#include <string>

namespace ASProxyTypesTest
{
    using namespace ASAppEngineTestSupport;
    namespace Proxies = Pellam::AppEngineAngelScript;

    // The declarations of a script type's methods, with namespaces.
    std::set<std::string> Methods(AngelScript::asITypeInfo* type)
    {
        // A null type gives an empty set, because the loop tests the pointer before it asks for
        // the method count. Declarations are taken without the name of the owning type and with
        // namespaces, so those of different types can be compared as text, whatever the order of
        // registration.
        std::set<std::string> methods;
        for (AngelScript::asUINT i = 0; type != nullptr && i < type->GetMethodCount(); ++i)
            methods.insert(type->GetMethodByIndex(i)->GetDeclaration(false, true));
        return methods;
    }

    // One row of the expected table: the identifier in the model, the type index, and the script
    // type name without its namespace.
    struct Kind
    {
        const char* m_Id;
        int m_Index;
        const char* m_Name;
    };

    TEST(ASProxyTypes, ObjectsGetTheFirstKindTheyAnswer)
    {
        CTestModel model;
        model.AddParam("Param", 0.0, 1.0, 0.0);
        model.AddConstParam("ConstParam", 0.0);
        model.AddString("String", "");
        // The object is of the same class that AddString exposes as writable. The read-only
        // interface pointer and the const expose function are what make it a ConstString, so the
        // kind follows from how an object is exposed and not from its class alone.
        Pellam::DataModel::IConstCaptureString* constString = new CCaptureString("");
        model.Add("ConstString", Pellam::DataModel::ExposeConstCaptureObject(model.m_Context, constString, true, 0));
        model.AddCurve("Curve", 1.0);
        model.AddConstCurve("ConstCurve", 1.0);
        model.AddSurface("Surface", 1.0);
        Pellam::DataModel::IConstCaptureSurface* constSurface = new CCaptureSurface();
        model.Add("ConstSurface", Pellam::DataModel::ExposeConstCaptureObject(model.m_Context, constSurface, true, 0));
        model.AddProperty("Property");
        Pellam::DataModel::IConstCaptureCustomProperty* constProperty = new CCaptureCustomProperty();
        model.Add("ConstProperty",
                  Pellam::DataModel::ExposeConstCaptureObject(model.m_Context, constProperty, true, 0));
        model.AddGroup("Group");
        model.AddConstGroup("ConstGroup");
        model.AddAction("Action");
        model.AddCollection("Collection");
        Pellam::Core::CEventProvider event;
        model.AddEvent("Event", event);
        model.AddPlain("Plain");

        // From 1 to 12 the kinds come in pairs, the writable one at the odd index and its
        // read-only partner at the next even one: Param is 1, ConstParam is 2. An object that
        // answers none of the fifteen kinds gets 0 and the name "Object".
        const Kind kinds[] = {
            {"Param", 1, "Param"},       {"ConstParam", 2, "ConstParam"},
            {"String", 3, "String"},     {"ConstString", 4, "ConstString"},
            {"Curve", 5, "Curve"},       {"ConstCurve", 6, "ConstCurve"},
            {"Surface", 7, "Surface"},   {"ConstSurface", 8, "ConstSurface"},
            {"Property", 9, "Property"}, {"ConstProperty", 10, "ConstProperty"},
            {"Group", 11, "Group"},      {"ConstGroup", 12, "ConstGroup"},
            {"Action", 13, "Action"},    {"Collection", 14, "Collection"},
            {"Event", 15, "Event"},      {"Plain", 0, "Object"},
        };
        for (const Kind& kind : kinds)
        {
            const int index = Proxies::GetProxyTypeIndex(model.Get(kind.m_Id));
            EXPECT_EQ(index, kind.m_Index) << kind.m_Id;
            EXPECT_STREQ(Proxies::GetProxyTypeName(index), kind.m_Name) << kind.m_Id;
        }
        // Null is classified like an object of no special kind, so the index can be asked for
        // without a check beforehand.
        EXPECT_EQ(Proxies::GetProxyTypeIndex(nullptr), 0);
    }

    TEST(ASProxyTypes, IndexesOutsideTheTableArePlainObjects)
    {
        // The table's indexes end at 15, so 16 is the first one past it. Negative and large values
        // fall back in the same way to the name and size of the base proxy, and are never used to
        // reach into the table.
        for (int index : {0, 16, -1, 1000})
        {
            EXPECT_STREQ(Proxies::GetProxyTypeName(index), "Object") << index;
            EXPECT_EQ(Proxies::GetProxySize(index), sizeof(Proxies::CASProxyBase)) << index;
        }
        // The sizes must be those of the proxy classes themselves, since a block of too few bytes
        // could not hold the proxy built in it. The first entry and the last two are compared
        // directly.
        EXPECT_EQ(Proxies::GetProxySize(1), sizeof(Proxies::CASCaptureParamProxy));
        EXPECT_EQ(Proxies::GetProxySize(14), sizeof(Proxies::CASCollectionProxy));
        EXPECT_EQ(Proxies::GetProxySize(15), sizeof(Proxies::CASEventProviderProxy));
        // Member slots follow the proxy aligned for pointers.
        for (int index = 0; index < 16; ++index)
            EXPECT_EQ(Proxies::GetProxySize(index) % alignof(void*), 0u) << index;
    }

    TEST(ASProxyTypes, RegistrationNeedsAnEngine)
    {
        // Each Register answers false for a null engine. The type name is null in these calls as
        // well, so the missing engine has to be noticed before the name is put to use.
        EXPECT_FALSE(Proxies::CASProxyBase::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASCaptureParamProxy::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASConstCaptureStringProxy::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASCaptureCurveProxy::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASCaptureSurfaceProxy::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASCaptureCustomPropertyProxy::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASObjectsGroupProxy::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASConstActionProxy::Register(nullptr, nullptr, "Pn"));
        EXPECT_FALSE(Proxies::CASCollectionProxy::Register(nullptr, nullptr, "Pn", "Pn::Param"));
        EXPECT_FALSE(Proxies::CASEventProviderProxy::Register(nullptr, nullptr, "Pn"));
    }

    // Gives the tests the raw AngelScript engine, reached through two wrappers: the application's
    // engine holds a script engine object, and that one holds the library's. Types can then be
    // looked up and registered without publishing a model.
    class ASProxyRegistration : public CEngineFixture
    {
    protected:
        AngelScript::asIScriptEngine* ScriptEngine() { return m_Engine.GetEngine().GetEngine(); }
    };

    TEST_F(ASProxyRegistration, InitRegistersTheFifteenTypesAndGetObjectById)
    {
        // No model is published in this test, so these types are there from the engine's
        // initialisation.
        for (const char* name :
             {"Object", "Event", "ConstParam", "Param", "ConstCurve", "Curve", "ConstSurface", "Surface",
              "ConstProperty", "Property", "ConstGroup", "Group", "ConstString", "String", "Action"})
            EXPECT_NE(ScriptEngine()->GetTypeInfoByDecl((std::string("Pn::") + name).c_str()), nullptr) << name;
        // There is no general collection type, because a collection's index operator depends on
        // its element type. Such types are registered one at a time under a name of their own, as
        // "_List" is further down.
        EXPECT_EQ(ScriptEngine()->GetTypeInfoByDecl("Pn::Collection"), nullptr);
        // The result is the generic ref handle, since the type of the object found is not known
        // when the script is compiled. A script casts it to the type it expects.
        EXPECT_NE(ScriptEngine()->GetGlobalFunctionByDecl("ref@ getObjectById(const string &in)"), nullptr);
    }

    // Each type casts to the types its class derives from; only a generated class casts to its own kind.
    TEST_F(ASProxyRegistration, HandleCastsFollowTheClassesBases)
    {
        // Pn::Object is the root of the casts: it has no base to cast to and offers no methods of
        // its own.
        EXPECT_EQ(Methods(ScriptEngine()->GetTypeInfoByDecl("Pn::Object")), std::set<std::string>{});

        const std::set<std::string> param = Methods(ScriptEngine()->GetTypeInfoByDecl("Pn::Param"));
        // A Param converts to both of its bases without an explicit cast. It has no cast to
        // Pn::Param, as that would be a cast to itself.
        EXPECT_EQ(param.count("Pn::Object@ opImplCast()"), 1u);
        EXPECT_EQ(param.count("Pn::ConstParam@ opImplCast()"), 1u);
        EXPECT_EQ(param.count("Pn::Param@ opImplCast()"), 0u);
        EXPECT_EQ(param.count("double opImplConv() const"), 1u);
        EXPECT_EQ(param.count("Pn::Param& opAssign(bool)"), 1u);

        const std::set<std::string> constParam = Methods(ScriptEngine()->GetTypeInfoByDecl("Pn::ConstParam"));
        EXPECT_EQ(constParam.count("Pn::Object@ opImplCast()"), 1u);
        EXPECT_EQ(constParam.count("Pn::ConstParam@ opImplCast()"), 0u);
        EXPECT_EQ(constParam.count("Pn::Param& opAssign(double)"), 0u);

        // Registers a further type on top of the parameter proxy, in the way of a generated class.
        // For "_Knob" the type Pn::Param is a base, so here the cast to it must exist.
        ASSERT_TRUE(Proxies::CASCaptureParamProxy::Register(ScriptEngine(), "_Knob", "Pn"));
        const std::set<std::string> knob = Methods(ScriptEngine()->GetTypeInfoByDecl("Pn::_Knob"));
        EXPECT_EQ(knob.count("Pn::Param@ opImplCast()"), 1u);
        EXPECT_EQ(knob.count("Pn::ConstParam@ opImplCast()"), 1u);
        EXPECT_EQ(knob.count("Pn::Object@ opImplCast()"), 1u);
        // The single extra method is the cast to Pn::Param. The totals are compared, so a method
        // lost or registered twice for the new type would show here too.
        EXPECT_EQ(knob.size(), param.size() + 1);
        // The default namespace is back to what it was.
        EXPECT_STREQ(ScriptEngine()->GetDefaultNamespace(), "");
    }

    TEST_F(ASProxyRegistration, ACollectionIndexesOnlyWithAnElementType)
    {
        // With an empty element type the registration still succeeds, but the type gets no
        // opIndex. All that is left is the cast to Pn::Object.
        ASSERT_TRUE(Proxies::CASCollectionProxy::Register(ScriptEngine(), "_Bare", "Pn", ""));
        EXPECT_EQ(Methods(ScriptEngine()->GetTypeInfoByDecl("Pn::_Bare")),
                  std::set<std::string>{"Pn::Object@ opImplCast()"});
        ASSERT_TRUE(Proxies::CASCollectionProxy::Register(ScriptEngine(), "_List", "Pn", "Pn::Param"));
        // Two overloads are registered, so that a collection reached through a read-only handle
        // can be indexed too and then yields a read-only element.
        EXPECT_EQ(Methods(ScriptEngine()->GetTypeInfoByDecl("Pn::_List")),
                  (std::set<std::string>{"Pn::Object@ opImplCast()", "Pn::Param& opIndex(uint)",
                                         "const Pn::Param& opIndex(uint) const"}));
    }
} // namespace ASProxyTypesTest
