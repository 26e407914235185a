#pragma once

#include "Platform/VST3/IEditController.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

// What the test programs and the test plug-in bundles share: the settings the bundle's factory and its next
// objects are made with, the log of calls the host made, and the record each object keeps. A bundle exports
// VST3TestPluginGetControl, which returns its one control block; an object's record is reached through the
// test-only interface ITestAccess.
namespace VST3TestPluginProtocol
{
    namespace V3 = Pellam::Platform::VST3;

    inline constexpr const char* kControlName = "VST3TestPluginGetControl";
    inline constexpr int kMaxLog = 512;
    inline constexpr int kLogText = 48;

    inline const V3::FUID kAudioClass(0x5A1E0001, 0x11112222, 0x33334444, 0x55556666);
    inline const V3::FUID kSecondAudioClass(0x5A1E0002, 0x11112222, 0x33334444, 0x55556666);
    inline const V3::FUID kControllerClass(0x5A1E0003, 0x11112222, 0x33334444, 0x55556666);
    inline const V3::FUID kSecondControllerClass(0x5A1E0004, 0x11112222, 0x33334444, 0x55556666);

    // Parameters of the controller, in its order.
    inline constexpr V3::ParamID kGainID = 12;
    inline constexpr V3::ParamID kBypassID = 101;
    inline constexpr V3::ParamID kProgramID = 102;
    inline constexpr V3::ParamID kUnitProgramID = 103;
    inline constexpr int kParamCount = 4;
    inline constexpr V3::UnitID kSubUnit = 1;
    inline constexpr V3::ProgramListID kRootList = 1;
    inline constexpr V3::ProgramListID kSubList = 2;
    inline constexpr int kSubPrograms = 8;
    inline constexpr int kUnitProgramSteps = 7;

    enum EController : int
    {
        // No controller at all.
        kNoController,
        // The component is its own controller.
        kSameObject,
        // A separate class that the component names.
        kNamedClass,
        // A separate class the component does not name: found by its category.
        kUnnamedClass,
        // Two such classes.
        kTwoUnnamedClasses,
    };

    struct CSettings
    {
        bool nullFactory = false;
        bool factory2 = true;
        // Classes: audio module, controller, second audio module.
        bool shell = false;
        int controller = kNamedClass;
        bool createFails = false;
        bool noProcessor = false;
        bool initializeFails = false;
        bool componentGetStateFails = false;
        bool controllerGetStateFails = false;
        bool connectionPoints = true;
        bool view = true;
        // The view's editor: whether it supports Cocoa views, attaches, reports its size; the size it reports before
        // it is attached and opens with; at the first key it grows and asks its frame for the room, from the
        // interface thread or from a thread of its own.
        bool viewNSView = true;
        bool viewAttaches = true;
        bool viewGetSize = true;
        int viewWidth = 300;
        int viewHeight = 200;
        bool viewResizeFromThread = false;
        std::uint32_t viewColors[2] = {0x2040C0, 0xF0D020};
        bool midiMapping = true;
        // Texts fill their whole room, without a terminating zero.
        bool unterminatedTexts = false;
        int programCount = 5;
        // The root unit's program list; -1 none.
        int rootProgramList = kRootList;
        // The program-change parameter sits in the root unit (else in the sub-unit).
        bool programParamInRoot = true;
        char subCategories[128] = "Fx|Dynamics";
        char vendor[64] = "Quenmar Test";
        char factoryVendor[64] = "Factory Vendor";
        char name[64] = "Test Gain";
        char version[64] = "1.2.3";
    };

    // What one object (component or controller) saw.
    struct CRecord
    {
        // Component: the state it processes with; controller: the normalised values of its parameters.
        double values[kParamCount] = {0.5, 0.0, 0.0, 0.0};
        double controllerValue = 0.25;
        int setStateCalls = 0;
        int setStateRefused = 0;
        int setComponentStateCalls = 0;
        int getStateCalls = 0;
        int knobMode = -1;
        int processCalls = 0;
        int lastNumSamples = -1;
        int setParamNormalizedCalls = 0;
        V3::IComponentHandler* handler = nullptr;
    };

    // What the last view made saw.
    struct CViewRecord
    {
        void* attachedTo = nullptr;
        int attached = 0;
        int removed = 0;
        // resizeView's answers, the last first.
        V3::tresult lastResize = V3::kResultOk;
        // The frame the view holds (one reference), or null.
        V3::IPlugFrame* frame = nullptr;
        int keys = 0;
        int draws = 0;
    };

    // Answered by every object of the test bundle.
    class ITestAccess : public V3::FUnknown
    {
    public:
        virtual CRecord* getRecord() = 0;

        static constexpr V3::TUID iid = {'T', 'e', 's', 't', 'A', 'c', 'c', 'e',
                                         's', 's', '-', 'V', 'S', 'T', '3', '!'};
    };

    struct CControl
    {
        CSettings next;
        // Components, controllers and views alive.
        std::atomic<int> liveObjects{0};
        // References on the factory held outside the bundle.
        std::atomic<int> factoryRefs{0};
        std::atomic<int> controllersMade{0};
        std::atomic<int> bundleEntries{0};
        CViewRecord view;
        std::atomic<int> logCount{0};
        char log[kMaxLog][kLogText] = {};

        void Log(const char* text)
        {
            const int at = logCount.fetch_add(1);
            if (at < kMaxLog)
            {
                const std::size_t length = std::min(std::strlen(text), static_cast<std::size_t>(kLogText - 1));
                std::memcpy(log[at], text, length);
                log[at][length] = '\0';
            }
        }
    };

    using GetControlProc = CControl* (*)();
} // namespace VST3TestPluginProtocol
