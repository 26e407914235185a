#pragma once

namespace Pellam::Audio::DSP::Filters
{
    // One channel of the peak meter over a block, as kernels: the reference runs the detector and the held peak
    // sample by sample with their branches; the holding variant takes the usual case (an instant attack, no hold
    // on the detector, a held peak that holds through the block) without a branch per sample and gives the
    // reference's state bit for bit, handing every other block to the reference.

    // A channel's meters as the kernels change them.
    struct CPeakMeterChannel
    {
        int detectorCounter = 0;
        double envelope = 0.0;
        bool clipped = false;
        double maximum = 0.0;
        int heldCounter = 0;
        double held = 0.0;
    };

    // The meter's coefficients and lengths, in samples.
    struct CPeakMeterBallistics
    {
        double attack = 0.0;
        double release = 0.0;
        int hold = 0;
        double fall = 0.0;
        int meterHold = 0;
    };

    // Runs count samples of data (at stride; 0 repeats one sample) through the channel's meters.
    using PeakMeterKernel = void (*)(const CPeakMeterBallistics& ballistics, CPeakMeterChannel& channel,
                                     const float* data, int stride, int count);

    struct CPeakMeterKernels
    {
        const char* name;
        PeakMeterKernel run;
    };

    // The variants, the reference first; count receives how many.
    const CPeakMeterKernels* GetPeakMeterKernelVariants(int& count);
    // The one the meter runs.
    const CPeakMeterKernels& GetPeakMeterKernels();

    namespace PeakMeterDetail
    {
        void RunReference(const CPeakMeterBallistics& ballistics, CPeakMeterChannel& channel, const float* data,
                          int stride, int count);
        void RunHolding(const CPeakMeterBallistics& ballistics, CPeakMeterChannel& channel, const float* data,
                        int stride, int count);
    } // namespace PeakMeterDetail
} // namespace Pellam::Audio::DSP::Filters
