#include "Pellam/Graphics/CairoSurfaces.h"

// This program releases cairo's static caches as it exits, so that the leak checker sees only what the tests leak.
namespace ProgramSetup
{
    const bool s_CairoResetAtExit = (Pellam::Graphics::ResetCairoAtExit(), true);
} // namespace ProgramSetup
