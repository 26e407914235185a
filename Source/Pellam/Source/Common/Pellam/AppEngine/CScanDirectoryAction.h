#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/PathList.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Pellam::DataModel
{
    class ICollection;
}

namespace Pellam::System
{
    class CCommandThread;
    class IThreadInvoker;
} // namespace Pellam::System

namespace Pellam::AppEngine
{
    // The "ScanDirectory" action: lists the files and folders under root folders (or a folder named by a model
    // string) and publishes them, one item each, into collections of the skin model. The walk may run on a
    // worker thread; the publication always runs on the interface thread, and only the latest scan's result is
    // published.
    class CScanDirectoryAction : public CBaseCustomAction
    {
    public:
        // One listed entry: its root, its folder relative to the root ("" at the top) and its name.
        struct CEntry
        {
            std::string m_Root;
            std::string m_Folder;
            std::string m_Name;
        };
        using EntryList = std::vector<CEntry>;

        explicit CScanDirectoryAction(const Containers::IConstNamedAttributes& attributes);
        CScanDirectoryAction(const CScanDirectoryAction&) = delete;
        CScanDirectoryAction& operator=(const CScanDirectoryAction&) = delete;
        ~CScanDirectoryAction() override;

        void Execute() override;
        // True when a collection to publish into was found.
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        // What one scan needs, taken on the interface thread when the scan starts.
        struct CRequest
        {
            std::vector<std::string> m_Roots;
            std::vector<std::string> m_Patterns;
            std::string m_FileTypes;
            bool m_Recursive = false;
            bool m_ListFiles = false;
            bool m_ListFolders = false;
            bool m_OneList = false;
        };
        // Shared with queued publications, which may outlive the action.
        struct CLife
        {
            std::recursive_mutex m_Lock;
            bool m_Alive = true;
            unsigned m_Generation = 0;
        };
        class CPublishCommand;

        void Scan();
        void ScanFolder(const std::string& root, const std::string& folder, EntryList* files, EntryList* folders);
        void Publish(EntryList& files, EntryList& folders);
        void SetItem(DataModel::ICollection& collection, int index, const CEntry& entry);
        void StopWorker();

        // Configuration.
        bool m_Recursive;
        bool m_Threaded;
        bool m_FileExtensions;
        Core::CCharString m_DirectoryStringId;
        System::PathList m_Roots;
        Core::CCharString m_Wildcards;
        Core::CCharString m_WildcardsStringId;
        Core::CCharString m_FileTypes;
        Core::CCharString m_FilesCollectionId;
        Core::CCharString m_DirsCollectionId;

        // Resolved by Connect.
        const DataModel::IConstCaptureString* m_DirectoryString = nullptr;
        const DataModel::IConstCaptureString* m_WildcardsString = nullptr;
        DataModel::ICollection* m_FilesCollection = nullptr;
        DataModel::ICollection* m_DirsCollection = nullptr;
        System::IThreadInvoker* m_Invoker = nullptr;

        std::atomic<bool> m_KeepRunning{true};
        CRequest m_Request;
        unsigned m_RequestGeneration = 0;
        Core::TCommand<CScanDirectoryAction> m_ScanCommand;
        std::unique_ptr<System::CCommandThread> m_Worker;
        bool m_WorkerStarted = false;
        std::shared_ptr<CLife> m_Life;
    };

    class CScanDirectoryActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;
    };
} // namespace Pellam::AppEngine
