#pragma once

namespace Pellam::Platform::AppKit
{
    class NSApplication;
}

// What the toolkit needs of the host application it runs in. Interface thread.
namespace Pellam::GUI::OSXGUIUtils
{
    // Makes sure the toolkit's application object exists, also in a host of the older toolkit; true.
    bool LoadCocoa();
    // The application object (no reference for the caller).
    Platform::AppKit::NSApplication* GetSharedApplication();

    // The host's "Flavor" (2 an application of the older toolkit, 3 one of this one): read once and kept for the
    // life of the module; -1 while it cannot be read, and read again at the next call.
    int GetProcessFlavor();
    // 1 for flavor 2, 2 for flavor 3, 0 otherwise (unknown included).
    int GetHostApplicationType();
    // The system release as an index: the whole part of NSAppKitVersionNumber below 824 gives 0, below 949 1,
    // below 1038 2, below 1138 3, below 1187 4, below 1265 5, below 1343 6, below 1389 7, otherwise 8.
    int GetSystemVersionIndex();

    namespace Testing
    {
        // Forgets the flavor read, so that the next GetProcessFlavor reads the process again.
        void ForgetProcessFlavor();
    } // namespace Testing
} // namespace Pellam::GUI::OSXGUIUtils
