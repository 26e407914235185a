/*
 * Runs the skin actions that load a model object from a file or save one to it, with the path
 * taken from an attribute, a model string or a panel. Connect looks up what the ids name and keeps
 * bare pointers, Execute resolves the path against the root folders and hands it to the loader or
 * to WriteExportFile, and Disconnect drops the pointers. Saving has stricter path rules than
 * loading, except for an absolute path picked in a panel. The panel actions embed a plain load or
 * save action, pass it the chosen path, run it, and then write to the result parameter whether a
 * path was chosen.
 */
#include "Pellam/AppEngine/GUIActions/CObjectFileActions.h"

#include "Pellam/AppEngine/GUIActions/GUIActionAttributes.h"
#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/GUI/OSX/CFileDialog.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/IMessageLog.h"
#include "Pellam/System/PathUtils.h"

#include <cmath>
#include <memory>

namespace Pellam::AppEngine::GUIActions
{
    namespace
    {
        using Core::CCharString;

        constexpr const char* kLoadErrorTitle = "Load File Error";
        constexpr const char* kLoadErrorText = "Could not load data from file.";

        // The path of a run: the model string's value when one is bound (also when empty), else the fixed path.
        CCharString TakePath(const CCharString& fixed, const DataModel::IConstCaptureString* string)
        {
            // An empty bound string does not fall back to the fixed path; it gives an empty path,
            // which both ResolvePath methods turn down.
            CCharString path(string != nullptr ? string->GetValue() : fixed.GetCString());
            System::NormalizePath(path);
            return path;
        }

        // Turns the parameter's value into a root index by dropping the fraction, with -1 standing
        // for no usable index. So 2.9 gives 2, -0.5 gives 0 and -1.2 gives -1.
        int RootIndexOf(const DataModel::IConstCaptureParam* param)
        {
            if (param == nullptr)
                return -1;
            const double index = std::trunc(param->GetValue());
            // The range is checked before the cast because converting a double that does not fit
            // an int is undefined. NaN fails the first comparison and also ends as -1.
            return index >= 0.0 && index < 1e9 ? static_cast<int>(index) : -1;
        }

        // A relative path that climbs out of the folder it is joined to ("../x").
        bool ClimbsOut(const CCharString& path)
        {
            // The tests below stop at the first character that differs, so an empty or
            // one-character text is not read past its terminator. ".." and "../x" match, while
            // "..x" does not.
            const char* text = path.GetCString() != nullptr ? path.GetCString() : "";
            return !System::IsAbsolutePath(path) && text[0] == '.' && text[1] == '.' &&
                   (text[2] == '\0' || text[2] == '/');
        }

        bool IsInsideARoot(const System::PathList& roots, const CCharString& path)
        {
            // FindRoot works on a copy, so the caller's path stays as it was whatever happens to
            // the argument.
            CCharString relative(path);
            return System::PathList::FindRoot(roots, relative) >= 0;
        }

        // Looks up an optional object. An empty id counts as "not asked for" and leaves the
        // resolved flag alone; an id that finds nothing clears it.
        template <class I>
        I* LookupIfGiven(const IAppModelConnect& model, const CCharString& id, Core::IMessageLog* log, const char* word,
                         bool& resolved)
        {
            if (Attributes::IsEmpty(id))
                return nullptr;
            I* found = GetModelObject<I>(model, id.GetCString(), log, word);
            // The flag is combined, not overwritten, so a later lookup that succeeds cannot hide
            // an earlier one that failed.
            resolved = resolved && found != nullptr;
            return found;
        }

        Runtime::IDynamicObject* LookupObject(const IAppModelConnect& model, const CCharString& id,
                                              Core::IMessageLog* log)
        {
            Runtime::IDynamicObject* object = model.GetObject(id.GetCString() != nullptr ? id.GetCString() : "");
            if (object == nullptr)
                ReportObjectLookupFailure(log, id.GetCString(), false, "object");
            return object;
        }

        void ShowLoadError()
        {
            GUI::GUIUtils::ShowErrorMessage(nullptr, kLoadErrorText, kLoadErrorTitle);
        }

        // Prepares a panel the way both panel variants do.
        void SetUpPanel(GUI::Dialogs::CFileDialog& dialog, const CObjectDialogSettings& settings)
        {
            dialog.SetTreatBundlesAsFolders(settings.m_BrowseBundles);
            if (!Attributes::IsEmpty(settings.m_DefaultFolder))
            {
                // The folder is created before it is set as the starting place, so a default
                // folder that does not exist yet can still be used.
                if (!System::IsFolder(settings.m_DefaultFolder.GetCString()))
                    System::CreateFolderRecursively(settings.m_DefaultFolder.GetCString());
                dialog.SetInitialDirectory(settings.m_DefaultFolder.GetCString());
            }
            dialog.SetTitle(settings.m_Title.GetCString());
            dialog.SetFileTypes(settings.m_FileTypes.GetCString(), settings.m_FileTypes.GetCString());
        }

        // Runs the panel; the chosen path, or null when the user cancelled.
        std::unique_ptr<char[]> RunPanel(GUI::Dialogs::CFileDialog& dialog)
        {
            char* chosen = nullptr;
            const bool success = dialog.Run(nullptr, &chosen);
            // The buffer is owned before the outcome is looked at, so a string handed back
            // together with a failure is freed as well. Callers then need to test only for null.
            std::unique_ptr<char[]> held(chosen);
            if (!success)
                held.reset();
            return held;
        }
    } // namespace

    // ---- LoadObject

    CLoadObjectAction::CLoadObjectAction(const Containers::IConstNamedAttributes& attributes)
        : CLoadObjectAction(Attributes::Text(attributes, "object_id"), Attributes::Text(attributes, "applicative_type"),
                            Attributes::Text(attributes, "load_context"))
    {
        // The delegated constructor has already set up the loader; what follows is used only by
        // the skin's own load action. The panel variant calls the other constructor and so has no
        // string id, no index id and no root folders.
        m_FilePath = Attributes::Path(attributes, "file_path");
        m_FilePathStringId = Attributes::Text(attributes, "file_path_string_id");
        m_RootIndexParamId = Attributes::Text(attributes, "root_path_index_param_id");
        Attributes::ReadRoots(attributes, "root_path", m_RootFolders);
    }

    CLoadObjectAction::CLoadObjectAction(const char* objectId, const char* applicativeType, const char* context)
        : m_ObjectId(objectId)
    {
        m_Loader.SetApplicativeType(applicativeType);
        m_Loader.SetContext(context);
    }

    // Replaces the fixed path. A bound path string would still take precedence in Execute, but an
    // action made with the three-argument constructor has no string id and so never binds one.
    void CLoadObjectAction::SetFilePath(const char* path)
    {
        m_FilePath = path;
        System::NormalizePath(m_FilePath);
    }

    // Goes through all the lookups even after one has failed, so each gets its chance to report to
    // the log. The result is false when the object, or an optional id that was given, is not
    // found.
    bool CLoadObjectAction::Connect(const IAppModelConnect& model)
    {
        Runtime::IDynamicObject* object = LookupObject(model, m_ObjectId, m_MessageLog);
        m_Loader.SetLoaderObject(object);
        bool resolved = object != nullptr;
        m_FilePathString =
            LookupIfGiven<DataModel::IConstCaptureString>(model, m_FilePathStringId, m_MessageLog, "object", resolved);
        m_RootIndexParam = LookupIfGiven<DataModel::IConstCaptureParam>(model, m_RootIndexParamId, m_MessageLog,
                                                                        "parameter", resolved);
        // The alive parameter is left out of the result: the loader takes null and then simply
        // switches nothing off.
        m_Loader.SetAliveParameter(GetModelObject<DataModel::ICaptureParam>(model, "alive", m_MessageLog, "object"));
        return resolved;
    }

    // After this the loader has no object, so Execute would end in the load error alert until the
    // next Connect.
    void CLoadObjectAction::Disconnect()
    {
        m_Loader.Disconnect();
        m_FilePathString = nullptr;
        m_RootIndexParam = nullptr;
    }

    // Changes the path in place. Without root folders only an absolute path passes: "/a/b" is
    // accepted and "a/b" is refused. With roots, a relative path passes only if ResolveRelative
    // has made it absolute.
    bool CLoadObjectAction::ResolvePath(CCharString& path) const
    {
        if (Attributes::IsEmpty(path) || ClimbsOut(path))
            return false;
        if (!System::PathList::IsEmpty(m_RootFolders))
            System::PathList::ResolveRelative(m_RootFolders, path, true, RootIndexOf(m_RootIndexParam));
        // Never the process's current folder.
        return System::IsAbsolutePath(path);
    }

    void CLoadObjectAction::Execute()
    {
        CCharString path = TakePath(m_FilePath, m_FilePathString);
        // Load runs only on a resolved path. A refused path, an unconnected object and a failed
        // read all lead to the same alert.
        if (!ResolvePath(path) || !m_Loader.Load(path.GetCString()))
            ShowLoadError();
    }

    // ---- SaveObject

    CSaveObjectAction::CSaveObjectAction(const Containers::IConstNamedAttributes& attributes)
        : CSaveObjectAction(Attributes::Text(attributes, "object_id"), Attributes::Text(attributes, "applicative_type"),
                            Attributes::Text(attributes, "save_context"))
    {
        m_FilePath = Attributes::Path(attributes, "file_path");
        m_FilePathStringId = Attributes::Text(attributes, "file_path_string_id");
        m_RootIndexParamId = Attributes::Text(attributes, "root_path_index_param_id");
        Attributes::ReadRoots(attributes, "root_path", m_RootFolders);
    }

    // Leaves the path and the root folders empty, so an action built this way can write only after
    // SetChosenFilePath has given it an absolute path.
    CSaveObjectAction::CSaveObjectAction(const char* objectId, const char* applicativeType, const char* context)
        : m_ApplicativeType(applicativeType), m_Context(context), m_ObjectId(objectId)
    {}

    void CSaveObjectAction::SetChosenFilePath(const char* path)
    {
        m_FilePath = path;
        System::NormalizePath(m_FilePath);
        // Nothing sets this back, so from here on Execute uses the chosen path and no longer asks
        // the model string.
        m_Chosen = true;
    }

    bool CSaveObjectAction::Connect(const IAppModelConnect& model)
    {
        // Kept because paths are refused in Execute, long after the lookups below have used the
        // log. Disconnect clears it again, and LogRefusal then does nothing.
        m_RunLog = m_MessageLog;
        m_Object = LookupObject(model, m_ObjectId, m_MessageLog);
        bool resolved = m_Object != nullptr;
        m_FilePathString =
            LookupIfGiven<DataModel::IConstCaptureString>(model, m_FilePathStringId, m_MessageLog, "object", resolved);
        m_RootIndexParam = LookupIfGiven<DataModel::IConstCaptureParam>(model, m_RootIndexParamId, m_MessageLog,
                                                                        "parameter", resolved);
        return resolved;
    }

    void CSaveObjectAction::Disconnect()
    {
        m_Object = nullptr;
        m_FilePathString = nullptr;
        m_RootIndexParam = nullptr;
        m_RunLog = nullptr;
    }

    // Builds one line from the path and the reason, such as "/a/b: not saved, the path is outside
    // the root folders."
    void CSaveObjectAction::LogRefusal(const CCharString& path, const char* why) const
    {
        if (m_RunLog == nullptr)
            return;
        CCharString text(path.GetCString() != nullptr ? path.GetCString() : "");
        text.Append(": not saved, ", false);
        text.Append(why, false);
        m_RunLog->LogMessage(0, text.GetCString(), 0);
    }

    // Decides whether the path may be written, changing it in place when it is relative. The order
    // matters: the chosen path is let through first, and the root check comes last so that it sees
    // the final path.
    bool CSaveObjectAction::ResolvePath(CCharString& path) const
    {
        // A chosen path that is not absolute gets no exemption and must pass the checks below like
        // any other.
        if (m_Chosen && System::IsAbsolutePath(path))
            return true;
        // An empty path is turned down without a log entry, unlike the refusals that follow.
        if (Attributes::IsEmpty(path))
            return false;
        if (ClimbsOut(path))
        {
            LogRefusal(path, "the path leads out of the root folders.");
            return false;
        }
        // This also stops an absolute path that was not chosen in a panel: with no roots there is
        // nothing it could lie inside.
        if (System::PathList::IsEmpty(m_RootFolders))
        {
            LogRefusal(path, "the action has no root folders.");
            return false;
        }
        System::PathList::ResolveRelative(m_RootFolders, path, false, RootIndexOf(m_RootIndexParam));
        // Checked after resolving, so the test covers absolute paths as well as relative ones
        // joined to a root.
        if (!IsInsideARoot(m_RootFolders, path))
        {
            LogRefusal(path, "the path is outside the root folders.");
            return false;
        }
        return true;
    }

    void CSaveObjectAction::Execute()
    {
        if (m_Object == nullptr)
            return;
        CCharString path = m_Chosen ? m_FilePath : TakePath(m_FilePath, m_FilePathString);
        if (ResolvePath(path))
            WriteExportFile(*m_Object, path.GetCString(), m_ApplicativeType.GetCString(), m_Context.GetCString());
    }

    // ---- The panel variants

    CObjectDialogSettings::CObjectDialogSettings(const Containers::IConstNamedAttributes& attributes)
        : m_BrowseBundles(Attributes::FlagOnUnlessOff(attributes, "open_bundles")),
          m_Title(Attributes::Text(attributes, "title")), m_DefaultFolder(Attributes::Path(attributes, "default_path")),
          m_ResultParamId(Attributes::Text(attributes, "result_param_id")),
          m_FileTypes(Attributes::TextOr(attributes, "file_types", "*"))
    {}

    namespace
    {
        // Starts from true, so a panel action without a result parameter id counts as fully
        // connected.
        bool ConnectResult(CObjectDialogSettings& settings, const IAppModelConnect& model, Core::IMessageLog* log)
        {
            bool resolved = true;
            settings.m_ResultParam = LookupIfGiven<DataModel::ICaptureParam>(model, settings.m_ResultParamId, log,
                                                                             "writable parameter", resolved);
            return resolved;
        }

        // Reports the user's choice, not the outcome of the file work: 1 when a path was chosen,
        // even if the load or save then fails, and 0 on cancel.
        void WriteResult(const CObjectDialogSettings& settings, bool accepted)
        {
            if (settings.m_ResultParam != nullptr)
                settings.m_ResultParam->SetValue(accepted ? 1.0 : 0.0);
        }
    } // namespace

    CLaunchObjectSaveDialogAction::CLaunchObjectSaveDialogAction(const Containers::IConstNamedAttributes& attributes)
        : m_Settings(attributes),
          m_SaveAction(Attributes::Text(attributes, "object_id"), Attributes::Text(attributes, "applicative_type"),
                       Attributes::Text(attributes, "save_context"))
    {}

    bool CLaunchObjectSaveDialogAction::Connect(const IAppModelConnect& model)
    {
        Attributes::DefaultExtensionOf(m_Settings.m_FileTypes.GetCString(), m_DefaultExtension);
        // Connected first and remembered, so that the result parameter is looked up even when the
        // embedded action fails to connect. Putting this call after the && could skip it.
        const bool embedded = m_SaveAction.Connect(model);
        return ConnectResult(m_Settings, model, m_MessageLog) && embedded;
    }

    void CLaunchObjectSaveDialogAction::Disconnect()
    {
        m_SaveAction.Disconnect();
        m_Settings.m_ResultParam = nullptr;
    }

    void CLaunchObjectSaveDialogAction::Execute()
    {
        GUI::Dialogs::CFileSaveDialog dialog;
        SetUpPanel(dialog, m_Settings);
        if (!Attributes::IsEmpty(m_DefaultExtension))
            dialog.SetDefaultExtension(m_DefaultExtension.GetCString());
        const std::unique_ptr<char[]> chosen = RunPanel(dialog);
        if (chosen != nullptr)
        {
            // The path must be set before Execute, which would otherwise run with the path of an
            // earlier choice, or with none.
            m_SaveAction.SetChosenFilePath(chosen.get());
            m_SaveAction.Execute();
        }
        WriteResult(m_Settings, chosen != nullptr);
    }

    CLaunchObjectLoadDialogAction::CLaunchObjectLoadDialogAction(const Containers::IConstNamedAttributes& attributes)
        : m_Settings(attributes),
          m_LoadAction(Attributes::Text(attributes, "object_id"), Attributes::Text(attributes, "applicative_type"),
                       Attributes::Text(attributes, "load_context"))
    {}

    bool CLaunchObjectLoadDialogAction::Connect(const IAppModelConnect& model)
    {
        // Kept in a local for the same reason as in the save variant: both connections are tried,
        // whatever the first returns.
        const bool embedded = m_LoadAction.Connect(model);
        return ConnectResult(m_Settings, model, m_MessageLog) && embedded;
    }

    void CLaunchObjectLoadDialogAction::Disconnect()
    {
        m_LoadAction.Disconnect();
        m_Settings.m_ResultParam = nullptr;
    }

    void CLaunchObjectLoadDialogAction::Execute()
    {
        GUI::Dialogs::CFileOpenDialog dialog;
        SetUpPanel(dialog, m_Settings);
        dialog.SetFileMustExist(true);
        const std::unique_ptr<char[]> chosen = RunPanel(dialog);
        if (chosen != nullptr)
        {
            m_LoadAction.SetFilePath(chosen.get());
            m_LoadAction.Execute();
        }
        // Written after the load has run, so whatever reacts to the parameter finds the attempt
        // finished.
        WriteResult(m_Settings, chosen != nullptr);
    }
} // namespace Pellam::AppEngine::GUIActions
