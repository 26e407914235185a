// Scripts on published parameters, strings, curves, surfaces and custom properties, and on the proxies of objects
// that went away.

#include "AppEngineAngelScript/ASAppEngineTestSupport.h"

#include "Pellam/Core/RefCountItem.h"
#include "Pellam/DataModel/CEmptyDynamicPropertyValue.h"
#include "Pellam/DataModel/GenericPropertyValueWrapper.h"
#include "Pellam/Math/CConstantFunction.h"

#include <memory>

namespace ASValueProxiesTest
{
    using namespace ASAppEngineTestSupport;
    using FunctionValueTest::LiveFunctions;
    using Pellam::DataModel::Objects::CEmptyDynamicPropertyValue;
    using Pellam::DataModel::Objects::IDynamicPropertyValue;
    using Pellam::Math::IFunction;
    using CFunctionValue = Pellam::DataModel::Objects::GenericPropertyValueWrapper<IFunction>;

    // The function a custom property holds as a shared function value, or null.
    const IFunction* HeldFunction(const CCaptureCustomProperty& property)
    {
        // The value is asked for the interface by type id and answers with an untyped pointer, so
        // the cast is right just because the id and the target name the same type. The result is
        // borrowed: it is valid while some value still holds the function.
        const IDynamicPropertyValue& value = property.GetValue();
        return static_cast<const IFunction*>(value.GetInterface(Pellam::Runtime::TTypeInfo<IFunction>::s_TypeID));
    }

    class ASValueProxies : public CEngineFixture
    {};

    TEST_F(ASValueProxies, ParameterMembersReadAndStoreTheModelValue)
    {
        CCaptureParam* p = m_Model.AddParam("p", 0.0, 10.0, 0.5);
        CCounter changes;
        // Counts the changes the model reports. The counter is a local while the parameter belongs
        // to the fixture's model, so it has to be removed again at the end of the test.
        p->GetValueChangedEvent().AddListener(changes);
        ASSERT_TRUE(Publish());

        EXPECT_EQ(Number("p"), 0.5);
        EXPECT_EQ(Number("p + 1"), 1.5);
        EXPECT_EQ(Number("p - 1"), -0.5);
        EXPECT_EQ(Number("p * 4"), 2.0);
        EXPECT_EQ(Number("p / 2"), 0.25);
        EXPECT_EQ(Number("1 - p"), 0.5);
        // Reading the proxy in six expressions stored nothing.
        EXPECT_EQ(changes.m_Count, 0);

        // Post-increment yields the proxy itself and is one store.
        EXPECT_EQ(Truth("@(p++) is @p"), true);
        EXPECT_EQ(p->GetValue(), 1.5);
        EXPECT_EQ(changes.m_Count, 1);

        struct Step
        {
            const char* m_Statement;
            double m_Value;
        };
        // Each step starts from the value the one before left, beginning at 1.5. "p--" takes 0.75
        // to -0.25, which is clamped to 0; 20 is clamped to 10; the last "p++" would give 11 and
        // stays at 10. Nine of the ten steps change the value, and with the increment above that
        // makes 10 notifications.
        const Step steps[] = {
            {"p = true;", 1.0}, {"p = false;", 0.0}, {"p = 4;", 4.0}, {"p += 2.5;", 6.5}, {"p -= 0.5;", 6.0},
            {"p *= 0.5;", 3.0}, {"p /= 4;", 0.75},   {"p--;", 0.0},   {"p = 20;", 10.0},  {"p++;", 10.0},
        };
        for (const Step& step : steps)
        {
            ASSERT_TRUE(Run(step.m_Statement)) << step.m_Statement << "\n" << Messages(0);
            EXPECT_EQ(p->GetValue(), step.m_Value) << step.m_Statement;
        }
        // The parameter clamps, and a store of the value it holds changes nothing.
        EXPECT_EQ(changes.m_Count, 10);
        p->GetValueChangedEvent().RemoveListener(changes);
    }

    TEST_F(ASValueProxies, ReadOnlyKindsHaveNoWritesButCastToTheirReadOnlyAndObjectTypes)
    {
        m_Model.AddConstParam("cp", 3.0);
        m_Model.AddParam("p", 0.0, 10.0, 2.0);
        ASSERT_TRUE(Publish("Pn::ConstParam@ view; Pn::Object@ object;"));

        EXPECT_EQ(Number("cp * 2"), 6.0);
        // The read-only type has no assignment, so the statement is refused when it is compiled.
        // That is why the log shows "Error: " and not the "Exception: " of a script that failed
        // while running.
        EXPECT_FALSE(Run("cp = 1;"));
        EXPECT_NE(Messages(0).find("Error: "), std::string::npos);
        m_Log.Clear();

        ASSERT_TRUE(Run("@view = p; @object = cp;")) << Messages(0);
        EXPECT_EQ(Number("view + 1"), 3.0);
        // A handle cast to a base type still refers to the same proxy, so identity holds across
        // types: object and cp are one, and so are view and p.
        EXPECT_EQ(Truth("@object is @cp"), true);
        EXPECT_EQ(Truth("@view is @p"), true);
    }

    TEST_F(ASValueProxies, StringsAppendAndAssignTextsAndProxies)
    {
        CCaptureString* s = m_Model.AddString("s", "ab");
        CCaptureString* t = m_Model.AddString("t", "cd");
        ASSERT_TRUE(Publish());

        EXPECT_EQ(Text("s"), "ab");
        EXPECT_EQ(Text("s + \"!\""), "ab!");
        EXPECT_EQ(Text("s + t"), "abcd");
        EXPECT_EQ(Text("\"<\" + s"), "<ab");

        // Without an @ this copies the text of t into s. The two stay separate objects, and t is
        // still "cd" for the append that follows: "cd" + "cd" + "e".
        ASSERT_TRUE(Run("s = t;")) << Messages(0);
        EXPECT_STREQ(s->GetValue(), "cd");
        ASSERT_TRUE(Run("s += t; s += \"e\";")) << Messages(0);
        EXPECT_STREQ(s->GetValue(), "cdcde");
        ASSERT_TRUE(Run("s = \"x\";")) << Messages(0);
        EXPECT_STREQ(s->GetValue(), "x");

        // A text that was set to null reads as "" and is appended to as "".
        t->SetValue(nullptr);
        EXPECT_EQ(Text("t"), "");
        ASSERT_TRUE(Run("t += \"a\";")) << Messages(0);
        EXPECT_STREQ(t->GetValue(), "a");
    }

    TEST_F(ASValueProxies, CurvesAndSurfacesEvaluateAndCopyTheOtherFunction)
    {
        CCaptureCurve* c = m_Model.AddCurve("c", 2.0);
        // Read-only for scripts, which is enough for the right-hand side of the assignment below.
        CCaptureCurve* d = m_Model.AddConstCurve("d", 3.0);
        CCaptureSurface* sf = m_Model.AddSurface("sf", 0.5);
        m_Model.AddSurface("sg", 4.0);
        ASSERT_TRUE(Publish());

        // Checked once against the model's own function and once against a fixed number, so that
        // the two sides cannot agree on a wrong value. The curve made with 2.0 gives 4.0 at 2.0.
        EXPECT_EQ(Number("c(2.0)"), c->GetValue().Evaluate(2.0));
        EXPECT_EQ(Number("c(2.0)"), 4.0);
        EXPECT_EQ(Number("sf(1.0, 2.0)"), sf->GetValue().Evaluate(1.0, 2.0));
        EXPECT_EQ(Number("sf(1.0, 2.0)"), 1.5);

        // Taken after publishing, because the four functions of the model are already counted. The
        // checks are about the difference from here on.
        const int live = LiveFunctions();
        ASSERT_TRUE(Run("c = d; sf = sg;")) << Messages(0);
        EXPECT_EQ(c->GetValue().Evaluate(2.0), 6.0);
        EXPECT_EQ(sf->GetValue().Evaluate(1.0, 2.0), 12.0);
        // Each holds a copy of its own; the replaced functions are gone.
        EXPECT_EQ(LiveFunctions(), live);
        // Equal results would also come from sharing one function. The addresses show that c has
        // its own, so a later change of d's function cannot reach it.
        EXPECT_NE(&c->GetValue(), &d->GetValue());
    }

    TEST_F(ASValueProxies, PropertyKeepsACurveAsASharedFunctionFreedWithTheLastValue)
    {
        CCaptureCustomProperty* property = m_Model.AddProperty("prop");
        CCaptureCustomProperty* other = m_Model.AddProperty("other");
        m_Model.AddCurve("c", 3.0);
        ASSERT_TRUE(Publish());

        const int live = LiveFunctions();
        ASSERT_TRUE(Run("prop = c;")) << Messages(0);
        ASSERT_NE(HeldFunction(*property), nullptr);
        EXPECT_EQ(HeldFunction(*property)->Evaluate(2.0), 6.0);
        // The property does not point at the curve's function but holds a copy, which is the one
        // function added to the count.
        EXPECT_EQ(LiveFunctions(), live + 1);

        // A property set from it shares the function.
        ASSERT_TRUE(Run("other = prop;")) << Messages(0);
        // Here the pointers are equal, unlike after an assignment from a curve: passing a value
        // from property to property shares the function and makes no copy.
        EXPECT_EQ(HeldFunction(*other), HeldFunction(*property));
        EXPECT_EQ(LiveFunctions(), live + 1);

        // A new curve replaces the function; the old one lives while the other property holds it.
        ASSERT_TRUE(Run("prop = c;")) << Messages(0);
        EXPECT_NE(HeldFunction(*other), HeldFunction(*property));
        // Assigning the same curve again makes another copy. "other" keeps the first and "prop"
        // the second, so there are two above the start, and emptying each property in turn frees
        // one.
        EXPECT_EQ(LiveFunctions(), live + 2);
        other->SetValue(CEmptyDynamicPropertyValue());
        EXPECT_EQ(LiveFunctions(), live + 1);
        property->SetValue(CEmptyDynamicPropertyValue());
        EXPECT_EQ(LiveFunctions(), live);
    }

    TEST_F(ASValueProxies, PropertySavedToADictionaryIsLoadedBack)
    {
        CCaptureCustomProperty* property = m_Model.AddProperty("prop");
        m_Model.AddCurve("c", 3.0);
        // A constant 2.0 is easy to tell from the curve assigned later, which gives 15.0 at 5.0.
        // It is wrapped in a reference-counted item, the shared form in which a property's
        // function value is held.
        property->SetValue(
            CFunctionValue(new Pellam::Core::MTRefCountItem<IFunction*>(new Pellam::Math::CConstantFunction(2.0))));
        ASSERT_TRUE(Publish("dictionary saved;"));

        // The dictionary must hold the function by itself, since the next statement replaces the
        // property's value before anything is loaded back.
        EXPECT_EQ(Truth("prop.SaveTo(saved)"), true) << Messages(0);
        ASSERT_TRUE(Run("prop = c;")) << Messages(0);
        EXPECT_EQ(HeldFunction(*property)->Evaluate(5.0), 15.0);

        EXPECT_EQ(Truth("prop.LoadFrom(saved)"), true) << Messages(0);
        ASSERT_NE(HeldFunction(*property), nullptr);
        EXPECT_EQ(HeldFunction(*property)->Evaluate(5.0), 2.0);
    }

    // ---- Dead objects ------------------------------------------------------------------------------------------

    TEST_F(ASValueProxies, AKeptHandleOfADisconnectedModelRaisesDeadObjectAccess)
    {
        CCaptureParam* p = m_Model.AddParam("p", 0.0, 10.0, 0.5);
        CCaptureString* s = m_Model.AddString("s", "ab");
        ASSERT_TRUE(Publish("Pn::Param@ kept; Pn::String@ keptText;"));
        // Both handles are script globals, so they outlive this run and the disconnection.
        ASSERT_TRUE(Run("@kept = p; @keptText = s;"));

        // Cuts the proxies off from the model's objects. The parameter and the string themselves
        // still exist, so the test can look at them and see that no script store arrived.
        m_Engine.Disconnect();

        EXPECT_FALSE(Run("double x = kept + 1;"));
        // Searching backwards from position 0 can match at the very start alone, so the exception
        // has to be the first thing in the text. The log is cleared between the runs for that
        // reason.
        EXPECT_EQ(Messages(0).rfind("Exception: Dead object access in _LocalScript_(", 0), 0u) << Messages(0);
        m_Log.Clear();
        EXPECT_FALSE(Run("kept = 1;"));
        EXPECT_EQ(Messages(0).rfind("Exception: Dead object access in _LocalScript_(", 0), 0u) << Messages(0);
        EXPECT_EQ(p->GetValue(), 0.5);
        m_Log.Clear();

        // The global itself is dead the same way, and strings read as "".
        EXPECT_FALSE(Run("p = 2;"));
        EXPECT_FALSE(Run("keptText += \"c\";"));
        EXPECT_STREQ(s->GetValue(), "ab");

        // Catchable, and the handle stays a valid script object.
        bool caught = false;
        // The snippet returns a bool, and the type id tells the engine what kind of variable it
        // writes the result to. caught starts as false, so true means that the catch block ran.
        ASSERT_TRUE(m_Engine.GetEngine().EvaluateString("try { kept = 1; } catch { return true; } return false;",
                                                        &caught, AngelScript::asTYPEID_BOOL, &m_Log));
        EXPECT_TRUE(caught);
        // A dead handle is not a null one: casting it still works and gives an object, and the
        // exception comes when its value is read or written.
        EXPECT_EQ(Truth("cast<Pn::Object>(kept) !is null"), true);
    }
} // namespace ASValueProxiesTest
