/*
 * Makes the objects of one skin model reachable from another under the other model's name, a dot
 * and the id. ShareModelObjects and ImportModelObjects add the objects themselves, taken from the
 * exposed set or the full dictionary. ExposeModelObjectsThreadSafe instead adds proxies that are
 * given both models' thread invokers, plus a factory over the other model's dictionary. All of
 * them collect the entries first, filter by the prefixed id, and carry on after a failed addition,
 * which shows only in the combined result.
 */
#include "Pellam/Audio/Plugin/ShareModelObjects.h"

#include "Pellam/AppEngine/ISkinModel.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/CCurveInfo.h"
#include "Pellam/DataModel/CCustomPropertyInfo.h"
#include "Pellam/DataModel/CNamedObjectsMTProxyFactory.h"
#include "Pellam/DataModel/CParamInfo.h"
#include "Pellam/DataModel/CStringInfo.h"
#include "Pellam/DataModel/CSurfaceInfo.h"
#include "Pellam/DataModel/DataModelTypeInfo.h"
#include "Pellam/DataModel/TCaptureObjectMTProxy.h"
#include "Pellam/DataModel/TConstCaptureObjectMTProxy.h"
#include "Pellam/Math/IBinaryFunction.h"
#include "Pellam/Math/IFunction.h"
#include "Pellam/Runtime/CDynamicObject.h"
#include "Pellam/Runtime/INamedObjectsFactory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Pellam::Audio::Plugin
{
    namespace ShareModelObjectsDetail
    {
        using CEntries = std::vector<std::pair<std::string, Runtime::IDynamicObject*>>;

        // "synth" and "gain" give "synth.gain"; a null or empty model name gives plain "gain". The
        // id must not be null, since a std::string cannot be built from it; EntriesOf drops such
        // ids.
        std::string SharedId(const char* modelName, const char* id)
        {
            if (modelName == nullptr || *modelName == '\0')
                return id;
            return std::string(modelName) + "." + id;
        }

        // Ids and objects walked in step, taken before anything is added in case both are one dictionary.
        CEntries EntriesOf(const Runtime::IConstDynamicObjectsDictionary& dictionary)
        {
            CEntries entries;
            const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(dictionary.CreateNamesIterator());
            // A dictionary that supplies no iterator counts as empty, so sharing from it succeeds
            // with nothing added.
            if (!names)
                return entries;
            for (names->MoveToFirst(); !names->IsAtEnd(); names->MoveToNext())
            {
                const char* id = names->GetValue();
                if (id == nullptr)
                    continue;
                // Ids whose lookup gives null are dropped, which lets ExposeModelObjectsThreadSafe
                // dereference the objects untested. The id is copied into a std::string, so it
                // does not depend on the iterator afterwards.
                if (Runtime::IDynamicObject* object = dictionary.GetObject(id))
                    entries.emplace_back(id, object);
            }
            return entries;
        }

        bool AddBorrowed(AppEngine::ISkinModel& model, const char* otherName, const CEntries& entries,
                         const AppEngine::ISkinModelExposure* include, const AppEngine::ISkinModelExposure* exclude)
        {
            bool ok = true;
            for (const auto& [id, object] : entries)
            {
                const std::string shared = SharedId(otherName, id.c_str());
                // Filters see the prefixed id, so they have to know "synth.gain" rather than
                // "gain". An entry must be exposed by include and not by exclude; a null filter
                // leaves its test out.
                if (include != nullptr && !include->IsExposed(shared.c_str()))
                    continue;
                if (exclude != nullptr && exclude->IsExposed(shared.c_str()))
                    continue;
                // The call stands left of && so that it still runs after an earlier failure; the
                // other way round, the first failure would stop all later additions. The final 0
                // only lends the object, so it has to stay alive while this model refers to it.
                ok = model.GetObjects().AddObject(shared.c_str(), object, 0) && ok;
            }
            return ok;
        }

        // A proxy over the object's interface, added owned, when the object offers it; `built` tells whether it did.
        template <class IWritable, class IConst, class CInfo, class Adder>
        bool TryWritable(Runtime::IDynamicObject& object, System::IThreadInvoker* destination,
                         System::IThreadInvoker* source, bool& built, Adder add)
        {
            IWritable* target = Runtime::GetInterfaceOf<IWritable>(object);
            // A missing interface is no failure: the result is true and built stays false, which
            // sends AddProxyOf on to the next kind.
            if (target == nullptr)
                return true;
            // Set before the add, so a proxy the model refuses also ends the search. The false
            // result is then reported, and the object is not tried again as another kind.
            built = true;
            return add(new DataModel::TCaptureObjectMTProxy<IWritable, IConst, CInfo>(*target, destination, source));
        }

        // Read-only counterpart of TryWritable, with the same meaning of built and of the result.
        // AddProxyOf calls it for a kind once the writable form of that kind was not found.
        template <class IConst, class CInfo, class Adder>
        bool TryConst(Runtime::IDynamicObject& object, System::IThreadInvoker* destination,
                      System::IThreadInvoker* source, bool& built, Adder add)
        {
            const IConst* target = Runtime::GetInterfaceOf<const IConst>(object);
            if (target == nullptr)
                return true;
            built = true;
            return add(new DataModel::TConstCaptureObjectMTProxy<IConst, CInfo>(*target, destination, source));
        }

        // Tries surface, curve, custom property, param and string in that order until one sets
        // built. An object that offers several of these interfaces therefore gets one proxy, of
        // the first kind that matches, so reordering the attempts can change what is shared.
        bool AddProxyOf(AppEngine::ISkinModel& model, const char* id, Runtime::IDynamicObject& object,
                        System::IThreadInvoker* destination, System::IThreadInvoker* source)
        {
            namespace DM = DataModel;
            namespace O = DataModel::Objects;
            bool built = false;
            bool ok = true;
            // A writable object also answers the read-only interface, so writable kinds are asked first.
            ok = TryWritable<DM::ICaptureSurface, DM::IConstCaptureSurface, O::CSurfaceInfo>(
                object, destination, source, built,
                [&](DM::ICaptureSurfaceProxy* p) { return model.AddSurface(id, p, nullptr, 1); });
            // Overwriting ok loses nothing, because a further attempt runs only while built is
            // false, and then ok is still true. For a read-only surface the first attempt leaves
            // built false, this one sets it, and the eight attempts below are skipped.
            if (!built)
                ok = TryConst<DM::IConstCaptureSurface, O::CSurfaceInfo>(
                    object, destination, source, built,
                    [&](DM::IConstCaptureSurfaceProxy* p) { return model.AddConstSurface(id, p, nullptr, 1); });
            if (!built)
                ok = TryWritable<DM::ICaptureCurve, DM::IConstCaptureCurve, O::CCurveInfo>(
                    object, destination, source, built,
                    [&](DM::ICaptureCurveProxy* p) { return model.AddCurve(id, p, nullptr, 1); });
            if (!built)
                ok = TryConst<DM::IConstCaptureCurve, O::CCurveInfo>(
                    object, destination, source, built,
                    [&](DM::IConstCaptureCurveProxy* p) { return model.AddConstCurve(id, p, nullptr, 1); });
            if (!built)
                ok = TryWritable<DM::ICaptureCustomProperty, DM::IConstCaptureCustomProperty, O::CCustomPropertyInfo>(
                    object, destination, source, built,
                    [&](DM::ICaptureCustomPropertyProxy* p) { return model.AddProperty(id, p, nullptr, 1); });
            if (!built)
                ok = TryConst<DM::IConstCaptureCustomProperty, O::CCustomPropertyInfo>(
                    object, destination, source, built,
                    [&](DM::IConstCaptureCustomPropertyProxy* p) { return model.AddConstProperty(id, p, nullptr, 1); });
            if (!built)
                ok = TryWritable<DM::ICaptureParam, DM::IConstCaptureParam, O::CParamInfo>(
                    object, destination, source, built,
                    [&](DM::ICaptureParamProxy* p) { return model.AddParam(id, p, nullptr, 1); });
            if (!built)
                ok = TryConst<DM::IConstCaptureParam, O::CParamInfo>(
                    object, destination, source, built,
                    [&](DM::IConstCaptureParamProxy* p) { return model.AddConstParam(id, p, nullptr, 1); });
            if (!built)
                ok = TryWritable<DM::ICaptureString, DM::IConstCaptureString, O::CStringInfo>(
                    object, destination, source, built,
                    [&](DM::ICaptureStringProxy* p) { return model.AddString(id, p, nullptr, 1); });
            if (!built)
                ok = TryConst<DM::IConstCaptureString, O::CStringInfo>(
                    object, destination, source, built,
                    [&](DM::IConstCaptureStringProxy* p) { return model.AddConstString(id, p, nullptr, 1); });
            // When no kind matched, ok is still true from the last attempt, so an object of
            // another kind is passed over without counting as a failure.
            return ok;
        }
    } // namespace ShareModelObjectsDetail

    bool ShareModelObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModel& other,
                           const AppEngine::ISkinModelExposure* filter)
    {
        namespace Detail = ShareModelObjectsDetail;
        // The id filter acts as the include test and there is no exclude, so with a null filter
        // everything the other model exposes is added.
        return Detail::AddBorrowed(model, other.GetName(), Detail::EntriesOf(other.GetExposedObjects()), filter,
                                   nullptr);
    }

    // Reads the full dictionary instead of the exposed set, so objects the other model does not
    // expose can come in too, limited only by include and exclude.
    bool ImportModelObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModel& other,
                            const AppEngine::ISkinModelExposure* include, const AppEngine::ISkinModelExposure* exclude)
    {
        namespace Detail = ShareModelObjectsDetail;
        return Detail::AddBorrowed(model, other.GetName(), Detail::EntriesOf(other.GetObjects()), include, exclude);
    }

    bool ExposeModelObjectsThreadSafe(AppEngine::ISkinModel& model, AppEngine::ISkinModel& other,
                                      const AppEngine::ISkinModelExposure* filter)
    {
        namespace Detail = ShareModelObjectsDetail;
        // destination belongs to the model that receives the proxies, source to the one whose
        // objects they stand for. Both have the same type, so the compiler does not catch a swap.
        System::IThreadInvoker* destination = model.GetThreadInvoker();
        System::IThreadInvoker* source = other.GetThreadInvoker();
        const char* name = other.GetName();

        // The factory is stored under the bare model name, so an unnamed model gets none. A filter
        // has to expose "synth" itself to let it in; exposing only "synth.gain" still shares that
        // proxy below, but no factory.
        if (name != nullptr && *name != '\0' && (filter == nullptr || filter->IsExposed(name)))
        {
            auto factoryObject = std::make_unique<Runtime::CDynamicObject>();
            // The factory is given the address of the full dictionary, not the exposed set walked
            // below, so it depends on the other model's dictionary staying alive.
            factoryObject->AddInterface(new Core::TOwnership<Runtime::INamedObjectsFactory>(
                                            new DataModel::CNamedObjectsMTProxyFactory(&other.GetObjects(), source), 1),
                                        Runtime::TTypeInfo<Runtime::INamedObjectsFactory>::s_TypeID);
            // The dictionary takes the object even when the name is taken. Whether it was free does not count:
            // the proxies below say what was shared.
            model.GetObjects().AddObject(name, factoryObject.release(), 1);
        }

        bool ok = true;
        // The loop keeps the returned vector alive until it ends, so adding proxies to the model
        // cannot disturb the walk, even when both models share a dictionary.
        for (const auto& [id, object] : Detail::EntriesOf(other.GetExposedObjects()))
        {
            const std::string shared = Detail::SharedId(name, id.c_str());
            if (filter != nullptr && !filter->IsExposed(shared.c_str()))
                continue;
            // AddProxyOf is evaluated before ok, so one refused proxy does not keep the remaining
            // objects from being shared.
            ok = Detail::AddProxyOf(model, shared.c_str(), *object, destination, source) && ok;
        }
        return ok;
    }
} // namespace Pellam::Audio::Plugin
