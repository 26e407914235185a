/*
 * Decides whether a plug-in path read from saved data may be loaded, and remembers which files the
 * process has loaded. A path is first resolved to its real file, then compared with the resolved
 * plug-in folders, and failing that looked up by file identity in one process-wide set.
 * AdmitLoadedPluginPath fills that set, so it has to run for a file before a stored path outside
 * the folders can pass. The set is guarded by its own mutex and the log pointer is atomic, so both
 * can be reached from several threads.
 */
#include "Pellam/Audio/PluginHost/StoredPluginPaths.h"

#include "Pellam/System/IMessageLog.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <tuple>

#include <sys/stat.h>

namespace Pellam::Audio::PluginHost
{
    namespace StoredPluginPathsDetail
    {
        constexpr int kWarningMessage = 1;

        std::atomic<Core::IMessageLog*> g_Log{nullptr};

        // A file by its device, node and change time: a file made later in the place of another one, even on the
        // same node, is not taken for it.
        using CFileID = std::tuple<dev_t, ino_t, time_t, long>;

        struct CAdmitted
        {
            std::mutex mutex;
            std::set<CFileID> files;
        };

        // Built once on the first call, even when several threads race for it, and kept until the
        // process ends; entries are added but not removed.
        CAdmitted& Admitted()
        {
            static CAdmitted admitted;
            return admitted;
        }

        bool IdentifyFile(const char* path, CFileID& id)
        {
            struct stat status = {};
            if (path == nullptr || ::stat(path, &status) != 0)
                return false;
            id = {status.st_dev, status.st_ino, status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
            return true;
        }

        // The path with every link and "." or ".." resolved; empty when any part of it does not exist.
        std::string Resolved(const char* path)
        {
            char* resolved = ::realpath(path, nullptr);
            if (resolved == nullptr)
                return std::string();
            std::string text(resolved);
            std::free(resolved);
            return text;
        }

        // Expects file to be resolved already. The slash added to each root keeps out a name that
        // merely begins alike: with the folder /opt/vst, /opt/vst/a.so matches /opt/vst/ but
        // /opt/vst-old/a.so does not.
        bool IsInsideFolders(const std::string& file, const std::vector<std::string>& folders)
        {
            for (const std::string& folder : folders)
            {
                if (folder.empty())
                    continue;
                std::string root = Resolved(folder.c_str());
                if (root.empty())
                    continue;
                if (root.back() != '/')
                    root += '/';
                // Strictly below: the folder itself is no plug-in.
                if (file.size() > root.size() && file.compare(0, root.size(), root) == 0)
                    return true;
            }
            return false;
        }
    } // namespace StoredPluginPathsDetail

    bool IsLoadableStoredPluginPath(const char* path, const std::vector<std::string>& folders)
    {
        namespace Detail = StoredPluginPathsDetail;
        if (path == nullptr || *path == '\0')
            return false;
        const std::string file = Detail::Resolved(path);
        if (file.empty())
            return false;
        if (Detail::IsInsideFolders(file, folders))
            return true;
        Detail::CFileID id;
        // stat follows links, so the identity taken from this resolved path equals the one
        // AdmitLoadedPluginPath stored for a link to the same file.
        if (!Detail::IdentifyFile(file.c_str(), id))
            return false;
        Detail::CAdmitted& admitted = Detail::Admitted();
        const std::lock_guard<std::mutex> lock(admitted.mutex);
        return admitted.files.count(id) != 0;
    }

    void AdmitLoadedPluginPath(const char* path)
    {
        namespace Detail = StoredPluginPathsDetail;
        Detail::CFileID id;
        if (!Detail::IdentifyFile(path, id))
            return;
        Detail::CAdmitted& admitted = Detail::Admitted();
        const std::lock_guard<std::mutex> lock(admitted.mutex);
        admitted.files.insert(id);
    }

    Core::IMessageLog* SetStoredPluginPathLog(Core::IMessageLog* log)
    {
        return StoredPluginPathsDetail::g_Log.exchange(log);
    }

    void ReportRefusedPluginPath(const char* path)
    {
        const std::string text =
            std::string("A plug-in path of a saved state lies outside the plug-in folders and was not loaded: ") +
            (path != nullptr ? path : "");
        // Loaded once, so that a log swapped meanwhile cannot turn null between the test and the
        // call; a log just replaced may still be in use by a report under way.
        if (Core::IMessageLog* log = StoredPluginPathsDetail::g_Log.load())
            log->LogMessage(StoredPluginPathsDetail::kWarningMessage, text.c_str(), 0);
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    }
} // namespace Pellam::Audio::PluginHost
