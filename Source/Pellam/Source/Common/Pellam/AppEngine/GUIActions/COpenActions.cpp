/*
 * Carries out three skin actions: passing a web address or file to the system's opener, showing a
 * folder, and asking the user in a modal box. The constructors read the attributes, Connect turns
 * the identifiers among them into model objects, and Execute works from both. The two opening
 * actions prefer the text of a connected string over the attribute, normalise it, resolve it
 * against the root folders and log a refusal when IsUnderARoot rejects the result. The list of
 * allowed applications is shared by the whole process and guarded by one lock.
 */
#include "Pellam/AppEngine/GUIActions/COpenActions.h"

#include "Pellam/AppEngine/GUIActions/CaptureScope.h"
#include "Pellam/AppEngine/GUIActions/GUIActionAttributes.h"
#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/DataModel/IConstAction.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/DataModel/TIConstCaptureObject.h"
#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/NamedAttributesUtils.h"
#include "Pellam/System/FileUtils.h"
#include "Pellam/System/IMessageLog.h"
#include "Pellam/System/OpenWithApplication.h"
#include "Pellam/System/PathUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Pellam::AppEngine::GUIActions
{
    namespace
    {
        using Core::CCharString;

        constexpr const char* kFinder = "Finder";

        std::mutex& AllowedApplicationsLock()
        {
            // A function-local static is built on first use, so the lock exists even if the host
            // sets its list during static initialisation.
            static std::mutex lock;
            return lock;
        }

        // Hands out a reference to the one shared list, so the caller must hold
        // AllowedApplicationsLock() for as long as it uses the result.
        std::vector<std::string>& AllowedApplications()
        {
            static std::vector<std::string> applications;
            return applications;
        }

        // An empty name passes because it names no program. Other names are compared whole and
        // with case: "finder" passes only if the host listed it.
        bool IsAllowedApplication(const CCharString& application)
        {
            if (Attributes::IsEmpty(application) || application == kFinder)
                return true;
            const std::lock_guard<std::mutex> lock(AllowedApplicationsLock());
            const auto& allowed = AllowedApplications();
            return std::find(allowed.begin(), allowed.end(), std::string(application.GetCString())) != allowed.end();
        }

        bool StartsWithNoCase(const char* text, const char* prefix)
        {
            return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
        }

        bool IsWebAddress(const char* text)
        {
            return StartsWithNoCase(text, "http://") || StartsWithNoCase(text, "https://");
        }

        // An existing file or folder that is one of the roots or lies inside one.
        bool IsUnderARoot(const System::PathList& roots, const CCharString& path)
        {
            // A path that is still relative after resolving, or where nothing exists, is refused
            // before the roots are looked at.
            if (!System::IsAbsolutePath(path) || !System::FileExists(path.GetCString()))
                return false;
            for (int index = 0; index < System::PathList::GetCount(roots); ++index)
                if (path == System::PathList::GetAt(roots, index))
                    return true;
            // FindRoot gets a copy, since the caller's path is const and is still needed for the
            // log and the opener.
            CCharString relative(path);
            return System::PathList::FindRoot(roots, relative) >= 0;
        }

        void LogRefusal(Core::IMessageLog* log, const char* action, const CCharString& target, const char* why)
        {
            if (log == nullptr)
                return;
            // Gives, for example, "OpenDirectory: /a/b: not opened, ..."; a null target is written
            // as an empty text.
            CCharString text(action);
            text.Append(": ", false);
            text.Append(target.GetCString() != nullptr ? target.GetCString() : "", false);
            text.Append(": ", false);
            text.Append(why, false);
            log->LogMessage(0, text.GetCString(), 0);
        }

        template <class I>
        I* LookupGiven(const IAppModelConnect& model, const CCharString& id, Core::IMessageLog* log, const char* word)
        {
            // An identifier left out is no error and gives null without a log entry; one that is
            // given but not found gives null too, but is reported.
            return Attributes::IsEmpty(id) ? nullptr : GetModelObject<I>(model, id.GetCString(), log, word);
        }
    } // namespace

    // ---- OpenUrl

    COpenURLAction::COpenURLAction(const Containers::IConstNamedAttributes& attributes)
        : m_URL(Attributes::Text(attributes, "url")), m_Application(Attributes::Text(attributes, "application")),
          m_URLStringId(Attributes::Text(attributes, "url_string_id")),
          m_ApplicationStringId(Attributes::Text(attributes, "application_string_id")),
          m_RootIndexParamId(Attributes::Text(attributes, "root_path_index_param_id"))
    {
        Attributes::ReadRoots(attributes, "root_path", m_RootFolders);
    }

    void COpenURLAction::SetAllowedApplications(const std::vector<std::string>& applications)
    {
        // Replaces the whole list instead of adding to it. Execute asks the list on each run, so
        // actions that already exist follow the new one.
        const std::lock_guard<std::mutex> lock(AllowedApplicationsLock());
        AllowedApplications() = applications;
    }

    bool COpenURLAction::Connect(const IAppModelConnect& model)
    {
        // Kept apart from m_MessageLog because Execute reports refusals long after linking;
        // Disconnect clears it, and LogRefusal then stays silent.
        m_RunLog = m_MessageLog;
        m_URLString = LookupGiven<DataModel::IConstCaptureString>(model, m_URLStringId, m_MessageLog, "string");
        m_ApplicationString =
            LookupGiven<DataModel::IConstCaptureString>(model, m_ApplicationStringId, m_MessageLog, "string");
        m_RootIndexParam =
            LookupGiven<DataModel::IConstCaptureParam>(model, m_RootIndexParamId, m_MessageLog, "parameter");
        // A failed lookup does not fail the link: Execute accepts null for each of the three and
        // uses the attribute text or no preferred root.
        return true;
    }

    void COpenURLAction::Disconnect()
    {
        m_URLString = nullptr;
        m_ApplicationString = nullptr;
        m_RootIndexParam = nullptr;
        m_RunLog = nullptr;
    }

    void COpenURLAction::Execute()
    {
        // Read at each run, so the action follows changes of the string. The value replaces the
        // attribute text in m_URL, which keeps it after Disconnect.
        if (m_URLString != nullptr)
            m_URL = m_URLString->GetValue();
        if (m_ApplicationString != nullptr)
            m_Application = m_ApplicationString->GetValue();
        // One of the two is enough: an application without an address goes on with an empty
        // target, which skips the file checks below.
        if (Attributes::IsEmpty(m_URL) && Attributes::IsEmpty(m_Application))
            return;
        // Normalised before the check, and the same text is passed to the opener, so the name
        // checked is the name used. Entries of the host's list must therefore match the normalised
        // form.
        CCharString application(m_Application);
        System::NormalizePath(application);
        if (!IsAllowedApplication(application))
        {
            LogRefusal(m_RunLog, "OpenUrl", application, "this application may not be started from a skin.");
            return;
        }
        CCharString target(m_URL);
        if (!Attributes::IsEmpty(target) && !IsWebAddress(target.GetCString()))
        {
            // A local file: plain or as a "file:" address, and under the root folders.
            if (StartsWithNoCase(target.GetCString(), "file://"))
                target = target.GetCString() + std::strlen("file://");
            else if (StartsWithNoCase(target.GetCString(), "file:"))
                target = target.GetCString() + std::strlen("file:");
            System::NormalizePath(target);
            if (!System::PathList::IsEmpty(m_RootFolders))
            {
                // The parameter is a double: 2.7 prefers root 2. The range test precedes the cast
                // because converting a double that does not fit an int is undefined; a negative
                // index, a huge one or NaN becomes -1, as without a parameter.
                const double preferred = m_RootIndexParam != nullptr ? std::trunc(m_RootIndexParam->GetValue()) : -1;
                System::PathList::ResolveRelative(m_RootFolders, target, true,
                                                  preferred >= 0 && preferred < 1e9 ? static_cast<int>(preferred) : -1);
            }
            // Tested after resolving, on the very path that is opened; a ".." or a relative text
            // is thus judged by where it ended up.
            if (!IsUnderARoot(m_RootFolders, target))
            {
                LogRefusal(m_RunLog, "OpenUrl", target, "not opened, it is no file under the root folders.");
                return;
            }
        }
        System::StartWithApplication(target.GetCString(), application.GetCString());
    }

    // ---- OpenDirectory

    COpenDirectoryAction::COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes)
        : m_URL(Attributes::Text(attributes, "url")), m_URLStringId(Attributes::Text(attributes, "url_string_id"))
    {
        Attributes::ReadRoots(attributes, "root_path", m_RootFolders);
    }

    bool COpenDirectoryAction::Connect(const IAppModelConnect& model)
    {
        m_RunLog = m_MessageLog;
        m_URLString = LookupGiven<DataModel::IConstCaptureString>(model, m_URLStringId, m_MessageLog, "string");
        return true;
    }

    void COpenDirectoryAction::Disconnect()
    {
        m_URLString = nullptr;
        m_RunLog = nullptr;
    }

    void COpenDirectoryAction::Execute()
    {
        if (m_URLString != nullptr)
            m_URL = m_URLString->GetValue();
        CCharString path(m_URL);
        System::NormalizePath(path);
        if (Attributes::IsEmpty(path))
            return;
        // A relative folder is looked for under the roots as "OpenUrl" does.
        if (!System::PathList::IsEmpty(m_RootFolders))
            System::PathList::ResolveRelative(m_RootFolders, path, true, -1);
        // A file is replaced by its folder before the root check, so the check covers what is
        // really shown. With root "/a/b", the file "/a/b/c.txt" gives "/a/b", which passes as the
        // root itself.
        if (!System::IsFolder(path.GetCString()))
            System::GoToParentFolder(path);
        if (!IsUnderARoot(m_RootFolders, path))
        {
            LogRefusal(m_RunLog, "OpenDirectory", path, "not opened, it is no folder under the root folders.");
            return;
        }
        System::StartWithApplication(path.GetCString(), nullptr);
    }

    // ---- DisplayMessageBox

    CShowMessageBoxAction::CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes)
        : m_Timeout(Containers::GetIntAttribute(attributes, "timeout", -1)),
          m_ResultParamId(Attributes::Text(attributes, "result_param_id")),
          m_Title(Attributes::Text(attributes, "title")), m_Message(Attributes::Text(attributes, "message"))
    {
        // An absent or unknown style keeps the default 1, the same as "info".
        const std::string style = Attributes::Text(attributes, "style");
        if (style == "none")
            m_Style = 0;
        else if (style == "info")
            m_Style = 1;
        else if (style == "error")
            m_Style = 2;
        else if (style == "warning")
            m_Style = 3;
        // A text counts only if all buttons before it have one, so counted buttons are numbered
        // without gaps: with "button0" and "button2" alone, the count stays 1 and the third text
        // is dropped.
        for (int index = 0; index < kMaxButtons; ++index)
        {
            const std::string number = std::to_string(index);
            m_ButtonActionIds[index] = Attributes::Text(attributes, ("button" + number + "_action_id").c_str());
            const char* text = attributes.GetValue(("button" + number).c_str());
            if (text != nullptr && m_ButtonCount == index)
            {
                m_ButtonTexts[index] = text;
                ++m_ButtonCount;
            }
        }
        // "button2" gives 2; any text that names none of the four buttons leaves -1, no close
        // button.
        const std::string close = Attributes::Text(attributes, "close_button");
        for (int index = 0; index < kMaxButtons; ++index)
            if (close == "button" + std::to_string(index))
                m_CloseButton = index;
    }

    bool CShowMessageBoxAction::Connect(const IAppModelConnect& model)
    {
        // Clears the pointers first, so that none from an earlier model survives a new link.
        Disconnect();
        bool resolved = true;
        for (int index = 0; index < m_ButtonCount; ++index)
        {
            if (Attributes::IsEmpty(m_ButtonActionIds[index]))
                continue;
            m_ButtonActions[index] = GetModelObject<DataModel::Objects::IConstAction>(
                model, m_ButtonActionIds[index].GetCString(), m_MessageLog, "action");
            // The lookup comes before the test and the loop goes on after a failure, so one link
            // step reports every missing action.
            resolved = resolved && m_ButtonActions[index] != nullptr;
        }
        if (!Attributes::IsEmpty(m_ResultParamId))
        {
            m_ResultParam = GetModelObject<DataModel::ICaptureParam>(model, m_ResultParamId.GetCString(), m_MessageLog,
                                                                     "writable parameter");
            resolved = resolved && m_ResultParam != nullptr;
        }
        return resolved;
    }

    void CShowMessageBoxAction::Disconnect()
    {
        std::fill(std::begin(m_ButtonActions), std::end(m_ButtonActions), nullptr);
        m_ResultParam = nullptr;
    }

    void CShowMessageBoxAction::Execute()
    {
        GUI::GUIUtils::CMessageBoxRecord record;
        for (int index = 0; index < m_ButtonCount; ++index)
            record.m_ButtonTitles[index] = m_ButtonTexts[index].GetCString();
        record.m_ButtonCount = m_ButtonCount;
        // The title attribute fills the box's main text and the message attribute the informative
        // text below it.
        record.m_MessageText = m_Title.GetCString();
        record.m_InformativeText = m_Message.GetCString();
        record.m_Timeout = m_Timeout;
        record.m_Style = m_Style;
        int index = GUI::GUIUtils::ShowMessageBox(record);
        // A negative answer means no button was chosen, and the close button stands in for it.
        // Without one, -1 goes to the parameter and no action runs.
        if (index < 0)
            index = m_CloseButton;
        // Set before the button's action runs, with its capture already released, so the action
        // can read the answer.
        if (m_ResultParam != nullptr)
            SetCaptured(*m_ResultParam, static_cast<double>(index));
        // The bounds protect the array; the entry is null for a button without an action or one
        // not found.
        if (index >= 0 && index < kMaxButtons && m_ButtonActions[index] != nullptr)
            m_ButtonActions[index]->Execute();
    }
} // namespace Pellam::AppEngine::GUIActions
