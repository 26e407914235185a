/*
 * Keeps the objects of one skin under string ids and holds what is needed to take them down again.
 * The typed Add overloads let objects in, and private steps register them and derive further
 * objects from them under longer ids. Watched and exposed objects have dictionaries of their own
 * beside the general one. Links, disconnectables, proxies and owned objects sit in separate lists
 * of raw pointers, so one object can be on several of them. DisconnectAll comes before Clear, as
 * in the model of a collection item.
 */
#pragma once

#include "Pellam/AppEngine/CAppObjectsDictionary.h"
#include "Pellam/AppEngine/CSkinModelExposure.h"
#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/CExposureContext.h"

#include <boost/unordered_map.hpp>

#include <list>
#include <string>

namespace Pellam::Core
{
    // Forward declarations are enough because this header uses these types only through pointers
    // and references. A source file that calls their methods needs the full headers.
    class IConstCapture;
    class ICapture;
    class IRefreshTime;
} // namespace Pellam::Core

namespace Pellam::DataModel
{
    class IDataModelPersistencyPolicy;
    class IProxyValueUpdate;
    namespace Objects
    {
        // Used here only as a const reference, by the steps that derive objects from a parameter's
        // description.
        class IConstParamInfo;
    }
} // namespace Pellam::DataModel

namespace Pellam::AppEngine
{
    // The model of one skin. Keeps its objects alive and connected from the build of the skin until DisconnectAll
    // and Clear; never creates the objects it is given, only their derived objects.
    class CSkinModel : public virtual ISkinModel
    {
    public:
        // Every pointer may be null; only the objects dictionary reports to the log.
        CSkinModel(System::ITimerProvider* timers, System::IThreadInvoker* invoker, StateContext* stateContext,
                   Core::IMessageLog* log);
        // A copy would hold the same raw pointers in its lists and watch map, and two models would
        // then claim the same owned objects. Assignment is ruled out for the same reason.
        CSkinModel(const CSkinModel&) = delete;
        CSkinModel& operator=(const CSkinModel&) = delete;
        // The destructor is virtual through ISkinModel, so deleting a model through that interface
        // also destroys the members below.
        ~CSkinModel() override;

        bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
        // An incremental stream keeps what it does not mention; a complete one without a state resets the
        // watched values. Links stay paused for the time of the load.
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

        // The text belongs to m_name. A caller that needs it beyond the next SetName or the life
        // of the model has to copy it.
        const char* GetName() const override { return m_name.GetCString(); }
        void SetName(const char* name) override { m_name = name; }
        // Can be null, since the constructor accepts null. A collection item passes the provider
        // of its parent to its own model, so several models may share one.
        System::ITimerProvider* GetTimerProvider() const override { return m_timers; }
        System::IThreadInvoker* GetThreadInvoker() const override { return m_invoker; }
        // The context can be replaced through SetStateContext, whereas this class declares no
        // setter for the timers and the invoker. A collection item reads its parent's context
        // once, in its constructor, to pass it to its own model.
        StateContext* GetStateContext() const override { return m_stateContext; }
        StateContext* SetStateContext(StateContext* context) override;
        IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) override;
        IAppScriptEngine* GetScriptEngine() override;
        // Reads the field as it stands and, being const, cannot store an engine. It therefore
        // gives null until one has been set, which lets a caller test for an engine without asking
        // for it through the non-const GetScriptEngine.
        IAppScriptEngine* PeekScriptEngine() const override { return m_scriptEngine; }
        void GetModelState(CModelState& state, const Containers::IConstNamedAttributes* context,
                           bool incremental) const override;
        void SetModelState(const CModelState& state) override;

        // The static type of the object picks the overload. An object that implements several of
        // the accepted interfaces may need a cast to make the call unambiguous, and so does a
        // literal null. The overloads share one argument order: id, object, filter, ownership.
        bool AddParam(const char* id, DataModel::Objects::CCaptureParam* object, const Filter* filter,
                      int ownership) override;
        bool AddParam(const char* id, DataModel::ICaptureParam* object, const Filter* filter, int ownership) override;
        bool AddParam(const char* id, ParamWrapper* object, const Filter* filter, int ownership) override;
        bool AddParam(const char* id, DataModel::ICaptureParamProxy* object, const Filter* filter,
                      int ownership) override;
        bool AddParam(const char* id, ParamTimerProxy* object, const Filter* filter, int ownership) override;
        bool AddConstParam(const char* id, DataModel::IConstCaptureParam* object, const Filter* filter,
                           int ownership) override;
        bool AddConstParam(const char* id, ConstParamWrapper* object, const Filter* filter, int ownership) override;
        bool AddConstParam(const char* id, DataModel::IConstCaptureParamProxy* object, const Filter* filter,
                           int ownership) override;
        bool AddConstParam(const char* id, ConstParamTimerProxy* object, const Filter* filter, int ownership) override;
        bool AddCurve(const char* id, DataModel::ICaptureCurve* object, const Filter* filter, int ownership) override;
        bool AddCurve(const char* id, DataModel::ICaptureCurveProxy* object, const Filter* filter,
                      int ownership) override;
        bool AddCurve(const char* id, CurveTimerProxy* object, const Filter* filter, int ownership) override;
        bool AddConstCurve(const char* id, DataModel::IConstCaptureCurve* object, const Filter* filter,
                           int ownership) override;
        bool AddConstCurve(const char* id, ConstCurveWrapper* object, const Filter* filter, int ownership) override;
        bool AddConstCurve(const char* id, DataModel::IConstCaptureCurveProxy* object, const Filter* filter,
                           int ownership) override;
        bool AddConstCurve(const char* id, ConstCurveTimerProxy* object, const Filter* filter, int ownership) override;
        bool AddString(const char* id, DataModel::ICaptureString* object, const Filter* filter, int ownership) override;
        bool AddString(const char* id, StringWrapper* object, const Filter* filter, int ownership) override;
        bool AddString(const char* id, DataModel::ICaptureStringProxy* object, const Filter* filter,
                       int ownership) override;
        bool AddString(const char* id, StringTimerProxy* object, const Filter* filter, int ownership) override;
        bool AddConstString(const char* id, DataModel::IConstCaptureString* object, const Filter* filter,
                            int ownership) override;
        bool AddConstString(const char* id, ConstStringWrapper* object, const Filter* filter, int ownership) override;
        bool AddConstString(const char* id, DataModel::IConstCaptureStringProxy* object, const Filter* filter,
                            int ownership) override;
        bool AddConstString(const char* id, ConstStringTimerProxy* object, const Filter* filter,
                            int ownership) override;
        bool AddSurface(const char* id, DataModel::ICaptureSurface* object, const Filter* filter,
                        int ownership) override;
        bool AddSurface(const char* id, DataModel::ICaptureSurfaceProxy* object, const Filter* filter,
                        int ownership) override;
        bool AddSurface(const char* id, SurfaceTimerProxy* object, const Filter* filter, int ownership) override;
        bool AddConstSurface(const char* id, DataModel::IConstCaptureSurface* object, const Filter* filter,
                             int ownership) override;
        bool AddConstSurface(const char* id, ConstSurfaceWrapper* object, const Filter* filter, int ownership) override;
        bool AddConstSurface(const char* id, DataModel::IConstCaptureSurfaceProxy* object, const Filter* filter,
                             int ownership) override;
        bool AddConstSurface(const char* id, ConstSurfaceTimerProxy* object, const Filter* filter,
                             int ownership) override;
        bool AddProperty(const char* id, DataModel::ICaptureCustomProperty* object, const Filter* filter,
                         int ownership) override;
        bool AddProperty(const char* id, DataModel::ICaptureCustomPropertyProxy* object, const Filter* filter,
                         int ownership) override;
        bool AddProperty(const char* id, PropertyTimerProxy* object, const Filter* filter, int ownership) override;
        bool AddConstProperty(const char* id, DataModel::IConstCaptureCustomProperty* object, const Filter* filter,
                              int ownership) override;
        bool AddConstProperty(const char* id, DataModel::IConstCaptureCustomPropertyProxy* object, const Filter* filter,
                              int ownership) override;
        bool AddConstProperty(const char* id, ConstPropertyTimerProxy* object, const Filter* filter,
                              int ownership) override;
        bool AddAction(const char* id, DataModel::Objects::IConstAction* object, const Filter* filter,
                       int ownership) override;
        bool AddAction(const char* id, DataModel::Objects::IConstActionWrapper* object, const Filter* filter,
                       int ownership) override;
        bool AddCollection(const char* id, DataModel::IConstCollection* object, const Filter* filter,
                           int ownership) override;
        bool AddCollection(const char* id, DataModel::ICollection* object, const Filter* filter,
                           int ownership) override;
        bool AddEvent(const char* id, Core::IEventProvider* event, const Filter* filter, int ownership) override;
        bool AddObjectsGroup(const char* id, DataModel::IObjectsGroup* object, const Filter* filter,
                             int ownership) override;
        bool AddObjectsGroup(const char* id, DataModel::IConstObjectsGroup* object, const Filter* filter,
                             int ownership) override;
        // Links have no id and enter no dictionary through this signature. They can be paused as
        // well as disconnected, which is what the load in DeSerializeFrom relies on.
        void AddLink(DataModel::IDisconnectAndPause* link, int ownership) override;
        void AddDisconnectable(Core::IDisconnect* object, int ownership) override;
        // Takes the same pointer that AddDisconnectable was given. An object that dies before the
        // model has to be taken out this way, or the list would keep a dangling pointer.
        void RemoveDisconnectable(Core::IDisconnect* object) override;
        // There is no ownership argument here, unlike in the other Add methods: handing the object
        // over is the whole purpose of the call.
        void AddOwnedObject(Core::IDestroy* object) override;
        // Gives direct access to the rule set, so adding a rule runs no code of this class. An
        // object whose registration was refused earlier is not offered again because of a later
        // rule.
        ISkinModelExposure& GetExposure() override { return m_requiredFilter; }
        // A second, independent rule set of the same type. A rule added here does not change what
        // GetExposure answers, nor the other way round.
        ISkinModelExposure& GetExposedSet() override { return m_exposedSet; }
        void EnableProxyUpdates(bool enable) override;
        // The id names the entry in a dictionary, while m_watchMap is keyed by the object's
        // address. Both have to agree when an object is added or removed.
        bool AddWatchedObject(const char* id, Runtime::IDynamicObject* object, bool notify) override;
        bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) override;
        const IConstAppObjectsDictionary& GetExposedObjects() const override { return m_exposedObjects; }
        // An entry changed through this reference bypasses AddExposedObject.
        IAppObjectsDictionary& GetExposedObjects() override { return m_exposedObjects; }
        const IConstAppObjectsDictionary& GetWatchedObjects() const override { return m_watchedObjects; }
        // An entry changed through this reference bypasses AddWatchedObject and Unwatch, so the
        // matching entry of m_watchMap has to be kept in mind.
        IAppObjectsDictionary& GetWatchedObjects() override { return m_watchedObjects; }
        const IConstAppObjectsDictionary& GetObjects() const override { return m_objects; }
        // Collection items look their members up here by full id, for example "bands.gain" for the
        // member "gain" of the item "bands".
        IAppObjectsDictionary& GetObjects() override { return m_objects; }
        void RemoveObject(const char* id) override;
        // The event is a member of the model, so the reference is valid only as long as the model
        // lives. Subscribers have to let go before that.
        Core::IEventProvider& GetWatchedChangedEvent() override { return m_watchedChangedEvent; }
        Core::IEventProvider& GetFlaggedWatchedChangedEvent() override { return m_flaggedChangedEvent; }
        // Cuts the connections while the objects still exist. A collection item calls this from
        // both Disconnect and its destructor, so it has to bear a second call on the same model.
        void DisconnectAll() override;
        // Follows DisconnectAll. In the other order, links could still refer to objects that are
        // already gone.
        void Clear() override;
        // False for a new model until SetEnabled turns it on.
        bool IsEnabled() const override { return m_enabled; }
        void SetEnabled(bool enabled) override;
        Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChangedEvent; }

        // The response curve named by an attribute ("log3" .. "exp3", case-sensitive); absent or unknown: linear.
        static int GetResponseCurveCode(const Containers::IConstNamedAttributes& attributes, const char* name);
        // "boolean" 0, "integer" and "enumeration" 1; absent or unknown: current.
        static int GetParamTypeFromAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                                             int current);

        // Returns the previous log of the objects dictionary.
        Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) { return m_objects.SetMessageLog(log); }

    private:
        // How an add form differs from the plain one: the parts it hands to the model's lists.
        struct CAddForm
        {
            // Null means that this form brings nothing to disconnect. With all three members left
            // null, the struct describes the plain form.
            Core::IDisconnect* m_disconnect = nullptr;
            // The type matches the entries of m_proxies, the list of proxies whose values can be
            // updated.
            DataModel::IProxyValueUpdate* m_proxy = nullptr;
            // Timer proxies: answered by the registered object too, and their proxy listed on registration.
            Core::IRefreshTime* m_refreshTime = nullptr;
        };

        // Value and Owned are separate types because the object registered under the id need not
        // be the one whose lifetime is managed, as with a wrapper around a value.
        template <class Value, class Owned>
        bool AddValue(const char* id, Value* value, Owned* owned, const Filter* filter, int ownership,
                      const CAddForm& form, DataModel::Objects::CCaptureParam* captureParam);
        // The counterpart for objects without a value proxy or refresh time: of the parts in
        // CAddForm, only the disconnectable one is passed.
        template <class Object, class Owned>
        bool AddOther(const char* id, Object* object, Owned* owned, const Filter* filter, int ownership,
                      Core::IDisconnect* disconnect);
        // The item arrives as void*, so Value cannot be deduced and the caller has to spell it
        // out. It must be the item's real type, because the compiler cannot check the conversion.
        template <class Value> bool AddMetaItem(const std::string& id, void* item, const Filter* filter);

        // Derived objects (each step skips an identifier the filter refuses and answers its registration).
        bool AddInfo(const std::string& id, const DataModel::Objects::IConstParamInfo& info, const Filter* filter);
        // Needs only the read-only description of a parameter, so it can serve constant parameters
        // too. AddParamDetails takes the changeable CCaptureParam instead.
        bool AddConstParamDetails(const std::string& id, const DataModel::Objects::IConstParamInfo& info,
                                  const Filter* filter);
        bool AddParamDetails(const std::string& id, DataModel::Objects::CCaptureParam& param, const Filter* filter);
        // Works on the constant capture interface, which can be observed but not driven. The id is
        // the base id, so "gain" leads to "gain.capturing".
        bool AddCapturing(const std::string& id, Core::IConstCapture& capture, const Filter* filter);
        // ".capturing", then the two capture actions.
        bool AddCaptureActions(const std::string& id, Core::ICapture& capture, const Filter* filter);
        bool AddBeginEndCapture(const std::string& id, Core::ICapture& capture, const Filter* filter);
        // Takes the base id of the value. For "gain" the derived object is "gain.value_changed".
        bool AddValueChanged(const std::string& id, Core::IEventProvider& event, const Filter* filter);
        bool AddLength(const std::string& id, DataModel::IConstCaptureString& string, const Filter* filter);
        bool AddActionDetails(const std::string& id, DataModel::Objects::IConstAction& action, const Filter* filter);
        bool AddMetaItems(const std::string& id, const DataModel::IConstObjectInfo& info, const Filter* filter);
        // Registers a derived value object; it joins the owned list (with its companion) on success and is
        // deleted (with it) on failure. Its ".value_changed" follows.
        template <class Value>
        bool RegisterDerived(const std::string& id, Value* value, Core::IDestroy* companion, const Filter* filter);

        // Takes a reference because the object's address is the key into m_watchMap, so there has
        // to be an object.
        void Unwatch(Runtime::IDynamicObject& object);
        // The result has the type that m_watchMap stores for each object: one handle through which
        // the chain built here can be destroyed.
        Core::IDestroy* BuildWatchChain(const DataModel::IConstObjectInfo& info, bool notify);
        // Passes a change of a watched object on to the subscribers of the model's own event, so
        // they need not subscribe to each object.
        void OnWatchedChanged() { m_watchedChangedEvent.Notify(); }
        void OnFlaggedChanged() { m_flaggedChangedEvent.Notify(); }

        // Being listed here does not mean being owned, since AddLink receives the ownership
        // separately.
        std::list<DataModel::IDisconnectAndPause*> m_links;
        std::list<Core::IDisconnect*> m_disconnectables;
        // The proxies are kept apart so that a walk over them need not search the dictionaries.
        std::list<DataModel::IProxyValueUpdate*> m_proxies;
        // The list that carries lifetime. An object must appear here once at most, or it would be
        // destroyed twice.
        std::list<Core::IDestroy*> m_ownedObjects;
        // Holds one entry for each object, not for each id: an object watched under two ids still
        // has a single key here.
        boost::unordered_map<Runtime::IDynamicObject*, Core::IDestroy*> m_watchMap;
        System::ITimerProvider* m_timers;
        System::IThreadInvoker* m_invoker;
        CAppObjectsDictionary m_watchedObjects;
        CAppObjectsDictionary m_exposedObjects;
        // The dictionary that SetMessageLog acts on.
        CAppObjectsDictionary m_objects;
        Core::CCharString m_name;
        // The events are declared before the listeners below. Members are destroyed in reverse
        // order, so the listeners go first and the events outlive them.
        Core::CEventProvider m_flaggedChangedEvent;
        Core::CEventProvider m_watchedChangedEvent;
        Core::CEventProvider m_enabledChangedEvent;
        // Tied to this class by its template argument, which is one more reason why a model cannot
        // be copied: a copied command would still refer to the old model.
        Core::TCommand<CSkinModel> m_watchedListener;
        Core::TCommand<CSkinModel> m_flaggedListener;
        bool m_enabled = false;
        // CSkinModelExposure also adds the parents of an id. Exposing "gain.capturing" admits
        // "gain" as well, so the derived object is not let in while its source is refused.
        CSkinModelExposure m_requiredFilter;
        CSkinModelExposure m_exposedSet;
        IAppScriptEngineFactory* m_scriptEngineFactory = nullptr;
        // Null until an engine is stored, which PeekScriptEngine passes on to its callers.
        IAppScriptEngine* m_scriptEngine = nullptr;
        // Has no default value here, unlike the two pointers above, so a constructor has to set it
        // before anything reads it.
        const DataModel::IDataModelPersistencyPolicy* m_persistencyPolicy;
        StateContext* m_stateContext;
        DataModel::CExposureContext m_exposureContext;
    };
} // namespace Pellam::AppEngine
