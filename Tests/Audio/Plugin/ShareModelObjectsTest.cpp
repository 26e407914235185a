/*
 * Checks how the objects of one skin model become reachable in another: shared directly, imported
 * through filters, or reached through proxies when the models live on different message loops. The
 * tests on one thread look up ids and compare pointers, which tells sharing from copying. The
 * tests with two loops send their work to the loop that owns the model and wait for it. There the
 * receiving model is cleared and destroyed before the source, since its proxies refer to the
 * source's objects.
 */
#include "AppEngine/SkinModelTestSupport.h"

#include "Pellam/AppEngine/CSkinModel.h"
#include "Pellam/AppEngine/CSkinModelExposure.h"
#include "Pellam/Audio/Plugin/ShareModelObjects.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"
#include "Pellam/System/CMessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ShareModelObjectsTest
{
    namespace Plugin = Pellam::Audio::Plugin;
    namespace DM = Pellam::DataModel;
    namespace DMO = Pellam::DataModel::Objects;
    using Pellam::AppEngine::CSkinModel;
    using Pellam::AppEngine::CSkinModelExposure;
    using SkinModelTestSupport::CExactFilter;

    // Adapts a lambda to ICommand, so the same class serves as work for a message loop and as a
    // listener on a value's change event.
    class CRunCommand : public Pellam::Core::ICommand
    {
    public:
        explicit CRunCommand(std::function<void()> run) : m_Run(std::move(run)) {}
        void Execute() override { m_Run(); }

    private:
        std::function<void()> m_Run;
    };

    bool Has(const CSkinModel& model, const char* id)
    {
        return model.GetObjects().GetObject(id) != nullptr;
    }

    // A model "g" (or unnamed) with an exposed parameter v, an exposed action act and a parameter kept inside.
    class CSourceModel
    {
    public:
        // The null defaults suit the tests on one thread. The tests with two loops pass the source
        // loop as both timer provider and invoker.
        explicit CSourceModel(const char* name, Pellam::System::ITimerProvider* timers = nullptr,
                              Pellam::System::IThreadInvoker* invoker = nullptr)
            : m_Model(timers, invoker, nullptr, nullptr)
        {
            m_Model.SetName(name);
        }

        // Kept apart from the constructor so that a test can run it on the source loop's thread.
        void Fill()
        {
            EXPECT_TRUE(m_Model.AddParam("v", &m_Value, nullptr, 0));
            EXPECT_TRUE(m_Model.AddParam("hidden", &m_Hidden, nullptr, 0));
            EXPECT_TRUE(m_Model.AddAction("act", static_cast<DMO::IConstAction*>(&m_Action), nullptr, 0));
            // "hidden" is added above but not exposed, which lets the tests tell a share, which
            // leaves it out, from an import, which takes it.
            EXPECT_TRUE(m_Model.AddExposedObject("v", nullptr));
            EXPECT_TRUE(m_Model.AddExposedObject("act", nullptr));
        }

        // The objects are declared before the model, so they are destroyed after it. The model is
        // given their addresses and must not outlive them.
        DMO::CCaptureParam m_Value;
        DMO::CCaptureParam m_Hidden;
        DMO::CAction m_Action;
        CSkinModel m_Model;
    };

    TEST(ShareModelObjectsTest, SharedAndImportedIdsFollowTheNameAndTheFilters)
    {
        struct Case
        {
            const char* what;
            const char* name;
            // Chooses the call under test: true runs ImportModelObjects without filters, false
            // runs ShareModelObjects.
            bool import;
            std::vector<const char*> present;
            std::vector<const char*> absent;
        };
        const Case cases[] = {
            {"exposed objects under the model's name, actions included",
             "g",
             false,
             {"g.v", "g.act"},
             {"g.hidden", "v", "g.v.min"}},
            {"an unnamed model's objects keep their ids", "", false, {"v", "act"}, {"hidden"}},
            {"an import takes unexposed objects and derived ones",
             "g",
             true,
             {"g.v", "g.hidden", "g.v.min", "g.act"},
             {"v"}},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            CSourceModel source(c.name);
            source.Fill();
            CSkinModel model(nullptr, nullptr, nullptr, nullptr);
            // Both calls answer true here because the receiving model starts empty and no id can
            // be taken already.
            EXPECT_TRUE(c.import ? Plugin::ImportModelObjects(model, source.m_Model, nullptr, nullptr)
                                 : Plugin::ShareModelObjects(model, source.m_Model, nullptr));
            for (const char* id : c.present)
                EXPECT_TRUE(Has(model, id)) << id;
            for (const char* id : c.absent)
                EXPECT_FALSE(Has(model, id)) << id;
            // Shared, not copied.
            EXPECT_EQ(model.GetObjects().GetObject(c.name[0] ? "g.v" : "v"),
                      source.m_Model.GetObjects().GetObject("v"));
        }
    }

    TEST(ShareModelObjectsTest, ASubSkinImportLeavesOutTheParentsWindowAndLife)
    {
        CSkinModel parent(nullptr, nullptr, nullptr, nullptr);
        Pellam::Runtime::CDynamicObject params[5];
        // The order matters: the first four ids are the ones the rules below exclude, and the
        // later loop checks exactly those by index.
        const char* ids[] = {"alive", "alive.beat", "window.loaded", "window.loaded.count", "gain"};
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(parent.GetObjects().AddObject(ids[i], &params[i], 0));

        CSkinModelExposure exclude;
        // A plain rule covers the id itself and the one ending in ".*" the ids below it. Without
        // "alive.*", for instance, "alive.beat" would come through.
        for (const char* rule : {"window.loaded", "window.loaded.*", "alive", "alive.*"})
            exclude.Expose(rule);
        // Accepts all five ids, so a missing one can only be due to the exclude filter. An
        // exclusion therefore wins over an inclusion.
        const CExactFilter include{"alive", "alive.beat", "window.loaded", "window.loaded.count", "gain"};
        CSkinModel child(nullptr, nullptr, nullptr, nullptr);
        EXPECT_TRUE(Plugin::ImportModelObjects(child, parent, &include, &exclude));
        EXPECT_TRUE(Has(child, "gain"));
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(Has(child, ids[i])) << ids[i];

        // An include filter that refuses an id wins too.
        CSkinModel other(nullptr, nullptr, nullptr, nullptr);
        const CExactFilter onlyAlive{"alive"};
        EXPECT_TRUE(Plugin::ImportModelObjects(other, parent, &onlyAlive, nullptr));
        EXPECT_TRUE(Has(other, "alive"));
        EXPECT_FALSE(Has(other, "gain"));
    }

    TEST(ShareModelObjectsTest, ATakenIdAnswersFalseAndTheRestIsStillAdded)
    {
        CSourceModel source("g");
        source.Fill();
        CSkinModel model(nullptr, nullptr, nullptr, nullptr);
        Pellam::Runtime::CDynamicObject taken;
        // Takes "g.v" in advance, so exactly one of the shared ids collides.
        ASSERT_TRUE(model.GetObjects().AddObject("g.v", &taken, 0));
        // False means that at least one id could not be added, not that nothing was. "g.act" is
        // present afterwards, so a caller must not treat the model as untouched.
        EXPECT_FALSE(Plugin::ShareModelObjects(model, source.m_Model, nullptr));
        // The object that came first keeps the id; the shared one does not replace it.
        EXPECT_EQ(model.GetObjects().GetObject("g.v"), static_cast<Pellam::Runtime::IDynamicObject*>(&taken));
        EXPECT_TRUE(Has(model, "g.act"));
    }

    // Two running loops: the other model lives on the first, the receiving one on the second.
    class ShareAcrossThreadsTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE(m_SourceLoop.Start());
            ASSERT_TRUE(m_DestinationLoop.Start());
        }

        // Runs after the test body, whose models are gone by then. They were given pointers to
        // these loops and must not outlive them.
        void TearDown() override
        {
            m_DestinationLoop.Stop();
            m_SourceLoop.Stop();
        }

        static void On(Pellam::System::CMessageLoop& loop, std::function<void()> run)
        {
            // The tests rely on this call returning only once the lambda has run. They capture
            // locals by reference and read the results on the next line.
            ASSERT_TRUE(loop.SyncInvoke(new CRunCommand(std::move(run)), 1));
        }

        Pellam::System::CMessageLoop m_SourceLoop;
        Pellam::System::CMessageLoop m_DestinationLoop;
    };

    TEST_F(ShareAcrossThreadsTest, ProxiesForCaptureObjectsAndTheFactoryOnlyWhenNamedAndAccepted)
    {
        struct Case
        {
            const char* what;
            const char* name;
            // An empty list stands for passing no filter at all, not for a filter that refuses
            // everything.
            std::vector<const char*> filter;
            // The factory sits under the model's own name. It needs a name that is not empty and a
            // filter, if there is one, that accepts it: the third case lists "g.v" and "g.act" but
            // not "g", so it gets none.
            bool factory;
            const char* valueId;
        };
        const Case cases[] = {
            {"named, no filter", "g", {}, true, "g.v"},
            {"unnamed", "", {}, false, "v"},
            {"named but the name refused", "g", {"g.v", "g.act"}, false, "g.v"},
        };
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.what);
            auto source = std::make_unique<CSourceModel>(c.name, &m_SourceLoop, &m_SourceLoop);
            // The model is filled on the loop it was built with, as its objects belong to that
            // thread.
            On(m_SourceLoop, [&] { source->Fill(); });
            auto model = std::make_unique<CSkinModel>(&m_DestinationLoop, &m_DestinationLoop, nullptr, nullptr);
            std::unique_ptr<CExactFilter> filter;
            if (!c.filter.empty())
            {
                // Starts out accepting nothing; the loop below adds the ids of the case one by
                // one.
                filter = std::make_unique<CExactFilter>(std::initializer_list<const char*>{});
                for (const char* id : c.filter)
                    filter->Expose(id);
            }
            On(m_DestinationLoop, [&] {
                EXPECT_TRUE(Plugin::ExposeModelObjectsThreadSafe(*model, source->m_Model, filter.get()));
                Pellam::Runtime::IDynamicObject* named = model->GetObjects().GetObject(c.name);
                // The null check has to come first, because the lookup may find nothing under the
                // name and the interface query takes a reference.
                const bool hasFactory =
                    named != nullptr &&
                    Pellam::Runtime::GetInterfaceOf<Pellam::Runtime::INamedObjectsFactory>(*named) != nullptr;
                EXPECT_EQ(c.factory, hasFactory);
                auto* value = model->GetObjects().GetObject<DM::ICaptureParam>(c.valueId, false);
                ASSERT_NE(nullptr, value);
                EXPECT_NE(static_cast<void*>(value), static_cast<void*>(&source->m_Value)) << "a proxy, not the object";
                // Holds even in the third case, whose filter accepts "g.act": an action gets no
                // proxy. For an unnamed model c.name[0] is the terminating zero, so the id is
                // looked up without a prefix.
                EXPECT_EQ(nullptr, model->GetObjects().GetObject(c.name[0] ? "g.act" : "act")) << "actions stay";
                EXPECT_EQ(nullptr, model->GetObjects().GetObject(c.name[0] ? "g.hidden" : "hidden"));
                // The proxies are dropped on the receiving thread while the source still exists.
                // Only then is the model destroyed, and last the source on its own loop.
                model->Clear();
            });
            model.reset();
            On(m_SourceLoop, [&] { source.reset(); });
        }
    }

    TEST_F(ShareAcrossThreadsTest, WritesRunOnTheSourceThreadAndChangesReachTheReceivingThread)
    {
        auto source = std::make_unique<CSourceModel>("g", &m_SourceLoop, &m_SourceLoop);
        std::thread::id sourceThread;
        On(m_SourceLoop, [&] {
            sourceThread = std::this_thread::get_id();
            // A maximum of 10 leaves room for the 3.0 and 7.0 written later, so neither can be cut
            // down to a smaller limit.
            source->m_Value.GetWritableInfo().SetMax(10.0);
            source->Fill();
        });
        // Atomic, because the listener raises the counters on a loop's thread while the test's own
        // thread reads them.
        std::atomic<int> writesOnSourceThread{0};
        std::atomic<int> writes{0};
        // Lives on the stack of the test, so it must be removed from the event before it goes out
        // of scope.
        CRunCommand watch([&] {
            ++writes;
            if (std::this_thread::get_id() == sourceThread)
                ++writesOnSourceThread;
        });
        On(m_SourceLoop, [&] { source->m_Value.GetValueChangedEvent().AddListener(watch); });

        auto model = std::make_unique<CSkinModel>(&m_DestinationLoop, &m_DestinationLoop, nullptr, nullptr);
        DM::ICaptureParam* proxy = nullptr;
        On(m_DestinationLoop, [&] {
            EXPECT_TRUE(Plugin::ExposeModelObjectsThreadSafe(*model, source->m_Model, nullptr));
            proxy = model->GetObjects().GetObject<DM::ICaptureParam>("g.v", false);
        });
        ASSERT_NE(nullptr, proxy);

        On(m_DestinationLoop, [&] { proxy->SetValue(3.0); });
        // Starts at a value that is never written, so a read that did not happen cannot pass for
        // 3.0.
        double seen = -1.0;
        On(m_SourceLoop, [&] { seen = source->m_Value.GetValue(); });
        EXPECT_EQ(3.0, seen);
        // Equal counters mean that no change was signalled on another thread. The next check is
        // needed too, since 0 == 0 would pass without a single notification.
        EXPECT_EQ(writes.load(), writesOnSourceThread.load());
        EXPECT_GE(writes.load(), 1);

        On(m_SourceLoop, [&] { source->m_Value.SetValue(7.0); });
        // The change was posted to the receiving thread before this call queued behind it.
        On(m_DestinationLoop, [&] { seen = proxy->GetValue(); });
        EXPECT_EQ(7.0, seen);

        // The proxy pointer is not used again after this. The listener is then removed on the
        // source thread before the source and its event are destroyed.
        On(m_DestinationLoop, [&] { model->Clear(); });
        model.reset();
        On(m_SourceLoop, [&] {
            source->m_Value.GetValueChangedEvent().RemoveListener(watch);
            source.reset();
        });
    }
} // namespace ShareModelObjectsTest
