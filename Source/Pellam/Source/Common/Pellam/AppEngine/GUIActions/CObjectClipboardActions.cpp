/*
 * Copies model objects to the clipboard and pastes them back into existing objects. Both
 * directions derive the clipboard type from the object's kind and the applicative type, so a paste
 * looks only for data of its own object's kind. CCopyObjectAction saves through a
 * CObjectDataProvider, and CPasteObjectAction loads through a CObjectDataReceiver that limits the
 * item size. The paste action can also keep an ".enabled" parameter current by polling the
 * clipboard with a timer between Connect and Disconnect. Objects and parameters are borrowed from
 * the model, and Disconnect lets go of them.
 */
#include "Pellam/AppEngine/GUIActions/CObjectClipboardActions.h"

#include "Pellam/AppEngine/GUIActions/CObjectFileLoader.h"
#include "Pellam/AppEngine/GUIActions/CaptureScope.h"
#include "Pellam/AppEngine/GUIActions/GUIActionAttributes.h"
#include "Pellam/AppEngine/IAppModelConnect.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/ObjectMetadata.h"
#include "Pellam/DataModel/TICaptureObject.h"
#include "Pellam/GUI/CTypeNamesIterator.h"
#include "Pellam/GUI/GUIUtils.h"
#include "Pellam/Runtime/IDynamicObject.h"
#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CObjectClipboard.h"
#include "Pellam/Serialization/IDeSerialize.h"
#include "Pellam/Serialization/ISerialize.h"
#include "Pellam/System/CClipboard.h"
#include "Pellam/System/CStagingClipboard.h"
#include "Pellam/System/ITimerProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellam::AppEngine
{
    namespace
    {
        // Starts every object data type. Copy and paste both go through GetObjectDataType, so a
        // change here stops data copied earlier from being recognised.
        constexpr const char* kModelObjectPrefix = "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}";
        // The name the object is stored under. Serializer and deserializer must agree on it, or a
        // paste does not find what a copy wrote.
        constexpr const char* kClipboardContentName = "content";

        // The serialization context of a copy or paste: "ApplicativeContext" when there is a context.
        class CClipboardContext
        {
        public:
            explicit CClipboardContext(const Core::CCharString& context) : m_HasContext(context.GetLength() != 0)
            {
                if (m_HasContext)
                    m_Attributes.SetValue("ApplicativeContext", context.GetCString());
            }
            // Null stands for no context. Otherwise the pointer leads into this object, which
            // therefore has to outlive the CObjectClipboard it is given to.
            const Containers::IConstNamedAttributes* Get() const { return m_HasContext ? &m_Attributes : nullptr; }

        private:
            Containers::CNamedAttributes m_Attributes;
            bool m_HasContext;
        };

        // Turns an empty text into null, the form in which an absent applicative type is passed
        // on. The result points into text and is valid only as long as text is unchanged.
        const char* TypeOrNone(const Core::CCharString& text)
        {
            return text.GetLength() != 0 ? text.GetCString() : nullptr;
        }

        Containers::IConstValueIterator<const char*>* OneType(const Core::CCharString& type)
        {
            return new GUI::CTypeNamesIterator(std::vector<Core::CCharString>{type});
        }

        // Adapts a model object to the interface CObjectClipboard copies from. It keeps a
        // reference only, so it must not outlive the object.
        class CModelObjectSerializer : public virtual Serialization::ISerialize
        {
        public:
            explicit CModelObjectSerializer(const Runtime::IDynamicObject& object) : m_Object(object) {}
            bool SerializeTo(Serialization::IWriteDataStream& stream) const override
            {
                return DataModel::SerializeObject(stream, kClipboardContentName, m_Object,
                                                  &DataModel::CDataModelPersistencyPolicy::GetInstance());
            }

        private:
            const Runtime::IDynamicObject& m_Object;
        };

        // The counterpart for pasting: it reads into the object it was given instead of creating a
        // new one, under the same content name and persistency policy as the serializer.
        class CModelObjectDeserializer : public virtual Serialization::IDeSerialize
        {
        public:
            explicit CModelObjectDeserializer(Runtime::IDynamicObject& object) : m_Object(object) {}
            bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
            {
                return DataModel::DeSerializeObject(stream, kClipboardContentName, m_Object,
                                                    &DataModel::CDataModelPersistencyPolicy::GetInstance());
            }

        private:
            Runtime::IDynamicObject& m_Object;
        };

        // A clipboard seen through a bound on the size of its items: larger ones read as missing. Read only.
        class CBoundedClipboardView : public virtual System::IClipboard
        {
        public:
            explicit CBoundedClipboardView(const System::IClipboard& clipboard) : m_Clipboard(clipboard) {}
            bool Clear() override { return false; }
            bool SetData(const void*, int, const char*) override { return false; }
            bool HasType(const char* type) const override { return m_Clipboard.HasType(type); }
            int GetChangeCount() const override { return m_Clipboard.GetChangeCount(); }
            // The bound is applied here alone; type queries and the change count pass straight
            // through. An item of exactly kMaxObjectDocumentBytes is still returned.
            Core::IConstBuffer* GetData(const char* type) const override
            {
                // Held here so that a buffer over the limit is freed when null is returned;
                // release hands an accepted one to the caller.
                std::unique_ptr<Core::IConstBuffer> buffer(m_Clipboard.GetData(type));
                if (buffer != nullptr && buffer->GetSize() > kMaxObjectDocumentBytes)
                    return nullptr;
                return buffer.release();
            }
            Containers::IConstValueIterator<const char*>* CreateTypesIterator() const override
            {
                return m_Clipboard.CreateTypesIterator();
            }

        private:
            const System::IClipboard& m_Clipboard;
        };

        // Sets the alive parameter to 0 for the scope unless it reads 0 already, and back to 1 after.
        class CAliveOff
        {
        public:
            // m_Alive stays null when there is no parameter or it already reads 0. The destructor
            // then writes nothing, so a 0 that was there before the paste is not turned into 1.
            explicit CAliveOff(DataModel::ICaptureParam* alive)
                : m_Alive(alive != nullptr && alive->GetValue() != 0 ? alive : nullptr)
            {
                if (m_Alive != nullptr)
                    m_Alive->SetValue(0);
            }
            ~CAliveOff()
            {
                if (m_Alive != nullptr)
                    m_Alive->SetValue(1);
            }
            // A copy would set the parameter back to 1 when it is destroyed, possibly while the
            // other scope still needs it at 0.
            CAliveOff(const CAliveOff&) = delete;
            CAliveOff& operator=(const CAliveOff&) = delete;

        private:
            DataModel::ICaptureParam* m_Alive;
        };
    } // namespace

    // Joins the prefix and the object's kind. A null object, or one without a kind, gives the
    // prefix alone.
    Core::CCharString GetObjectDataType(const Runtime::IDynamicObject* object)
    {
        Core::CCharString type(kModelObjectPrefix);
        if (const char* kind = object != nullptr ? DataModel::GetMetadataKindID(*object) : nullptr)
            type.Append(kind, false);
        return type;
    }

    // ---- Provider

    Containers::IConstValueIterator<const char*>* CObjectDataProvider::CreateSupportedTypesIterator() const
    {
        return OneType(m_PasteboardType);
    }

    // The pasteboard type is worked out here from the applicative type, so SetApplicativeType has
    // to come first, as it does in the constructor of CCopyObjectAction. The object is not owned
    // and must stay alive until ClearObject or the next SetObject.
    void CObjectDataProvider::SetObject(const Runtime::IDynamicObject* object)
    {
        m_Object = object;
        Serialization::CObjectClipboard::MakeClipboardDataType(GetObjectDataType(object).GetCString(),
                                                               TypeOrNone(m_ApplicativeType), m_PasteboardType);
    }

    // The pasteboard type is kept, so it is still listed as supported; SaveDataForType refuses to
    // write until an object is set again.
    void CObjectDataProvider::ClearObject()
    {
        m_Object = nullptr;
    }

    bool CObjectDataProvider::SaveDataForType(System::IClipboard& clipboard, const char* type) const
    {
        // A null type means the caller accepts whatever this provider offers; any other must equal
        // the one computed in SetObject.
        if (m_Object == nullptr || (type != nullptr && !(m_PasteboardType == type)))
            return false;
        const CClipboardContext context(m_Context);
        Serialization::CObjectClipboard objects(clipboard);
        objects.SetContext(context.Get());
        const CModelObjectSerializer serializer(*m_Object);
        return objects.Copy(static_cast<const Serialization::ISerialize&>(serializer),
                            GetObjectDataType(m_Object).GetCString(), TypeOrNone(m_ApplicativeType));
    }

    bool CObjectDataProvider::WriteData(System::IClipboard& clipboard, const char* type)
    {
        return SaveDataForType(clipboard, type);
    }
} // namespace Pellam::AppEngine

namespace Pellam::AppEngine::GUIActions
{
    namespace
    {
        constexpr const char* kPasteErrorTitle = "Paste Error";
        constexpr const char* kPasteErrorText = "Could not paste data from clipboard.";
    } // namespace

    // ---- Receiver

    Containers::IConstValueIterator<const char*>* CObjectDataReceiver::CreateSupportedTypesIterator() const
    {
        return OneType(m_PasteboardType);
    }

    void CObjectDataReceiver::SetObject(Runtime::IDynamicObject* object)
    {
        m_Object = object;
        Serialization::CObjectClipboard::MakeClipboardDataType(GetObjectDataType(object).GetCString(),
                                                               TypeOrNone(m_ApplicativeType), m_PasteboardType);
    }

    void CObjectDataReceiver::ClearObject()
    {
        m_Object = nullptr;
    }

    // Asks only whether matching data is present and changes nothing in the object, which makes it
    // fit for the repeated calls from UpdateEnabled.
    bool CObjectDataReceiver::CanRead(const System::IClipboard& clipboard) const
    {
        CBoundedClipboardView view(clipboard);
        const Serialization::CObjectClipboard objects(view);
        return objects.HasData(GetObjectDataType(m_Object).GetCString(), m_ApplicativeType.GetCString());
    }

    bool CObjectDataReceiver::LoadData(const System::IClipboard& clipboard)
    {
        if (m_Object == nullptr)
            return false;
        const CClipboardContext context(m_Context);
        CBoundedClipboardView view(clipboard);
        Serialization::CObjectClipboard objects(view);
        objects.SetContext(context.Get());
        // The order of these two scopes matters. They end in reverse, so alive returns to 1 while
        // the object is still captured, and the whole paste, including both changes of alive,
        // falls within one capture.
        const CCaptureScope capture(Runtime::GetInterfaceOf<Core::ICapture>(*m_Object));
        const CAliveOff aliveOff(m_AliveParameter);
        CModelObjectDeserializer deserializer(*m_Object);
        return objects.Paste(deserializer, GetObjectDataType(m_Object).GetCString(), TypeOrNone(m_ApplicativeType));
    }

    // ---- CopyObject

    CCopyObjectAction::CCopyObjectAction(const Containers::IConstNamedAttributes& attributes)
        : m_ObjectId(Attributes::Text(attributes, "object_id"))
    {
        m_Provider.SetApplicativeType(Attributes::Text(attributes, "applicative_type"));
        m_Provider.SetContext(Attributes::Text(attributes, "copy_context"));
    }

    bool CCopyObjectAction::Connect(const IAppModelConnect& model)
    {
        const Runtime::IDynamicObject* object = model.GetObject(m_ObjectId.GetCString());
        if (object == nullptr)
            ReportObjectLookupFailure(m_MessageLog, m_ObjectId.GetCString(), false, "object");
        // Also called with null, so a failed lookup replaces the pointer from an earlier Connect
        // instead of leaving it in place.
        m_Provider.SetObject(object);
        return object != nullptr;
    }

    void CCopyObjectAction::Disconnect()
    {
        m_Provider.ClearObject();
    }

    void CCopyObjectAction::Execute()
    {
        // The data is gathered off to the side first. If saving fails, PutOn is not reached and
        // the user's clipboard keeps its content.
        System::CStagingClipboard staged;
        if (m_Provider.SaveDataForType(staged, nullptr))
            staged.PutOn(System::CClipboard::GetGeneralClipboard());
    }

    // ---- PasteObject

    CPasteObjectAction::CPasteObjectAction(const Containers::IConstNamedAttributes& attributes)
        : m_ObjectId(Attributes::Text(attributes, "object_id")),
          m_UpdateCommand(this, &CPasteObjectAction::UpdateEnabled)
    {
        m_Receiver.SetApplicativeType(Attributes::Text(attributes, "applicative_type"));
        m_Receiver.SetContext(Attributes::Text(attributes, "paste_context"));
        // An action with the id "paste1" drives the parameter "paste1.enabled". Without an id the
        // name stays empty and Connect sets up no polling.
        if (const char* id = attributes.GetValue("id"); id != nullptr)
        {
            m_EnabledParamId = id;
            m_EnabledParamId.Append(".enabled", false);
        }
    }

    // The timer provider was given a pointer to m_UpdateCommand, a member of this object, so the
    // timer has to be stopped before the members go away.
    CPasteObjectAction::~CPasteObjectAction()
    {
        Disconnect();
    }

    bool CPasteObjectAction::Connect(const IAppModelConnect& model)
    {
        Runtime::IDynamicObject* object = model.GetObject(m_ObjectId.GetCString());
        if (object == nullptr)
            ReportObjectLookupFailure(m_MessageLog, m_ObjectId.GetCString(), false, "object");
        // Must precede UpdateEnabled below, because CanRead derives the type it looks for from
        // this object.
        m_Receiver.SetObject(object);
        auto* alive = GetModelObject<DataModel::ICaptureParam>(model, "alive", m_MessageLog, "object");
        m_Receiver.SetAliveParameter(alive);
        m_TimerProvider = model.GetTimerProvider();
        // The null test keeps a second Connect without a Disconnect between from starting the
        // timer again.
        if (m_EnabledParam == nullptr && !Attributes::IsEmpty(m_EnabledParamId))
        {
            // No log is passed because the parameter is optional: a model without it simply gets
            // no updates, and the return value does not depend on it.
            m_EnabledParam =
                GetModelObject<DataModel::ICaptureParam>(model, m_EnabledParamId.GetCString(), nullptr, "parameter");
            if (m_EnabledParam != nullptr)
            {
                // Marks that no change count has been seen, so the direct call below evaluates the
                // clipboard instead of returning early.
                m_LastChangeCount = -1;
                if (m_TimerProvider != nullptr)
                    m_TimerProvider->StartTimer(kUpdatePeriodMs, &m_UpdateCommand);
                // Sets the parameter at once rather than one period later, and is the only update
                // when there is no timer provider.
                UpdateEnabled();
            }
        }
        return object != nullptr && alive != nullptr;
    }

    void CPasteObjectAction::Disconnect()
    {
        // Mirrors the condition under which Connect started the timer, and has to come before both
        // pointers are cleared. A second call finds them null and stops nothing, so the destructor
        // can follow an explicit Disconnect.
        if (m_EnabledParam != nullptr && m_TimerProvider != nullptr)
            m_TimerProvider->StopTimer(&m_UpdateCommand, false);
        m_Receiver.ClearObject();
        m_Receiver.SetAliveParameter(nullptr);
        m_EnabledParam = nullptr;
        m_TimerProvider = nullptr;
    }

    void CPasteObjectAction::Execute()
    {
        // LoadData also returns false when no object is connected, so that case shows the same
        // message as unreadable data.
        if (!m_Receiver.LoadData(System::CClipboard::GetGeneralClipboard()))
            GUI::GUIUtils::ShowErrorMessage(nullptr, kPasteErrorText, kPasteErrorTitle);
    }

    // Runs on every timer tick and once from Connect. Comparing change counts first keeps an idle
    // tick cheap: the types on the clipboard are examined only after its content has changed.
    void CPasteObjectAction::UpdateEnabled()
    {
        if (m_EnabledParam == nullptr)
            return;
        const System::IClipboard& clipboard = System::CClipboard::GetGeneralClipboard();
        const int count = clipboard.GetChangeCount();
        if (count == m_LastChangeCount)
            return;
        m_LastChangeCount = count;
        // Within a gesture of the user's the value changes as part of it: neither a capture of its own nor a
        // release that would end the user's.
        const bool userCapture = m_EnabledParam->IsCaptured();
        const CCaptureScope capture(userCapture ? nullptr : m_EnabledParam);
        m_EnabledParam->SetValue(m_Receiver.CanRead(clipboard) ? 1.0 : 0.0);
    }
} // namespace Pellam::AppEngine::GUIActions
