#pragma once

#include "Pellam/Audio/DSP/IConstFilterProperties.h"
#include "Pellam/Math/IBaseFunction.h"

#include <memory>

namespace Pellam::Math
{
    class IFunction;
} // namespace Pellam::Math

namespace Pellam::Audio::DSP
{
    class CAudioData;
    class IAudioData;
} // namespace Pellam::Audio::DSP

namespace Pellam::Audio::DSP::Filters
{
    // How the convolver shapes its impulse response, read from its parameter values. The values before reading
    // leave an impulse as it is.
    struct CImpulseSettings
    {
        // The loaded impulse: the value of custom property 0 (possibly the empty value), or null without one.
        ICustomPropertyItem* impulse = nullptr;
        // 2^-Shift: the impulse is resampled to this share of the processing rate.
        double rateFactor = 1.0;
        double mix = 1.0;
        double start = 0.0;
        double length = 1.0;
        double fadeIn = 0.0;
        double fadeInSpeed = 0.0;
        double fadeOutSpeed = 0.0;
        double fadeOut = 0.0;
        float gain = 1.0f;
        // 0 none, 1 energy, 2 amplitude.
        int normalizeMode = 0;
        bool reverse = false;
    };

    // False, with nothing read, when no dirty flag of any kind is set in properties.
    bool ReadImpulseSettings(const IConstFilterProperties& properties, CImpulseSettings& settings);

    // The shape of the impulse's fades: x to the power of the exponent.
    class CMixFunction : public virtual Math::IBaseFunction
    {
    public:
        explicit CMixFunction(double exponent = 4.0) : m_exponent(exponent) {}

        double Evaluate(double x) const override;

        double m_exponent;
    };

    // The tail block size of the convolver of one channel and whether its tail steps run on the real-time pool,
    // for an impulse of effectiveLength samples in a module whose blocks hold at most maxBlockSize samples.
    struct CConvolverLayout
    {
        int tailBlockSize = 0;
        bool background = false;
    };
    CConvolverLayout ChooseConvolverLayout(int effectiveLength, int maxBlockSize);

    // The impulse as the convolvers take it. data is what they read: the loaded data itself (shared with the
    // property), or a copy that `copy` owns (resampled, shaped, or both).
    struct CPreparedImpulse
    {
        const IAudioData* data = nullptr;
        std::unique_ptr<CAudioData> copy;
    };

    // Resamples the loaded impulse to rateFactor × sampleRate when that differs from its own rate, normalises it,
    // and unless every setting leaves it as it is, makes a copy that is reversed, trimmed, scaled, faded and
    // mixed with a unit impulse (so that convolving with it gives the wet and the dry signal at once). False when
    // resampling fails.
    bool PrepareImpulseData(const IAudioData& loaded, const CImpulseSettings& settings, double sampleRate,
                            CPreparedImpulse& prepared);

    // The magnitude response of the channels' mean over their first longestLength samples, as a table over
    // 0..22000 Hz at the processing rate; owned by the caller.
    Math::IFunction* MakeImpulseSpectrum(const IAudioData& data, int longestLength, double sampleRate);
} // namespace Pellam::Audio::DSP::Filters
