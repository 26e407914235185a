#pragma once

#include "Pellam/Core/Align.h"
#include "Pellam/Core/IEventProvider.h"

namespace Pellam::Layout
{
    // How one child sits in its group: alignment in its box, an explicit position, a size relative to the group's
    // inner size (negative: not relative), a share of the group's spare space. Every change notifies the changed
    // event, on which the group relays itself out.
    class ILayoutOptions
    {
    public:
        virtual void SetVAlign(Core::Align::EVAlign align) = 0;
        virtual void SetHAlign(Core::Align::EHAlign align) = 0;
        virtual void SetHPosition(int position) = 0;
        virtual void SetVPosition(int position) = 0;
        virtual void SetRelativeWidth(float width) = 0;
        virtual void SetRelativeHeight(float height) = 0;
        virtual void SetFlex(float flex) = 0;
        virtual Core::Align::EVAlign GetVAlign() const = 0;
        virtual Core::Align::EHAlign GetHAlign() const = 0;
        virtual int GetHPosition() const = 0;
        virtual int GetVPosition() const = 0;
        virtual float GetRelativeWidth() const = 0;
        virtual float GetRelativeHeight() const = 0;
        virtual float GetFlex() const = 0;
        virtual Core::IEventProvider& GetChangedEvent() = 0;
        virtual ~ILayoutOptions() = default;
    };
} // namespace Pellam::Layout
