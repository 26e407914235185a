#pragma once

#include "Pellam/Math/FunctionClass.h"
#include "Pellam/Math/IFunction.h"

namespace Pellam::Audio::DSP::Functions
{
    // The transfer curve of a wave shaper: a line through the origin up to the lower break point, a line between
    // the break points, a line above the upper one, and a parabolic knee around each break point that meets both
    // neighbouring lines with equal slope. The default curve is the identity. Evaluated once per audio sample.
    class CWaveShapingFunction : public virtual Pellam::Math::IFunction
    {
    public:
        CWaveShapingFunction() = default;
        CWaveShapingFunction(const CWaveShapingFunction&) = default;
        CWaveShapingFunction& operator=(const CWaveShapingFunction&) = default;
        ~CWaveShapingFunction() override = default;

        // Writes the nine stored fields.
        bool SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const override;
        const char* GetTypeName() const override { return Pellam::Math::GetClassTypeID<CWaveShapingFunction>(); }
        // No allocation and no library call; divides only inside a knee, by its width.
        double Evaluate(double x) const override
        {
            const double d = x - m_XUp;
            if (d >= m_UpKnee)
                return m_YUp + d * m_UpRatio;
            if (d >= -m_UpKnee)
                return m_YUp + d * m_UpLin + (d * d / m_UpKnee + m_UpKnee) * m_UpQuad;
            const double e = x - m_XDown;
            if (e >= m_DownKnee)
                return m_YDown + e * m_MidRatio;
            if (e >= -m_DownKnee)
                return m_YDown + e * m_DownLin + (e * e / m_DownKnee + m_DownKnee) * m_DownQuad;
            return x * m_DownRatio;
        }
        Pellam::Math::IFunction* Clone() const override { return new CWaveShapingFunction(*this); }
        // A missing field keeps its value whatever the stream; true only when all nine were read.
        bool DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream) override;

        // Sets the curve from two break points, a knee fraction, a scale for the break points' inputs and the
        // output wanted at x = 1. A break point on the identity line is not scaled; the points are ordered by x.
        void SetShape(double xDown, double yDown, double xUp, double yUp, double knee, double scale, double yAtOne);

    private:
        // The knee parabolas' coefficients, kept equal to their functions of the ratios.
        void UpdateKnees();

        double m_UpKnee = 0.0;
        double m_DownKnee = 0.0;
        double m_XUp = 1.0;
        double m_YUp = 1.0;
        double m_UpRatio = 1.0;
        double m_MidRatio = 1.0;
        double m_XDown = 1.0;
        double m_YDown = 0.0;
        double m_DownRatio = 1.0;

        double m_UpQuad = 0.0;
        double m_UpLin = 1.0;
        double m_DownQuad = 0.0;
        double m_DownLin = 1.0;
    };
} // namespace Pellam::Audio::DSP::Functions

PELLAM_DECLARE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CWaveShapingFunction, ::Pellam::Math::IFunction);
