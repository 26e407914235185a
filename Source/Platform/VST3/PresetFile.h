#pragma once

#include "Platform/VST3/IComponent.h"
#include "Platform/VST3/IEditController.h"

#include <vector>

namespace Pellam::Platform::VST3
{
    // Preset files (".vstpreset"): the class ID of the plug-in they belong to, its component's state and, when its
    // controller gave one, the controller's state. A file is read whole and checked before the plug-in sees any of
    // it, so a damaged file or one of another class changes nothing.
    //
    // Layout (integers little-endian): "PV3P", version (uint32, 1), class ID (16 bytes), chunk count (uint32), then
    // each chunk: tag (4 bytes: "Comp" component state, "Cont" controller state, "Info" metadata), size (uint64),
    // its bytes.
    class PresetFile
    {
    public:
        static constexpr const char* kFileExtension = "vstpreset";

        // Writes the states of component and (when given and it answers) controller; xml (xmlSize bytes, -1 up to
        // its zero) goes into an "Info" chunk when given. False when the component gives no state or a write fails.
        static bool savePreset(IBStream* stream, const FUID& classID, IComponent* component,
                               IEditController* controller = nullptr, const char* xmlBuffer = nullptr,
                               int32 xmlSize = -1);
        // Checks the file, then hands the component its state (and the controller the same state and its own).
        // True when the file belongs to classID (or one of otherClassIDs) and the component took its state.
        static bool loadPreset(IBStream* stream, const FUID& classID, IComponent* component,
                               IEditController* controller = nullptr, const std::vector<FUID>* otherClassIDs = nullptr);
    };
} // namespace Pellam::Platform::VST3
