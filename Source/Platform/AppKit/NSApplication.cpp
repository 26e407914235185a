#include "Platform/AppKit/NSApplication.h"

#include "Platform/ObjC/Runtime.h"

#include <new>

namespace Pellam::Platform::AppKit
{
    NSApplication* NSApp = nullptr;
    double NSAppKitVersionNumber = 1389.0;

    NSApplication::~NSApplication() = default;

    Class NSApplication::ClassObject()
    {
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSApplication", NSObject::ClassObject(), sizeof(NSApplication),
            [](void* memory) -> NSObject* { return new (memory) NSApplication(); }, nullptr);
        return cls;
    }

    NSApplication* NSApplication::sharedApplication()
    {
        static NSApplication* const application = [] {
            NSApplication* made = ObjC::NewObject<NSApplication>(
                ClassObject(), [](void* memory) { return new (memory) NSApplication(); });
            NSApp = made;
            return made;
        }();
        return application;
    }

    bool NSApplicationLoad()
    {
        NSApplication::sharedApplication();
        return true;
    }
} // namespace Pellam::Platform::AppKit
