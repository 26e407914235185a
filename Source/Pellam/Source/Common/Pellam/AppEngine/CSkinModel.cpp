/*
 * Registers the objects of a skin's model under string identifiers, and follows, saves and tears
 * them down. Adding a value wraps it in a dynamic object and derives further entries from it, such
 * as id.min, id.capturing, id.meta.name and id.value_changed, each subject to the filter. Proxies,
 * links, disconnectable and owned objects go into separate lists, which SetEnabled, DisconnectAll
 * and Clear walk later. Objects given to AddWatchedObject get the model's listeners, down through
 * their metadata, and make up the saved state. Teardown disconnects first, then drops the
 * registrations and then deletes the owned objects.
 */
#include "Pellam/AppEngine/CSkinModel.h"

#include "Pellam/AppEngine/CModelState.h"
#include "Pellam/AppEngine/CStringLength.h"
#include "Pellam/AppEngine/IAppScriptEngine.h"
#include "Pellam/AppEngine/IAppScriptEngineFactory.h"
#include "Pellam/Core/ICapture.h"
#include "Pellam/Core/IDestroy.h"
#include "Pellam/Core/IRefreshTime.h"
#include "Pellam/Core/TDestroyAdapter.h"
#include "Pellam/CoreUtilities/CCallbackHelper.h"
#include "Pellam/CoreUtilities/CEventProviderMux.h"
#include "Pellam/DataModel/CAction.h"
#include "Pellam/DataModel/CCaptureParam.h"
#include "Pellam/DataModel/CDataModelPersistencyPolicy.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/EResponseCurve.h"
#include "Pellam/DataModel/ExposeCaptureObject.h"
#include "Pellam/DataModel/ExposeModelObjects.h"
#include "Pellam/DataModel/ExposureHolders.h"
#include "Pellam/DataModel/ICollection.h"
#include "Pellam/DataModel/IConstCurveInfo.h"
#include "Pellam/DataModel/IConstCustomPropertyInfo.h"
#include "Pellam/DataModel/IConstStringInfo.h"
#include "Pellam/DataModel/IConstSurfaceInfo.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"
#include "Pellam/DataModel/IDisconnectAndPause.h"
#include "Pellam/DataModel/IObjectsGroup.h"
#include "Pellam/DataModel/IProxyValueUpdate.h"
#include "Pellam/DataModel/IValueChangedEventProvider.h"
#include "Pellam/DataModel/TCaptureValueWrapper.h"
#include "Pellam/DataModel/TConstCaptureValueWrapper.h"
#include "Pellam/DataModel/TICaptureObjectProxy.h"
#include "Pellam/DataModel/TICaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TICaptureObjectWrapper.h"
#include "Pellam/DataModel/TIConstCaptureObjectProxy.h"
#include "Pellam/DataModel/TIConstCaptureObjectTimerProxy.h"
#include "Pellam/DataModel/TIConstCaptureObjectWrapper.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/IClonableNamedObjectsFactory.h"
#include "Pellam/Serialization/IConstNamedAttributes.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IValueSerializable.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace Pellam::AppEngine
{
    namespace SkinModelImpl
    {
        namespace DM = Pellam::DataModel;
        namespace DMO = Pellam::DataModel::Objects;

        // A null identifier is treated as empty, because building a std::string from null is
        // undefined.
        inline const char* SafeId(const char* id)
        {
            return id != nullptr ? id : "";
        }

        // Without a filter everything is accepted. The question concerns one entry only, so a
        // filter can take knob.min and still refuse knob.
        inline bool Accepts(const ISkinModelExposure* filter, const char* id)
        {
            return filter == nullptr || filter->IsExposed(id);
        }

        // The kind tests ask for the exact interface. AddValue must therefore be instantiated with
        // the interface itself, while a derived proxy or wrapper type travels in its second
        // template argument.
        template <class Value> constexpr bool IsParamKind()
        {
            return std::is_same_v<Value, DM::ICaptureParam> || std::is_same_v<Value, DM::IConstCaptureParam>;
        }
        template <class Value> constexpr bool IsCurveKind()
        {
            return std::is_same_v<Value, DM::ICaptureCurve> || std::is_same_v<Value, DM::IConstCaptureCurve>;
        }
        template <class Value> constexpr bool IsSurfaceKind()
        {
            return std::is_same_v<Value, DM::ICaptureSurface> || std::is_same_v<Value, DM::IConstCaptureSurface>;
        }
        template <class Value> constexpr bool IsStringKind()
        {
            return std::is_same_v<Value, DM::ICaptureString> || std::is_same_v<Value, DM::IConstCaptureString>;
        }
        // Being derived from Core::ICapture is also what AddBeginEndCapture needs of its argument.
        // This test covers custom properties too, which have no kind test of their own above.
        template <class Value> constexpr bool IsWritableKind()
        {
            return std::is_base_of_v<Core::ICapture, Value>;
        }

        // The branch not taken is discarded at compile time, so a read-only interface does not
        // have to fit the call for writable ones.
        template <class Value>
        Runtime::CDynamicObject* ExposeValue(const DM::CExposureContext& context, Value* value, int extraInterfaces)
        {
            if constexpr (IsWritableKind<Value>())
                return DM::ExposeCaptureObject(context, value, false, extraInterfaces);
            else
                return DM::ExposeConstCaptureObject(context, value, false, extraInterfaces);
        }

        using ConstParamValue =
            DM::TConstCaptureValueWrapper<DMO::IConstParamInfo, DMO::IConstParamInfo, DMO::CParamInfo, double>;
        using ConstUnitValue =
            DM::TConstCaptureValueWrapper<DMO::IConstParamInfo, DMO::IConstStringInfo, DMO::CStringInfo, const char*>;
        using ConstNameValue =
            DM::TConstCaptureValueWrapper<DM::IConstObjectInfo, DMO::IConstStringInfo, DMO::CStringInfo, const char*>;
        using ParamValue = DM::TCaptureValueWrapper<DMO::CParamInfo, DMO::IConstParamInfo, DMO::CParamInfo, double>;
        using ParamText =
            DM::TCaptureValueWrapper<DMO::CParamInfo, DMO::IConstStringInfo, DMO::CStringInfo, const char*>;
        using CapturingValue =
            DM::TConstCaptureValueWrapper<Core::IConstCapture, DMO::IConstParamInfo, DMO::CParamInfo, bool>;
        using LengthValue = DM::TConstCaptureValueWrapper<CStringLength, DMO::IConstParamInfo, DMO::CParamInfo, int>;
        using RunningValue =
            DM::TConstCaptureValueWrapper<DMO::IConstAction, DMO::IConstParamInfo, DMO::CParamInfo, bool>;

        std::string WithSuffix(const std::string& id, const char* suffix)
        {
            return id + suffix;
        }

        // A parameter named "Gain" and the suffix " Min" give "Gain Min"; a null name leaves only
        // the suffix.
        std::string NamedAfter(const DM::IConstObjectInfo& info, const char* suffix)
        {
            return std::string(SafeId(info.GetName())) + suffix;
        }

        // Describes a yes/no value. Type 0 is the code that GetParamTypeFromAttribute gives for
        // "boolean".
        void MakeBoolean(DMO::CParamInfo& info, const std::string& name)
        {
            info.SetType(0);
            info.SetMin(0.0);
            info.SetMax(1.0);
            info.SetDefault(0.0);
            info.SetName(name.c_str());
        }
    } // namespace SkinModelImpl

    // One metadata item of a watched object, followed: the value-changed object made of it with the model's
    // invoker, the model's listeners on it, the chain of the item's own metadata and the next item's record.
    class MetadataHelperCallback : public virtual Core::IDestroy
    {
    public:
        MetadataHelperCallback() = default;
        MetadataHelperCallback(const MetadataHelperCallback&) = delete;
        MetadataHelperCallback& operator=(const MetadataHelperCallback&) = delete;
        ~MetadataHelperCallback() override
        {
            // The two callback helpers were built on the event of m_valueChanged, so they must go
            // before it. Deleting m_nested recurses once per level of nested metadata, unlike the
            // walk along m_next below.
            delete m_watched;
            delete m_flagged;
            delete m_valueChanged;
            delete m_nested;
            // Iteratively, so that a long chain does not recurse once per record.
            Core::IDestroy* next = m_next;
            // In a chain A, B, C, deleting A takes B, remembers C, cuts B loose and deletes it,
            // then does the same for C.
            while (next != nullptr)
            {
                // Core::IDestroy is a virtual base, so only a dynamic_cast leads back to the
                // record. An object of another type has no m_next to follow and ends the walk.
                auto* record = dynamic_cast<MetadataHelperCallback*>(next);
                if (record == nullptr)
                {
                    delete next;
                    break;
                }
                next = record->m_next;
                // Without this the record's own destructor would delete the rest of the chain, and
                // next would dangle.
                record->m_next = nullptr;
                delete record;
            }
        }

        bool IsEmpty() const { return m_valueChanged == nullptr && m_nested == nullptr; }

        // Null when the item does not offer the value-changed interface; the record may then still
        // be kept for its nested chain.
        Core::IValueChangedEventProvider* m_valueChanged = nullptr;
        CoreUtilities::CCallbackHelper* m_watched = nullptr;
        // Set only when the object is watched with notify.
        CoreUtilities::CCallbackHelper* m_flagged = nullptr;
        Core::IDestroy* m_nested = nullptr;
        Core::IDestroy* m_next = nullptr;
    };

    CSkinModel::CSkinModel(System::ITimerProvider* timers, System::IThreadInvoker* invoker, StateContext* stateContext,
                           Core::IMessageLog* log)
        : m_timers(timers), m_invoker(invoker), m_objects(log), m_watchedListener(this, &CSkinModel::OnWatchedChanged),
          m_flaggedListener(this, &CSkinModel::OnFlaggedChanged),
          m_persistencyPolicy(&DataModel::CDataModelPersistencyPolicy::GetInstance()), m_stateContext(stateContext)
    {
        m_exposureContext.m_persistencyPolicy = m_persistencyPolicy;
        // Null when the state context is null or does not implement IValueContextSource. The
        // exposure context is handed to the Expose calls, so it must be complete before the first
        // object is added.
        m_exposureContext.m_valueContextSource = dynamic_cast<DataModel::IValueContextSource*>(stateContext);
    }

    CSkinModel::~CSkinModel()
    {
        // Clear calls DisconnectAll once more. By then the model is disabled and the lists of
        // proxies, links and disconnectable objects have been emptied, so the second pass raises
        // no second enabled-changed event.
        DisconnectAll();
        Clear();
    }

    ISkinModel::StateContext* CSkinModel::SetStateContext(StateContext* context)
    {
        StateContext* previous = m_stateContext;
        m_stateContext = context;
        // The exposure context must follow m_stateContext, or objects exposed later would be given
        // the previous value source. The previous context is handed back and not deleted here.
        m_exposureContext.m_valueContextSource = dynamic_cast<DataModel::IValueContextSource*>(context);
        return previous;
    }

    IAppScriptEngineFactory* CSkinModel::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
    {
        IAppScriptEngineFactory* previous = m_scriptEngineFactory;
        // An engine that already exists stays in use. The new factory matters only to a
        // GetScriptEngine call that finds no engine.
        m_scriptEngineFactory = factory;
        return previous;
    }

    IAppScriptEngine* CSkinModel::GetScriptEngine()
    {
        // The engine is created on first demand, and a factory that returned null is asked again
        // at the next call. Being listed among the disconnectable objects, the engine is
        // disconnected by DisconnectAll; Clear deletes it.
        if (m_scriptEngine == nullptr && m_scriptEngineFactory != nullptr)
        {
            m_scriptEngine = m_scriptEngineFactory->Create();
            if (m_scriptEngine != nullptr)
                m_disconnectables.push_back(m_scriptEngine);
        }
        return m_scriptEngine;
    }

    // ---- State

    void CSkinModel::GetModelState(CModelState& state, const Containers::IConstNamedAttributes* context,
                                   bool incremental) const
    {
        // Only watched objects are captured, so a value that was registered but not given to
        // AddWatchedObject is absent from the saved state.
        state.Capture(m_watchedObjects, context, incremental);
    }

    void CSkinModel::SetModelState(const CModelState& state)
    {
        // The model is disabled while the values are written, which pauses its links. Enabling it
        // again updates the proxies before the links resume. A model that was already disabled
        // stays so, and otherwise the enabled-changed event is raised twice, once for each switch.
        const bool wasEnabled = m_enabled;
        if (wasEnabled)
            SetEnabled(false);
        // Applying renews the state's initialisers; the caller's state stays as it was given.
        CModelState applied(state);
        applied.Apply(m_watchedObjects);
        if (wasEnabled)
            SetEnabled(true);
    }

    bool CSkinModel::SerializeTo(Serialization::IWriteDataStream& stream) const
    {
        CModelState state(m_stateContext);
        GetModelState(state, stream.GetContext(), false);
        return stream.WriteObject("state", state);
    }

    bool CSkinModel::DeSerializeFrom(const Serialization::IReadDataStream& stream)
    {
        CModelState state(m_stateContext);
        const bool incremental = stream.IsIncremental();
        // An incremental stream is read on top of the present values, so these are captured first.
        // A full stream is read into a fresh state.
        if (incremental)
            GetModelState(state, stream.GetContext(), true);
        const bool read = stream.ReadObject("state", state);
        // Empties the state of whatever a failed full read left in it. The state is applied in
        // each case, and the result tells only whether the read succeeded.
        if (!read && !incremental)
            state.Clear();
        SetModelState(state);
        return read;
    }

    // ---- The add family

    template <class Value, class Owned>
    bool CSkinModel::AddValue(const char* rawId, Value* value, Owned* owned, const Filter* filter, int ownership,
                              const CAddForm& form, DataModel::Objects::CCaptureParam* captureParam)
    {
        namespace Impl = SkinModelImpl;
        // A null object adds nothing at all, neither an entry nor ownership.
        if (value == nullptr)
            return false;
        const std::string id(Impl::SafeId(rawId));
        // A refused identifier does not end the method, because the derived entries below ask the
        // filter with their own identifiers. With a filter that takes only knob.min, the parameter
        // knob is not registered itself but its knob.min is.
        const bool accepted = Impl::Accepts(filter, id.c_str());
        bool ok = true;
        bool registered = false;
        if (accepted)
        {
            // A timer proxy needs room for one more interface, the Core::IRefreshTime added right
            // after.
            Runtime::CDynamicObject* exposed =
                Impl::ExposeValue(m_exposureContext, value, form.m_refreshTime != nullptr ? 1 : 0);
            if (form.m_refreshTime != nullptr)
                DataModel::Exposure::AddHolder<Core::IRefreshTime>(*exposed, form.m_refreshTime, false);
            // The two flags differ when the filter refused the identifier: ok is then still true,
            // but registered is false.
            ok = registered = m_objects.AddObject(id.c_str(), exposed, 1);
        }
        if (ok)
        {
            // A parameter has one info, a curve one for each of x and y, and a surface adds z.
            // Strings and custom properties get no info entry.
            if constexpr (Impl::IsParamKind<Value>())
                ok = AddInfo(id + ".info", value->GetInfo(), filter);
            else if constexpr (Impl::IsCurveKind<Value>() || Impl::IsSurfaceKind<Value>())
            {
                const auto& info = value->GetInfo();
                // Here the first failure stops the chain, unlike the steps further down.
                ok = AddInfo(id + ".x_info", info.GetXInfo(), filter) &&
                     AddInfo(id + ".y_info", info.GetYInfo(), filter);
                if constexpr (Impl::IsSurfaceKind<Value>())
                    ok = ok && AddInfo(id + ".z_info", info.GetZInfo(), filter);
            }
        }
        // Ownership passes even when the registration failed, so the caller must not delete the
        // object after a false result. This must happen before the derived entries are added:
        // Clear deletes the newest objects first, so those entries go before the value they refer
        // to.
        if (ownership == 1)
            AddOwnedObject(new CoreUtilities::TDestroyAdapter<Owned>(owned));
        // A timer proxy is listed as soon as the object and its infos are registered. Other
        // proxies wait until the end, when the derived entries have succeeded as well.
        if (form.m_refreshTime != nullptr && form.m_proxy != nullptr && registered && ok)
            m_proxies.push_back(form.m_proxy);
        if (!ok)
            return false;

        auto& info = value->GetInfo();
        if constexpr (Impl::IsParamKind<Value>())
        {
            // A CCaptureParam gives access to a writable info, so its limits, unit and name become
            // writable entries. Other parameters get read-only ones.
            if (captureParam != nullptr)
            {
                // Each step runs before ok is read, so a failure does not keep the later entries
                // from being added, though the result stays false.
                ok = AddParamDetails(id, *captureParam, filter) && ok;
                ok = AddCaptureActions(id, *captureParam, filter) && ok;
                ok = AddMetaItems(id, info, filter) && ok;
            }
            else
            {
                ok = AddConstParamDetails(id, info, filter) && ok;
                ok = AddCapturing(id, *value, filter) && ok;
                ok = AddMetaItems(id, info, filter) && ok;
            }
        }
        else
        {
            if constexpr (Impl::IsStringKind<Value>())
                ok = AddLength(id, *value, filter) && ok;
            ok = AddCapturing(id, *value, filter) && ok;
            ok = AddMetaItems(id, info, filter) && ok;
        }
        if constexpr (Impl::IsWritableKind<Value>())
        {
            // For a CCaptureParam, AddCaptureActions has already added these two actions, and a
            // second attempt would use the same identifiers again.
            if (captureParam == nullptr)
            {
                ok = AddBeginEndCapture(id, *value, filter) && ok;
            }
        }
        ok = AddValueChanged(id, value->GetValueChangedEvent(), filter) && ok;

        // Only an object whose own identifier was accepted and whose entries were added without
        // failure is listed for disconnection or proxy updates here.
        if (ok && accepted)
        {
            if (form.m_disconnect != nullptr)
                m_disconnectables.push_back(form.m_disconnect);
            if (form.m_proxy != nullptr && form.m_refreshTime == nullptr)
                m_proxies.push_back(form.m_proxy);
        }
        return ok;
    }

    template <class Object, class Owned>
    bool CSkinModel::AddOther(const char* rawId, Object* object, Owned* owned, const Filter* filter, int ownership,
                              Core::IDisconnect* disconnect)
    {
        namespace Impl = SkinModelImpl;
        namespace DM = Pellam::DataModel;
        // Follows the course of AddValue for actions, collections and groups: expose, take
        // ownership, derive further entries, then list for disconnection.
        if (object == nullptr)
            return false;
        const std::string id(Impl::SafeId(rawId));
        const bool accepted = Impl::Accepts(filter, id.c_str());
        bool ok = true;
        if (accepted)
        {
            Runtime::CDynamicObject* exposed = nullptr;
            // The type is chosen at compile time. The final else takes the one type left among the
            // calls below, the writable IObjectsGroup.
            if constexpr (std::is_same_v<Object, DM::Objects::IConstAction>)
                exposed = DM::ExposeConstAction(m_exposureContext, object, false, 0);
            else if constexpr (std::is_same_v<Object, DM::IConstCollection>)
                exposed = DM::ExposeConstCollection(m_exposureContext, object, false, 0);
            else if constexpr (std::is_same_v<Object, DM::ICollection>)
                exposed = DM::ExposeCollection(m_exposureContext, object, false, 0);
            else if constexpr (std::is_same_v<Object, DM::IConstObjectsGroup>)
                exposed = DM::ExposeConstObjectsGroup(m_exposureContext, object, false, 0);
            else
                exposed = DM::ExposeObjectsGroup(m_exposureContext, object, false, 0);
            ok = m_objects.AddObject(id.c_str(), exposed, 1);
        }
        // As in AddValue, ownership passes even when the registration failed, and it comes before
        // the derived entries so that these are deleted first.
        if (ownership == 1)
            AddOwnedObject(new CoreUtilities::TDestroyAdapter<Owned>(owned));
        if (!ok)
            return false;

        // Collections match neither branch and get no derived entries.
        if constexpr (std::is_same_v<Object, DM::Objects::IConstAction>)
            ok = AddActionDetails(id, *object, filter);
        else if constexpr (std::is_same_v<Object, DM::IConstObjectsGroup> || std::is_same_v<Object, DM::IObjectsGroup>)
        {
            ok = AddCapturing(id, *object, filter) && ok;
            ok = AddMetaItems(id, object->GetInfo(), filter) && ok;
            // Only a writable group can be captured from outside, so a read-only one gets the
            // capturing flag but no begin and end actions.
            if constexpr (std::is_same_v<Object, DM::IObjectsGroup>)
                ok = AddBeginEndCapture(id, *object, filter) && ok;
            ok = AddValueChanged(id, object->GetValueChangedEvent(), filter) && ok;
        }

        // An object whose own identifier the filter refused is not disconnected by the model, even
        // if entries derived from it were registered.
        if (ok && accepted && disconnect != nullptr)
            m_disconnectables.push_back(disconnect);
        return ok;
    }

    bool CSkinModel::AddParam(const char* id, DataModel::Objects::CCaptureParam* object, const Filter* filter,
                              int ownership)
    {
        // The last argument is what selects the writable details in AddValue; the other overloads
        // pass null there.
        return AddValue<DataModel::ICaptureParam>(id, object, object, filter, ownership, {}, object);
    }

    bool CSkinModel::AddParam(const char* id, DataModel::ICaptureParam* object, const Filter* filter, int ownership)
    {
        // The overload follows the static type of the pointer, so a CCaptureParam passed as
        // ICaptureParam gets the read-only details.
        return AddValue<DataModel::ICaptureParam>(id, object, object, filter, ownership, {}, nullptr);
    }

    bool CSkinModel::AddParam(const char* id, ParamWrapper* object, const Filter* filter, int ownership)
    {
        // The writable wrapper interface does not carry IDisconnect itself; wrappers that have one are
        // disconnected with the model.
        CAddForm form;
        form.m_disconnect = dynamic_cast<Core::IDisconnect*>(object);
        return AddValue<DataModel::ICaptureParam>(id, object, object, filter, ownership, form, nullptr);
    }

// The object serves as value and as proxy at once. Through m_proxy it reaches the list that
// SetEnabled updates and EnableProxyUpdates switches.
#define PELLAM_SKIN_MODEL_ADD_PROXY(Method, Kind, ProxyType)                                                           \
    bool CSkinModel::Method(const char* id, ProxyType* object, const Filter* filter, int ownership)                    \
    {                                                                                                                  \
        CAddForm form;                                                                                                 \
        form.m_proxy = object;                                                                                         \
        return AddValue<Kind>(id, object, object, filter, ownership, form, nullptr);                                   \
    }
// The same object also fills m_refreshTime, which makes AddValue expose Core::IRefreshTime and
// list the proxy earlier.
#define PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(Method, Kind, ProxyType)                                                     \
    bool CSkinModel::Method(const char* id, ProxyType* object, const Filter* filter, int ownership)                    \
    {                                                                                                                  \
        CAddForm form;                                                                                                 \
        form.m_proxy = object;                                                                                         \
        form.m_refreshTime = object;                                                                                   \
        return AddValue<Kind>(id, object, object, filter, ownership, form, nullptr);                                   \
    }
// A wrapper that does not implement IDisconnect yields null in the cast and is then simply not
// listed for disconnection.
#define PELLAM_SKIN_MODEL_ADD_WRAPPER(Method, Kind, WrapperType)                                                       \
    bool CSkinModel::Method(const char* id, WrapperType* object, const Filter* filter, int ownership)                  \
    {                                                                                                                  \
        CAddForm form;                                                                                                 \
        form.m_disconnect = dynamic_cast<Core::IDisconnect*>(object);                                                  \
        return AddValue<Kind>(id, object, object, filter, ownership, form, nullptr);                                   \
    }
// Records neither a proxy nor a disconnect, so DisconnectAll makes no call on such an object
// unless it is also listed by other means.
#define PELLAM_SKIN_MODEL_ADD_PLAIN(Method, Kind)                                                                      \
    bool CSkinModel::Method(const char* id, Kind* object, const Filter* filter, int ownership)                         \
    {                                                                                                                  \
        return AddValue<Kind>(id, object, object, filter, ownership, {}, nullptr);                                     \
    }

    // One method name is generated for several pointer types, and the static type of the argument
    // picks the overload. The second macro argument is the interface exposed: a ConstParamWrapper,
    // for example, appears as an IConstCaptureParam.
    PELLAM_SKIN_MODEL_ADD_PROXY(AddParam, DataModel::ICaptureParam, DataModel::ICaptureParamProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddParam, DataModel::ICaptureParam, ParamTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddConstParam, DataModel::IConstCaptureParam)
    PELLAM_SKIN_MODEL_ADD_WRAPPER(AddConstParam, DataModel::IConstCaptureParam, ConstParamWrapper)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddConstParam, DataModel::IConstCaptureParam, DataModel::IConstCaptureParamProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddConstParam, DataModel::IConstCaptureParam, ConstParamTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddCurve, DataModel::ICaptureCurve)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddCurve, DataModel::ICaptureCurve, DataModel::ICaptureCurveProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddCurve, DataModel::ICaptureCurve, CurveTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddConstCurve, DataModel::IConstCaptureCurve)
    PELLAM_SKIN_MODEL_ADD_WRAPPER(AddConstCurve, DataModel::IConstCaptureCurve, ConstCurveWrapper)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddConstCurve, DataModel::IConstCaptureCurve, DataModel::IConstCaptureCurveProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddConstCurve, DataModel::IConstCaptureCurve, ConstCurveTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddString, DataModel::ICaptureString)
    PELLAM_SKIN_MODEL_ADD_WRAPPER(AddString, DataModel::ICaptureString, StringWrapper)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddString, DataModel::ICaptureString, DataModel::ICaptureStringProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddString, DataModel::ICaptureString, StringTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddConstString, DataModel::IConstCaptureString)
    PELLAM_SKIN_MODEL_ADD_WRAPPER(AddConstString, DataModel::IConstCaptureString, ConstStringWrapper)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddConstString, DataModel::IConstCaptureString, DataModel::IConstCaptureStringProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddConstString, DataModel::IConstCaptureString, ConstStringTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddSurface, DataModel::ICaptureSurface)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddSurface, DataModel::ICaptureSurface, DataModel::ICaptureSurfaceProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddSurface, DataModel::ICaptureSurface, SurfaceTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddConstSurface, DataModel::IConstCaptureSurface)
    PELLAM_SKIN_MODEL_ADD_WRAPPER(AddConstSurface, DataModel::IConstCaptureSurface, ConstSurfaceWrapper)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddConstSurface, DataModel::IConstCaptureSurface, DataModel::IConstCaptureSurfaceProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddConstSurface, DataModel::IConstCaptureSurface, ConstSurfaceTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddProperty, DataModel::ICaptureCustomProperty)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddProperty, DataModel::ICaptureCustomProperty, DataModel::ICaptureCustomPropertyProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddProperty, DataModel::ICaptureCustomProperty, PropertyTimerProxy)
    PELLAM_SKIN_MODEL_ADD_PLAIN(AddConstProperty, DataModel::IConstCaptureCustomProperty)
    PELLAM_SKIN_MODEL_ADD_PROXY(AddConstProperty, DataModel::IConstCaptureCustomProperty,
                                DataModel::IConstCaptureCustomPropertyProxy)
    PELLAM_SKIN_MODEL_ADD_TIMER_PROXY(AddConstProperty, DataModel::IConstCaptureCustomProperty, ConstPropertyTimerProxy)

#undef PELLAM_SKIN_MODEL_ADD_PROXY
#undef PELLAM_SKIN_MODEL_ADD_TIMER_PROXY
#undef PELLAM_SKIN_MODEL_ADD_WRAPPER
#undef PELLAM_SKIN_MODEL_ADD_PLAIN

    bool CSkinModel::AddAction(const char* id, DataModel::Objects::IConstAction* object, const Filter* filter,
                               int ownership)
    {
        // A plain action is not listed for disconnection. The wrapper overload below passes the
        // object a second time, as its own IDisconnect.
        return AddOther<DataModel::Objects::IConstAction>(id, object, object, filter, ownership, nullptr);
    }

    bool CSkinModel::AddAction(const char* id, DataModel::Objects::IConstActionWrapper* object, const Filter* filter,
                               int ownership)
    {
        return AddOther<DataModel::Objects::IConstAction>(id, object, object, filter, ownership, object);
    }

    bool CSkinModel::AddCollection(const char* id, DataModel::IConstCollection* object, const Filter* filter,
                                   int ownership)
    {
        // Collections and groups are their own IDisconnect, so DisconnectAll reaches them even
        // when they are not owned.
        return AddOther<DataModel::IConstCollection>(id, object, object, filter, ownership, object);
    }

    bool CSkinModel::AddCollection(const char* id, DataModel::ICollection* object, const Filter* filter, int ownership)
    {
        return AddOther<DataModel::ICollection>(id, object, object, filter, ownership, object);
    }

    bool CSkinModel::AddObjectsGroup(const char* id, DataModel::IObjectsGroup* object, const Filter* filter,
                                     int ownership)
    {
        return AddOther<DataModel::IObjectsGroup>(id, object, object, filter, ownership, object);
    }

    bool CSkinModel::AddObjectsGroup(const char* id, DataModel::IConstObjectsGroup* object, const Filter* filter,
                                     int ownership)
    {
        return AddOther<DataModel::IConstObjectsGroup>(id, object, object, filter, ownership, object);
    }

    bool CSkinModel::AddEvent(const char* id, Core::IEventProvider* event, const Filter*, int ownership)
    {
        if (event == nullptr)
            return false;
        // The filter is not asked here; AddValueChanged asks it before calling. With ownership 1
        // the holder takes the event over, so it does not pass through m_ownedObjects as values
        // do.
        auto* exposed = new Runtime::CDynamicObject(1);
        DataModel::Exposure::AddHolder<Core::IEventProvider>(*exposed, event, ownership == 1);
        return m_objects.AddObject(SkinModelImpl::SafeId(id), exposed, 1);
    }

    void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, int ownership)
    {
        if (link == nullptr)
            return;
        // A link that joins a disabled model is paused at once, because SetEnabled returns early
        // when the state does not change. Enabling the model later resumes it together with the
        // others.
        if (!m_enabled)
            link->Pause(true);
        m_links.push_back(link);
        if (ownership == 1)
            AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::IDisconnectAndPause>(link));
    }

    void CSkinModel::AddDisconnectable(Core::IDisconnect* object, int ownership)
    {
        if (object == nullptr)
            return;
        // Without ownership the object must stay alive until DisconnectAll has run, or be taken
        // out with RemoveDisconnectable before it goes.
        m_disconnectables.push_back(object);
        if (ownership == 1)
            AddOwnedObject(new CoreUtilities::TDestroyAdapter<Core::IDisconnect>(object));
    }

    void CSkinModel::RemoveDisconnectable(Core::IDisconnect* object)
    {
        // Takes out each occurrence of the pointer and does nothing when there is none. Ownership
        // given in AddDisconnectable is not taken back by this.
        m_disconnectables.remove(object);
    }

    void CSkinModel::AddOwnedObject(Core::IDestroy* object)
    {
        if (object != nullptr)
            m_ownedObjects.push_front(object);
    }

    void CSkinModel::EnableProxyUpdates(bool enable)
    {
        // Reaches the proxies listed at this moment; one added afterwards is not switched by this
        // call.
        for (DataModel::IProxyValueUpdate* proxy : m_proxies)
            proxy->EnableValueUpdate(enable);
    }

    // ---- Derived objects

    bool CSkinModel::AddInfo(const std::string& id, const DataModel::Objects::IConstParamInfo& info,
                             const Filter* filter)
    {
        // An entry that the filter refuses counts as success, here and in the other methods for
        // derived entries.
        if (!SkinModelImpl::Accepts(filter, id.c_str()))
            return true;
        auto* exposed = new Runtime::CDynamicObject(1);
        // The holder takes a pointer to non-const, but users still see only the read-only
        // interface. The info is borrowed and must live as long as this entry.
        DataModel::Exposure::AddHolder<DataModel::Objects::IConstParamInfo>(
            *exposed, const_cast<DataModel::Objects::IConstParamInfo*>(&info), false);
        return m_objects.AddObject(id.c_str(), exposed, 1);
    }

    template <class Value>
    bool CSkinModel::RegisterDerived(const std::string& id, Value* value, Core::IDestroy* companion,
                                     const Filter* filter)
    {
        Runtime::CDynamicObject* exposed = SkinModelImpl::ExposeValue(m_exposureContext, value, 0);
        // After a refusal neither object has reached m_ownedObjects, so both are deleted here. The
        // value goes first because it may refer to its companion, such as a merged event or a
        // length helper.
        if (!m_objects.AddObject(id.c_str(), exposed, 1))
        {
            delete value;
            delete companion;
            return false;
        }
        // The companion must be added before the value: the list is emptied from the front, so the
        // value added later is deleted earlier. A null companion is ignored by AddOwnedObject.
        AddOwnedObject(companion);
        AddOwnedObject(new CoreUtilities::TDestroyAdapter<Value>(value));
        // The derived value gets a change event entry of its own, for example
        // knob.min.value_changed.
        return AddValueChanged(id, value->GetValueChangedEvent(), filter);
    }

    bool CSkinModel::AddConstParamDetails(const std::string& id, const DataModel::Objects::IConstParamInfo& info,
                                          const Filter* filter)
    {
        namespace Impl = SkinModelImpl;
        namespace DMO = Pellam::DataModel::Objects;
        // The value wrappers want a pointer to non-const, though the getters used through it are
        // const.
        auto* source = const_cast<DMO::IConstParamInfo*>(&info);
        // This one event of the info signals changes for the default, both limits, the unit and
        // the name alike.
        Core::IEventProvider* changed = &info.GetEventProvider();
        bool ok = true;

        struct CRange
        {
            const char* m_suffix;
            const char* m_nameSuffix;
            double (DMO::IConstParamInfo::*m_getter)() const;
        };
        static constexpr CRange kRanges[] = {{".default", " Default", &DMO::IConstParamInfo::GetDefault},
                                             {".min", " Min", &DMO::IConstParamInfo::GetMin},
                                             {".max", " Max", &DMO::IConstParamInfo::GetMax}};
        for (const CRange& range : kRanges)
        {
            const std::string derivedId = id + range.m_suffix;
            // Each of the entries is filtered by itself, so a refused one is skipped and the loop
            // goes on.
            if (!Impl::Accepts(filter, derivedId.c_str()))
                continue;
            auto* value = new Impl::ConstParamValue(source, range.m_getter, changed);
            DMO::CParamInfo& description = value->GetWritableInfo();
            description.CopyFromWithoutMetadata(info);
            const double bound = (info.*range.m_getter)();
            // The description of a limit is narrowed to that limit. For a parameter from 0 to 10
            // with default 5, .min is described as 0 to 0 with default 0 and .max as 10 to 10 with
            // default 10, while .default keeps 0 to 10 and 5.
            if (range.m_getter == &DMO::IConstParamInfo::GetMin)
            {
                description.SetMax(bound);
                description.SetDefault(bound);
            }
            else if (range.m_getter == &DMO::IConstParamInfo::GetMax)
            {
                description.SetMin(bound);
                description.SetDefault(bound);
            }
            description.SetName(Impl::NamedAfter(info, range.m_nameSuffix).c_str());
            ok = RegisterDerived<DataModel::IConstCaptureParam>(derivedId, value, nullptr, filter) && ok;
        }

        const std::string unitId = id + ".unit";
        if (Impl::Accepts(filter, unitId.c_str()))
        {
            auto* unit = new Impl::ConstUnitValue(source, &DMO::IConstParamInfo::GetUnit, changed);
            unit->GetWritableInfo().SetName(Impl::NamedAfter(info, " Unit").c_str());
            // The unit in force at this moment becomes the default text; the wrapper is given the
            // getter and the info's event for later changes.
            unit->GetWritableInfo().SetDefaultValue(info.GetUnit());
            ok = RegisterDerived<DataModel::IConstCaptureString>(unitId, unit, nullptr, filter) && ok;
        }
        const std::string nameId = id + ".name";
        if (Impl::Accepts(filter, nameId.c_str()))
        {
            auto* name = new Impl::ConstNameValue(source, &DataModel::IConstObjectInfo::GetName, changed);
            name->GetWritableInfo().SetName(Impl::NamedAfter(info, " Name").c_str());
            name->GetWritableInfo().SetDefaultValue(info.GetName());
            ok = RegisterDerived<DataModel::IConstCaptureString>(nameId, name, nullptr, filter) && ok;
        }
        return ok;
    }

    bool CSkinModel::AddParamDetails(const std::string& id, DataModel::Objects::CCaptureParam& param,
                                     const Filter* filter)
    {
        namespace Impl = SkinModelImpl;
        namespace DMO = Pellam::DataModel::Objects;
        // The writable counterpart of AddConstParamDetails: it works on the parameter's own info
        // rather than on a read-only view of it.
        DMO::CParamInfo& info = param.GetWritableInfo();
        Core::IEventProvider* changed = &info.GetEventProvider();
        constexpr double kLargest = std::numeric_limits<double>::max();
        bool ok = true;

        struct CRange
        {
            const char* m_suffix;
            const char* m_nameSuffix;
            double (DMO::CParamInfo::*m_getter)() const;
            void (DMO::CParamInfo::*m_setter)(double);
        };
        // Each row pairs a getter with the setter for the same property, and both are called on
        // the same info. A mismatched pair would make an entry read one property and write
        // another.
        static constexpr CRange kRanges[] = {
            {".default", " Default", &DMO::CParamInfo::GetDefault, &DMO::CParamInfo::SetDefault},
            {".min", " Min", &DMO::CParamInfo::GetMin, &DMO::CParamInfo::SetMin},
            {".max", " Max", &DMO::CParamInfo::GetMax, &DMO::CParamInfo::SetMax}};
        for (const CRange& range : kRanges)
        {
            const std::string derivedId = id + range.m_suffix;
            if (!Impl::Accepts(filter, derivedId.c_str()))
                continue;
            // The wrapper gets both member functions and the parameter's info, so a write to
            // knob.max is directed at the info of knob and not at a copy.
            auto* value = new Impl::ParamValue(&info, range.m_getter, range.m_setter, changed);
            DMO::CParamInfo& description = value->GetWritableInfo();
            description.CopyFromWithoutMetadata(info);
            // The copied limits would confine the entry to the old range: with a parameter from 0
            // to 10, .max would be described as ending at 10 and could not be raised to 20. The
            // widest finite range removes that restriction.
            description.SetMin(-kLargest);
            description.SetMax(kLargest);
            // The present value of the property becomes the default of its entry, so for a
            // parameter from 0 to 10 the default of .max is 10.
            description.SetDefault((info.*range.m_getter)());
            description.SetName(Impl::NamedAfter(info, range.m_nameSuffix).c_str());
            ok = RegisterDerived<DataModel::ICaptureParam>(derivedId, value, nullptr, filter) && ok;
        }

        struct CText
        {
            const char* m_suffix;
            const char* m_nameSuffix;
            const char* (DMO::CParamInfo::*m_getter)() const;
            void (DMO::CParamInfo::*m_setter)(const char*);
        };
        const CText texts[] = {{".unit", " Unit", &DMO::CParamInfo::GetUnit, &DMO::CParamInfo::SetUnit},
                               {".name", " Name", &DMO::CParamInfo::GetName, &DMO::CParamInfo::SetName}};
        for (const CText& text : texts)
        {
            const std::string derivedId = id + text.m_suffix;
            if (!Impl::Accepts(filter, derivedId.c_str()))
                continue;
            // Unit and name work like the limits, but as writable strings whose default is the
            // present text.
            auto* value = new Impl::ParamText(&info, text.m_getter, text.m_setter, changed);
            value->GetWritableInfo().SetName(Impl::NamedAfter(info, text.m_nameSuffix).c_str());
            value->GetWritableInfo().SetDefaultValue((info.*text.m_getter)());
            ok = RegisterDerived<DataModel::ICaptureString>(derivedId, value, nullptr, filter) && ok;
        }
        return ok;
    }

    bool CSkinModel::AddCapturing(const std::string& id, Core::IConstCapture& capture, const Filter* filter)
    {
        const std::string derivedId = id + ".capturing";
        if (!SkinModelImpl::Accepts(filter, derivedId.c_str()))
            return true;
        // The captured state changes on two events, but the wrapper takes only one, so both are
        // merged. The mux travels as the companion and is thereby deleted after the value that
        // uses it.
        auto* mux = new CoreUtilities::CEventProviderMux(capture.GetCaptureEvent(), capture.GetReleaseEvent());
        auto* value = new SkinModelImpl::CapturingValue(&capture, &Core::IConstCapture::IsCaptured, mux);
        SkinModelImpl::MakeBoolean(value->GetWritableInfo(), id + " Capturing");
        return RegisterDerived<DataModel::IConstCaptureParam>(
            derivedId, value, new CoreUtilities::TDestroyAdapter<CoreUtilities::CEventProviderMux>(mux), filter);
    }

    bool CSkinModel::AddBeginEndCapture(const std::string& id, Core::ICapture& capture, const Filter* filter)
    {
        struct CCaptureAction
        {
            const char* m_suffix;
            const char* m_name;
            void (Core::ICapture::*m_member)();
        };
        static constexpr CCaptureAction kActions[] = {{".BeginCapture", "Begin Capture", &Core::ICapture::Capture},
                                                      {".EndCapture", "End Capture", &Core::ICapture::Release}};
        bool ok = true;
        for (const CCaptureAction& entry : kActions)
        {
            const std::string derivedId = id + entry.m_suffix;
            if (!SkinModelImpl::Accepts(filter, derivedId.c_str()))
                continue;
            // The command calls Capture or Release on the original object, which must outlive the
            // action. For an owned value this holds because AddValue lists it before its actions,
            // and Clear deletes the newest objects first.
            auto* action =
                new DataModel::Objects::CAction(new Core::TCommand<Core::ICapture>(&capture, entry.m_member), 1);
            action->GetWritableInfo().SetName(entry.m_name);
            Runtime::CDynamicObject* exposed = DataModel::ExposeConstAction(m_exposureContext, action, false, 0);
            // The action passes to the model only once it is registered; after a refusal it is
            // deleted here and the loop still tries the other action.
            if (m_objects.AddObject(derivedId.c_str(), exposed, 1))
                AddOwnedObject(new CoreUtilities::TDestroyAdapter<DataModel::Objects::CAction>(action));
            else
            {
                delete action;
                ok = false;
            }
        }
        return ok;
    }

    bool CSkinModel::AddCaptureActions(const std::string& id, Core::ICapture& capture, const Filter* filter)
    {
        // The first result is kept in a variable so that the begin and end actions are tried even
        // when the capturing flag failed.
        bool ok = AddCapturing(id, capture, filter);
        return AddBeginEndCapture(id, capture, filter) && ok;
    }

    bool CSkinModel::AddValueChanged(const std::string& id, Core::IEventProvider& event, const Filter* filter)
    {
        const std::string derivedId = id + ".value_changed";
        if (!SkinModelImpl::Accepts(filter, derivedId.c_str()))
            return true;
        // Passed with ownership 0, because the event belongs to the value and goes away with it.
        return AddEvent(derivedId.c_str(), &event, filter, 0);
    }

    bool CSkinModel::AddLength(const std::string& id, DataModel::IConstCaptureString& string, const Filter* filter)
    {
        const std::string derivedId = id + ".length";
        if (!SkinModelImpl::Accepts(filter, derivedId.c_str()))
            return true;
        // The helper computes the length from the string and the wrapper reads it through
        // GetLength. Since the length can change only with the text, the string's own change event
        // serves for both. The helper is the companion and so outlives the wrapper.
        auto* length = new CStringLength(&string);
        auto* value = new SkinModelImpl::LengthValue(length, &CStringLength::GetLength, &string.GetValueChangedEvent());
        DataModel::Objects::CParamInfo& info = value->GetWritableInfo();
        info.SetType(2);
        info.SetMin(0.0);
        info.SetMax(1e16);
        info.SetDefault(0.0);
        info.SetName(SkinModelImpl::NamedAfter(string.GetInfo(), " Length").c_str());
        return RegisterDerived<DataModel::IConstCaptureParam>(
            derivedId, value, new CoreUtilities::TDestroyAdapter<CStringLength>(length), filter);
    }

    bool CSkinModel::AddActionDetails(const std::string& id, DataModel::Objects::IConstAction& action,
                                      const Filter* filter)
    {
        namespace Impl = SkinModelImpl;
        // An action yields .running, .name and its metadata entries. There is no .value_changed
        // for the action itself, but the two derived values each have one.
        const DataModel::IConstObjectInfo& info = action.GetInfo();
        bool ok = true;
        const std::string runningId = id + ".running";
        if (Impl::Accepts(filter, runningId.c_str()))
        {
            // The state is read through IsRunning, and the action's running-changed event tells
            // when to read it again.
            auto* running = new Impl::RunningValue(&action, &DataModel::Objects::IConstAction::IsRunning,
                                                   &action.GetRunningChangedEvent());
            Impl::MakeBoolean(running->GetWritableInfo(), Impl::NamedAfter(info, " Running"));
            ok = RegisterDerived<DataModel::IConstCaptureParam>(runningId, running, nullptr, filter) && ok;
        }
        const std::string nameId = id + ".name";
        if (Impl::Accepts(filter, nameId.c_str()))
        {
            auto* name = new Impl::ConstNameValue(const_cast<DataModel::IConstObjectInfo*>(&info),
                                                  &DataModel::IConstObjectInfo::GetName, &info.GetEventProvider());
            name->GetWritableInfo().SetName(Impl::NamedAfter(info, " Name").c_str());
            name->GetWritableInfo().SetDefaultValue(info.GetName());
            ok = RegisterDerived<DataModel::IConstCaptureString>(nameId, name, nullptr, filter) && ok;
        }
        // The metadata is walked before ok is read, so it is added even when .running or .name
        // failed.
        return AddMetaItems(id, info, filter) && ok;
    }

    template <class Value> bool CSkinModel::AddMetaItem(const std::string& id, void* item, const Filter* filter)
    {
        // The item comes as a void pointer, so Value must be the very interface whose identifier
        // was given to CreateObject. The model takes ownership, and the null last argument gives
        // parameters read-only details. AddValue calls AddMetaItems in turn, so nested metadata is
        // registered too, for example knob.meta.color.meta.hint.
        return AddValue<Value>(id.c_str(), static_cast<Value*>(item), static_cast<Value*>(item), filter, 1, {},
                               nullptr);
    }

    bool CSkinModel::AddMetaItems(const std::string& id, const DataModel::IConstObjectInfo& info, const Filter* filter)
    {
        namespace DM = Pellam::DataModel;
        const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
        // An object without metadata, or without an iterator over its names, has nothing to add
        // and counts as success.
        if (metadata == nullptr)
            return true;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata->CreateNamesIterator());
        if (!names)
            return true;
        // Names first: adding an item may reach the same metadata again.
        std::vector<std::string> itemNames;
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            itemNames.emplace_back(SkinModelImpl::SafeId(names->GetValue()));
        names.reset();

        void* invoker = static_cast<void*>(m_invoker);
        bool ok = true;
        for (const std::string& name : itemNames)
        {
            const std::string itemId = id + ".meta." + name;
            // A refused item is not even created. Its own derived entries are therefore not
            // offered to the filter, unlike those of a value refused in AddValue.
            if (!SkinModelImpl::Accepts(filter, itemId.c_str()))
                continue;
            const char* itemName = name.c_str();
            auto create = [&](const char* interfaceID) {
                // The invoker crosses this interface as a void pointer, so what receives it must
                // expect exactly a System::IThreadInvoker.
                return metadata->CreateObject(itemName, interfaceID, invoker);
            };
            using Runtime::TTypeInfo;
            // The interfaces are tried in turn until the metadata can create one of them, and
            // later ones are then not created. Each writable kind must come before its read-only
            // counterpart, or a writable item could be registered as read-only. An item of none of
            // these kinds is passed over without failure.
            if (void* item = create(TTypeInfo<DM::ICaptureParam>::s_TypeID))
                ok = AddMetaItem<DM::ICaptureParam>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::IConstCaptureParam>::s_TypeID))
                ok = AddMetaItem<DM::IConstCaptureParam>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::ICaptureString>::s_TypeID))
                ok = AddMetaItem<DM::ICaptureString>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::IConstCaptureString>::s_TypeID))
                ok = AddMetaItem<DM::IConstCaptureString>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::ICaptureCurve>::s_TypeID))
                ok = AddMetaItem<DM::ICaptureCurve>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::IConstCaptureCurve>::s_TypeID))
                ok = AddMetaItem<DM::IConstCaptureCurve>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::ICaptureSurface>::s_TypeID))
                ok = AddMetaItem<DM::ICaptureSurface>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::IConstCaptureSurface>::s_TypeID))
                ok = AddMetaItem<DM::IConstCaptureSurface>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::ICaptureCustomProperty>::s_TypeID))
                ok = AddMetaItem<DM::ICaptureCustomProperty>(itemId, item, filter) && ok;
            else if (void* item = create(TTypeInfo<DM::IConstCaptureCustomProperty>::s_TypeID))
                ok = AddMetaItem<DM::IConstCaptureCustomProperty>(itemId, item, filter) && ok;
        }
        return ok;
    }

    // ---- Watching

    Core::IDestroy* CSkinModel::BuildWatchChain(const DataModel::IConstObjectInfo& info, bool notify)
    {
        // Makes one record per metadata item worth following and calls itself for the item's own
        // metadata. Null means that there is nothing to follow.
        const Runtime::IClonableNamedObjectsFactory* metadata = info.GetMetadata();
        if (metadata == nullptr)
            return nullptr;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(metadata->CreateNamesIterator());
        if (!names)
            return nullptr;
        using Runtime::TTypeInfo;
        const char* serializableID = TTypeInfo<Serialization::IValueSerializable>::s_TypeID;
        const char* changedID = TTypeInfo<Core::IValueChangedEventProvider>::s_TypeID;
        const char* infoID = TTypeInfo<DataModel::IConstObjectInfo>::s_TypeID;

        MetadataHelperCallback* head = nullptr;
        MetadataHelperCallback* tail = nullptr;
        for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
        {
            const char* name = names->GetValue();
            // This object is made only to learn whether the item offers IValueSerializable, and is
            // given back at once under the same interface identifier. Items without that interface
            // are not followed.
            void* test = metadata->CreateObject(name, serializableID, nullptr);
            if (test == nullptr)
                continue;
            metadata->DeleteObject(test, serializableID);

            // Held by a unique_ptr so that a record found empty below is freed by the continue.
            auto record = std::make_unique<MetadataHelperCallback>();
            // Unlike the test object, this one stays alive in the record, because the callback
            // helpers are tied to its event.
            if (void* changed = metadata->CreateObject(name, changedID, static_cast<void*>(m_invoker)))
            {
                record->m_valueChanged = static_cast<Core::IValueChangedEventProvider*>(changed);
                Core::IEventProvider& event = record->m_valueChanged->GetValueChangedEvent();
                record->m_watched = new CoreUtilities::CCallbackHelper(event, &m_watchedListener);
                if (notify)
                    record->m_flagged = new CoreUtilities::CCallbackHelper(event, &m_flaggedListener);
            }
            // The info is needed only for the recursion. The nested records hold objects of their
            // own, so it can be deleted right afterwards.
            if (void* itemInfo = metadata->CreateObject(name, infoID, nullptr))
            {
                record->m_nested = BuildWatchChain(*static_cast<DataModel::IConstObjectInfo*>(itemInfo), notify);
                metadata->DeleteObject(itemInfo, infoID);
            }
            // An item that gave neither a change event nor a nested chain leaves no record behind.
            if (record->IsEmpty())
                continue;
            MetadataHelperCallback* kept = record.release();
            // Appending at the tail keeps the records in the order of the names.
            if (tail == nullptr)
                head = kept;
            else
                tail->m_next = kept;
            tail = kept;
        }
        return head;
    }

    bool CSkinModel::AddWatchedObject(const char* rawId, Runtime::IDynamicObject* object, bool notify)
    {
        const char* id = SkinModelImpl::SafeId(rawId);
        // A null object stands for the one already registered under this identifier, and without
        // such an entry the call fails.
        if (object == nullptr)
            object = m_objects.GetObject(id);
        if (object == nullptr)
            return false;
        // Listed with 0, the object is not owned by this registry. When the identifier is refused,
        // the method ends before a listener is attached, so there is nothing to undo.
        if (!m_watchedObjects.AddObject(id, object, 0))
            return false;
        // An object with a value-changed event is followed through that one. The collection branch
        // serves only objects that lack it.
        if (auto* changed = Runtime::GetInterfaceOf<Core::IValueChangedEventProvider>(*object))
        {
            changed->GetValueChangedEvent().AddListener(m_watchedListener);
            if (notify)
                changed->GetValueChangedEvent().AddListener(m_flaggedListener);
        }
        else if (auto* collection = Runtime::GetInterfaceOf<DataModel::ICollection>(*object))
        {
            collection->GetChangedEvent().AddListener(m_watchedListener);
            if (notify)
                collection->GetChangedEvent().AddListener(m_flaggedListener);
        }
        if (const auto* info = Runtime::GetInterfaceOf<DataModel::IConstObjectInfo>(*object))
        {
            // The chain is keyed by the object, so watching the same object under a second
            // identifier does not build another one.
            if (m_watchMap.find(object) == m_watchMap.end())
            {
                if (Core::IDestroy* chain = BuildWatchChain(*info, notify))
                    m_watchMap.emplace(object, chain);
            }
        }
        return true;
    }

    void CSkinModel::Unwatch(Runtime::IDynamicObject& object)
    {
        if (auto* changed = Runtime::GetInterfaceOf<Core::IValueChangedEventProvider>(object))
        {
            // Both listeners are removed although the flagged one was added only with notify,
            // since the model does not record which case applied.
            changed->GetValueChangedEvent().RemoveListener(m_watchedListener);
            changed->GetValueChangedEvent().RemoveListener(m_flaggedListener);
        }
        else if (auto* collection = Runtime::GetInterfaceOf<DataModel::ICollection>(object))
        {
            collection->GetChangedEvent().RemoveListener(m_watchedListener);
            collection->GetChangedEvent().RemoveListener(m_flaggedListener);
        }
        const auto found = m_watchMap.find(&object);
        if (found != m_watchMap.end())
        {
            // The entry leaves the map before the chain is deleted, so the map does not hold a
            // dangling pointer while the destructors run.
            Core::IDestroy* chain = found->second;
            m_watchMap.erase(found);
            delete chain;
        }
    }

    bool CSkinModel::AddExposedObject(const char* rawId, Runtime::IDynamicObject* object)
    {
        const char* id = SkinModelImpl::SafeId(rawId);
        if (object == nullptr)
            object = m_objects.GetObject(id);
        if (object == nullptr)
            return false;
        // The object is entered with 0, so this registry only refers to it. The result tells that
        // an object was available to expose.
        m_exposedObjects.AddObject(id, object, 0);
        return true;
    }

    void CSkinModel::RemoveObject(const char* rawId)
    {
        const char* id = SkinModelImpl::SafeId(rawId);
        // The listeners must come off while the object can still be looked up, so this precedes
        // the removals.
        if (Runtime::IDynamicObject* object = m_objects.GetObject(id))
            Unwatch(*object);
        m_exposedObjects.RemoveObject(id);
        m_watchedObjects.RemoveObject(id);
        // This comes last because the exposed and watched registries were given the object without
        // ownership and would otherwise briefly refer to something already removed.
        m_objects.RemoveObject(id);
    }

    // ---- Lifecycle

    void CSkinModel::SetEnabled(bool enabled)
    {
        // Setting the present state again neither touches the links nor raises the event.
        if (enabled == m_enabled)
            return;
        if (enabled)
        {
            // The proxies fetch their values before the links resume, so the links start again
            // with up-to-date values. The flag and the event come last, when everything is
            // running.
            for (DataModel::IProxyValueUpdate* proxy : m_proxies)
                proxy->UpdateValue();
            for (DataModel::IDisconnectAndPause* link : m_links)
                link->Pause(false);
            m_enabled = true;
            m_enabledChangedEvent.Notify();
        }
        else
        {
            // The order is reversed here: listeners learn of the change while the links still run,
            // and only then are the links paused.
            m_enabled = false;
            m_enabledChangedEvent.Notify();
            for (DataModel::IDisconnectAndPause* link : m_links)
                link->Pause(true);
        }
    }

    void CSkinModel::DisconnectAll()
    {
        // Pauses the links and tells the listeners before anything is taken apart. The model stays
        // disabled afterwards.
        SetEnabled(false);
        std::vector<Runtime::IDynamicObject*> watched;
        {
            // The objects are copied into a vector first, so that the iterator is gone before
            // listeners are removed and chains deleted.
            std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject*>> walk(
                m_watchedObjects.CreateConstIterator());
            if (walk)
            {
                for (walk->MoveToFirst(); !walk->IsAtEnd(); walk->MoveToNext())
                    watched.push_back(walk->GetItem());
            }
        }
        for (Runtime::IDynamicObject* object : watched)
        {
            if (object != nullptr)
                Unwatch(*object);
        }
        // Deletes any chain whose object was not reached through the watched registry.
        for (auto& entry : m_watchMap)
            delete entry.second;
        m_watchMap.clear();

        // Taken out first: a disconnect may reach back into the model.
        std::list<Core::IDisconnect*> disconnectables;
        disconnectables.swap(m_disconnectables);
        std::list<DataModel::IDisconnectAndPause*> links;
        links.swap(m_links);
        // The proxies are only forgotten, since they need no disconnect call here; owned ones are
        // deleted by Clear.
        m_proxies.clear();
        for (Core::IDisconnect* object : disconnectables)
            object->Disconnect();
        for (DataModel::IDisconnectAndPause* link : links)
            link->Disconnect();
    }

    void CSkinModel::Clear()
    {
        DisconnectAll();
        // The registrations go before the owned objects, because the exposed dynamic objects point
        // to values that the loop below deletes.
        m_exposedObjects.Clear();
        m_watchedObjects.Clear();
        m_objects.Clear();
        while (!m_ownedObjects.empty())
        {
            Core::IDestroy* object = m_ownedObjects.front();
            // Taken off the list before the delete, so that a destructor reaching back into the
            // model does not meet a pointer to itself. Going from front to back deletes derived
            // entries before the values they were made from.
            m_ownedObjects.pop_front();
            delete object;
        }
        m_requiredFilter.Clear();
        m_exposedSet.Clear();
        delete m_scriptEngine;
        // Reset so that a later GetScriptEngine call creates a new engine instead of returning the
        // deleted one.
        m_scriptEngine = nullptr;
    }

    int CSkinModel::GetResponseCurveCode(const Containers::IConstNamedAttributes& attributes, const char* name)
    {
        // The attribute's value is handed on as it comes, without the null test that
        // GetParamTypeFromAttribute makes.
        return DataModel::GetResponseCurveFromSkinWord(attributes.GetValue(name));
    }

    int CSkinModel::GetParamTypeFromAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                              int current)
    {
        // An absent attribute or an unknown word leaves the caller's type as it was. The
        // comparison is exact, so "Boolean" is unknown, while "enumeration" shares the code 1 with
        // "integer".
        const char* word = attributes.GetValue(name);
        if (word == nullptr)
            return current;
        if (std::strcmp(word, "boolean") == 0)
            return 0;
        if (std::strcmp(word, "integer") == 0 || std::strcmp(word, "enumeration") == 0)
            return 1;
        return current;
    }

    void RemoveObjectsOfModel(ISkinModel& target, ISkinModel& source)
    {
        // The names are copied before the first removal. If both arguments are the same model,
        // removing while iterating would change the registry under its iterator and could free the
        // names. Objects are matched by identifier only, so an entry of the target that shares a
        // name with the source goes too, even if it is another object.
        std::vector<std::string> ids;
        {
            std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
                source.GetObjects().CreateNamesIterator());
            if (names)
            {
                for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
                    ids.emplace_back(SkinModelImpl::SafeId(names->GetValue()));
            }
        }
        for (const std::string& id : ids)
            target.RemoveObject(id.c_str());
    }
} // namespace Pellam::AppEngine
