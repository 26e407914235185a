#include "Pellam/Audio/Plugin/CMIDIController.h"

namespace Pellam::Audio::Plugin
{
    // A negative count is no count: the collections stay empty.
    CMIDIController::CMIDIController(int inputsCount, int outputsCount)
        : m_InputCCSettings(inputsCount > 0 ? inputsCount : 0), m_OutputCCSettings(outputsCount > 0 ? outputsCount : 0)
    {}

    CMIDIController::~CMIDIController() = default;
} // namespace Pellam::Audio::Plugin
