#pragma once

#include "Pellam/GUI/OSX/CWidgetBase.h"
#include "Pellam/GUI/OSXRuntime/IObjectAdapter.h"

namespace Pellam::GUI
{
    // A widget over a view the framework did not make (a host's, a hosted plug-in's): the view's class is switched
    // to a run-time subclass of its own class carrying the base set of the widget's handlers, and the view finds
    // the adapter through the registry of adopted views. Mouse and key messages go on to the view's own
    // implementation; the framework sees them through the adapter's native-event listeners.
    //
    // The adapter belongs to itself: it deletes itself as its view is deallocated, and the module's list of
    // object adapters detaches and deletes it when the module unloads, giving the view its own class back.
    // Interface thread.
    class CWidgetAdapter : public CWidgetBase, public virtual IObjectAdapter
    {
    public:
        // Adopts the view; stays without a view for a view that has a framework widget already, or for an object
        // that is not a view.
        explicit CWidgetAdapter(Platform::ObjC::id view);
        // A view still held is detached first: it keeps its place and gets its own class back.
        ~CWidgetAdapter() override;

        // Does nothing: a foreign view draws as it likes.
        void SetOffscreenType(int) override {}
        void OnNativeDealloc(Private::COSXNativeEvent& event) override;
        // Stops observing the view, gives it its own class back and forgets it.
        void Detach() override;
    };

    // The widget of a view: its framework widget, else a new adapter for it; null for nil.
    IWidget* AdoptNativeView(Platform::ObjC::id view);
} // namespace Pellam::GUI
