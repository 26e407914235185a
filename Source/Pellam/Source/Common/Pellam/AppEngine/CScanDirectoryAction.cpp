/*
 * Lists the files and folders below some root folders and writes their names and paths into one or
 * two model collections. Connect finds the collections; Execute stops any running scan, copies
 * what the walk needs into m_Request and runs Scan on the worker thread or directly. Scan gathers
 * entries in local lists and hands them to Publish, through a queued CPublishCommand when threaded
 * and an invoker exists. The shared m_Life object lets a queued command find out whether the
 * action is still connected and its scan still the latest.
 */
#include "Pellam/AppEngine/CScanDirectoryAction.h"

#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/Core/StringUtils.h"
#include "Pellam/DataModel/ICollectionItem.h"
#include "Pellam/DataModel/IConstCollection.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/System/CCommandThread.h"
#include "Pellam/System/CSortedDirectoryWalker.h"
#include "Pellam/System/IThreadInvoker.h"
#include "Pellam/System/PathUtils.h"

#include <cstring>
#include <utility>

namespace Pellam::AppEngine
{
    namespace ScanDirectoryActionParts
    {
        // A missing attribute becomes an empty text, so the callers never have to handle null.
        const char* TextOf(const Containers::IConstNamedAttributes& attributes, const char* name)
        {
            const char* value = attributes.GetValue(name);
            return value != nullptr ? value : "";
        }

        // Strict on purpose of the comparison: "True", "1" and a missing attribute all give false.
        bool IsExactlyTrue(const Containers::IConstNamedAttributes& attributes, const char* name)
        {
            return std::strcmp(TextOf(attributes, name), "true") == 0;
        }

        // Goes through a CCharString because NormalizePath edits its argument in place. Null
        // becomes an empty text both on the way in and on the way out.
        std::string NormalizedText(const char* text)
        {
            Core::CCharString path(text != nullptr ? text : "");
            System::NormalizePath(path);
            return path.GetCString() != nullptr ? path.GetCString() : "";
        }

        std::vector<std::string> SplitPatterns(const std::string& text)
        {
            std::vector<std::string> patterns;
            std::size_t start = 0;
            // Reaching start == size is allowed: after a closing semicolon the last piece is empty
            // and is dropped. So "*.a;;*.b;" gives two patterns, and an empty text gives none,
            // which the scan takes as no filter.
            while (start <= text.size())
            {
                const std::size_t end = text.find(';', start);
                const std::string piece =
                    text.substr(start, end == std::string::npos ? std::string::npos : end - start);
                if (!piece.empty())
                    patterns.push_back(piece);
                if (end == std::string::npos)
                    break;
                start = end + 1;
            }
            return patterns;
        }

        // An empty pattern list matches nothing here, so callers test for an empty list first when
        // it should let everything through.
        bool MatchesAny(const std::string& path, const std::vector<std::string>& patterns)
        {
            for (const std::string& pattern : patterns)
                if (Core::StringUtils::MatchWildcard(path.c_str(), pattern.c_str(), false, '\0'))
                    return true;
            return false;
        }

        // Avoids a leading slash at the top level: "" and "c" give "c", while "a/b" and "c" give
        // "a/b/c".
        std::string Joined(const std::string& folder, const std::string& name)
        {
            return folder.empty() ? name : folder + "/" + name;
        }

        bool IsBlankId(const Core::CCharString& text)
        {
            return text.GetCString() == nullptr || text.GetCString()[0] == '\0';
        }

        // Takes ownership of the array and frees it with delete[], so it must not be given a
        // literal or text that something else owns. Null gives an empty string.
        std::string OwnedText(char* text)
        {
            std::string result(text != nullptr ? text : "");
            delete[] text;
            return result;
        }
    } // namespace ScanDirectoryActionParts

    namespace ScanParts = ScanDirectoryActionParts;

    // A finished scan's lists, published on the interface thread unless the action was disconnected or a newer
    // scan started meanwhile.
    class CScanDirectoryAction::CPublishCommand : public Core::ICommand
    {
    public:
        CPublishCommand(CScanDirectoryAction* action, std::shared_ptr<CLife> life, unsigned generation, EntryList files,
                        EntryList folders)
            : m_Action(action), m_Life(std::move(life)), m_Generation(generation), m_Files(std::move(files)),
              m_Folders(std::move(folders))
        {}

        void Execute() override
        {
            // Held until Publish returns, so a Disconnect on another thread waits here before it
            // clears the collections. The mutex is recursive, so a call back into the action on
            // this same thread during publication does not block itself.
            const std::lock_guard<std::recursive_mutex> lock(m_Life->m_Lock);
            // If scan 3 is still queued when Execute starts scan 4, the stored number is already 4
            // and the older result is dropped.
            if (!m_Life->m_Alive || m_Life->m_Generation != m_Generation)
                return;
            m_Action->Publish(m_Files, m_Folders);
        }

    private:
        // May dangle once the action is gone; it must not be touched before m_Alive has been
        // checked under the lock.
        CScanDirectoryAction* m_Action;
        // Shared ownership keeps the mutex and the flags valid even when the command outlives the
        // action.
        std::shared_ptr<CLife> m_Life;
        unsigned m_Generation;
        EntryList m_Files;
        EntryList m_Folders;
    };

    // The wildcards are normalized here because the relative file paths are normalized before
    // matching; otherwise differing separators could prevent a match. The file types are extension
    // tokens, not paths, and stay as given.
    CScanDirectoryAction::CScanDirectoryAction(const Containers::IConstNamedAttributes& attributes)
        : m_Recursive(ScanParts::IsExactlyTrue(attributes, "recursive")),
          m_Threaded(ScanParts::IsExactlyTrue(attributes, "threaded")),
          m_FileExtensions(ScanParts::IsExactlyTrue(attributes, "file_extensions")),
          m_DirectoryStringId(ScanParts::TextOf(attributes, "directory_string_id")),
          m_Wildcards(ScanParts::NormalizedText(ScanParts::TextOf(attributes, "wildcards")).c_str()),
          m_WildcardsStringId(ScanParts::TextOf(attributes, "wildcards_string_id")),
          m_FileTypes(ScanParts::TextOf(attributes, "file_types")),
          m_FilesCollectionId(ScanParts::TextOf(attributes, "files_collection_id")),
          m_DirsCollectionId(ScanParts::TextOf(attributes, "dirs_collection_id")),
          m_ScanCommand(this, &CScanDirectoryAction::Scan), m_Life(std::make_shared<CLife>())
    {
        const std::string roots = ScanParts::NormalizedText(ScanParts::TextOf(attributes, "root_path"));
        System::PathList::Parse(m_Roots, roots.c_str(), ';');
        // Binds the worker to m_ScanCommand, and through it to Scan; Execute starts it when a scan
        // is wanted.
        m_Worker = std::make_unique<System::CCommandThread>(&m_ScanCommand, 0);
    }

    CScanDirectoryAction::~CScanDirectoryAction()
    {
        // Joins the worker before the members it uses are destroyed, and marks publications still
        // in the queue as dead.
        Disconnect();
    }

    bool CScanDirectoryAction::Connect(const IAppModelConnect& model)
    {
        m_Invoker = model.GetThreadInvoker();
        if (!ScanParts::IsBlankId(m_WildcardsStringId))
            m_WildcardsString = GetModelObject<DataModel::IConstCaptureString>(model, m_WildcardsStringId.GetCString(),
                                                                               m_MessageLog, "string");
        if (!ScanParts::IsBlankId(m_DirectoryStringId))
            m_DirectoryString = GetModelObject<DataModel::IConstCaptureString>(model, m_DirectoryStringId.GetCString(),
                                                                               m_MessageLog, "string");
        // A blank id means that this output is not wanted, so no lookup is made and null is
        // returned.
        const auto resolveCollection = [&](const Core::CCharString& id) -> DataModel::ICollection* {
            if (ScanParts::IsBlankId(id))
                return nullptr;
            auto* collection =
                GetModelObject<DataModel::ICollection>(model, id.GetCString(), m_MessageLog, "collection");
            // In the pre-parse pass these requests mark the item fields that the publication writes.
            if (collection == nullptr)
                for (const char* field : {"[].name", "[].path", "[].relative_path", "[].absolute_path"})
                    model.GetObject((std::string(id.GetCString()) + field).c_str());
            return collection;
        };
        m_FilesCollection = resolveCollection(m_FilesCollectionId);
        m_DirsCollection = resolveCollection(m_DirsCollectionId);
        {
            const std::lock_guard<std::recursive_mutex> lock(m_Life->m_Lock);
            // Needed after each Disconnect, which leaves a new m_Life marked as not alive; without
            // this line the results of threaded scans would be dropped.
            m_Life->m_Alive = true;
        }
        // One collection is enough to be useful. The directory and wildcard strings are optional
        // and do not affect the result.
        return m_FilesCollection != nullptr || m_DirsCollection != nullptr;
    }

    void CScanDirectoryAction::StopWorker()
    {
        // Cleared before joining, because the scan loops poll it between entries; in the other
        // order the join would wait for the whole walk.
        m_KeepRunning = false;
        // Guards against joining a thread that was never started or has already been joined.
        if (m_WorkerStarted)
        {
            m_Worker->Join(-1);
            m_WorkerStarted = false;
        }
    }

    void CScanDirectoryAction::Disconnect()
    {
        // Must come first: a running Scan reads m_Invoker and can use the collections, which are
        // set to null below.
        StopWorker();
        {
            const std::lock_guard<std::recursive_mutex> lock(m_Life->m_Lock);
            // Set under the lock, so a publication in progress on another thread finishes first
            // and later ones see the flag.
            m_Life->m_Alive = false;
        }
        // A later Connect starts with a flag of its own: publications queued before stay dead.
        m_Life = std::make_shared<CLife>();
        m_Life->m_Alive = false;
        m_DirectoryString = nullptr;
        m_WildcardsString = nullptr;
        m_FilesCollection = nullptr;
        m_DirsCollection = nullptr;
        m_Invoker = nullptr;
    }

    void CScanDirectoryAction::Execute()
    {
        // Read again at each run, so edits to the string take effect. An empty string replaces the
        // attribute's wildcards too and thereby removes the filter.
        if (m_WildcardsString != nullptr)
            m_Wildcards = ScanParts::NormalizedText(m_WildcardsString->GetValue()).c_str();
        // The type test looks up a token built from each file's extension, so "*.*" would not act
        // as a wildcard there; it is turned into an empty list, meaning no filter.
        if (std::strcmp(m_FileTypes.GetCString() != nullptr ? m_FileTypes.GetCString() : "", "*.*") == 0)
            m_FileTypes = "";
        if (m_FilesCollection == nullptr && m_DirsCollection == nullptr)
            return;
        // The worker reads m_Request and m_RequestGeneration without a lock, so it has to be
        // finished before either is rewritten. Only then may m_KeepRunning be set again, or the
        // old scan would carry on.
        StopWorker();
        m_KeepRunning = true;

        // A private copy of the settings, so the worker does not read model strings that can
        // change while it walks.
        CRequest request;
        request.m_Recursive = m_Recursive;
        request.m_ListFiles = m_FilesCollection != nullptr;
        request.m_ListFolders = m_DirsCollection != nullptr;
        // Both ids may name the same collection; files and folders then share one list in the
        // order of the walk.
        request.m_OneList = m_FilesCollection != nullptr && m_FilesCollection == m_DirsCollection;
        request.m_Patterns =
            ScanParts::SplitPatterns(m_Wildcards.GetCString() != nullptr ? m_Wildcards.GetCString() : "");
        request.m_FileTypes = m_FileTypes.GetCString() != nullptr ? m_FileTypes.GetCString() : "";
        const char* directory = m_DirectoryString != nullptr ? m_DirectoryString->GetValue() : nullptr;
        // A directory text wins over the configured roots. With roots "A;B", an empty text scans A
        // and B, while "sub" scans one folder looked up against them. The empty text is used
        // itself just when there are no roots to fall back on.
        if (m_DirectoryString != nullptr &&
            ((directory != nullptr && directory[0] != '\0') || System::PathList::IsEmpty(m_Roots)))
        {
            Core::CCharString folder(directory != nullptr ? directory : "");
            System::NormalizePath(folder);
            if (!System::IsAbsolutePath(folder))
                System::PathList::ResolveRelative(m_Roots, folder, true, -1);
            request.m_Roots.emplace_back(folder.GetCString() != nullptr ? folder.GetCString() : "");
        }
        else
            for (int i = 0; i < System::PathList::GetCount(m_Roots); ++i)
                request.m_Roots.emplace_back(System::PathList::GetAt(m_Roots, i));
        m_Request = std::move(request);
        {
            const std::lock_guard<std::recursive_mutex> lock(m_Life->m_Lock);
            // From here on, results queued by earlier scans carry an outdated number and are
            // ignored when their turn comes.
            m_RequestGeneration = ++m_Life->m_Generation;
        }

        if (m_Threaded)
        {
            m_WorkerStarted = m_Worker->Start(-1.0f) == 0;
            // If the thread could not be started, the scan runs on the calling thread instead of
            // being lost.
            if (m_WorkerStarted)
                return;
        }
        Scan();
    }

    void CScanDirectoryAction::Scan()
    {
        EntryList files;
        EntryList folders;
        EntryList* fileList = m_Request.m_ListFiles ? &files : nullptr;
        // With one shared list, folders are appended to the file list. A null pointer tells
        // ScanFolder not to collect that kind of entry.
        EntryList* folderList = m_Request.m_OneList ? &files : (m_Request.m_ListFolders ? &folders : nullptr);
        for (const std::string& root : m_Request.m_Roots)
        {
            if (!m_KeepRunning)
                break;
            ScanFolder(root, std::string(), fileList, folderList);
        }
        // An interrupted scan publishes nothing, since a partial list would replace the
        // collection's complete content.
        if (!m_KeepRunning)
            return;
        // Off the interface thread the collections must not be written directly, so the lists are
        // moved into a command. Without threading or without an invoker, Publish runs right here.
        if (m_Threaded && m_Invoker != nullptr)
            m_Invoker->AsyncInvoke(
                new CPublishCommand(this, m_Life, m_RequestGeneration, std::move(files), std::move(folders)), 1);
        else
            Publish(files, folders);
    }

    // Walks one folder and calls itself for subfolders. The folder argument is relative to the
    // root and empty at the first level, so entries keep root and relative part separately for
    // SetItem.
    void CScanDirectoryAction::ScanFolder(const std::string& root, const std::string& folder, EntryList* files,
                                          EntryList* folders)
    {
        Core::CCharString path(root.c_str());
        if (!folder.empty())
            System::AppendPathComponent(path, folder.c_str());
        System::CSortedDirectoryWalker walker(path.GetCString(), 1);
        // Testing m_KeepRunning per entry also unwinds the recursion quickly: each outer loop
        // stops at its next check.
        for (walker.MoveToFirst(); !walker.IsAtEnd() && m_KeepRunning; walker.MoveToNext())
        {
            const char* name = walker.GetValue();
            if (name == nullptr)
                continue;
            const std::string relative = ScanParts::Joined(folder, name);
            if (!walker.IsDirectory())
            {
                // Files are skipped when unwanted, but the walk goes on, because subfolders may
                // still have to be listed.
                if (files == nullptr)
                    continue;
                if (!m_Request.m_Patterns.empty())
                {
                    Core::CCharString normalized(relative.c_str());
                    System::NormalizePath(normalized);
                    // Patterns are tested against the path below the root, not the bare name: a
                    // file "kick" in "drums" is compared as "drums/kick" in normalized form.
                    if (!ScanParts::MatchesAny(normalized.GetCString(), m_Request.m_Patterns))
                        continue;
                }
                if (!m_Request.m_FileTypes.empty())
                {
                    // The star makes the extension look like an entry of the file type list. A
                    // file has to pass this test as well as the patterns.
                    const std::string token =
                        "*" + ScanParts::OwnedText(System::GetFileExtension(Core::CCharString(name)));
                    if (!Core::StringUtils::ContainsToken(token.c_str(), m_Request.m_FileTypes.c_str(), ';'))
                        continue;
                }
                files->push_back({root, folder, name});
                continue;
            }
            // Following these would rescan the same folder endlessly or climb above the root.
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            // The filter decides just whether the folder is listed. A folder that fails it is
            // still entered below, since its contents may match.
            if (folders != nullptr &&
                (m_Request.m_Patterns.empty() || ScanParts::MatchesAny(relative, m_Request.m_Patterns)))
                folders->push_back({root, folder, name});
            // Runs after the folder itself was added, so a listed parent stands before its
            // contents.
            if (m_Request.m_Recursive)
                ScanFolder(root, relative, files, folders);
        }
    }

    void CScanDirectoryAction::Publish(EntryList& files, EntryList& folders)
    {
        // When both outputs are one collection, the folders are already in the file list; writing
        // the empty folder list as well would be pointless.
        if (m_DirsCollection != nullptr && m_DirsCollection != m_FilesCollection)
        {
            // Also shrinks the collection: after 10 entries and a new result of 3, no old items
            // remain.
            m_DirsCollection->SetCount(static_cast<int>(folders.size()));
            for (std::size_t i = 0; i < folders.size(); ++i)
                SetItem(*m_DirsCollection, static_cast<int>(i), folders[i]);
        }
        folders.clear();
        if (m_FilesCollection != nullptr)
        {
            m_FilesCollection->SetCount(static_cast<int>(files.size()));
            for (std::size_t i = 0; i < files.size(); ++i)
                SetItem(*m_FilesCollection, static_cast<int>(i), files[i]);
        }
        files.clear();
    }

    void CScanDirectoryAction::SetItem(DataModel::ICollection& collection, int index, const CEntry& entry)
    {
        if (index >= collection.GetCount())
            collection.SetCount(index + 1);
        // If the collection did not grow to hold the index, the entry is skipped instead of
        // reading past the end.
        if (index >= collection.GetCount())
            return;
        DataModel::ICollectionItem* item = collection.GetItem(index);
        if (item == nullptr)
            return;
        const std::string relative = ScanParts::Joined(entry.m_Folder, entry.m_Name);
        Core::CCharString absolute(entry.m_Root.c_str());
        System::AppendPathComponent(absolute, relative.c_str());
        System::NormalizePath(absolute);
        // FindRoot works on a copy, so "absolute_path" keeps the full path while "path" takes what
        // FindRoot makes of it.
        Core::CCharString rooted(absolute);
        System::PathList::FindRoot(m_Roots, rooted);
        // Affects the "name" field alone; the three path fields keep the extension in either case.
        const std::string name =
            m_FileExtensions
                ? entry.m_Name
                : ScanParts::OwnedText(System::GetFileNameWithoutExtension(Core::CCharString(entry.m_Name.c_str())));
        const std::pair<const char*, std::string> fields[] = {
            {"name", name},
            {"relative_path", relative},
            {"absolute_path", absolute.GetCString() != nullptr ? absolute.GetCString() : ""},
            {"path", rooted.GetCString() != nullptr ? rooted.GetCString() : ""},
        };
        for (const auto& [field, value] : fields)
        {
            Runtime::IDynamicObject* object = item->GetObject(field);
            auto* text = object != nullptr ? Runtime::GetInterfaceOf<DataModel::ICaptureString>(*object) : nullptr;
            // Fields are optional: an item that lacks one, or has it as something other than a
            // string, still gets the rest.
            if (text == nullptr)
                continue;
            // Capture and Release bracket the write as one edit and must stay paired, with no
            // early exit between them.
            text->Capture();
            text->SetValue(value.c_str());
            text->Release();
        }
    }

    ICustomAction* CScanDirectoryActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
    {
        // The caller receives sole ownership, as the factory keeps no reference.
        return new CScanDirectoryAction(attributes);
    }
} // namespace Pellam::AppEngine
