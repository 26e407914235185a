/*
 * Stores a colour as four components and two flags and answers for it through run-time methods.
 * The public accessors send messages, which land in CColorAccess unless a run-time subclass
 * overrides them. Colours requested through the static methods are built by CColorAccess::New,
 * which clamps the components; Make then autoreleases the result, while MakeKept keeps the
 * reference for the system colours. The fields are not changed after that, so one object can be
 * handed out again and again.
 */
#include "Platform/AppKit/NSColor.h"

#include "Platform/AppKit/NSGraphicsContext.h"
#include "Platform/ObjC/Runtime.h"

#include <new>

namespace Pellam::Platform::AppKit
{
    // The reference from Create is never given up, so SpaceName can return these two strings
    // without a retain or an autorelease.
    NSString* const NSCalibratedRGBColorSpace = NSString::Create("NSCalibratedRGBColorSpace");
    NSString* const NSDeviceRGBColorSpace = NSString::Create("NSDeviceRGBColorSpace");

    namespace
    {
        struct CColorSelectors
        {
            SEL m_UsingSpace = ObjC::sel_registerName("colorUsingColorSpaceName:");
            SEL m_SpaceName = ObjC::sel_registerName("colorSpaceName");
            SEL m_Red = ObjC::sel_registerName("redComponent");
            SEL m_Green = ObjC::sel_registerName("greenComponent");
            SEL m_Blue = ObjC::sel_registerName("blueComponent");
            SEL m_Alpha = ObjC::sel_registerName("alphaComponent");
        };

        const CColorSelectors& ColorSelectors()
        {
            // Registered on first use and kept, so the accessors need no name lookup on each call.
            // Being local to the function, it is also ready when a colour is asked for during
            // static initialisation.
            static const CColorSelectors selectors;
            return selectors;
        }

        CGFloat Clamped(CGFloat component)
        {
            // Negated so that NaN, for which the comparison is false, lands on 0 together with
            // negative values. NaN and -0.2 give 0, 0.5 stays as it is and 1.5 gives 1.
            if (!(component > 0))
                return 0;
            return component < 1 ? component : 1;
        }
    } // namespace

    struct CColorAccess
    {
        static NSColor* Make(bool calibrated, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
        {
            NSColor* color = New(calibrated, red, green, blue, alpha);
            // Hands New's reference to the autorelease pool, so a caller that keeps the colour
            // must retain it.
            color->autorelease();
            return color;
        }

        static NSColor* New(bool calibrated, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
        {
            // The result carries one reference that the caller has to autorelease, as Make does,
            // or keep, as MakeKept does.
            NSColor* color =
                ObjC::NewObject<NSColor>(NSColor::ClassObject(), [](void* memory) { return new (memory) NSColor(); });
            color->m_Calibrated = calibrated;
            color->m_Red = Clamped(red);
            color->m_Green = Clamped(green);
            color->m_Blue = Clamped(blue);
            color->m_Alpha = Clamped(alpha);
            return color;
        }

        static const NSColor& Of(id self) { return *static_cast<const NSColor*>(self); }

        static id UsingSpace(id self, SEL, id name)
        {
            const auto* space = NSObjectCast<NSString>(name);
            if (space == nullptr)
                return nullptr;
            const NSColor& color = Of(self);
            // Tested before the name is looked at, so a pattern answers nil even for the
            // calibrated space its other flag claims.
            if (color.m_Pattern)
                return nullptr;
            bool calibrated = false;
            if (space->isEqualToString(NSCalibratedRGBColorSpace))
                calibrated = true;
            else if (!space->isEqualToString(NSDeviceRGBColorSpace))
                return nullptr;
            // Already in the wanted space, so the colour itself is the answer. The retain pairs
            // with the autorelease, which leaves the caller with the same ownership as the new
            // colour made below.
            if (calibrated == color.m_Calibrated)
            {
                self->retain();
                return self->autorelease();
            }
            // Only the flag differs: a device colour of 0.2, 0.4, 0.6 comes out calibrated with
            // the same numbers.
            return Make(calibrated, color.m_Red, color.m_Green, color.m_Blue, color.m_Alpha);
        }

        static NSColor* MakeKept(bool pattern, CGFloat red, CGFloat green, CGFloat blue)
        {
            // Not autoreleased: the reference stays with the static that receives the colour, for
            // the life of the process. These colours are calibrated and opaque.
            NSColor* color = New(true, red, green, blue, 1);
            color->m_Pattern = pattern;
            return color;
        }

        static void SetFill(id self, SEL)
        {
            // Does not look at m_Pattern, unlike UsingSpace, so a pattern fills with its stored
            // components.
            const NSColor& color = Of(self);
            const NSGraphicsContext* context = NSGraphicsContext::currentContext();
            if (context != nullptr)
                CoreGraphics::CGContextSetRGBFillColor(context->graphicsPort(), color.m_Red, color.m_Green,
                                                       color.m_Blue, color.m_Alpha);
        }

        static id SpaceName(id self, SEL)
        {
            // Must come first, because MakeKept sets the calibrated flag on patterns too and they
            // would otherwise report an RGB space.
            if (Of(self).m_Pattern)
                return NSString::Create("NSPatternColorSpace")->autorelease();
            return Of(self).m_Calibrated ? NSCalibratedRGBColorSpace : NSDeviceRGBColorSpace;
        }

        static CGFloat Red(id self, SEL) { return Of(self).m_Red; }
        static CGFloat Green(id self, SEL) { return Of(self).m_Green; }
        static CGFloat Blue(id self, SEL) { return Of(self).m_Blue; }
        static CGFloat Alpha(id self, SEL) { return Of(self).m_Alpha; }

        static void AddMethods(Class cls)
        {
            // The accessors send these same cached selectors, so a method added to the struct
            // needs both a registration here and a sender below.
            const CColorSelectors& selectors = ColorSelectors();
            ObjC::AddMethod(cls, selectors.m_UsingSpace, &UsingSpace);
            ObjC::AddMethod(cls, selectors.m_SpaceName, &SpaceName);
            ObjC::AddMethod(cls, selectors.m_Red, &Red);
            ObjC::AddMethod(cls, selectors.m_Green, &Green);
            ObjC::AddMethod(cls, selectors.m_Blue, &Blue);
            ObjC::AddMethod(cls, selectors.m_Alpha, &Alpha);
            ObjC::AddMethod(cls, ObjC::sel_registerName("setFill"), &SetFill);
        }
    };

    NSColor::~NSColor() = default;

    Class NSColor::ClassObject()
    {
        // An object made by this factory keeps the field defaults, which are calibrated opaque
        // black.
        static const Class cls = ObjC::RegisterCompiledClass(
            "NSColor", NSObject::ClassObject(), sizeof(NSColor),
            [](void* memory) -> NSObject* { return new (memory) NSColor(); }, &CColorAccess::AddMethods);
        return cls;
    }

    NSColor* NSColor::colorWithCalibratedRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    {
        return CColorAccess::Make(true, red, green, blue, alpha);
    }

    NSColor* NSColor::colorWithDeviceRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    {
        return CColorAccess::Make(false, red, green, blue, alpha);
    }

    NSColor* NSColor::textColor()
    {
        // Built on the first call; later calls return the same pointer.
        static NSColor* const color = CColorAccess::MakeKept(false, 0, 0, 0);
        return color;
    }

    NSColor* NSColor::textBackgroundColor()
    {
        static NSColor* const color = CColorAccess::MakeKept(false, 1, 1, 1);
        return color;
    }

    NSColor* NSColor::windowBackgroundColor()
    {
        // The first argument marks it as a pattern, so converting it to either RGB space gives
        // nil. Each component is 236 / 255, about 0.925, a light grey.
        static NSColor* const color = CColorAccess::MakeKept(true, 236.0f / 255, 236.0f / 255, 236.0f / 255);
        return color;
    }

    NSColor* NSColor::controlBackgroundColor()
    {
        static NSColor* const color = CColorAccess::MakeKept(false, 1, 1, 1);
        return color;
    }

    void NSColor::setFill() const
    {
        // The const is cast away only because the message needs a mutable object; SetFill changes
        // the graphics context and not the colour.
        ObjC::Send<void>(const_cast<NSColor*>(this), ObjC::sel_registerName("setFill"));
    }

    NSColor* NSColor::colorUsingColorSpaceName(const NSString* name) const
    {
        return ObjC::Send<NSColor*>(const_cast<NSColor*>(this), ColorSelectors().m_UsingSpace, name);
    }

    NSString* NSColor::colorSpaceName() const
    {
        return ObjC::Send<NSString*>(const_cast<NSColor*>(this), ColorSelectors().m_SpaceName);
    }

    CGFloat NSColor::redComponent() const
    {
        // A pattern answers its stored component here, since Red does not test m_Pattern.
        return ObjC::Send<CGFloat>(const_cast<NSColor*>(this), ColorSelectors().m_Red);
    }

    CGFloat NSColor::greenComponent() const
    {
        return ObjC::Send<CGFloat>(const_cast<NSColor*>(this), ColorSelectors().m_Green);
    }

    CGFloat NSColor::blueComponent() const
    {
        return ObjC::Send<CGFloat>(const_cast<NSColor*>(this), ColorSelectors().m_Blue);
    }

    CGFloat NSColor::alphaComponent() const
    {
        return ObjC::Send<CGFloat>(const_cast<NSColor*>(this), ColorSelectors().m_Alpha);
    }
} // namespace Pellam::Platform::AppKit
