/*
 * Multiplies the gains of a filter's stages at one frequency, and copies, saves and restores those
 * stages. Evaluation reads the same public fields that the owning filter writes and that
 * deserialization fills, so a change to them shows in the next call.
 */
#include "Pellam/Math/CFilterCascadeGainResponse.h"

#include "Pellam/Math/FunctionMembers.h"
#include "Pellam/Serialization/TDynamicVectorDeSerializer.h"
#include "Pellam/Serialization/TVectorSerializer.h"

PELLAM_DEFINE_FUNCTION_CLASS(::Pellam::Audio::DSP::Functions::CFilterCascadeGainResponse, ::Pellam::Math::IFunction,
                             "CFilterCascadeGainResponse", "{72AD14F5-FAB4-49ca-ADF7-1D4E49DA19FF}");

namespace Pellam::Audio::DSP::Functions
{
    namespace
    {
        // Shared by writer and reader, which must agree on it; changing it makes sections in
        // existing streams unreadable under their old names.
        constexpr const char* kSectionName = "filter";
    } // namespace

    CFilterCascadeGainResponse::CFilterCascadeGainResponse(const CFilterCascadeGainResponse& other)
        : m_Biquads(other.m_Biquads), m_UseOddStage(other.m_UseOddStage), m_OddFilter(other.m_OddFilter)
    {}

    CFilterCascadeGainResponse& CFilterCascadeGainResponse::operator=(const CFilterCascadeGainResponse& other)
    {
        if (this != &other)
        {
            const int count = other.m_Biquads.GetCount();
            m_Biquads.SetCount(count, true);
            for (int i = 0; i < count; ++i)
                m_Biquads[i] = other.m_Biquads[i];
            m_UseOddStage = other.m_UseOddStage;
            m_OddFilter = other.m_OddFilter;
        }
        return *this;
    }

    double CFilterCascadeGainResponse::Evaluate(double x) const
    {
        // Starts from 1, the neutral factor, when the odd stage is off. With an odd gain of 0.5
        // and sections of 2 and 0.25, the result is 0.25.
        double gain = m_UseOddStage ? m_OddFilter.Evaluate(x) : 1.0;
        const int count = m_Biquads.GetCount();
        for (int i = 0; i < count; ++i)
            gain *= m_Biquads[i].Evaluate(x);
        return gain;
    }

    bool CFilterCascadeGainResponse::SerializeTo(Pellam::Serialization::IWriteDataStream& stream) const
    {
        const Pellam::Serialization::TVectorSerializer<CBiquads> biquads(m_Biquads, kSectionName);
        bool ok = stream.WriteObject("biquads", biquads);
        // The call stands before "&& ok" so that a failed earlier write doesn't skip this one.
        ok = stream.WriteBool("useOddStage", m_UseOddStage) && ok;
        return stream.WriteObject("oddFilter", m_OddFilter) && ok;
    }

    bool CFilterCascadeGainResponse::DeSerializeFrom(const Pellam::Serialization::IReadDataStream& stream)
    {
        // Reads straight into the live sections, so a failure further on doesn't restore the
        // previous ones.
        Pellam::Serialization::TDynamicVectorDeSerializer<CBiquads> biquads(m_Biquads, kSectionName);
        bool ok = stream.ReadObject("biquads", biquads);
        ok = Pellam::Math::ReadValue(stream, "useOddStage", m_UseOddStage, false) && ok;
        ok = stream.ReadObject("oddFilter", m_OddFilter) && ok;
        return Pellam::Math::IncrementalResult(ok, stream);
    }
} // namespace Pellam::Audio::DSP::Functions
