/*
 * Drives a file panel from a custom action and carries model values in and out of it. The factory
 * builds an open or save action and has it read its attributes; Connect then turns the stored
 * identifiers into model pointers. Execute sets m_Open, makes its own kind of dialog and hands it
 * to RunDialog, which seeds the panel through Propose and passes an accepted path to WriteChoice.
 * Each model pointer may be null and is tested before use, so an action can be given any subset of
 * the identifiers.
 */
#include "Pellam/AppEngine/GUIActions/CLaunchFileDialogAction.h"

#include "Pellam/AppEngine/GUIActions/CaptureScope.h"
#include "Pellam/AppEngine/GUIActions/GUIActionAttributes.h"
#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/OSX/CFileDialog.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"

#include <cmath>
#include <memory>

namespace Pellam::AppEngine::GUIActions
{
    namespace
    {
        using Core::CCharString;

        // The text a path function returned (new[]), freed; "" for null.
        CCharString Owned(char* text)
        {
            // The copy has to be made before the delete, since text is the only source of the
            // characters.
            CCharString result(text != nullptr ? text : "");
            delete[] text;
            return result;
        }

        // The folder part of a path ("/a/b.xml" gives "/a/") exists.
        bool FolderPartExists(const CCharString& path)
        {
            // A bare name such as "b.xml" has no folder part to test and so counts as not
            // existing.
            const CCharString folder = Owned(System::GetFolderPath(path));
            return !Attributes::IsEmpty(folder) && System::IsFolder(folder.GetCString());
        }

        // Finds one model object and folds the outcome into resolved. An empty id means the value
        // is not wanted: it yields null without counting as a failure. Since resolved can only go
        // from true to false, Connect can run all its lookups in a row and still return one
        // verdict.
        template <class I>
        I* Lookup(const IAppModelConnect& model, const CCharString& id, Core::IMessageLog* log, const char* word,
                  bool& resolved)
        {
            if (Attributes::IsEmpty(id))
                return nullptr;
            I* found = GetModelObject<I>(model, id.GetCString(), log, word);
            resolved = resolved && found != nullptr;
            return found;
        }
    } // namespace

    CLaunchFileDialogAction::CLaunchFileDialogAction(const char* filePathStringId, const char* fileTypes)
        : m_FilePathStringId(filePathStringId != nullptr ? filePathStringId : ""),
          m_FileTypes(fileTypes != nullptr ? fileTypes : "*")
    {}

    // Has to run before Connect, which looks up the identifiers stored here.
    void CLaunchFileDialogAction::ReadAttributes(const Containers::IConstNamedAttributes& attributes)
    {
        m_BrowseBundles = Attributes::FlagOnUnlessOff(attributes, "open_bundles");
        m_FileNameStringId = Attributes::Text(attributes, "file_name_string_id");
        m_Title = Attributes::Text(attributes, "title");
        m_ResultParamId = Attributes::Text(attributes, "result_param_id");
        m_RootIndexParamId = Attributes::Text(attributes, "root_path_index_param_id");
        m_DefaultFolder = Attributes::Path(attributes, "default_path");
        Attributes::ReadRoots(attributes, "root_path", m_RootFolders);
    }

    bool CLaunchFileDialogAction::Connect(const IAppModelConnect& model)
    {
        bool resolved = true;
        m_FilePathString =
            Lookup<DataModel::ICaptureString>(model, m_FilePathStringId, m_MessageLog, "writable string", resolved);
        m_FileNameString =
            Lookup<DataModel::ICaptureString>(model, m_FileNameStringId, m_MessageLog, "writable string", resolved);
        m_ResultParam =
            Lookup<DataModel::ICaptureParam>(model, m_ResultParamId, m_MessageLog, "writable parameter", resolved);
        m_RootIndexParam =
            Lookup<DataModel::ICaptureParam>(model, m_RootIndexParamId, m_MessageLog, "writable parameter", resolved);
        return resolved;
    }

    // Only the model pointers are dropped. Identifiers and root folders stay, so Connect can be
    // called again later.
    void CLaunchFileDialogAction::Disconnect()
    {
        m_FilePathString = nullptr;
        m_FileNameString = nullptr;
        m_ResultParam = nullptr;
        m_RootIndexParam = nullptr;
    }

    // Gives the index of the preferred root folder, or -1 when there is no parameter or its value
    // names no root. With three roots, 2.7 truncates to 2 and is accepted, while 3.0 gives -1.
    int CLaunchFileDialogAction::GetRootIndex() const
    {
        if (m_RootIndexParam == nullptr)
            return -1;
        const double index = std::trunc(m_RootIndexParam->GetValue());
        // Compared as numbers first: NaN and huge values never reach the conversion.
        if (!(index >= 0.0 && index < static_cast<double>(System::PathList::GetCount(m_RootFolders))))
            return -1;
        return static_cast<int>(index);
    }

    // Requires m_FilePathString to be set, which RunDialog checks. A path counts as found when its
    // folder exists; the file itself is not tested, so a save panel can be offered a file that is
    // yet to be written.
    void CLaunchFileDialogAction::Propose(GUI::Dialogs::CFileDialog& dialog, int rootIndex,
                                          const CCharString& proposedName)
    {
        CCharString path(m_FilePathString->GetValue());
        System::NormalizePath(path);
        bool found = false;
        if (!Attributes::IsEmpty(path))
        {
            if (System::IsAbsolutePath(path))
                found = FolderPartExists(path);
            else
            {
                const int count = System::PathList::GetCount(m_RootFolders);
                // Works on a copy, so a root that does not fit leaves path relative for the next
                // attempt; path becomes absolute only on success.
                const auto tryRoot = [&](int index) {
                    CCharString candidate(path);
                    System::MakeAbsolutePath(candidate, System::PathList::GetAt(m_RootFolders, index));
                    if (!FolderPartExists(candidate))
                        return false;
                    path = candidate;
                    return true;
                };
                // The root named by the model goes first, then the roots in list order, and the
                // first one that fits ends the search.
                found = rootIndex != -1 && tryRoot(rootIndex);
                for (int index = 0; !found && index < count; ++index)
                    found = tryRoot(index);
            }
        }
        if (found)
            dialog.SetDefaultFileName(path.GetCString());

        CCharString folder;
        if (!found)
        {
            // Without a usable path the panel starts in the default folder, or in a root folder
            // when no default is given. When the path was found, folder stays empty and no initial
            // directory is set.
            folder = m_DefaultFolder;
            if (Attributes::IsEmpty(folder) && !System::PathList::IsEmpty(m_RootFolders))
                folder = System::PathList::GetAt(m_RootFolders, rootIndex);
        }
        if (!Attributes::IsEmpty(folder))
        {
            // A folder that cannot be made is still where the panel is asked to start.
            if (!System::IsFolder(folder.GetCString()))
                System::CreateFolderRecursively(folder.GetCString());
            dialog.SetInitialDirectory(folder.GetCString());
        }
        // Only a save panel gets a name for a file that was not located. The name in the path wins
        // over proposedName: "Old/Lead.xml" with no matching folder still proposes "Lead.xml", now
        // inside folder.
        if (!found && !m_Open && (!Attributes::IsEmpty(path) || !Attributes::IsEmpty(proposedName)))
        {
            CCharString name = Owned(System::GetFileName(path));
            if (Attributes::IsEmpty(name))
                name = proposedName;
            CCharString proposal(folder);
            System::AppendPathComponent(proposal, name.GetCString());
            System::NormalizePath(proposal);
            dialog.SetDefaultFileName(proposal.GetCString());
        }
    }

    void CLaunchFileDialogAction::WriteChoice(const char* chosenPath)
    {
        if (m_FilePathString != nullptr || m_RootIndexParam != nullptr)
        {
            CCharString chosen(chosenPath);
            // FindRoot also shortens chosen in place to the part below the root, so it must run
            // before chosen is written to the model.
            const int root = System::PathList::FindRoot(m_RootFolders, chosen);
            if (m_RootIndexParam != nullptr)
                SetCaptured(*m_RootIndexParam, static_cast<double>(root));
            if (m_FilePathString != nullptr)
                m_FilePathString->SetValue(chosen.GetCString());
        }
        if (m_FileNameString != nullptr)
        {
            // Built from the untouched chosenPath, not from the shortened copy above: "/a/b.xml"
            // gives "b".
            const CCharString name = Owned(System::GetFileNameWithoutExtension(CCharString(chosenPath)));
            m_FileNameString->SetValue(name.GetCString());
        }
    }

    // Relies on Execute having set m_Open, which decides both whether the file must exist and
    // whether Propose may invent a name.
    void CLaunchFileDialogAction::RunDialog(GUI::Dialogs::CFileDialog& dialog)
    {
        dialog.SetFileMustExist(m_Open);
        dialog.SetTreatBundlesAsFolders(m_BrowseBundles);
        // Read before the panel runs, because WriteChoice overwrites the same parameter with the
        // root of the new choice.
        const int rootIndex = GetRootIndex();
        const CCharString proposedName(m_FileNameString != nullptr ? m_FileNameString->GetValue() : "");
        if (m_FilePathString != nullptr)
            Propose(dialog, rootIndex, proposedName);
        dialog.SetFileTypes(m_FileTypes.GetCString(), m_FileTypes.GetCString());
        dialog.SetTitle(m_Title.GetCString());

        char* chosen = nullptr;
        const bool success = dialog.Run(nullptr, &chosen);
        // Takes ownership at once, so the buffer is freed on every way out, even if Run reports
        // failure but still returned one.
        const std::unique_ptr<char[]> held(chosen);
        const bool accepted = success && chosen != nullptr;
        if (accepted)
            WriteChoice(chosen);
        // Written last, so whoever reacts to the result finds the path, index and name already
        // updated. A cancelled panel writes 0 here and leaves the other values alone.
        if (m_ResultParam != nullptr)
            SetCaptured(*m_ResultParam, accepted ? 1.0 : 0.0);
    }

    void CLaunchFileOpenDialogAction::Execute()
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        m_Open = true;
        RunDialog(dialog);
    }

    bool CLaunchFileSaveDialogAction::Connect(const IAppModelConnect& model)
    {
        // Done ahead of the lookups and independent of them, so the extension is set even when an
        // identifier fails to resolve.
        Attributes::DefaultExtensionOf(GetFileTypes(), m_DefaultExtension);
        return CLaunchFileDialogAction::Connect(model);
    }

    void CLaunchFileSaveDialogAction::Execute()
    {
        GUI::Dialogs::CFileSaveDialog dialog;
        if (!Attributes::IsEmpty(m_DefaultExtension))
            dialog.SetDefaultExtension(m_DefaultExtension.GetCString());
        m_Open = false;
        RunDialog(dialog);
    }

    // The subclass hook picks the concrete type and gets the two constructor strings; the
    // remaining attributes are read here, once for both kinds. A null from the hook is passed on.
    // The factory keeps no pointer to the action it returns.
    ICustomAction* CLaunchFileDialogActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
    {
        CLaunchFileDialogAction* action =
            CreateDialogAction(attributes, Attributes::Text(attributes, "file_path_string_id"),
                               Attributes::TextOr(attributes, "file_types", "*"));
        if (action != nullptr)
            action->ReadAttributes(attributes);
        return action;
    }

    CLaunchFileDialogAction*
    CLaunchFileOpenDialogActionFactory::CreateDialogAction(const Containers::IConstNamedAttributes&,
                                                           const char* filePathStringId, const char* fileTypes)
    {
        return new CLaunchFileOpenDialogAction(filePathStringId, fileTypes);
    }

    CLaunchFileDialogAction*
    CLaunchFileSaveDialogActionFactory::CreateDialogAction(const Containers::IConstNamedAttributes&,
                                                           const char* filePathStringId, const char* fileTypes)
    {
        return new CLaunchFileSaveDialogAction(filePathStringId, fileTypes);
    }
} // namespace Pellam::AppEngine::GUIActions
