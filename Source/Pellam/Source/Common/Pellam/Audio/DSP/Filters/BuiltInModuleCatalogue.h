#pragma once

#include "Pellam/Audio/Plugin/CPackageInfo.h"
#include "Pellam/Runtime/IObjectFactory.h"

namespace Pellam::Audio::Plugin
{
    // One module of the catalogue: the plug-in name that names its data folders and shared configuration, and
    // the class identifier under which slots create it. Presets and saved states store the identifier, so the
    // values never change.
    struct CBuiltInModuleRow
    {
        const char* pluginName;
        const char* classID;
    };

    inline constexpr int kBuiltInModulesCount = 37;
    // In registration order.
    extern const CBuiltInModuleRow kBuiltInModuleRows[kBuiltInModulesCount];
    // The maker named in every built-in module's package record.
    inline constexpr const char* kBuiltInModulesMaker = "Quenmar Audio";

    // What one module's registration keeps until unload: the factory it registered under (class identifier,
    // plug-in interface), or null when the registry refused the pair.
    struct CBuiltInModuleRegistration
    {
        Runtime::IObjectFactory* factory = nullptr;
        const char* classID = nullptr;
    };

    // Makes a module's factory for its class identifier, package record (copied by the factory) and channel
    // count.
    using BuiltInModuleFactoryMaker = Runtime::IObjectFactory* (*)(const char* classID, const CPackageInfo& package,
                                                                   int channelsCount);

    // The body of a module's registration, run once per process: makes the factory with the package record
    // (maker, packageName, the row's plug-in name), registers it under the row's class identifier and the
    // plug-in interface, deletes it when the pair is taken, keeps the result in registration and installs
    // exitHandler, also when the pair was refused. When the maker throws, nothing is registered or installed.
    void RunBuiltInModuleRegistration(CBuiltInModuleRegistration& registration, const CBuiltInModuleRow& row,
                                      BuiltInModuleFactoryMaker maker, const char* packageName, int channelsCount,
                                      void (*exitHandler)());

    // The exit handler of a module's registration: removes and deletes only the factory it registered.
    void UnregisterBuiltInModuleFactory(CBuiltInModuleRegistration* registration);

    // The registration step of one module. TRow gives the module's row (static const CBuiltInModuleRow&
    // GetRow()) and makes its factory (static Runtime::IObjectFactory* MakeFactory(const char* classID,
    // const CPackageInfo& package, int channelsCount)). The first call registers, with its package name and
    // channel count; every later call only answers whether that registration holds a factory. Concurrent first
    // calls wait for one another.
    template <class TRow> class TBuiltInModuleRegistration
    {
    public:
        static bool RegisterBuiltInModuleFactory(const char* packageName, int channelsCount)
        {
            static const bool done = (RunBuiltInModuleRegistration(s_Registration, TRow::GetRow(), &TRow::MakeFactory,
                                                                   packageName, channelsCount, &Unload),
                                      true);
            static_cast<void>(done);
            return s_Registration.factory != nullptr;
        }

        // Installed as the exit handler; unloading twice does nothing more.
        static void Unload() { UnregisterBuiltInModuleFactory(&s_Registration); }

        static const CBuiltInModuleRegistration& GetRegistration() { return s_Registration; }

    private:
        static inline constinit CBuiltInModuleRegistration s_Registration{};
    };

    using BuiltInModuleStep = bool (*)(const char* packageName, int channelsCount);

    // Runs every step, in order, whatever the earlier ones answered; true when all of them registered. A null
    // step (a row whose module this build lacks) counts as not registered.
    bool RegisterBuiltInModuleSteps(const BuiltInModuleStep* steps, int count, const char* packageName,
                                    int channelsCount);

    // The whole catalogue, each module made for channelsCount channels under the package packageName. The first
    // call's package name and channel count stay in force.
    bool RegisterBuiltInModules(const char* packageName, int channelsCount);

    // For the catalogue's row (0 to 36): the exit handler its registration installs and what the registration
    // keeps; null for a row whose module this build does not offer (or an index out of range).
    using BuiltInModuleUnloader = void (*)();
    BuiltInModuleUnloader GetBuiltInModuleUnloader(int row);
    const CBuiltInModuleRegistration* GetBuiltInModuleRegistration(int row);
} // namespace Pellam::Audio::Plugin
