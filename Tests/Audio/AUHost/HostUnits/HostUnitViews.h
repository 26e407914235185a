#pragma once

#include "Platform/AudioUnit/AudioUnitTypes.h"

// What the host test units and their views bundle share: the units' private properties the view factories read, the
// names of the factory classes the bundle registers as it loads, and the subtypes of the units that offer views.
namespace HostUnitViews
{
    namespace AU = Pellam::Platform::AudioUnit;

    // The unit's editor state (a TestEditorView::CEditorState*), and the size its view is made at (two floats).
    inline constexpr AU::AudioUnitPropertyID kEditorStateProperty = 0x7E570001;
    inline constexpr AU::AudioUnitPropertyID kViewSizeProperty = 0x7E570002;

    // Conforms to AUCocoaUIBase.
    inline constexpr const char* kViewFactoryClass = "PellamTestAUViewFactory";
    // Answers the same messages without conforming.
    inline constexpr const char* kPlainFactoryClass = "PellamTestAUPlainFactory";

    // Subtypes (manufacturer "Pelm", type "aufx"):
    //   VCoc: the view factory;  VTwo: the plain factory, then the view factory;  VCar: the view component;
    //   VBth: the view factory and the view component;  VNot: the plain factory and the view component;  VGon: a
    //   view component that is not installed;  VBig: a factory info of 70,000 bytes;  VSml: a factory info with the
    //   location and no name;  VMis: a class no bundle registers;  VNaN and VHug: the view factory making views of
    //   sizes that are not numbers, and of 10^9 x 50.
    inline constexpr AU::OSType kViewComponentType = AU::FourCC("auvw");
    inline constexpr AU::OSType kMissingViewComponent = AU::FourCC("Gone");
    // Registered by the views bundle as it loads: paints the checkerboard into the window it is given, which it
    // makes 300 x 200; its view is the window's root view.
    inline constexpr AU::OSType kViewComponent = AU::FourCC("CarV");
} // namespace HostUnitViews
