#pragma once

namespace Pellam::AppEngine
{
    class ISkinModel;
    class ISkinModelExposure;
} // namespace Pellam::AppEngine

// One skin model shows the objects of another under the other's name: "name.id", or the bare id when the other
// model has no name. Each operation answers whether every object it added was accepted by the receiving model's
// dictionary (true when nothing was added); rejected identifiers and objects of other kinds are skipped silently.
namespace Pellam::Audio::Plugin
{
    // The other model's exposed objects themselves, not owned: both models live on one thread and the other
    // outlives the receiving one. A null filter accepts everything.
    bool ShareModelObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModel& other,
                           const AppEngine::ISkinModelExposure* filter);

    // Like ShareModelObjects over every object of the other model, exposed or not: taken when the include filter
    // is null or accepts the identifier and the exclude filter is null or refuses it.
    bool ImportModelObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModel& other,
                            const AppEngine::ISkinModelExposure* include, const AppEngine::ISkinModelExposure* exclude);

    // The other model lives on another thread: each exposed capture object is published through a thread-crossing
    // proxy between the two models' invokers (actions, events, collections and groups are left out), and, when
    // the other model has a name the filter accepts, its whole dictionary is published under that name as a
    // factory of such proxies. Runs on the receiving model's thread and waits for the other thread while each
    // proxy connects, so the other thread must not be waiting for this one.
    bool ExposeModelObjectsThreadSafe(AppEngine::ISkinModel& model, AppEngine::ISkinModel& other,
                                      const AppEngine::ISkinModelExposure* filter);
} // namespace Pellam::Audio::Plugin
