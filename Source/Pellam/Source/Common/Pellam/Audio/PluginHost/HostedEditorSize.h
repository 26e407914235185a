#pragma once

#include "Pellam/Core/C2DSize.h"

namespace Pellam::Audio::PluginHost
{
    // Hosted plug-ins report the sizes of their editors in their own terms (rectangles whose right edge may lie left
    // of the left one, integers near their limits, frames that are not numbers); the windows that follow an editor
    // take each side clamped to 0 .. the largest side here.
    inline constexpr int kDefaultMaxEditorSide = 16384;

    // Any thread. A side below 0 reads as 0.
    void SetMaxEditorSide(int side);
    int GetMaxEditorSide();

    // The side as a window may take it: 0 for what is not a number, else clamped to 0 .. GetMaxEditorSide() and
    // truncated (callers round first where they round).
    int ClampEditorSide(double side);
    Core::C2DSize ClampEditorSize(double width, double height);
} // namespace Pellam::Audio::PluginHost
