#include "Pellam/Math/CWaveShapingFunction.h"

#include "Pellam/Math/CAsymWaveShapingFunction.h"
#include "Pellam/Runtime/CObjectsFactory.h"
#include "Pellam/Runtime/TObjectFactory.h"
#include "Pellam/Runtime/TTypeInfo.h"
#include "Pellam/Serialization/IReadDataStream.h"
#include "Pellam/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <utility>

namespace
{
    // Each shaping class can also be created under its own GUID as the interface, for callers that want the
    // concrete class rather than an IFunction.
    template <class C> bool RegisterConcreteFactory()
    {
        const char* classID = Pellam::Runtime::TTypeInfo<C>::GetInstance().GetTypeID();
        return Pellam::Runtime::RegisterObjectFactory(classID, classID,
                                                      &Pellam::Runtime::TObjectFactory<C, C>::GetInstance());
    }
} // namespace

// Both shaping classes register here, in this order: each first under its own GUID, then as an IFunction.
namespace
{
    [[maybe_unused]] const bool s_WaveShapingConcreteRegistered =
        RegisterConcreteFactory<::Pellam::Audio::DSP::Functions::CWaveShapingFunction>();
} // namespace
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CWaveShapingFunction, ::Pellam::Math::IFunction,
                             "CWaveShapingFunction", "{F85A01EE-14A2-433e-B0B0-1C0D7E087306}");
namespace
{
    [[maybe_unused]] const bool s_AsymWaveShapingConcreteRegistered =
        RegisterConcreteFactory<::Pellam::Audio::DSP::Functions::CAsymWaveShapingFunction>();
} // namespace
PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CAsymWaveShapingFunction, ::Pellam::Math::IFunction,
                             "CAsymWaveShapingFunction", "{F1C8A05E-D89E-4400-85C0-5983F727E7AF}");

namespace Pellam::Audio::DSP::Functions
{
    void CWaveShapingFunction::SetShape(double xDown, double yDown, double xUp, double yUp, double knee, double scale,
                                        double yAtOne)
    {
        double lowerX = xDown;
        double lowerY = yDown;
        if (lowerX != lowerY)
            lowerX *= scale;
        double upperX = xUp;
        double upperY = yUp;
        if (upperX != upperY)
            upperX *= scale;
        if (lowerX > upperX)
        {
            std::swap(lowerX, upperX);
            std::swap(lowerY, upperY);
        }

        m_XDown = lowerX;
        m_YDown = lowerY;
        m_XUp = upperX;
        m_YUp = upperY;
        m_DownRatio = lowerX != 0.0 ? lowerY / lowerX : 1.0;
        m_MidRatio = upperX != lowerX ? (upperY - lowerY) / (upperX - lowerX) : 1.0;
        // An upper point that lands on x = 1 only after scaling or ordering leaves no room for a slope to yAtOne:
        // it is treated like one given at x = 1, instead of giving an infinite or NaN slope.
        m_UpRatio = (xUp != 1.0 && upperX != 1.0) ? (yAtOne - upperY) / (1.0 - upperX) : m_MidRatio;

        const double half = (upperX - lowerX) / 2.0;
        m_UpKnee = std::min((1.0 - upperX) * knee, half);
        m_DownKnee = std::min(half, knee * lowerX);
        UpdateKnees();
    }

    void CWaveShapingFunction::UpdateKnees()
    {
        m_UpQuad = (m_UpRatio - m_MidRatio) / 4.0;
        m_UpLin = (m_UpRatio + m_MidRatio) / 2.0;
        m_DownQuad = (m_MidRatio - m_DownRatio) / 4.0;
        m_DownLin = (m_MidRatio + m_DownRatio) / 2.0;
    }

    bool CWaveShapingFunction::SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const
    {
        bool ok = stream.WriteDouble("upKnee", m_UpKnee);
        ok = stream.WriteDouble("downKnee", m_DownKnee) && ok;
        ok = stream.WriteDouble("xUp", m_XUp) && ok;
        ok = stream.WriteDouble("yUp", m_YUp) && ok;
        ok = stream.WriteDouble("upRatio", m_UpRatio) && ok;
        ok = stream.WriteDouble("midRatio", m_MidRatio) && ok;
        ok = stream.WriteDouble("xDown", m_XDown) && ok;
        ok = stream.WriteDouble("yDown", m_YDown) && ok;
        return stream.WriteDouble("downRatio", m_DownRatio) && ok;
    }

    bool CWaveShapingFunction::DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream)
    {
        bool ok = stream.ReadDouble("upKnee", m_UpKnee);
        ok = stream.ReadDouble("downKnee", m_DownKnee) && ok;
        ok = stream.ReadDouble("xUp", m_XUp) && ok;
        ok = stream.ReadDouble("yUp", m_YUp) && ok;
        ok = stream.ReadDouble("upRatio", m_UpRatio) && ok;
        ok = stream.ReadDouble("midRatio", m_MidRatio) && ok;
        ok = stream.ReadDouble("xDown", m_XDown) && ok;
        ok = stream.ReadDouble("yDown", m_YDown) && ok;
        ok = stream.ReadDouble("downRatio", m_DownRatio) && ok;
        UpdateKnees();
        return ok;
    }
} // namespace Pellam::Audio::DSP::Functions
