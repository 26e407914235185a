/*
 * Runs audio blocks on the test thread while other threads save, reconnect and automate a plug-in
 * model, and counts what the blocks do that could stall them: allocations, foreign locks, waits,
 * throws and file operations. The fixture first finds the address of the core's processing mutex,
 * then measures a batch of blocks with that mutex allowed, then expects zero in the remaining
 * counts. A second test follows a parameter change from the processor into the model and checks
 * which thread delivers it. In both tests the model file has to be written before
 * SetGUIConnections, which loads it, and the model is disconnected with null before the locals it
 * refers to are destroyed.
 */
#include "Audio/Plugin/PluginInternalsTestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/RealTimeProbe.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Audio/DSP/CParamsValues.h"
#include "Pellam/Audio/Plugin/CAudioPluginFilePathsBase.h"
#include "Pellam/Audio/Plugin/CAudioPluginModel.h"
#include "Pellam/Audio/Plugin/CGUIConnections.h"
#include "Pellam/Core/ICommand.h"
#include "Pellam/CoreUtilities/TCollection.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace AudioPluginModelRealTimeTest
{
    namespace Plugin = Pellam::Audio::Plugin;

    class CInstanceModelPaths : public Plugin::CAudioPluginFilePathsBase
    {
    public:
        // Makes the Model folder at once, so a test can open model.model for writing right after
        // constructing this object; an ofstream creates a file but not its folder.
        explicit CInstanceModelPaths(const std::string& root)
        {
            PellamTests::MakeFolder(root + "/Model");
            m_DataPath = root.c_str();
            m_ModelFilePath = (root + "/Model/model.model").c_str();
        }
    };

    // The ramp with an output parameter "Level" and a private output parameter "Peak", both changed at every
    // output refresh.
    class CMeterCore : public PellamTest::CRampModule
    {
    public:
        // One value per list, matching the single description in the collections that Infos
        // returns.
        CMeterCore() : m_Levels(1, nullptr), m_Peaks(1, nullptr) { SetOutputParamsInfo(Infos("Level")); }

        // The clone is a fresh module: the refresh counter and the current values are not carried
        // over.
        Pellam::Audio::DSP::IFilter* Clone() const override { return new CMeterCore(); }
        const Pellam::Containers::IConstValueVector<double>& GetOutputParamsValues() const override { return m_Levels; }
        const Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>&
        GetPrivateOutputParamsInfo() const override
        {
            return Infos("Peak");
        }
        const Pellam::Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
        {
            return m_Peaks;
        }

    protected:
        void OnUpdateOutputs() override
        {
            PellamTest::CRampModule::OnUpdateOutputs();
            ++m_Refreshes;
            // The remainders step through 10 and 7 values, so both parameters stay in [0, 1) and
            // differ from the refresh before. Refresh 9 gives a level of 0.9 and a peak of 2/7,
            // refresh 10 gives 0.0 and 3/7.
            m_Levels.SetValue(0, (m_Refreshes % 10) / 10.0);
            m_Peaks.SetValue(0, (m_Refreshes % 7) / 7.0);
        }

    private:
        using CInfos = Pellam::CoreUtilities::TCollection<
            Pellam::DataModel::Objects::CParamInfo, Pellam::DataModel::Objects::IConstParamInfo,
            Pellam::Containers::IConstVector<Pellam::DataModel::Objects::IConstParamInfo>>;

        // One description in [0, 1] per name, made once.
        static const CInfos& Infos(const char* name)
        {
            // The constructor calls Infos, which builds all four statics on that first call. The
            // later call from GetPrivateOutputParamsInfo therefore constructs nothing, whichever
            // thread makes it.
            static const Pellam::DataModel::Objects::CParamInfo level(2, 0.0, 1.0, 0.0, "Level");
            static const Pellam::DataModel::Objects::CParamInfo peak(2, 0.0, 1.0, 0.0, "Peak");
            static const CInfos levels(&level, 1);
            static const CInfos peaks(&peak, 1);
            // Just the first letter is looked at: a name starting with L selects the levels,
            // anything else the peaks.
            return name[0] == 'L' ? levels : peaks;
        }

        Pellam::Audio::DSP::CParamsValues m_Levels;
        Pellam::Audio::DSP::CParamsValues m_Peaks;
        int m_Refreshes = 0;
    };

    class AudioPluginModelRealTimeFixture : public PluginInternalsTestSupport::CPluginTestBase
    {
    protected:
        // The mutex of the core's processing lock: the one lock that taking it takes.
        const void* FindCoreLock()
        {
            // Null means that nothing could be observed. Watch then allows no lock, and
            // ExpectRealTimeSafe checks the allocations alone.
            if (!PellamTest::CRealTimeProbe::IsActive())
                return nullptr;
            PellamTest::CRealTimeProbe probe;
            Internals().LockProcessing();
            Internals().UnlockProcessing();
            EXPECT_EQ(1, probe.GetLocks()) << "taking the processing lock takes that lock and nothing else";
            // Nothing was allowed on this probe, so the first lock it reports as not allowed is
            // the core's own mutex.
            return probe.GetFirstLockNotAllowed();
        }

        // Runs the blocks under an allocation counter and a probe that allows only the core's lock.
        template <class Blocks> void Watch(const void* coreLock, PellamTest::CRealTimeRecord& record, Blocks blocks)
        {
            PellamTest::CRealTimeProbe probe;
            // The allowed range starts at the address from FindCoreLock and is one mutex long, so
            // a neighbouring lock in the same object still counts as not allowed.
            if (coreLock != nullptr)
                probe.AllowLocksWithin(coreLock, sizeof(pthread_mutex_t));
            // The counter starts after the probe is set up and is read before the record is
            // filled, which keeps the probe's preparation out of the count.
            PellamTest::CAllocationCounter counter;
            blocks();
            record.allocations += counter.GetCount();
            record.Add(probe);
        }

        static void ExpectRealTimeSafe(const PellamTest::CRealTimeRecord& record)
        {
            // Holds with or without an active probe; the checks after the return need one.
            EXPECT_EQ(0, record.allocations);
            if (!PellamTest::CRealTimeProbe::IsActive())
                return;
            // Guards against an empty success: had the probe seen no lock at all, zero forbidden
            // locks would prove nothing.
            EXPECT_GT(record.locks, 0) << "the probe sees the core's lock";
            EXPECT_EQ(0, record.locksNotAllowed) << record.firstNotAllowed;
            EXPECT_EQ(0, record.waits);
            EXPECT_EQ(0, record.throws);
            EXPECT_EQ(0, record.fileOperations);
        }
    };

    // The audio thread of a plug-in whose model sees every engine object allocates nothing and takes no lock but
    // the core's, while other threads reconnect the model, save it and write parameters.
    TEST_F(AudioPluginModelRealTimeFixture, ProcessingAllocatesNothingWhileTheModelIsReconnectedAndSaved)
    {
        Build(new CMeterCore());
        const std::string data = m_Folder.Path() + "/data";
        CInstanceModelPaths paths(data);
        // The temporary stream closes at the end of the statement, so the text is complete on disk
        // before the model loads it.
        std::ofstream(data + "/Model/model.model")
            << "<MODEL><REQUIRED_OBJECTS object_ids='dsp.*;midi.*'/><PARAM id='own' persistent='true'/></MODEL>";
        Plugin::CGUIConnections record;
        // The copy keeps the connections of the plug-in that the test drives. Replacing filePaths
        // afterwards makes the model read its files from the test folder; the other order would
        // overwrite the paths.
        record.CopyFrom(&Internals().GetConnections());
        record.filePaths = &paths;

        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&record);
        ASSERT_NE(nullptr, model.GetModel());
        bool exposed = false;
        // The flag is read right after this call, so the test relies on RunOnModelThread returning
        // after the block has run.
        model.RunOnModelThread([&] {
            exposed = model.GetModel()->GetObjects().GetObject("dsp.input1") != nullptr &&
                      model.GetModel()->GetObjects().GetObject("dsp.output0") != nullptr &&
                      model.GetModel()->GetObjects().GetObject("dsp.private_output0") != nullptr &&
                      model.GetModel()->GetObjects().GetObject("dsp.sample_rate") != nullptr &&
                      model.GetModel()->GetObjects().GetObject("midi.input1.cc") != nullptr;
        });
        EXPECT_TRUE(exposed);

        // Automation and output changes while the model saves itself on another thread.
        std::atomic<bool> done{false};
        // From here to the join use EXPECT, not ASSERT: a return with the thread still joinable
        // would end the process in the std::thread destructor.
        std::thread saving([&] {
            while (!done.load())
            {
                Pellam::Serialization::CXmlDataObject state("State", 0);
                model.SerializeTo(state);
            }
        });
        const void* coreLock = FindCoreLock();
        PellamTest::CRealTimeRecord steady;
        Watch(coreLock, steady, [&] {
            for (int block = 0; block < 10000; ++block)
            {
                // Automation falls on every third block and a zero input on every seventh, so the
                // two also meet: block 21 writes 0.21 and passes 0.0, block 22 writes nothing and
                // passes 0.5.
                if (block % 3 == 0)
                    Processor().SetParamValue(1, (block % 100) / 100.0);
                Block(block % 7 == 0 ? 0.0f : 0.5f);
            }
        });
        // Must come before the join, since the saving loop ends on this flag alone.
        done.store(true);
        saving.join();
        ExpectRealTimeSafe(steady);

        // Blocks with automation while another thread reconnects the model, a third saves it and a fourth, the
        // host's, writes another parameter: listeners of the parameters come and go while they are notified.
        done.store(false);
        // The flag was cleared just above, before the new threads start; left set, their loops
        // would end without doing any work.
        std::atomic<int> reconnections{0};
        std::atomic<int> saves{0};
        std::thread reconnecting([&] {
            while (!done.load())
            {
                model.SetGUIConnections(&record);
                reconnections.fetch_add(1);
            }
        });
        std::thread savingAgain([&] {
            while (!done.load())
            {
                Pellam::Serialization::CXmlDataObject state("State", 0);
                model.SerializeTo(state);
                saves.fetch_add(1);
            }
        });
        std::thread automating([&] {
            // Parameter 2 is written here while the blocks write parameter 1, so the two threads
            // never compete for one value.
            for (int step = 0; !done.load(); ++step)
                Processor().SetParamValue(2, (step % 50) / 50.0);
        });
        PellamTest::CRealTimeRecord reconnected;
        Watch(coreLock, reconnected, [&] {
            // However fast the blocks run, the model is reconnected and saved a few times meanwhile.
            for (int block = 0; block < 2000 || reconnections.load() < 3 || saves.load() < 3; ++block)
            {
                Processor().SetParamValue(1, (block % 100) / 100.0);
                Block(block % 7 == 0 ? 0.0f : 0.5f);
            }
        });
        done.store(true);
        reconnecting.join();
        savingAgain.join();
        automating.join();
        ExpectRealTimeSafe(reconnected);
        // Comes after the joins, because the other threads use the model and the record by
        // reference until they end.
        model.SetGUIConnections(nullptr);
    }

    // Records the thread of the first notification.
    class CThreadRecorder : public Pellam::Core::ICommand
    {
    public:
        void Execute() override
        {
            // Runs on whichever thread notifies. Later notifications leave m_Thread as the first
            // one set it.
            const std::lock_guard<std::mutex> lock(m_Mutex);
            if (!m_Fired)
                m_Thread = std::this_thread::get_id();
            m_Fired = true;
            m_Condition.notify_all();
        }
        bool Wait()
        {
            std::unique_lock<std::mutex> lock(m_Mutex);
            // A notification that came before Wait is not lost, since m_Fired is tested first. If
            // none comes, the result is false after ten seconds instead of a hang.
            return m_Condition.wait_for(lock, std::chrono::seconds(10), [this] { return m_Fired; });
        }
        std::mutex m_Mutex;
        std::condition_variable m_Condition;
        bool m_Fired = false;
        // Written once, before m_Fired turns true, so a test may read it without the mutex after
        // Wait has returned true.
        std::thread::id m_Thread;
    };

    TEST_F(AudioPluginModelRealTimeFixture, AnAutomationChangeReachesTheModelOnItsThread)
    {
        Build(new PellamTest::CRampModule());
        const std::string data = m_Folder.Path() + "/data";
        CInstanceModelPaths paths(data);
        std::ofstream(data + "/Model/model.model")
            << "<MODEL><PARAM id='own' max='1' persistent='true'/><PARAM_LINK from='dsp.input1' to='own'/></MODEL>";
        Plugin::CGUIConnections record;
        record.CopyFrom(&Internals().GetConnections());
        record.filePaths = &paths;
        Plugin::CAudioPluginModel model(nullptr);
        model.SetGUIConnections(&record);
        ASSERT_NE(nullptr, model.GetModel());

        CThreadRecorder changed;
        // The listener is added before the parameter is written; in the other order the
        // notification could pass unheard and Wait would time out.
        model.GetModelChangedEvent().AddListener(changed);
        Processor().SetParamValue(1, 0.75);
        ASSERT_TRUE(changed.Wait());
        std::thread::id modelThread;
        double own = -1.0;
        model.RunOnModelThread([&] {
            modelThread = std::this_thread::get_id();
            own = model.GetModel()
                      ->GetObjects()
                      .GetObject<Pellam::DataModel::IConstCaptureParam>("own", false)
                      ->GetValue();
        });
        EXPECT_EQ(modelThread, changed.m_Thread);
        // Compares with the value the processor holds, not with 0.75, so a rounding inside the
        // parameter would not fail the test.
        EXPECT_DOUBLE_EQ(Processor().GetParams().GetItem(1).GetValue(), own);
        model.SetGUIConnections(nullptr);
        // The recorder is declared after the model and so destroyed first; left registered, it
        // would be a dead listener while the model is torn down.
        model.GetModelChangedEvent().RemoveListener(changed);
    }
} // namespace AudioPluginModelRealTimeTest
