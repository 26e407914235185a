#pragma once

#include "Pellam/Audio/DSP/CPluginCoreConfig.h"
#include "Pellam/Audio/Plugin/CPackageInfo.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Runtime/IObjectFactory.h"

#include <atomic>
#include <memory>
#include <type_traits>

namespace Pellam::Audio::DSP
{
    class IFilter;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::Plugin
{
    class ICustomPluginGUI;

    // What every built-in module's factory keeps and does apart from building the module: its identifiers, its
    // package record, the flags of the shared configuration and the options of the plug-ins it makes.
    class CSharedAudioPluginFactoryBase : public virtual Runtime::IObjectFactory
    {
    public:
        CSharedAudioPluginFactoryBase(const CSharedAudioPluginFactoryBase&) = delete;
        CSharedAudioPluginFactoryBase& operator=(const CSharedAudioPluginFactoryBase&) = delete;
        ~CSharedAudioPluginFactoryBase() override;

        const char* GetClassID() const { return m_ClassID.GetCString(); }
        const IPackageInfo& GetPackageInfo() const { return m_PackageInfo; }
        int GetFlags() const { return m_Flags; }
        const CPluginCoreOptions& GetCoreSettings() const { return m_CoreSettings; }

        // ---- The user interface of the plug-ins made from now on: made by the creator, and only when the
        // module's default skin file exists; none without a creator.
        using GUICreator = ICustomPluginGUI* (*)();
        void SetGUICreator(GUICreator creator) { m_CreateGUI.store(creator); }
        GUICreator GetGUICreator() const { return m_CreateGUI.load(); }

    protected:
        // The package record's texts are copied.
        CSharedAudioPluginFactoryBase(const char* classID, const IPackageInfo& packageInfo, int flags);

        // Exactly this factory's class for the plug-in interface, letter case included; a null identifier counts
        // as "".
        bool Makes(const char* classID, const char* interfaceID) const;
        // The plug-in around a new module, which it takes over (also when this throws): internals of the format
        // "Builtin" over the module's shared configuration, no product record of its own (the module's shows).
        void* MakePlugin(std::unique_ptr<DSP::IFilter> module) const;

    private:
        Core::CCharString m_ClassID;
        CPackageInfo m_PackageInfo;
        int m_Flags;
        CPluginCoreOptions m_CoreSettings;
        std::atomic<GUICreator> m_CreateGUI{nullptr};
    };

    namespace SharedAudioPluginFactoryDetail
    {
        // The factory's copy of the create argument; nothing for a module built by its default constructor.
        template <class CreateArgs> struct TStoredArgs
        {
            CreateArgs value;
        };
        template <> struct TStoredArgs<void>
        {
        };
    } // namespace SharedAudioPluginFactoryDetail

    // The factory through which the catalogue offers one built-in module as a plug-in, under the module's class
    // identifier and the plug-in interface. CreateArgs is what the module is built from: void (its default
    // constructor), int (the channel count, by value) or a record (by const reference to the factory's copy).
    // Each plug-in made is new, with a module of its own; the factory keeps nothing of them, so calls on several
    // threads may overlap.
    template <class Module, class CreateArgs = void>
    class SharedAudioPluginFactory : public CSharedAudioPluginFactoryBase
    {
    public:
        SharedAudioPluginFactory(const char* classID, const IPackageInfo& packageInfo, int flags)
            requires std::is_void_v<CreateArgs>
            : CSharedAudioPluginFactoryBase(classID, packageInfo, flags)
        {}

        template <class Args = CreateArgs>
        SharedAudioPluginFactory(const char* classID, const IPackageInfo& packageInfo, const Args& args, int flags)
            requires(!std::is_void_v<CreateArgs>)
            : CSharedAudioPluginFactoryBase(classID, packageInfo, flags), m_CreateArgs{args}
        {}

        ~SharedAudioPluginFactory() override = default;

        // A new plug-in seen as IAudioPlugin, owned by the caller; null, with nothing allocated, unless both
        // identifiers are exactly this factory's.
        void* CreateObject(const char* classID, const char* interfaceID) override
        {
            if (!Makes(classID, interfaceID))
                return nullptr;
            return MakePlugin(MakeModule());
        }

        const SharedAudioPluginFactoryDetail::TStoredArgs<CreateArgs>& GetCreateArgs() const { return m_CreateArgs; }

    private:
        std::unique_ptr<DSP::IFilter> MakeModule() const
        {
            if constexpr (std::is_void_v<CreateArgs>)
                return std::unique_ptr<DSP::IFilter>(new Module());
            else
                return std::unique_ptr<DSP::IFilter>(new Module(m_CreateArgs.value));
        }

        SharedAudioPluginFactoryDetail::TStoredArgs<CreateArgs> m_CreateArgs;
    };
} // namespace Pellam::Audio::Plugin
