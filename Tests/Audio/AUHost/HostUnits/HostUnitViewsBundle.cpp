// The views of the host test units: the factory classes their Cocoa view info names, registered with the runtime as
// the bundle loads, and the view component of the older toolkit, registered with the units. The views are the tests'
// checkerboard editors, drawn with the unit's editor state.
#include "Audio/AUHost/HostUnits/HostUnitViews.h"
#include "Platform/AppKit/HostedEditors.h"
#include "Platform/AudioUnit/AudioComponent.h"
#include "Platform/CoreFoundation/CFString.h"
#include "Support/TestEditorView.h"

namespace HostUnitViewsBundle
{
    namespace AU = Pellam::Platform::AudioUnit;
    namespace HI = Pellam::Platform::HIToolbox;
    namespace AppKit = TestEditorView::AppKit;
    namespace ObjC = TestEditorView::ObjC;

    // Runs as an Objective-C method, so the first two parameters are the receiver and the
    // selector. The size the host asks for is not used: the frame comes from the unit's own view
    // size property.
    ObjC::id MakeView(ObjC::id, ObjC::SEL, void* unit, AppKit::NSSize)
    {
        auto* instance = static_cast<AU::AudioUnit>(unit);
        TestEditorView::CEditorState* state = nullptr;
        AU::UInt32 bytes = sizeof state;
        AU::AudioUnitGetProperty(instance, HostUnitViews::kEditorStateProperty, AU::kAudioUnitScope_Global, 0, &state,
                                 &bytes);
        // The status of the call below is not checked, so these defaults stand when the unit does
        // not answer. The byte count is set again first because the call above may have changed
        // it.
        float size[2] = {TestEditorView::kWidth, TestEditorView::kHeight};
        bytes = sizeof size;
        AU::AudioUnitGetProperty(instance, HostUnitViews::kViewSizeProperty, AU::kAudioUnitScope_Global, 0, size,
                                 &bytes);
        AppKit::NSView* view = TestEditorView::Create(state);
        view->setFrameSize(AppKit::NSSize{size[0], size[1]});
        // By Cocoa convention the caller does not own what a method of this name returns, so the
        // creation reference goes to the autorelease pool.
        return view->autorelease();
    }

    unsigned InterfaceVersion(ObjC::id, ObjC::SEL)
    {
        return 0;
    }

    // Builds a subclass of NSObject at run time. Both kinds of class get the same two methods; the
    // flag decides whether the class also declares the AUCocoaUIBase protocol.
    void Register(const char* name, bool conforming)
    {
        // A copy of the bundle loaded before registered them already.
        if (ObjC::objc_getClass(name) != nullptr)
            return;
        ObjC::Class cls = ObjC::objc_allocateClassPair(AppKit::NSObject::ClassObject(), name, 0);
        if (cls == nullptr)
            return;
        // Methods and protocol go in before registration, so code that looks the class up by name
        // finds it complete.
        ObjC::AddMethod(cls, ObjC::sel_registerName("uiViewForAudioUnit:withSize:"), &MakeView);
        ObjC::AddMethod(cls, ObjC::sel_registerName("interfaceVersion"), &InterfaceVersion);
        if (conforming)
            ObjC::class_addProtocol(cls, ObjC::objc_getProtocol("AUCocoaUIBase"));
        ObjC::objc_registerClassPair(cls);
    }

    // Answers null when the unit does not supply the property, since the pointer then keeps its
    // starting value.
    TestEditorView::CEditorState* EditorStateOf(AU::AudioUnit unit)
    {
        TestEditorView::CEditorState* state = nullptr;
        AU::UInt32 bytes = sizeof state;
        AU::AudioUnitGetProperty(unit, HostUnitViews::kEditorStateProperty, AU::kAudioUnitScope_Global, 0, &state,
                                 &bytes);
        return state;
    }

    // The view component: no state of its own.
    struct CViewComponent
    {
        // Must stay the first member: the host holds a pointer to it, and CloseComponent casts
        // that pointer back to the whole object to delete it.
        AU::AudioUnitPlugIn m_PlugIn;
    };

    AU::OSStatus CloseComponent(AU::AudioUnitPlugIn* self)
    {
        delete reinterpret_cast<CViewComponent*>(self);
        return AU::noErr;
    }

    // The parent is tested for null but not used further, and the location and size arguments are
    // ignored. The control handed back is the window's root view.
    AU::OSStatus CreateView(AU::AudioUnitPlugIn*, AU::AudioComponentInstance unit, HI::WindowRef window,
                            HI::HIViewRef parent, const AU::Float32Point*, const AU::Float32Point*,
                            HI::HIViewRef* control)
    {
        TestEditorView::CEditorState* state = EditorStateOf(unit);
        if (state == nullptr || window == nullptr || parent == nullptr)
            return AU::kAudio_ParamError;
        // The window gets its size before the painting, so the port being drawn already has the
        // editor's dimensions.
        HI::SizeWindow(window, TestEditorView::kWidth, TestEditorView::kHeight, false);
        TestEditorView::PaintPort(window, *state);
        *control = HI::HIViewGetRoot(window);
        return AU::noErr;
    }

    AU::AudioUnitPlugIn* ViewComponentFactory(const AU::AudioComponentDescription*)
    {
        // One table serves every component and is filled on the first call. It is static because
        // the components keep pointing at it; entries not set here stay null.
        static const AU::AudioUnitPlugInTable table = [] {
            AU::AudioUnitPlugInTable t{};
            t.version = AU::kAudioUnitPlugInTableVersion;
            t.Close = &CloseComponent;
            t.CarbonViewCreate = &CreateView;
            return t;
        }();
        auto* component = new CViewComponent;
        component->m_PlugIn.table = &table;
        return &component->m_PlugIn;
    }

    // Runs while the bundle is being loaded, so the classes and the component can be looked up by
    // name or description as soon as loading returns.
    __attribute__((constructor)) void RegisterFactories()
    {
        Register(HostUnitViews::kViewFactoryClass, true);
        Register(HostUnitViews::kPlainFactoryClass, false);
        const AU::AudioComponentDescription description = {HostUnitViews::kViewComponentType,
                                                           HostUnitViews::kViewComponent, AU::FourCC("Pelm"), 0, 0};
        if (AU::AudioComponentFindNext(nullptr, &description) != nullptr)
            return;
        Pellam::Platform::CoreFoundation::CFStringRef name =
            Pellam::Platform::CoreFoundation::CFStringCreateWithCString(
                "Pellam Tests: View", Pellam::Platform::CoreFoundation::kCFStringEncodingUTF8);
        AU::AudioComponentRegister(&description, name, 1, &ViewComponentFactory);
        // The name came from a Create call, so this reference is released here.
        Pellam::Platform::CoreFoundation::CFRelease(name);
    }
} // namespace HostUnitViewsBundle

// The views take this platform's objects.
PELLAM_PLATFORM_NATIVE_EDITORS_MARKER();
