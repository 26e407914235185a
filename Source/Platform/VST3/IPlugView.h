/*
 * Declares two abstract interfaces that refer to each other, plus the rectangle they exchange. A
 * view receives its frame through setFrame, and a resize request goes back through resizeView,
 * which names the view concerned and the size wanted.
 */
#pragma once

#include "Platform/VST3/FUnknown.h"

// A plug-in's editor view, attached to a native view of the host, and the frame through which it asks to be
// resized.
namespace Pellam::Platform::VST3
{
    // The native parent is a Cocoa view.
    inline constexpr const char* kPlatformTypeNSView = "NSView";

    // Holds edges, not a size: left 10 and right 410 give a width of 400. Nothing here orders the
    // edges, so swapped ones yield a negative width or height.
    struct ViewRect
    {
        int32 left;
        int32 top;
        int32 right;
        int32 bottom;

        int32 getWidth() const { return right - left; }
        int32 getHeight() const { return bottom - top; }
    };

    // Declared ahead because setFrame below takes an IPlugFrame, while resizeView takes an
    // IPlugView.
    class IPlugFrame;

    class IPlugView : public FUnknown
    {
    public:
        virtual tresult isPlatformTypeSupported(FIDString type) = 0;
        // parent is untyped, so type tells how to interpret it.
        virtual tresult attached(void* parent, FIDString type) = 0;
        virtual tresult removed() = 0;
        virtual tresult onSize(ViewRect* newSize) = 0;
        virtual tresult getSize(ViewRect* size) = 0;
        virtual tresult setFrame(IPlugFrame* frame) = 0;
        virtual tresult canResize() = 0;

        static constexpr TUID iid = {char8(0x7A), char8(0x5F), char8(0x92), char8(0x53), char8(0x07), char8(0x08),
                                     char8(0x4B), char8(0xFA), char8(0x9E), char8(0xD7), char8(0x67), char8(0x1F),
                                     char8(0x82), char8(0xD5), char8(0x91), char8(0xDA)};
    };

    class IPlugFrame : public FUnknown
    {
    public:
        virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

        static constexpr TUID iid = {char8(0x94), char8(0x0F), char8(0x0A), char8(0xE2), char8(0xE4), char8(0x2C),
                                     char8(0x42), char8(0x8C), char8(0xAB), char8(0xD7), char8(0xA5), char8(0x2B),
                                     char8(0x06), char8(0x90), char8(0x72), char8(0x11)};
    };
} // namespace Pellam::Platform::VST3
