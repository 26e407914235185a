#pragma once

#include "Platform/CoreFoundation/CFBundle.h"
#include "Platform/VST3/FUnknown.h"

// What a plug-in bundle ("Name.vst3") offers: its entry points and its class factory, which lists the classes the
// bundle holds and creates them.
namespace Pellam::Platform::VST3
{
    // Called once, when the process first loads the bundle; false refuses the bundle.
    using BundleEntryProc = bool (*)(CoreFoundation::CFBundleRef bundle);
    // The bundle's factory with one reference for the caller, or null.
    using GetFactoryProc = class IPluginFactory* (*)();

    inline constexpr const char* kBundleEntryName = "bundleEntry";
    inline constexpr const char* kGetFactoryName = "GetPluginFactory";
    inline constexpr const char* kBundleExtension = "vst3";
    // Where bundles are installed unless the user says otherwise.
    inline constexpr const char* kDefaultBundleFolder = "/usr/lib/vst3";

    // Categories of PClassInfo.
    inline constexpr const char* kAudioModuleClass = "Audio Module Class";
    inline constexpr const char* kComponentControllerClass = "Component Controller Class";

    // Texts of the records below are zero-terminated when shorter than their room; a plug-in may fill the room.
    struct PFactoryInfo
    {
        char8 vendor[64];
        char8 url[256];
        char8 email[128];
        int32 flags;
    };

    struct PClassInfo
    {
        TUID cid;
        int32 cardinality;
        char8 category[32];
        char8 name[64];
    };

    struct PClassInfo2
    {
        TUID cid;
        int32 cardinality;
        char8 category[32];
        char8 name[64];
        uint32 classFlags;
        // "|"-separated, the main kind first ("Fx|Reverb", "Instrument").
        char8 subCategories[128];
        char8 vendor[64];
        char8 version[64];
        char8 sdkVersion[64];
    };

    class IPluginFactory : public FUnknown
    {
    public:
        virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
        virtual int32 countClasses() = 0;
        virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
        // cid and iid point at 16 bytes each; *obj receives the new object as that interface, one reference.
        virtual tresult createInstance(FIDString cid, FIDString iid, void** obj) = 0;

        static constexpr TUID iid = {char8(0xFF), char8(0x8E), char8(0xB6), char8(0x65), char8(0xFE), char8(0x4B),
                                     char8(0x47), char8(0x35), char8(0xAB), char8(0x92), char8(0x43), char8(0x98),
                                     char8(0x38), char8(0x0D), char8(0x75), char8(0xAC)};
    };

    class IPluginFactory2 : public IPluginFactory
    {
    public:
        virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

        static constexpr TUID iid = {char8(0x84), char8(0x00), char8(0xBE), char8(0x34), char8(0x63), char8(0xD4),
                                     char8(0x4C), char8(0x70), char8(0xA3), char8(0x96), char8(0xE8), char8(0x2E),
                                     char8(0x1D), char8(0x6E), char8(0x25), char8(0x84)};
    };
} // namespace Pellam::Platform::VST3
