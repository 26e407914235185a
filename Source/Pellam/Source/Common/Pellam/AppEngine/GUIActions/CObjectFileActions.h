#pragma once

#include "Pellam/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/System/PathList.h"

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::AppEngine::GUIActions
{
    // "LoadObject": loads a model object from a file named by the skin or by a model string, resolved against
    // root folders; a failure shows the load error alert. Interface thread only.
    class CLoadObjectAction : public CBaseCustomAction
    {
    public:
        explicit CLoadObjectAction(const Containers::IConstNamedAttributes& attributes);
        CLoadObjectAction(const char* objectId, const char* applicativeType, const char* context);
        CLoadObjectAction(const CLoadObjectAction&) = delete;
        CLoadObjectAction& operator=(const CLoadObjectAction&) = delete;
        ~CLoadObjectAction() override = default;

        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

        void SetFilePath(const char* path);

    private:
        // The file to read; false when the path is relative and no root holds it.
        bool ResolvePath(Core::CCharString& path) const;

        Core::CCharString m_FilePath;
        Core::CCharString m_RootIndexParamId;
        System::PathList m_RootFolders;
        CObjectFileLoader m_Loader;
        const DataModel::IConstCaptureString* m_FilePathString = nullptr;
        const DataModel::IConstCaptureParam* m_RootIndexParam = nullptr;
        Core::CCharString m_ObjectId;
        Core::CCharString m_FilePathStringId;
    };

    // "SaveObject": writes a model object as an "Export" file under the action's root folders. A path from the
    // skin or a model string that leads outside them, or a relative one without roots, is refused and logged; a
    // path the user picked in a panel is taken wherever it is. Interface thread only.
    class CSaveObjectAction : public CBaseCustomAction
    {
    public:
        explicit CSaveObjectAction(const Containers::IConstNamedAttributes& attributes);
        CSaveObjectAction(const char* objectId, const char* applicativeType, const char* context);
        CSaveObjectAction(const CSaveObjectAction&) = delete;
        CSaveObjectAction& operator=(const CSaveObjectAction&) = delete;
        ~CSaveObjectAction() override = default;

        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

        // A path the user chose: written where it is.
        void SetChosenFilePath(const char* path);

    private:
        // The file to write; false, logged, when it is refused.
        bool ResolvePath(Core::CCharString& path) const;
        void LogRefusal(const Core::CCharString& path, const char* why) const;

        Core::CCharString m_ApplicativeType;
        Core::CCharString m_Context;
        Core::CCharString m_FilePath;
        System::PathList m_RootFolders;
        Core::CCharString m_RootIndexParamId;
        const Runtime::IDynamicObject* m_Object = nullptr;
        const DataModel::IConstCaptureString* m_FilePathString = nullptr;
        const DataModel::IConstCaptureParam* m_RootIndexParam = nullptr;
        Core::CCharString m_ObjectId;
        Core::CCharString m_FilePathStringId;
        bool m_Chosen = false;
        // The loading log seen at the link step, where refusals at run time are reported.
        Core::IMessageLog* m_RunLog = nullptr;
    };

    // What the two panel variants share: the panel's settings and the result parameter.
    class CObjectDialogSettings
    {
    public:
        explicit CObjectDialogSettings(const Containers::IConstNamedAttributes& attributes);

        bool m_BrowseBundles;
        Core::CCharString m_Title;
        Core::CCharString m_DefaultFolder;
        Core::CCharString m_ResultParamId;
        Core::CCharString m_FileTypes;
        DataModel::ICaptureParam* m_ResultParam = nullptr;
    };

    // "DisplayObjectSaveDialog": asks for a file with a save panel, then saves the object there.
    class CLaunchObjectSaveDialogAction : public CBaseCustomAction
    {
    public:
        explicit CLaunchObjectSaveDialogAction(const Containers::IConstNamedAttributes& attributes);
        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        CObjectDialogSettings m_Settings;
        CSaveObjectAction m_SaveAction;
        Core::CCharString m_DefaultExtension;
    };

    // "DisplayObjectLoadDialog": asks for an existing file with an open panel, then loads the object from it.
    class CLaunchObjectLoadDialogAction : public CBaseCustomAction
    {
    public:
        explicit CLaunchObjectLoadDialogAction(const Containers::IConstNamedAttributes& attributes);
        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        CObjectDialogSettings m_Settings;
        CLoadObjectAction m_LoadAction;
    };

    template <class Action> class TObjectFileActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
        {
            return new Action(attributes);
        }
    };

    using CLoadObjectActionFactory = TObjectFileActionFactory<CLoadObjectAction>;
    using CSaveObjectActionFactory = TObjectFileActionFactory<CSaveObjectAction>;
    using CLaunchObjectSaveDialogActionFactory = TObjectFileActionFactory<CLaunchObjectSaveDialogAction>;
    using CLaunchObjectLoadDialogActionFactory = TObjectFileActionFactory<CLaunchObjectLoadDialogAction>;
} // namespace Pellam::AppEngine::GUIActions
