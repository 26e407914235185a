// The pitch modules, each driven through IFilter::Process at constant settings, beside a baseline doing the same
// work: the pitch shifters beside the peer library's real-time pitch shifter at the same ratio and channel count,
// the frequency shifter beside a bare loop of its arithmetic ("<case>/Module/<block>" right above
// "<case>/Baseline/<block>"; "per_sample" is the time per sample and channel). Each module's cases sit in a section
// of their own below.

#include "Audio/DSP/ModuleBenchmarkSupport.h"

#include <benchmark/benchmark.h>

namespace PitchModulesBenchmark
{
    // --- Pitch shifter and pitch bender ---

} // namespace PitchModulesBenchmark
