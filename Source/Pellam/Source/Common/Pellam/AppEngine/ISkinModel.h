#pragma once

#include "Pellam/AppEngine/IConstAppObjectsDictionary.h"
#include "Pellam/AppEngine/ISkinModelExposure.h"
#include "Pellam/Core/IEnable.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/Serialization/ISerializable.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Core
{
    class IDestroy;
    class IDisconnect;
    class IEventProvider;
} // namespace Pellam::Core

namespace Pellam::System
{
    class ITimerProvider;
    class IThreadInvoker;
} // namespace Pellam::System

namespace Pellam::DataModel
{
    class IDisconnectAndPause;
    template <class T, class Info> class TIConstCaptureObjectWrapper;
    template <class T, class Info> class TICaptureObjectWrapper;
    template <class ConstCapture> class TIConstCaptureObjectTimerProxy;
    template <class ConstCapture, class Capture> class TICaptureObjectTimerProxy;

    namespace Objects
    {
        class CCaptureParam;
        class IConstActionWrapper;
        class ICustomPropertyInitFactory;
    } // namespace Objects
} // namespace Pellam::DataModel

namespace Pellam::AppEngine
{
    class CModelState;
    class IAppScriptEngine;
    class IAppScriptEngineFactory;

    // The objects of one skin by identifier, each published with its derived objects (".default", ".capturing",
    // ".value_changed" ...), the links and proxies that tie them together, and the state saved of them.
    //
    // Every add operation takes (id, object, filter or null, ownership) and answers whether everything it
    // registered was accepted. An identifier the filter refuses is skipped and is no failure; its derived
    // objects are still offered to the filter on their own identifiers. Ownership 1: the object dies in Clear.
    // One thread only: the one that builds and shows the skin.
    class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
    {
    public:
        using Filter = ISkinModelExposure;
        using ParamWrapper = DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>;
        using ConstParamWrapper = DataModel::TIConstCaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>;
        using ParamTimerProxy =
            DataModel::TICaptureObjectTimerProxy<DataModel::IConstCaptureParam, DataModel::ICaptureParam>;
        using ConstParamTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<DataModel::IConstCaptureParam>;
        using ConstCurveWrapper =
            DataModel::TIConstCaptureObjectWrapper<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
        using CurveTimerProxy =
            DataModel::TICaptureObjectTimerProxy<DataModel::IConstCaptureCurve, DataModel::ICaptureCurve>;
        using ConstCurveTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<DataModel::IConstCaptureCurve>;
        using StringWrapper = DataModel::TICaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>;
        using ConstStringWrapper =
            DataModel::TIConstCaptureObjectWrapper<const char*, DataModel::Objects::IConstStringInfo>;
        using StringTimerProxy =
            DataModel::TICaptureObjectTimerProxy<DataModel::IConstCaptureString, DataModel::ICaptureString>;
        using ConstStringTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<DataModel::IConstCaptureString>;
        using ConstSurfaceWrapper =
            DataModel::TIConstCaptureObjectWrapper<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
        using SurfaceTimerProxy =
            DataModel::TICaptureObjectTimerProxy<DataModel::IConstCaptureSurface, DataModel::ICaptureSurface>;
        using ConstSurfaceTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<DataModel::IConstCaptureSurface>;
        using PropertyTimerProxy = DataModel::TICaptureObjectTimerProxy<DataModel::IConstCaptureCustomProperty,
                                                                        DataModel::ICaptureCustomProperty>;
        using ConstPropertyTimerProxy =
            DataModel::TIConstCaptureObjectTimerProxy<DataModel::IConstCaptureCustomProperty>;
        using StateContext = DataModel::Objects::ICustomPropertyInitFactory;

        ~ISkinModel() override = default;

        // Never null.
        virtual const char* GetName() const = 0;
        virtual void SetName(const char* name) = 0;
        virtual System::ITimerProvider* GetTimerProvider() const = 0;
        virtual System::IThreadInvoker* GetThreadInvoker() const = 0;
        virtual StateContext* GetStateContext() const = 0;
        virtual StateContext* SetStateContext(StateContext* context) = 0;
        virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) = 0;
        // Made by the factory on first use and kept until Clear; null without one.
        virtual IAppScriptEngine* GetScriptEngine() = 0;
        virtual IAppScriptEngine* PeekScriptEngine() const = 0;
        virtual void GetModelState(CModelState& state, const Containers::IConstNamedAttributes* context,
                                   bool incremental) const = 0;
        virtual void SetModelState(const CModelState& state) = 0;

        virtual bool AddParam(const char* id, DataModel::Objects::CCaptureParam* object, const Filter* filter,
                              int ownership) = 0;
        virtual bool AddParam(const char* id, DataModel::ICaptureParam* object, const Filter* filter,
                              int ownership) = 0;
        virtual bool AddParam(const char* id, ParamWrapper* object, const Filter* filter, int ownership) = 0;
        virtual bool AddParam(const char* id, DataModel::ICaptureParamProxy* object, const Filter* filter,
                              int ownership) = 0;
        virtual bool AddParam(const char* id, ParamTimerProxy* object, const Filter* filter, int ownership) = 0;
        virtual bool AddConstParam(const char* id, DataModel::IConstCaptureParam* object, const Filter* filter,
                                   int ownership) = 0;
        virtual bool AddConstParam(const char* id, ConstParamWrapper* object, const Filter* filter, int ownership) = 0;
        virtual bool AddConstParam(const char* id, DataModel::IConstCaptureParamProxy* object, const Filter* filter,
                                   int ownership) = 0;
        virtual bool AddConstParam(const char* id, ConstParamTimerProxy* object, const Filter* filter,
                                   int ownership) = 0;
        virtual bool AddCurve(const char* id, DataModel::ICaptureCurve* object, const Filter* filter,
                              int ownership) = 0;
        virtual bool AddCurve(const char* id, DataModel::ICaptureCurveProxy* object, const Filter* filter,
                              int ownership) = 0;
        virtual bool AddCurve(const char* id, CurveTimerProxy* object, const Filter* filter, int ownership) = 0;
        virtual bool AddConstCurve(const char* id, DataModel::IConstCaptureCurve* object, const Filter* filter,
                                   int ownership) = 0;
        virtual bool AddConstCurve(const char* id, ConstCurveWrapper* object, const Filter* filter, int ownership) = 0;
        virtual bool AddConstCurve(const char* id, DataModel::IConstCaptureCurveProxy* object, const Filter* filter,
                                   int ownership) = 0;
        virtual bool AddConstCurve(const char* id, ConstCurveTimerProxy* object, const Filter* filter,
                                   int ownership) = 0;
        virtual bool AddString(const char* id, DataModel::ICaptureString* object, const Filter* filter,
                               int ownership) = 0;
        virtual bool AddString(const char* id, StringWrapper* object, const Filter* filter, int ownership) = 0;
        virtual bool AddString(const char* id, DataModel::ICaptureStringProxy* object, const Filter* filter,
                               int ownership) = 0;
        virtual bool AddString(const char* id, StringTimerProxy* object, const Filter* filter, int ownership) = 0;
        virtual bool AddConstString(const char* id, DataModel::IConstCaptureString* object, const Filter* filter,
                                    int ownership) = 0;
        virtual bool AddConstString(const char* id, ConstStringWrapper* object, const Filter* filter,
                                    int ownership) = 0;
        virtual bool AddConstString(const char* id, DataModel::IConstCaptureStringProxy* object, const Filter* filter,
                                    int ownership) = 0;
        virtual bool AddConstString(const char* id, ConstStringTimerProxy* object, const Filter* filter,
                                    int ownership) = 0;
        virtual bool AddSurface(const char* id, DataModel::ICaptureSurface* object, const Filter* filter,
                                int ownership) = 0;
        virtual bool AddSurface(const char* id, DataModel::ICaptureSurfaceProxy* object, const Filter* filter,
                                int ownership) = 0;
        virtual bool AddSurface(const char* id, SurfaceTimerProxy* object, const Filter* filter, int ownership) = 0;
        virtual bool AddConstSurface(const char* id, DataModel::IConstCaptureSurface* object, const Filter* filter,
                                     int ownership) = 0;
        virtual bool AddConstSurface(const char* id, ConstSurfaceWrapper* object, const Filter* filter,
                                     int ownership) = 0;
        virtual bool AddConstSurface(const char* id, DataModel::IConstCaptureSurfaceProxy* object, const Filter* filter,
                                     int ownership) = 0;
        virtual bool AddConstSurface(const char* id, ConstSurfaceTimerProxy* object, const Filter* filter,
                                     int ownership) = 0;
        virtual bool AddProperty(const char* id, DataModel::ICaptureCustomProperty* object, const Filter* filter,
                                 int ownership) = 0;
        virtual bool AddProperty(const char* id, DataModel::ICaptureCustomPropertyProxy* object, const Filter* filter,
                                 int ownership) = 0;
        virtual bool AddProperty(const char* id, PropertyTimerProxy* object, const Filter* filter, int ownership) = 0;
        virtual bool AddConstProperty(const char* id, DataModel::IConstCaptureCustomProperty* object,
                                      const Filter* filter, int ownership) = 0;
        virtual bool AddConstProperty(const char* id, DataModel::IConstCaptureCustomPropertyProxy* object,
                                      const Filter* filter, int ownership) = 0;
        virtual bool AddConstProperty(const char* id, ConstPropertyTimerProxy* object, const Filter* filter,
                                      int ownership) = 0;
        virtual bool AddAction(const char* id, DataModel::Objects::IConstAction* object, const Filter* filter,
                               int ownership) = 0;
        // A custom action: also disconnected with the model.
        virtual bool AddAction(const char* id, DataModel::Objects::IConstActionWrapper* object, const Filter* filter,
                               int ownership) = 0;
        virtual bool AddCollection(const char* id, DataModel::IConstCollection* object, const Filter* filter,
                                   int ownership) = 0;
        virtual bool AddCollection(const char* id, DataModel::ICollection* object, const Filter* filter,
                                   int ownership) = 0;
        // The filter is not consulted: callers that must respect one test the identifier first.
        virtual bool AddEvent(const char* id, Core::IEventProvider* event, const Filter* filter, int ownership) = 0;
        virtual bool AddObjectsGroup(const char* id, DataModel::IObjectsGroup* object, const Filter* filter,
                                     int ownership) = 0;
        virtual bool AddObjectsGroup(const char* id, DataModel::IConstObjectsGroup* object, const Filter* filter,
                                     int ownership) = 0;
        // Paused at once while the model is disabled.
        virtual void AddLink(DataModel::IDisconnectAndPause* link, int ownership) = 0;
        virtual void AddDisconnectable(Core::IDisconnect* object, int ownership) = 0;
        // Every entry of the object; an owned one stays owned.
        virtual void RemoveDisconnectable(Core::IDisconnect* object) = 0;
        // Deleted in Clear, newest first.
        virtual void AddOwnedObject(Core::IDestroy* object) = 0;
        // The filter every add of the element handlers goes through.
        virtual ISkinModelExposure& GetExposure() = 0;
        // The identifiers published to the host side.
        virtual ISkinModelExposure& GetExposedSet() = 0;
        virtual void EnableProxyUpdates(bool enable) = 0;
        // A null object is looked up by id. False when there is none or id is watched already.
        virtual bool AddWatchedObject(const char* id, Runtime::IDynamicObject* object, bool notify) = 0;
        // A null object is looked up by id (false when there is none); true otherwise, even when id was exposed.
        virtual bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) = 0;
        virtual const IConstAppObjectsDictionary& GetExposedObjects() const = 0;
        virtual IAppObjectsDictionary& GetExposedObjects() = 0;
        virtual const IConstAppObjectsDictionary& GetWatchedObjects() const = 0;
        virtual IAppObjectsDictionary& GetWatchedObjects() = 0;
        virtual const IConstAppObjectsDictionary& GetObjects() const = 0;
        virtual IAppObjectsDictionary& GetObjects() = 0;
        // Stops watching the object and removes id from every dictionary; an owned object stays until Clear.
        virtual void RemoveObject(const char* id) = 0;
        virtual Core::IEventProvider& GetWatchedChangedEvent() = 0;
        virtual Core::IEventProvider& GetFlaggedWatchedChangedEvent() = 0;
        // Disabled, nothing watched, every link and disconnectable disconnected; objects stay.
        virtual void DisconnectAll() = 0;
        // DisconnectAll, then every object, filter and the script engine gone. Name, timers, invoker, state
        // context and script engine factory stay.
        virtual void Clear() = 0;
    };

    // Removes from target every identifier of source's objects (an item of a collection going).
    void RemoveObjectsOfModel(ISkinModel& target, ISkinModel& source);
} // namespace Pellam::AppEngine
