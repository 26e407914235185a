#pragma once

#include "Pellam/GUI/OSX/CWindowBase.h"
#include "Pellam/GUI/OSXRuntime/IObjectAdapter.h"

namespace Pellam::GUI
{
    // A framework face for a system window somebody else made (a host's window), which it does not own: the window
    // is re-classed to a run-time class derived from its own class, with the framework's handlers and no instance
    // variable of its own (the window's storage cannot grow), and found through the registry of adopted windows.
    // The adapter lives as long as the window, deleting itself at the window's end, or until it is detached, which
    // gives the window its class back; at unload the adapter list detaches and deletes those left. Interface
    // thread.
    class CWindowAdapter : public CWindowBase, public IObjectAdapter
    {
    public:
        // Joins the adapter list. Adopts the window unless it already has a framework window, of this module or
        // of another one, or is not a window: the adapter then stays without a system window.
        explicit CWindowAdapter(Platform::ObjC::id window);
        // Leaves the adapter list; an attached window gets its class back and is closed.
        ~CWindowAdapter() override;

        // IObjectAdapter: the window gets its class back and is forgotten (destroying the adapter then leaves it
        // open).
        void Detach() override;

    protected:
        // The window ends: it gets its class back, then the adapter ends with it and deletes itself.
        void OnNativeDealloc(Private::COSXNativeEvent& event) override;

    private:
        // Stops observing and gives the window its class back; the registry forgets it.
        void Release();
    };

    // The framework window of a system window: the linked one, else a new adapter (owned by the adapter list);
    // null for nil, an object that is not a window, or a window whose class has another module's handlers.
    IWindow* AdoptNativeWindow(Platform::ObjC::id window);
} // namespace Pellam::GUI
