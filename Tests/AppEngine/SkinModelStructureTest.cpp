// Action, script and structure elements, and collections whose items are nested model parses.

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/AppEngine/CSkinCollection.h"
#include "Pellam/AppEngine/CSkinModelCollectionItem.h"
#include "Pellam/DataModel/ICollectionItem.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IConstCollection.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/System/OpenWithApplication.h"

#include "AppEngine/SkinModelFactoryTestSupport.h"
#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <filesystem>

namespace SkinModelStructureTest
{
    using namespace SkinModelFactoryTestSupport;
    namespace DMO = Pellam::DataModel::Objects;

    // Each body must both fail the parse and log its message, since a skin's author has only that
    // text to find the mistake.
    TEST(SkinModelActionElements, MessagesOfActionsAndGroups)
    {
        struct CCase
        {
            const char* m_Body;
            const char* m_Message;
        };
        // No script engine factory is set on these benches, which is what brings out the two
        // messages about a script engine. The other rows each leave out a needed attribute or name
        // a function or type that doesn't exist.
        const CCase cases[] = {
            {R"(<FUNCTION_INVOKE_ACTION id="a" function="Call" arg_url="'x'"/>)", "Call: unkown function"},
            {R"(<FUNCTION_INVOKE_ACTION id="a" arg_url="'x'"/>)", "Cannot create action, 'function' field is empty."},
            {R"(<FUNCTION_INVOKE_ACTION id="a" function="OpenUrl"/>)",
             "Cannot create action, 'arg_url' field is empty."},
            {R"(<FUNCTION_INVOKE_ACTION function="OpenUrl" arg_url="'x'"/>)",
             "Cannot create action, id field is empty."},
            {R"(<ACTION type="script" id="a"/>)", "script: unkown action type"},
            {R"(<ACTION type="Script" id="a" script="f();"/>)",
             "no script engine available, cannot use script actions."},
            {R"(<GROUP object_ids="a"/>)", "Cannot create group, id field is empty."},
            {R"(<COLLECTION count="2"><PARAM id="x"/></COLLECTION>)", "Cannot create collection, id field is empty."},
            {R"(<FOREACH id="f"/>)", "Cannot create \"foreach\" collection, collection_id field is empty."},
            {R"(<SCRIPT/>)", "SCRIPT: missing mandatory src attribute."},
            {R"(<SCRIPT script="x"/>)", "SCRIPT: current engine does not supports scripts."},
        };
        for (const CCase& c : cases)
        {
            // A fresh bench for each row keeps a message logged by an earlier row from satisfying
            // a later check.
            CModelBench bench;
            SCOPED_TRACE(c.m_Body);
            EXPECT_FALSE(bench.Parse(Model(c.m_Body)));
            EXPECT_TRUE(bench.Logged(c.m_Message));
        }
    }

    // The id "a" belongs to the PARAM, which isn't marked persistent itself. The ACTION fails on
    // its type, but its persistent attribute is still applied to that id, so the parameter ends up
    // among the watched objects.
    TEST(SkinModelActionElements, UnknownTypeStillMarksItsIdPersistent)
    {
        CModelBench bench;
        EXPECT_FALSE(bench.Parse(Model(R"(<PARAM id="a"/><ACTION type="Nope" id="a" persistent="true"/>)")));
        EXPECT_TRUE(bench.Logged("Nope: unkown action type"));
        EXPECT_NE(bench.m_Model.GetWatchedObjects().GetObject("a"), nullptr);
    }

    // Aliases pair with ids by position. In "x;;z" the second is empty, so "b" logs one message
    // and joins under its own name, while "a" and "c" become "x" and "z". The parse still
    // succeeds.
    TEST(SkinModelActionElements, GroupMembersAliasesAndWildcards)
    {
        CModelBench bench;
        EXPECT_TRUE(bench.Parse(Model(R"(<PARAM id="a"/><PARAM id="b"/><PARAM id="c"/>)"
                                      R"(<PARAM id="eq1_gain"/><PARAM id="eq2_gain"/>)"
                                      R"(<GROUP id="g" object_ids="a;b;c" object_aliases="x;;z"/>)"
                                      R"(<GROUP id="w" object_ids="eq*_gain" object_aliases="gain*"/>)")));
        const auto texts = bench.Texts(0);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "Cannot create group with empty alias."), 1);
        auto* group = bench.Get<Pellam::DataModel::IObjectsGroup>("g");
        ASSERT_NE(group, nullptr);
        EXPECT_NE(group->GetObjects().GetObject("x"), nullptr);
        EXPECT_NE(group->GetObjects().GetObject("b"), nullptr);
        EXPECT_NE(group->GetObjects().GetObject("z"), nullptr);
        auto* wild = bench.Get<Pellam::DataModel::IObjectsGroup>("w");
        ASSERT_NE(wild, nullptr);
        // Found under the name built from the alias pattern: the "2" from "eq2_gain" goes where
        // "gain*" has its star.
        EXPECT_NE(wild->GetObjects().GetObject("gain2"), nullptr);
    }

    // One ACTION_TRIGGER with two event ids has to react to both, while the script behind the
    // action is turned into a command only once.
    TEST(SkinModelActionElements, OneTriggerPerEventSharingTheAction)
    {
        CModelBench bench;
        CCountingEngineFactory engines;
        bench.m_Factory->SetScriptEngineFactory(&engines);
        // The timers are disabled, so they don't elapse by themselves and disturb the run count.
        ASSERT_TRUE(bench.Parse(Model(R"(<TIMER id="a" enabled="false"/><TIMER id="b" enabled="false"/>)"
                                      R"(<ACTION type="Script" id="x" script="go();"/>)"
                                      R"(<ACTION_TRIGGER event_ids="a.elapsed;b.elapsed" action_id="x"/>)")));
        // A single entry, made of the action's id and its script, shows that the second event
        // didn't create another command.
        EXPECT_EQ(engines.m_Last->m_Commands, std::vector<std::string>{"x:go();"});
        // Fires each event by hand through its notify side, in place of a timer that elapses.
        for (const char* event : {"a.elapsed", "b.elapsed"})
            dynamic_cast<Pellam::Core::INotify&>(*bench.Get<Pellam::Core::IEventProvider>(event)).Notify();
        EXPECT_EQ(engines.m_Runs, 2);
    }

    // Gives script tests a folder for skin files and an engine factory that records what is passed
    // to its engines. m_Last refers to the engine made most recently, so it must be read after the
    // parse in question.
    class SkinModelScriptElement : public ::testing::Test
    {
    protected:
        PellamTests::CTestFolder m_Folder;
        CCountingEngineFactory m_Engines;
    };

    // Covers the ways a script reaches the engine. Inline text and preprocessed files arrive as
    // named sections, and a plain src goes over as a path. Where an element has both script and
    // src, the inline text wins and src is ignored.
    TEST_F(SkinModelScriptElement, SectionsFilesAndPreprocessing)
    {
        const std::string root = m_Folder / "skin.xml";
        PellamTests::MakeFolder(m_Folder / "scripts");
        PellamTests::WriteFile(m_Folder / "scripts/pre.as", "int v = $VALUE$;");
        PellamTests::WriteFile(root, Model(R"(<VARIABLE id="VALUE" value="42"/>)"
                                           R"(<SCRIPT script="a();"/><SCRIPT script="b();" src="ignored.as"/>)"
                                           R"(<SCRIPT src="scripts/main.as"/>)"
                                           R"(<SCRIPT src="scripts/pre.as" preprocess="true"/>)"
                                           R"(<SCRIPT_OBJECT_CLASS object_id="p*" class_name="Knob"/>)"));
        CModelBench bench;
        bench.m_Factory->SetScriptEngineFactory(&m_Engines);
        ASSERT_TRUE(bench.m_Factory->ParseModelFile(root.c_str(), false));
        const auto& engine = *m_Engines.m_Last;
        // Two inline scripts and one preprocessed file make three; the plain src is recorded among
        // the files instead.
        ASSERT_EQ(engine.m_Sections.size(), 3u);
        EXPECT_EQ(engine.m_Sections[0], root + "#1=a();");
        EXPECT_EQ(engine.m_Sections[1], root + "#2=b();");
        // A preprocessed script is read by the loader, which replaces $VALUE$ with the skin's
        // variable before the engine sees the text. Its section is named after the script file,
        // not after the skin, and its number starts again at 1.
        EXPECT_EQ(engine.m_Sections[2], (m_Folder / "scripts/pre.as") + "#1=int v = 42;");
        // main.as is never written to disk here: the path is resolved against the skin's folder
        // and passed on, and reading it is left to the engine.
        EXPECT_EQ(engine.m_Files, std::vector<std::string>{m_Folder / "scripts/main.as"});
        EXPECT_EQ(engine.m_Classes, std::vector<std::string>{"p*=Knob"});
    }

    // By default a script has to lie in the folder of the skin file. The skin is therefore placed
    // one level down, and the scripts it names lie elsewhere or lead elsewhere.
    TEST_F(SkinModelScriptElement, ScriptFilesStayInTheAllowedFolders)
    {
        PellamTests::CTestFolder outside;
        PellamTests::WriteFile(outside / "secret.as", "int secret = 1;");
        PellamTests::MakeFolder(m_Folder / "skin");
        // The link's own path is inside the skin folder, but its target isn't, so a check of the
        // path text alone would accept it.
        std::filesystem::create_symlink(outside / "secret.as", m_Folder / "skin/link.as");
        const std::string root = m_Folder / "skin/skin.xml";
        // The last part of the outside folder's path. "../../" climbs from the skin folder to the
        // parent of the test folder, so the relative case relies on both test folders sharing that
        // parent.
        const std::string outsideName = outside.Path().substr(outside.Path().rfind('/') + 1);
        // Pairs the src as written with the path the message must show. The relative form is
        // reported with its dots resolved, whereas the link is reported under its own path and not
        // its target's.
        const struct
        {
            std::string m_Src;
            std::string m_Named;
        } escapes[] = {
            {"/etc/passwd", "/etc/passwd"},
            {outside / "secret.as", outside / "secret.as"},
            {"../../" + outsideName + "/secret.as", outside / "secret.as"},
            {"link.as", m_Folder / "skin/link.as"},
        };
        for (const auto& escape : escapes)
        {
            // Plain and preprocessed scripts take different ways to the engine, so the limit has
            // to hold on both.
            for (const bool preprocess : {false, true})
            {
                SCOPED_TRACE(escape.m_Src + (preprocess ? " preprocessed" : ""));
                PellamTests::WriteFile(root, Model("<SCRIPT src=\"" + escape.m_Src + "\"" +
                                                   (preprocess ? " preprocess=\"true\"" : "") + "/>"));
                CModelBench bench;
                bench.m_Factory->SetScriptEngineFactory(&m_Engines);
                EXPECT_FALSE(bench.m_Factory->ParseModelFile(root.c_str(), false));
                // A failed parse isn't enough: neither the path nor the text may have reached the
                // engine.
                EXPECT_TRUE(m_Engines.m_Last->m_Files.empty());
                EXPECT_TRUE(m_Engines.m_Last->m_Sections.empty());
                EXPECT_TRUE(bench.Logged(escape.m_Named + ": file is outside the allowed folders"));
            }
        }

        // A folder the loader allows (the data and user skins folders) may hold them.
        PellamTests::WriteFile(root, Model("<SCRIPT src=\"" + outside / "secret.as" + "\"/><SCRIPT src=\"link.as\" " +
                                           "preprocess=\"true\"/>"));
        CModelBench bench;
        bench.m_Factory->SetScriptEngineFactory(&m_Engines);
        // With the outside folder as an allowed root, the same two scripts load. The link passes
        // because its target lies in that root, and its section still carries the link's path.
        bench.m_Parser.SetFileRoots({Pellam::Core::CCharString(outside.Path().c_str())});
        EXPECT_TRUE(bench.m_Factory->ParseModelFile(root.c_str(), false));
        EXPECT_EQ(m_Engines.m_Last->m_Files, std::vector<std::string>{outside / "secret.as"});
        EXPECT_EQ(m_Engines.m_Last->m_Sections,
                  std::vector<std::string>{(m_Folder / "skin/link.as") + "#1=int secret = 1;"});
    }

    // Scripts belong to the whole skin, so a collection item may not add one. The first half goes
    // through a collection, and the second parses an item's content directly to see the message.
    TEST_F(SkinModelScriptElement, RefusedInsideACollectionItem)
    {
        CModelBench bench;
        bench.m_Factory->SetScriptEngineFactory(&m_Engines);
        // The template item fails, and with it the link step: no item is built.
        EXPECT_FALSE(bench.Parse(Model(R"(<COLLECTION id="l" count="1"><SCRIPT script="x();"/></COLLECTION>)")));
        EXPECT_TRUE(m_Engines.m_Last->m_Sections.empty());
        // The collection itself exists, but stays at 0 items despite its count of 1.
        EXPECT_EQ(bench.Get<DM::ICollection>("l")->GetCount(), 0);
        // What an item's own parse reports.
        PellamTest::CManualTimerProvider timers;
        AE::CSkinModel own(&timers, nullptr, nullptr, nullptr);
        // The last argument names the parent model; passing it makes this factory treat its input
        // as the content of a collection item.
        AE::CSkinModelFactory factory(&bench.m_Log, &bench.m_Parser, &own, &bench.m_Model);
        // Drops what the first parse logged, so the message checked below must come from this one.
        bench.m_Log.Clear();
        EXPECT_FALSE(factory.ParseModelString(Model(R"(<SCRIPT script="x();"/>)").c_str(), false));
        EXPECT_TRUE(bench.Logged("cannot use SCRIPT tag inside of a collection - tag is ignored."));
        // Empties the item's model while the timers and the parent model are still alive.
        own.Clear();
    }

    // Replaces the opener with a script that records each argument in square brackets. The
    // brackets show where one argument ends, so a value split in two would read as two pairs.
    class SkinModelOpenUrl : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            const std::string script = m_Folder / "opener";
            PellamTests::WriteFile(script,
                                   "#!/bin/sh\nfor argument in \"$@\"; do printf '[%s]' \"$argument\"; done >> \"" +
                                       (m_Folder / "arguments") + "\"\nexit 0\n");
            ASSERT_EQ(chmod(script.c_str(), 0700), 0);
            Pellam::System::SetOpenerProgram(script.c_str());
        }
        void TearDown() override { Pellam::System::SetOpenerProgram(nullptr); }

        // Returns what was recorded since the last call and deletes the file, so each check sees
        // only its own run. A start with no arguments would still create the file and give an
        // empty text, which "(not run)" keeps apart from no start at all.
        std::string TakeArguments()
        {
            const std::string file = m_Folder / "arguments";
            if (!std::filesystem::exists(file))
                return "(not run)";
            std::string text = PellamTests::ReadFile(file);
            std::filesystem::remove(file);
            return text;
        }

        PellamTests::CTestFolder m_Folder;
    };

    // An arg_url in single quotes is taken literally without the quotes; otherwise it is the id of
    // a string whose value is read when the action executes.
    TEST_F(SkinModelOpenUrl, LiteralsAndStringIdsReachTheOpenerAsOneArgument)
    {
        CModelBench bench;
        ASSERT_TRUE(
            bench.Parse(Model(R"(<STRING id="u"/><STRING id="empty"/>)"
                              R"(<FUNCTION_INVOKE_ACTION id="lit" function="OpenUrl" arg_url="'http://x.y/a b'"/>)"
                              R"(<FUNCTION_INVOKE_ACTION id="ref" function="OpenUrl" arg_url="u"/>)"
                              R"(<FUNCTION_INVOKE_ACTION id="none" function="OpenUrl" arg_url="empty"/>)")));
        bench.Get<DMO::IConstAction>("lit")->Execute();
        EXPECT_EQ(TakeArguments(), "[http://x.y/a b]");
        auto* url = bench.Get<DM::ICaptureString>("u");
        url->SetValue("https://example.invalid/p");
        bench.Get<DMO::IConstAction>("ref")->Execute();
        EXPECT_EQ(TakeArguments(), "[https://example.invalid/p]");
        // The action still executes without an error for these values, but the opener isn't
        // started: one begins with a dash, one is empty and one has a scheme that isn't accepted.
        for (const char* refused : {"-x", "", "javascript:1"})
        {
            SCOPED_TRACE(refused);
            url->SetValue(refused);
            bench.Get<DMO::IConstAction>("ref")->Execute();
            EXPECT_EQ(TakeArguments(), "(not run)");
        }
        bench.Get<DMO::IConstAction>("none")->Execute();
        EXPECT_EQ(TakeArguments(), "(not run)");
    }

    DM::ICollection* Collection(CModelBench& bench, const char* id)
    {
        return bench.Get<DM::ICollection>(id);
    }

    // The starting count is raised to min_count and then held to max_count, so where the two
    // conflict the maximum wins: 5 with a minimum of 4 and a maximum of 3 gives 3. With no
    // attributes the collection starts empty.
    TEST(SkinModelCollections, InitialCountWithinBounds)
    {
        struct CCase
        {
            const char* m_Attributes;
            int m_Count;
        };
        const CCase cases[] = {
            {R"(count="5" max_count="3")", 3},
            {R"(count="5" min_count="4" max_count="3")", 3},
            {R"(count="1" min_count="2")", 2},
            {"", 0},
        };
        for (const CCase& c : cases)
        {
            CModelBench bench;
            SCOPED_TRACE(c.m_Attributes);
            // Each item's default is its own index, so the value read back proves which index the
            // item was built with.
            ASSERT_TRUE(
                bench.Parse(Model(std::string(R"(<COLLECTION id="list" )") + c.m_Attributes +
                                  R"(><PARAM id="$item_id$.gain" max="100" default="$item_index$"/></COLLECTION>)")));
            auto* list = Collection(bench, "list");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetCount(), c.m_Count);
            for (int i = 0; i < c.m_Count; ++i)
            {
                const std::string id = "list[" + std::to_string(i) + "].gain";
                auto* gain = bench.ConstParam(id.c_str());
                ASSERT_NE(gain, nullptr) << id;
                EXPECT_EQ(gain->GetValue(), i);
            }
            // Indexes start at 0, so the item numbered with the count itself must not exist: with
            // 3 items, list[3].gain is absent.
            EXPECT_EQ(bench.ConstParam(("list[" + std::to_string(c.m_Count) + "].gain").c_str()), nullptr);
            auto* count = bench.Param("list.count");
            ASSERT_NE(count, nullptr);
            EXPECT_EQ(count->GetValue(), c.m_Count);
        }
    }

    // Objects created by an item are registered in the parent's model under their full id, and the
    // item also finds them by the short name after the dot.
    TEST(SkinModelCollections, ItemsLookupShrinkAndLinksIntoTheParent)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(Model(R"(<PARAM id="master" max="1" default="0.5"/>)"
                                      R"(<COLLECTION id="list" count="3">)"
                                      R"(<PARAM id="$item_id$.x" max="1"/>)"
                                      R"(<PARAM_LINK from="master" to="$item_id$.x"/>)"
                                      R"(</COLLECTION>)")));
        auto* list = Collection(bench, "list");
        ASSERT_NE(list, nullptr);
        Pellam::DataModel::ICollectionItem* item = list->GetItem(2);
        ASSERT_NE(item, nullptr);
        // The short name "x" and the full id "list[2].x" lead to the same object.
        EXPECT_EQ(item->GetObject("x"), bench.m_Model.GetObjects().GetObject("list[2].x"));
        EXPECT_EQ(item->GetObject("nope"), nullptr);
        EXPECT_EQ(bench.ConstParam("list[2].x")->GetValue(), 0.5) << "the item's link reached the parent's object";
        // The link stays active after the parse, so a later change of the master reaches the items
        // too.
        bench.Param("master")->SetValue(0.25);
        EXPECT_EQ(bench.ConstParam("list[1].x")->GetValue(), 0.25);
        // Before any real item, the body is parsed once as a template, for which the item id has
        // empty brackets. Its objects must not remain in the model.
        EXPECT_EQ(bench.m_Model.GetObjects().GetObject("list[].x"), nullptr) << "the template item is gone";
        // Writing the count parameter resizes the collection. Shrinking from 3 to 2 removes the
        // objects of the last item and keeps the lower ones.
        bench.Param("list.count")->SetValue(2);
        EXPECT_EQ(list->GetCount(), 2);
        EXPECT_EQ(bench.m_Model.GetObjects().GetObject("list[2].x"), nullptr);
        EXPECT_NE(bench.m_Model.GetObjects().GetObject("list[1].x"), nullptr);
    }

    // A FOREACH takes its count from the collection it names. The inner collection's item_name of
    // "sub" makes its variable $sub_id$, which keeps it distinct from the outer $item_id$: item 1
    // outside and item 0 inside give "fe[1].inner[0].z".
    TEST(SkinModelCollections, ForEachItemsAndNestedTemplates)
    {
        CModelBench bench;
        ASSERT_TRUE(bench.Parse(
            Model(R"(<COLLECTION id="src" count="2"><PARAM id="$item_id$.v"/></COLLECTION>)"
                  R"(<FOREACH id="fe" collection_id="src">)"
                  R"(<PARAM id="$item_id$.w"/>)"
                  R"(<COLLECTION id="$item_id$.inner" item_name="sub" count="1"><PARAM id="$sub_id$.z"/></COLLECTION>)"
                  R"(</FOREACH>)"
                  R"(<FOREACH collection_id="src"><PARAM id="anon$item_index$"/></FOREACH>)")));
        auto* forEach = bench.Get<DM::IConstCollection>("fe");
        ASSERT_NE(forEach, nullptr);
        EXPECT_EQ(forEach->GetCount(), 2);
        EXPECT_NE(bench.m_Model.GetObjects().GetObject("fe[1].w"), nullptr);
        EXPECT_NE(bench.m_Model.GetObjects().GetObject("fe[1].inner[0].z"), nullptr);
        // A FOREACH without an id still builds its items. They can't use an item id here, so the
        // index makes the names unique.
        EXPECT_NE(bench.m_Model.GetObjects().GetObject("anon1"), nullptr);
        EXPECT_EQ(bench.ConstParam("fe.count")->GetValue(), 2);
    }

    // The template is parsed with index -1, which is why "src-1" exists. A failing template would
    // stop the collection, but a failure in one real item leaves both the parse result and the
    // count as they are.
    TEST(SkinModelCollections, AnItemWithErrorsStays)
    {
        CModelBench bench;
        // Item 1 links to an id that does not exist; the template item and item 0 find theirs.
        EXPECT_TRUE(
            bench.Parse(Model(R"(<PARAM id="src-1"/><PARAM id="src0"/><COLLECTION id="list" count="2">)"
                              R"(<PARAM id="$item_id$.ok"/><PARAM_LINK from="src$item_index$" to="$item_id$.ok"/>)"
                              R"(</COLLECTION>)")));
        EXPECT_EQ(bench.Get<DM::ICollection>("list")->GetCount(), 2);
        // The PARAM before the broken link was created and remains, so item 1 is kept with
        // whatever could be built.
        EXPECT_NE(bench.m_Model.GetObjects().GetObject("list[1].ok"), nullptr);
    }

    // A count written later, as when saved state is restored, passes the same limits as the
    // starting count. Either max_count or the collection's ceiling can be the one that holds it.
    TEST(SkinModelCollections, StoredCountsAreHeldToTheBounds)
    {
        struct CCase
        {
            const char* m_Attributes;
            int m_Ceiling;
            int m_Expected;
        };
        // A ceiling of 0 in a row means that the collection's own ceiling is left alone; the
        // second row sets 5 because it has no max_count.
        const CCase cases[] = {
            {R"(max_count="8")", 0, 8},
            {"", 5, 5},
        };
        for (const CCase& c : cases)
        {
            CModelBench bench;
            SCOPED_TRACE(c.m_Attributes);
            ASSERT_TRUE(bench.Parse(Model(std::string(R"(<COLLECTION id="list" persistent="true" )") + c.m_Attributes +
                                          R"(><PARAM id="$item_id$.v"/></COLLECTION>)")));
            auto* list = dynamic_cast<AE::CSkinCollection*>(Collection(bench, "list"));
            ASSERT_NE(list, nullptr);
            if (c.m_Ceiling > 0)
                list->SetCountCeiling(c.m_Ceiling);
            // The largest int stands for an absurd stored value. Without a limit the collection
            // would try to build that many items.
            bench.Param("list.count")->SetValue(static_cast<double>(INT_MAX));
            EXPECT_EQ(list->GetCount(), c.m_Expected);
            // Checks that the last permitted item was really built, for example list[7].v with a
            // limit of 8, and that the count isn't merely a number.
            EXPECT_NE(
                bench.m_Model.GetObjects().GetObject(("list[" + std::to_string(c.m_Expected - 1) + "].v").c_str()),
                nullptr);
        }
    }
} // namespace SkinModelStructureTest
