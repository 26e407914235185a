#pragma once

#include "Pellam/AppEngine/ICustomAction.h"
#include "Pellam/AppEngine/ICustomActionFactory.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/GUI/IClipboardDataProvider.h"
#include "Pellam/GUI/IClipboardDataReceiver.h"

namespace Pellam::Runtime
{
    class IDynamicObject;
}

namespace Pellam::System
{
    class IClipboard;
    class ITimerProvider;
} // namespace Pellam::System

namespace Pellam::AppEngine
{
    // The clipboard data type of a model object: the model-object prefix followed by the object's kind.
    Core::CCharString GetObjectDataType(const Runtime::IDynamicObject* object);

    // Writes one model object to a clipboard under the one pasteboard type made of its data type and the
    // applicative type; copies and drags use it alike. Interface thread only.
    class CObjectDataProvider : public virtual GUI::IClipboardDataProvider, public virtual Core::IDisconnect
    {
    public:
        CObjectDataProvider() = default;
        CObjectDataProvider(const CObjectDataProvider&) = delete;
        CObjectDataProvider& operator=(const CObjectDataProvider&) = delete;
        ~CObjectDataProvider() override = default;

        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override;
        // False without an object, or for another type than this provider's.
        bool SaveDataForType(System::IClipboard& clipboard, const char* type) const;
        bool WriteData(System::IClipboard& clipboard, const char* type) override;

        void SetObject(const Runtime::IDynamicObject* object);
        void ClearObject();
        void Disconnect() override { ClearObject(); }

        void SetContext(const char* context) { m_Context = context != nullptr ? context : ""; }
        void SetApplicativeType(const char* type) { m_ApplicativeType = type != nullptr ? type : ""; }
        const char* GetPasteboardType() const { return m_PasteboardType.GetCString(); }

    private:
        Core::CCharString m_Context;
        Core::CCharString m_ApplicativeType;
        const Runtime::IDynamicObject* m_Object = nullptr;
        Core::CCharString m_PasteboardType;
    };
} // namespace Pellam::AppEngine

namespace Pellam::AppEngine::GUIActions
{
    // Reads one model object from a clipboard entry of its data type and applicative type (any applicative type
    // when it has none); items above 16 MiB are refused unparsed. The skin's "alive" switch reads 0 while the value
    // is read. Interface thread only.
    class CObjectDataReceiver : public virtual GUI::IClipboardDataReceiver, public virtual Core::IDisconnect
    {
    public:
        CObjectDataReceiver() = default;
        CObjectDataReceiver(const CObjectDataReceiver&) = delete;
        CObjectDataReceiver& operator=(const CObjectDataReceiver&) = delete;
        ~CObjectDataReceiver() override = default;

        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override;
        // An entry of exactly this applicative type (empty brackets when it has none) and data type.
        bool CanRead(const System::IClipboard& clipboard) const override;
        bool LoadData(const System::IClipboard& clipboard);
        bool ReadData(const System::IClipboard& clipboard) override { return LoadData(clipboard); }

        void SetObject(Runtime::IDynamicObject* object);
        void ClearObject();
        void Disconnect() override { ClearObject(); }
        void SetAliveParameter(DataModel::ICaptureParam* alive) { m_AliveParameter = alive; }

        void SetContext(const char* context) { m_Context = context != nullptr ? context : ""; }
        void SetApplicativeType(const char* type) { m_ApplicativeType = type != nullptr ? type : ""; }
        const char* GetPasteboardType() const { return m_PasteboardType.GetCString(); }

    private:
        Core::CCharString m_Context;
        Core::CCharString m_ApplicativeType;
        DataModel::ICaptureParam* m_AliveParameter = nullptr;
        Runtime::IDynamicObject* m_Object = nullptr;
        Core::CCharString m_PasteboardType;
    };

    // "CopyObject": puts one model object on the general clipboard. The clipboard is replaced only once the
    // object's document is written, so a copy that fails leaves what the user had there.
    class CCopyObjectAction : public CBaseCustomAction
    {
    public:
        explicit CCopyObjectAction(const Containers::IConstNamedAttributes& attributes);
        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

    private:
        AppEngine::CObjectDataProvider m_Provider;
        Core::CCharString m_ObjectId;
    };

    // "PasteObject": reads one model object from the general clipboard; a failure shows the paste error alert.
    // With an id, its enabled switch follows whether the clipboard holds an entry it can paste, checked every
    // 500 ms when the clipboard changed.
    class CPasteObjectAction : public CBaseCustomAction
    {
    public:
        explicit CPasteObjectAction(const Containers::IConstNamedAttributes& attributes);
        CPasteObjectAction(const CPasteObjectAction&) = delete;
        CPasteObjectAction& operator=(const CPasteObjectAction&) = delete;
        ~CPasteObjectAction() override;

        void Execute() override;
        bool Connect(const IAppModelConnect& model) override;
        void Disconnect() override;

        static constexpr int kUpdatePeriodMs = 500;

    private:
        void UpdateEnabled();

        Core::CCharString m_EnabledParamId;
        CObjectDataReceiver m_Receiver;
        DataModel::ICaptureParam* m_EnabledParam = nullptr;
        Core::CCharString m_ObjectId;
        System::ITimerProvider* m_TimerProvider = nullptr;
        int m_LastChangeCount = -1;
        Core::TCommand<CPasteObjectAction> m_UpdateCommand;
    };

    template <class Action> class TClipboardActionFactory : public CBaseCustomActionFactory
    {
    public:
        ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
        {
            return new Action(attributes);
        }
    };

    using CCopyObjectActionFactory = TClipboardActionFactory<CCopyObjectAction>;
    using CPasteObjectActionFactory = TClipboardActionFactory<CPasteObjectAction>;
} // namespace Pellam::AppEngine::GUIActions
