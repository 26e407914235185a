// The application script engine: declaration of the published shapes, publication, look-up by identifier, script
// commands, building, and the engine's life cycle.

#include "AppEngineAngelScript/ASAppEngineTestSupport.h"

#include "Pellam/AngelScriptEngine/CASCommand.h"
#include "Pellam/AppEngineAngelScript/CASAppScriptEngineFactory.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ASAppScriptEngineTest
{
    using namespace ASAppEngineTestSupport;
    using Pellam::AngelScriptEngine::CASCommand;
    using Pellam::Core::ICommand;

    // The generated proxy classes of the engine: names beginning with '_' in Pn.
    std::set<std::string> GeneratedClasses(AngelScript::asIScriptEngine* engine)
    {
        std::set<std::string> names;
        for (AngelScript::asUINT i = 0; i < engine->GetObjectTypeCount(); ++i)
        {
            // GetObjectTypeByIndex walks the types registered with the engine; classes declared by
            // a script module are not among them.
            AngelScript::asITypeInfo* type = engine->GetObjectTypeByIndex(i);
            const std::string name = type->GetName();
            if (!name.empty() && name[0] == '_' && std::string(type->GetNamespace()) == "Pn")
                names.insert(name);
        }
        return names;
    }

    // A null type gives an empty list, so a failed look-up by declaration shows up as a mismatch
    // in the comparison instead of a crash. Names come in property index order, which lets a test
    // check the order of the members too.
    std::vector<std::string> PropertyNames(AngelScript::asITypeInfo* type)
    {
        std::vector<std::string> names;
        for (AngelScript::asUINT i = 0; type != nullptr && i < type->GetPropertyCount(); ++i)
        {
            const char* name = nullptr;
            type->GetProperty(i, &name);
            names.emplace_back(name);
        }
        return names;
    }

    // The declaration of the script global of that name, "" when there is none.
    std::string GlobalDeclaration(AngelScript::asIScriptEngine* engine, const char* name)
    {
        // This searches the globals registered with the engine, not the variables of a script
        // module. A missing name gives a negative index, which has to be caught before the cast to
        // unsigned below.
        const int index = engine->GetGlobalPropertyIndexByName(name);
        if (index < 0)
            return "";
        int typeId = 0;
        engine->GetGlobalPropertyByIndex(static_cast<AngelScript::asUINT>(index), nullptr, nullptr, &typeId);
        // The second argument includes the namespace, so a generated class reads
        // "Pn::_ObjectClass1" while a class in the global namespace reads just "Knob".
        return engine->GetTypeDeclaration(typeId, true);
    }

    // Adds access to the raw script engine and to script commands on top of the shared fixture,
    // whose m_Model, m_Engine and m_Log the tests use. The usual order is to fill the model,
    // declare its objects, set the objects dictionary and build; commands created beforehand are
    // compiled by that build.
    class ASAppScriptEngine : public CEngineFixture
    {
    protected:
        AngelScript::asIScriptEngine* ScriptEngine() { return m_Engine.GetEngine().GetEngine(); }

        // The returned pointer owns the command. A new command holds no script until the next
        // successful compilation in Build, so a test must publish or build before Execute has an
        // effect.
        std::unique_ptr<ICommand> Command(const char* code, const char* thisIdentifier = "",
                                          const char* section = "command", int line = 0)
        {
            return std::unique_ptr<ICommand>(m_Engine.CreateScriptCommand(code, thisIdentifier, section, line));
        }
    };

    // ---- Declaration and publication ---------------------------------------------------------------------------

    TEST_F(ASAppScriptEngine, MembersOfOneShapeShareAGeneratedClass)
    {
        // Neither "a" nor "x" is an object in the model; they exist as prefixes of identifiers.
        // Both have the Param members b and c, so one class serves the two globals.
        CCaptureParam* b = m_Model.AddParam("a.b", 0.0, 10.0, 1.0);
        CCaptureParam* c = m_Model.AddParam("a.c", 0.0, 10.0, 2.0);
        m_Model.AddParam("x.b", 0.0, 10.0, 3.0);
        m_Model.AddParam("x.c", 0.0, 10.0, 4.0);
        ASSERT_TRUE(Publish()) << Messages(0);

        EXPECT_EQ(GeneratedClasses(ScriptEngine()), std::set<std::string>{"_ObjectClass1"});
        EXPECT_EQ(PropertyNames(ScriptEngine()->GetTypeInfoByDecl("Pn::_ObjectClass1")),
                  (std::vector<std::string>{"b", "c"}));
        EXPECT_EQ(GlobalDeclaration(ScriptEngine(), "a"), "Pn::_ObjectClass1");
        EXPECT_EQ(GlobalDeclaration(ScriptEngine(), "x"), "Pn::_ObjectClass1");

        // a.c starts at 2 and x.b is 3, giving 5. That x.c keeps its 4 shows that the two globals
        // share a class but not their member slots.
        ASSERT_TRUE(Run("a.b = 5; a.c += x.b;")) << Messages(0);
        EXPECT_EQ(b->GetValue(), 5.0);
        EXPECT_EQ(c->GetValue(), 5.0);
        EXPECT_EQ(Number("x.c"), 4.0);
        // A member's handle cannot be reseated: its slot holds no reference of its own.
        EXPECT_FALSE(Run("@a.b = null;"));
    }

    TEST_F(ASAppScriptEngine, ObjectWithMembersGetsAClassOfItsKindAndDefaultIsRenamed)
    {
        // knob is a parameter and also the prefix of another one, so its class must offer both the
        // value and the member.
        CCaptureParam* knob = m_Model.AddParam("knob", 0.0, 10.0, 1.0);
        CCaptureParam* fallback = m_Model.AddParam("knob.default", 0.0, 10.0, 0.0);
        ASSERT_TRUE(Publish()) << Messages(0);

        EXPECT_EQ(GlobalDeclaration(ScriptEngine(), "knob"), "Pn::_ParamClass1");
        // "default" is a reserved word in AngelScript, so the script reaches the member as
        // defaultValue. It is set to 2 first, then knob becomes 2 + 1 = 3.
        ASSERT_TRUE(Run("knob.defaultValue = 2; knob = knob.defaultValue + 1;")) << Messages(0);
        EXPECT_EQ(fallback->GetValue(), 2.0);
        EXPECT_EQ(knob->GetValue(), 3.0);
        // The class is a Param, and casts to one.
        EXPECT_EQ(Truth("cast<Pn::Param>(knob) is @knob"), true) << Messages(0);
    }

    TEST_F(ASAppScriptEngine, CollectionElementsAreDeclaredOnceAndPublishedEach)
    {
        CTestCollection* list = m_Model.AddCollection("list");
        list->m_Count = 2;
        CCaptureParam* p0 = m_Model.AddParam("list[0].p", 0.0, 10.0, 0.0);
        CCaptureParam* p1 = m_Model.AddParam("list[1].p", 0.0, 10.0, 0.0);
        ASSERT_TRUE(Publish()) << Messages(0);

        // The two elements have the same shape and share _ObjectClass1. The collection's class
        // gets number 2: the numbering runs on across the kinds.
        EXPECT_EQ(GeneratedClasses(ScriptEngine()), (std::set<std::string>{"_CollectionClass2", "_ObjectClass1"}));
        ASSERT_TRUE(Run("list[0].p = 1; list[1].p = 2;")) << Messages(0);
        EXPECT_EQ(p0->GetValue(), 1.0);
        EXPECT_EQ(p1->GetValue(), 2.0);
        // With two elements the valid indexes are 0 and 1, so 2 is the first one out of bounds.
        EXPECT_FALSE(Run("list[2].p = 3;"));
        EXPECT_NE(Messages(0).find("Exception: Index out of bounds"), std::string::npos) << Messages(0);
    }

    // An index that is no plain decimal number below the collection's count (or its number of index children)
    // names no element: no overflow, no table of a hundred million sets.
    TEST_F(ASAppScriptEngine, IndexesBeyondTheCollectionNameNoElement)
    {
        CTestCollection* list = m_Model.AddCollection("list");
        list->m_Count = 2;
        CCaptureParam* p0 = m_Model.AddParam("list[0].p", 0.0, 10.0, 0.0);
        // The count is 2, but list ends up with five index children (0, 2147483647, 99999999, 01
        // and -1), so the table has five slots. Of these children just the first names an element.
        m_Model.AddParam("list[2147483647].p", 0.0, 10.0, 0.0);
        m_Model.AddParam("list[99999999].p", 0.0, 10.0, 0.0);
        m_Model.AddParam("list[01].p", 0.0, 10.0, 0.0);
        m_Model.AddParam("list[-1].p", 0.0, 10.0, 0.0);
        ASSERT_TRUE(Publish()) << Messages(0);

        ASSERT_TRUE(Run("list[0].p = 1;")) << Messages(0);
        EXPECT_EQ(p0->GetValue(), 1.0);
        // Slot 1 lies inside the table of five but holds nothing, because "01" is not accepted as
        // a spelling of 1. The error therefore differs from that for an index past the end.
        EXPECT_FALSE(Run("list[1].p = 1;"));
        EXPECT_NE(Messages(0).find("Exception: Uninitialized element at Index"), std::string::npos) << Messages(0);
        // Without clearing, the text of the previous exception would still be in the log and the
        // next search would run over both.
        m_Log.Clear();
        EXPECT_FALSE(Run("list[5].p = 1;"));
        EXPECT_NE(Messages(0).find("Exception: Index out of bounds"), std::string::npos) << Messages(0);
    }

    // Handles sit where the declaration put them: a member declared but not published is a null handle, one
    // published but not declared is not reachable, and one published as another kind is not placed in a handle
    // of the declared kind.
    TEST_F(ASAppScriptEngine, MemberSlotsFollowTheDeclarationNotThePublication)
    {
        // A separate model supplies the declaration, so that it can differ from what is published:
        // b, c and d are declared as parameters, while a, b and d are published, d as a string.
        CTestModel declared;
        declared.AddParam("a.b", 0.0, 10.0, 0.0);
        declared.AddParam("a.c", 0.0, 10.0, 0.0);
        declared.AddParam("a.d", 0.0, 10.0, 0.0);
        m_Engine.DeclareObjects(declared.m_Objects, &m_Log);

        // "a.a" sorts ahead of "a.b", so filling the slots by position in the publication would
        // put this parameter where b belongs.
        m_Model.AddParam("a.a", 0.0, 10.0, 0.0);
        CCaptureParam* b = m_Model.AddParam("a.b", 0.0, 10.0, 0.0);
        m_Model.AddString("a.d", "text");
        m_Model.AddParam("zz", 0.0, 10.0, 0.0);
        m_Engine.SetObjectsDictionary(&m_Model.m_Objects);
        ASSERT_TRUE(m_Engine.Build(&m_Log)) << Messages(0);

        ASSERT_TRUE(Run("a.b = 4;")) << Messages(0);
        EXPECT_EQ(b->GetValue(), 4.0);
        // c was never published and d was published as a string, so both slots stay null for
        // different reasons. The member a is another case: the class has no such property, and the
        // statement using it fails.
        EXPECT_EQ(Truth("a.c is null"), true);
        EXPECT_EQ(Truth("a.d is null"), true);
        EXPECT_FALSE(Run("a.a = 1;"));
        // An object published without having been declared gets no global.
        EXPECT_FALSE(Run("zz = 1;"));
        EXPECT_EQ(GlobalDeclaration(ScriptEngine(), "zz"), "");
    }

    TEST_F(ASAppScriptEngine, ScriptClassesNameAShapeOnceAndWarnAboutASecondShape)
    {
        // Three identifiers may name the same class, but an identifier keeps its first class: the
        // attempt to make k3 a Slider returns false and k3 stays a Knob.
        EXPECT_TRUE(m_Engine.AddObjectClass("k1", "Knob"));
        EXPECT_TRUE(m_Engine.AddObjectClass("k2", "Knob"));
        EXPECT_TRUE(m_Engine.AddObjectClass("k3", "Knob"));
        EXPECT_FALSE(m_Engine.AddObjectClass("k3", "Slider"));
        m_Model.AddParam("k1.value", 0.0, 10.0, 1.0);
        m_Model.AddParam("k2.value", 0.0, 10.0, 2.0);
        // The extra member gives k2 the shape {value, x}, whereas k1 has already fixed Knob as
        // {value}. k2 falls back to a generated class and causes the warning checked below.
        m_Model.AddParam("k2.x", 0.0, 10.0, 0.0);
        m_Model.AddParam("k3.value", 0.0, 10.0, 3.0);
        ASSERT_TRUE(Publish("double Sum(Knob@ a, Knob@ b) { return a.value + b.value; }")) << Messages(0);

        EXPECT_EQ(GlobalDeclaration(ScriptEngine(), "k1"), "Knob");
        EXPECT_EQ(GlobalDeclaration(ScriptEngine(), "k3"), "Knob");
        EXPECT_EQ(GlobalDeclaration(ScriptEngine(), "k2"), "Pn::_ObjectClass2");
        // k1 and k3 can be passed as Knob handles to a script function, giving 1 + 3 = 4.
        EXPECT_EQ(Number("Sum(k1, k3)"), 4.0);
        // Message type 1 is a warning in AngelScript and 0 an error, so the publication still
        // succeeds. The rejected shape is printed first, then the one that Knob already has.
        EXPECT_EQ(Messages(1), "k2 is incompatible with previous definition of Knob:\n"
                               "Object{Pn::Param value;Pn::Param x;}\nvs\nObject{Pn::Param value;}\n");
    }

    // ---- Look-up -----------------------------------------------------------------------------------------------

    TEST_F(ASAppScriptEngine, GetObjectByIdFollowsThePublishedMembers)
    {
        m_Model.AddParam("a.b", 0.0, 10.0, 1.5);
        m_Model.AddParam("a.c", 0.0, 10.0, 0.0);
        m_Model.AddParam("x.default", 0.0, 10.0, 7.0);
        // Declaring, setting the dictionary and building are separate calls here, so that a
        // look-up can be tried between the last two.
        m_Engine.DeclareObjects(m_Model.m_Objects, &m_Log);
        m_Engine.SetObjectsDictionary(&m_Model.m_Objects);
        // No module started yet.
        EXPECT_EQ(m_Engine.GetObjectById("a.b").GetRef(), nullptr);
        ASSERT_TRUE(m_Engine.Build(&m_Log)) << Messages(0);

        EXPECT_EQ(Number("cast<Pn::Param>(getObjectById(\"a.b\"))"), 1.5);
        // Look-up takes the model's identifier "x.default", not the member name defaultValue that
        // scripts use.
        EXPECT_EQ(Number("cast<Pn::Param>(getObjectById(\"x.default\"))"), 7.0);
        // The cases are an unknown member, an unknown root, an empty identifier, an empty part, a
        // member of a parameter that has none, and an index on something that is no collection.
        // They give a null handle, not an exception.
        for (const char* missing : {"a.zz", "zz", "", "a..b", "a.b.c", "a[0]"})
            EXPECT_EQ(m_Engine.GetObjectById(missing).GetRef(), nullptr) << missing;
        EXPECT_EQ(Truth("getObjectById(\"a.zz\") is null"), true);

        // "a" has no object of its own in the model, yet it can be looked up, since it is
        // published as the holder of its members.
        AngelScript::CScriptHandle a = m_Engine.GetObjectById("a");
        ASSERT_NE(a.GetRef(), nullptr);
        EXPECT_STREQ(a.GetType()->GetName(), "_ObjectClass1");
        AngelScript::CScriptHandle b = m_Engine.GetObjectRef(m_Model.Get("a.b"));
        ASSERT_NE(b.GetRef(), nullptr);
        EXPECT_STREQ(b.GetType()->GetName(), "Param");
        // "is" compares identity: the look-up must return the very proxy held in the member slot,
        // not a second one for the same parameter.
        EXPECT_EQ(Truth("cast<Pn::Param>(getObjectById(\"a.b\")) is a.b"), true) << Messages(0);
        EXPECT_EQ(m_Engine.GetObjectRef(nullptr).GetRef(), nullptr);
    }

    // ---- Commands and building ---------------------------------------------------------------------------------

    TEST_F(ASAppScriptEngine, ThisStandsForTheCommandsObjectAsAWholeWord)
    {
        EXPECT_EQ(CASAppScriptEngine::ReplaceThisIdentifier("this.value = 1 and thisValue = 2", "knob"),
                  "knob.value = 1 and thisValue = 2");
        // An underscore counts as part of a word, so "_this" and "this_" stay as they are, while a
        // semicolon or the end of the text ends the word.
        EXPECT_EQ(CASAppScriptEngine::ReplaceThisIdentifier("this;_this;this_;this", "k"), "k;_this;this_;k");
        EXPECT_EQ(CASAppScriptEngine::ReplaceThisIdentifier("this.value", ""), "this.value");
        EXPECT_EQ(CASAppScriptEngine::ReplaceThisIdentifier(nullptr, "k"), "");

        CCaptureParam* value = m_Model.AddParam("knob.value", 0.0, 10.0, 0.0);
        // The command precedes the publication that declares thisValue, which works because its
        // code is compiled during the build. thisValue must survive the replacement, or the script
        // would refer to "knobValue".
        std::unique_ptr<ICommand> command = Command("this.value = 1; thisValue = 2;", "knob");
        ASSERT_TRUE(Publish("double thisValue = 0;")) << Messages(0);
        command->Execute();
        EXPECT_EQ(value->GetValue(), 1.0);
        EXPECT_EQ(Number("thisValue"), 2.0);
    }

    TEST_F(ASAppScriptEngine, TheModuleIsBuiltOnceAndLaterCommandsCompileAtTheNextBuild)
    {
        std::unique_ptr<ICommand> first = Command("g = 5;");
        ASSERT_TRUE(Publish("int g = 0;")) << Messages(0);
        first->Execute();
        EXPECT_EQ(Number("g"), 5.0);

        // Created after the first build, this command stays empty until Build is called again.
        std::unique_ptr<ICommand> second = Command("g += 1;");
        EXPECT_FALSE(dynamic_cast<CASCommand&>(*second).HasScript());
        ASSERT_TRUE(m_Engine.Build(&m_Log)) << Messages(0);
        // Not rebuilt: the module's global kept its value.
        EXPECT_EQ(Number("g"), 5.0);
        // g goes from 5 to 6, back to 5 through the first command, then to 6 again. The first
        // command thus still works after the second build.
        second->Execute();
        first->Execute();
        EXPECT_EQ(Number("g"), 5.0);
        second->Execute();
        EXPECT_EQ(Number("g"), 6.0);
    }

    TEST_F(ASAppScriptEngine, AFailingCommandStaysEmptyAndTheBuildReportsIt)
    {
        std::unique_ptr<ICommand> broken = Command("g = ;", "", "knob_script", 3);
        std::unique_ptr<ICommand> good = Command("g = 2;");
        // One bad command makes the whole result false, yet the module and the good command are
        // compiled and usable.
        EXPECT_FALSE(Publish("int g = 0;"));
        const std::string errors = Messages(0);
        EXPECT_EQ(errors.rfind("Error: ", 0), 0u) << errors;
        EXPECT_NE(errors.find(" in knob_script(4:"), std::string::npos) << errors;
        EXPECT_FALSE(dynamic_cast<CASCommand&>(*broken).HasScript());
        // Executing an empty command does nothing, so g keeps its initial 0.
        broken->Execute();
        EXPECT_EQ(Number("g"), 0.0);
        good->Execute();
        EXPECT_EQ(Number("g"), 2.0);
    }

    TEST_F(ASAppScriptEngine, DisconnectEmptiesCommandsNotYetCompiled)
    {
        // The command is still waiting for its first build when Disconnect drops it. The object
        // itself remains valid for its owner, and the later publication does not pick it up again.
        std::unique_ptr<ICommand> pending = Command("g = 1;");
        m_Engine.Disconnect();
        ASSERT_TRUE(Publish("int g = 0;")) << Messages(0);
        EXPECT_FALSE(dynamic_cast<CASCommand&>(*pending).HasScript());
        pending->Execute();
        EXPECT_EQ(Number("g"), 0.0);
    }

    // ---- Life cycle --------------------------------------------------------------------------------------------

    TEST_F(ASAppScriptEngine, ReusedOverOtherObjectsScriptsSeeTheCurrentOnes)
    {
        for (int round = 0; round < 100; ++round)
        {
            // The rounds share one engine and declare the same section and identifiers again, so
            // each begins with Init.
            ASSERT_TRUE(m_Engine.Init());
            auto model = std::make_unique<CTestModel>();
            CCaptureParam* p = model->AddParam("p", 0.0, 1000.0, round);
            CTestCollection* list = model->AddCollection("list");
            list->m_Count = 1;
            model->AddParam("list[0].q", 0.0, 1000.0, 0.0);
            m_Engine.DeclareObjects(model->m_Objects, &m_Log);
            m_Engine.AddScriptSection("skin", "Pn::Param@ kept; Pn::Object@ element;", &m_Log, 0);
            // The handles are stored in script globals, which outlive the command's run. p goes
            // from round to round + 1, and reading kept afterwards gives the same value because it
            // refers to the same proxy.
            std::unique_ptr<ICommand> command = Command("@kept = p; @element = list[0]; p = p + 1; list[0].q = p;");
            m_Engine.SetObjectsDictionary(&model->m_Objects);
            ASSERT_TRUE(m_Engine.Build(&m_Log)) << Messages(0);
            command->Execute();
            ASSERT_EQ(p->GetValue(), round + 1.0);
            ASSERT_EQ(Number("kept"), round + 1.0);
            // Disconnect must come before the model is destroyed: it cuts the proxies off from
            // objects about to go, so the script's remaining handle fails cleanly in the next Run.
            m_Engine.Disconnect();
            // The model goes while the script still holds handles to its proxies.
            model.reset();
            ASSERT_FALSE(Run("kept = 1;"));
        }
        EXPECT_EQ(m_Log.GetMessageCountOfType(1), 0) << Messages(1);
    }

    TEST_F(ASAppScriptEngine, APublicationWithoutInitKeepsTheEarlierProxiesDead)
    {
        CCaptureParam* p = m_Model.AddParam("p", 0.0, 10.0, 1.0);
        ASSERT_TRUE(Publish()) << Messages(0);
        m_Engine.Disconnect();

        CTestModel second;
        second.AddParam("p", 0.0, 10.0, 5.0);
        // Neither Init nor Build is called for the second publication, so the script engine keeps
        // the global it registered for the first.
        m_Engine.DeclareObjects(second.m_Objects, &m_Log);
        m_Engine.SetObjectsDictionary(&second.m_Objects);
        // The script engine's global p is the first publication's: dead, never a freed proxy.
        EXPECT_FALSE(Run("p = 2;"));
        // The failed assignment must not have reached the first parameter either, although that
        // object is still alive in m_Model.
        EXPECT_EQ(p->GetValue(), 1.0);
        // The engine belongs to the fixture and outlives the local model, so it has to let go of
        // that model's objects before the test returns.
        m_Engine.Disconnect();
    }

    TEST(ASAppScriptEngineFactory, GivesInitialisedEngines)
    {
        auto& factory = Pellam::AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance();
        EXPECT_EQ(&factory, &Pellam::AppEngineAngelScript::CASAppScriptEngineFactory::GetInstance());
        // Create hands over ownership of a new engine through a raw pointer, while the factory
        // itself is a single shared instance.
        std::unique_ptr<Pellam::AppEngine::IAppScriptEngine> engine(factory.Create());
        ASSERT_NE(engine, nullptr);
        auto* scriptEngine = dynamic_cast<CASAppScriptEngine*>(engine.get());
        ASSERT_NE(scriptEngine, nullptr);
        ASSERT_NE(scriptEngine->GetEngine().GetEngine(), nullptr);
        // Init is not called here: finding Pn::Param shows that the factory has already registered
        // the application's types.
        EXPECT_NE(scriptEngine->GetEngine().GetEngine()->GetTypeInfoByDecl("Pn::Param"), nullptr);
    }
} // namespace ASAppScriptEngineTest
