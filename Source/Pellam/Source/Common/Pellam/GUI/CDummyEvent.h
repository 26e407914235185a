#pragma once

#include "Pellam/GUI/IEvent.h"

namespace Pellam::GUI::Private
{
    // An event with no system message behind it: windows and widgets hand it to their listeners after a move or
    // a resize. It is its own native event, which does nothing and answers nil.
    class CDummyEvent : public virtual IEvent, public virtual INativeEvent
    {
    public:
        INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(*this); }

        void CallSuper(NativeClass) override {}
        void SendTo(NativeObject) override {}
        NativeObject GetReceiver() const override { return nullptr; }
        NativeSelector GetSelector() const override { return nullptr; }
        NativeObject GetNSEvent() const override { return nullptr; }
        const void* GetArguments() const override { return nullptr; }
    };
} // namespace Pellam::GUI::Private
