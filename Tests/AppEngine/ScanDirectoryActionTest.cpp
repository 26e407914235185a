// The "ScanDirectory" action over a temporary folder tree.

#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/IConstCollection.h"

#include "AppEngine/SkinModelFactoryTestSupport.h"
#include "System/FileTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <unistd.h>

namespace ScanDirectoryActionTest
{
    using namespace SkinModelFactoryTestSupport;
    namespace DMO = Pellam::DataModel::Objects;

    // An invoker that a worker thread may post to; the test runs what was posted.
    class CLockedInvoker : public Pellam::System::IThreadInvoker
    {
    public:
        // Commands that were posted but never run are still owned by the queue and are freed here.
        ~CLockedInvoker() override
        {
            for (auto* command : m_Queue)
                delete command;
        }
        // Runs the command on the calling thread before returning; an ownership of 1 means that
        // the invoker has to delete it.
        bool SyncInvoke(Pellam::Core::ICommand* command, int ownership) override
        {
            command->Execute();
            if (ownership == 1)
                delete command;
            return true;
        }
        // Only stores the command, whichever thread calls. The queue owns it from here on,
        // whatever ownership was passed, until RunQueued or the destructor deletes it.
        bool AsyncInvoke(Pellam::Core::ICommand* command, int) override
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_Queue.push_back(command);
            ++m_Posts;
            m_Posted.notify_all();
            return true;
        }
        bool IsInvokerThread() override { return true; }
        // Waits for a total since construction, not for new posts: m_Posts is not lowered when
        // commands run, so a second scan is awaited with 2. Posts made before the call count as
        // well. There is no time limit, so the number must be one that will be reached.
        void WaitForPosts(int count)
        {
            std::unique_lock<std::mutex> lock(m_Lock);
            m_Posted.wait(lock, [&] { return m_Posts >= count; });
        }
        int RunQueued()
        {
            std::deque<Pellam::Core::ICommand*> queue;
            {
                const std::lock_guard<std::mutex> lock(m_Lock);
                // The queue is emptied under the lock but run outside it. A command that posts
                // again would otherwise block on the mutex its own thread holds; its new post
                // waits for the next call.
                queue.swap(m_Queue);
            }
            for (auto* command : queue)
            {
                command->Execute();
                delete command;
            }
            return static_cast<int>(queue.size());
        }

    private:
        std::mutex m_Lock;
        std::condition_variable m_Posted;
        std::deque<Pellam::Core::ICommand*> m_Queue;
        int m_Posts = 0;
    };

    // Each listed entry gets its own copy of these strings, with the placeholder replaced by the
    // item's id, as in "files[2].name".
    const char* const kItem = R"(<STRING id="$item_id$.name"/><STRING id="$item_id$.path"/>)"
                              R"(<STRING id="$item_id$.relative_path"/><STRING id="$item_id$.absolute_path"/>)";

    class ScanDirectoryAction : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_Root = m_Folder / "root";
            PellamTests::MakeFolder(m_Root);
            PellamTests::MakeFolder(m_Root + "/My.Folder");
            PellamTests::MakeFolder(m_Root + "/sub");
            for (const char* file : {"b.wav", "a.WAV", ".hidden", "My.Folder/x.wav", "sub/c.txt"})
                PellamTests::WriteFile(m_Root + "/" + file, "x");
            ASSERT_EQ(symlink((m_Root + "/sub").c_str(), (m_Root + "/link").c_str()), 0);
            // "loop" points back at the root, so a scan that entered linked folders would find the
            // same tree again inside itself. "link" would list c.txt twice.
            ASSERT_EQ(symlink(m_Root.c_str(), (m_Root + "/loop").c_str()), 0);
        }

        // Parses the model and runs the action once; the listed entries as "field" values, in item order.
        std::vector<std::string> Run(const std::string& attributes, const char* field = "relative_path",
                                     const char* collection = "files")
        {
            const std::string text =
                Model(std::string(R"(<COLLECTION id="files">)") + kItem + R"(</COLLECTION><COLLECTION id="dirs">)" +
                      kItem + R"(</COLLECTION><ACTION type="ScanDirectory" id="scan" root_path=")" + m_Root + "\" " +
                      attributes + "/>");
            // ASSERT_TRUE cannot be used here, because it returns without a value and this method
            // returns a vector.
            EXPECT_TRUE(m_Bench.Parse(text));
            m_Bench.Get<DMO::IConstAction>("scan")->Execute();
            return Listed(collection, field);
        }

        std::vector<std::string> Listed(const char* collection, const char* field)
        {
            std::vector<std::string> listed;
            auto* list = m_Bench.Get<DM::IConstCollection>(collection);
            for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
            {
                const std::string id = std::string(collection) + "[" + std::to_string(i) + "]." + field;
                auto* text = m_Bench.Get<DM::IConstCaptureString>(id.c_str());
                // A missing string becomes a visible entry, so the comparison fails with a
                // readable list instead of a null dereference. A missing collection gives an empty
                // list.
                listed.emplace_back(text != nullptr ? text->GetValue() : "(missing)");
            }
            return listed;
        }

        PellamTests::CTestFolder m_Folder;
        std::string m_Root;
        // Declared before the bench, which takes its address, so it is built first and destroyed
        // after the bench.
        CLockedInvoker m_Invoker;
        CModelBench m_Bench{&m_Invoker};
    };

    using Names = std::vector<std::string>;

    TEST_F(ScanDirectoryAction, OneCollectionHoldsFoldersThenTheirContentsInSortedOrder)
    {
        // Order is by character code, so "." comes before capitals and capitals before small
        // letters. A folder is followed directly by its contents. The two links are listed but not
        // entered.
        EXPECT_EQ(
            Run(R"(files_collection_id="files" dirs_collection_id="files" recursive="true")"),
            (Names{".hidden", "My.Folder", "My.Folder/x.wav", "a.WAV", "b.wav", "link", "loop", "sub", "sub/c.txt"}));
        // The name ends before the dot, for folders too: "My.Folder" gives "My", and ".hidden",
        // which starts with its dot, gives an empty name.
        EXPECT_EQ(Listed("files", "name"), (Names{"", "My", "x", "a", "b", "link", "loop", "sub", "c"}));
        EXPECT_EQ(Listed("files", "path")[2], "My.Folder/x.wav");
        EXPECT_EQ(Listed("files", "absolute_path")[2], m_Root + "/My.Folder/x.wav");
    }

    TEST_F(ScanDirectoryAction, FiltersAndCollections)
    {
        struct CCase
        {
            const char* m_Attributes;
            const char* m_Collection;
            Names m_Expected;
        };
        // file_types heeds case, so "*.wav" misses a.WAV, while wildcards ignore it. "*.*" also
        // takes names without a dot. Folders are searched even if their own name does not match:
        // x.wav is found below My.Folder. Links to folders count as files, so "dirs" lacks them,
        // and with only a folder collection the wildcard applies to folder names.
        const CCase cases[] = {
            {R"(files_collection_id="files" recursive="true" file_types="*.wav")",
             "files",
             {"My.Folder/x.wav", "b.wav"}},
            {R"(files_collection_id="files" recursive="true" wildcards="*.WAV")",
             "files",
             {"My.Folder/x.wav", "a.WAV", "b.wav"}},
            {R"(files_collection_id="files" file_types="*.*")", "files", {".hidden", "a.WAV", "b.wav", "link", "loop"}},
            {R"(files_collection_id="files" recursive="1" wildcards="a*")", "files", {"a.WAV"}},
            {R"(files_collection_id="files" dirs_collection_id="dirs" recursive="true")", "dirs", {"My.Folder", "sub"}},
            {R"(dirs_collection_id="dirs" wildcards="s*")", "dirs", {"sub"}},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Attributes);
            // The cases share one bench and declare the same ids, so the previous model has to go
            // before the next is parsed.
            m_Bench.m_Model.Clear();
            m_Bench.m_Log.Clear();
            EXPECT_EQ(Run(c.m_Attributes, "relative_path", c.m_Collection), c.m_Expected);
        }
    }

    // An action with neither a file nor a folder collection has nowhere to put its results, and
    // this already fails while parsing, before any run.
    TEST_F(ScanDirectoryAction, WithoutCollectionsTheLinkStepFails)
    {
        const std::string text = Model(R"(<ACTION type="ScanDirectory" id="scan" root_path="/tmp"/>)");
        EXPECT_FALSE(m_Bench.Parse(text));
    }

    TEST_F(ScanDirectoryAction, DirectoryStringRelativeToTheRoots)
    {
        const std::string text = Model(std::string(R"(<STRING id="dir"/><COLLECTION id="files">)") + kItem +
                                       R"(</COLLECTION><ACTION type="ScanDirectory" id="scan" root_path="/nowhere;)" +
                                       m_Root + R"(" directory_string_id="dir" files_collection_id="files"/>)");
        ASSERT_TRUE(m_Bench.Parse(text));
        // The directory is set after parsing, so the action must read it when it runs. The "sub"
        // that gets listed is the one under the second root. relative_path then counts from the
        // scanned directory and path from the root.
        m_Bench.Get<DM::ICaptureString>("dir")->SetValue("sub");
        m_Bench.Get<DMO::IConstAction>("scan")->Execute();
        EXPECT_EQ(Listed("files", "relative_path"), Names{"c.txt"});
        EXPECT_EQ(Listed("files", "path"), Names{"sub/c.txt"});
    }

    TEST_F(ScanDirectoryAction, ThreadedRunsPublishOnlyTheLatestScan)
    {
        const std::string text =
            Model(std::string(R"(<STRING id="w"/><COLLECTION id="files">)") + kItem +
                  R"(</COLLECTION><ACTION type="ScanDirectory" id="scan" threaded="true" root_path=")" + m_Root +
                  R"(" wildcards_string_id="w" files_collection_id="files"/>)");
        ASSERT_TRUE(m_Bench.Parse(text));
        auto* scan = m_Bench.Get<DMO::IConstAction>("scan");
        m_Bench.Get<DM::ICaptureString>("w")->SetValue("*.hidden");
        scan->Execute();
        // Waiting here makes sure that the first result is already queued, unpublished, when the
        // second scan starts.
        m_Invoker.WaitForPosts(1);
        m_Bench.Get<DM::ICaptureString>("w")->SetValue("b*");
        scan->Execute();
        m_Invoker.WaitForPosts(2);
        EXPECT_TRUE(Listed("files", "relative_path").empty()) << "nothing is published on the worker";
        // Both commands run, in the order they were posted, yet only the entries of the "b*" scan
        // may be left in the collection.
        EXPECT_EQ(m_Invoker.RunQueued(), 2);
        EXPECT_EQ(Listed("files", "relative_path"), Names{"b.wav"});
    }

    TEST_F(ScanDirectoryAction, PublicationQueuedWhenTheModelIsClearedDoesNothing)
    {
        const std::string text =
            Model(std::string(R"(<COLLECTION id="files">)") + kItem +
                  R"(</COLLECTION><ACTION type="ScanDirectory" id="scan" threaded="true" root_path=")" + m_Root +
                  R"(" files_collection_id="files"/>)");
        ASSERT_TRUE(m_Bench.Parse(text));
        m_Bench.Get<DMO::IConstAction>("scan")->Execute();
        m_Invoker.WaitForPosts(1);
        // The result is queued by now, so its command outlives the action and the collection it
        // was meant for. It must still run without touching them, hence the count of 1.
        m_Bench.m_Model.DisconnectAll();
        m_Bench.m_Model.Clear();
        EXPECT_EQ(m_Invoker.RunQueued(), 1);
    }
} // namespace ScanDirectoryActionTest
