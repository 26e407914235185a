/*
 * Clears the block's output streams without reading the inputs, so no signal state carries from
 * one block to the next. The one member is the symmetric channel layout built from the
 * constructor's count, which clones copy.
 */
#include "Pellam/Audio/DSP/Filters/CMuteFilter.h"

#include "Pellam/Audio/DSP/AudioStreamOperations.h"
#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/Filters/BuiltInModuleInfo.h"

namespace Pellam::Audio::DSP::Filters
{
    CMuteFilter::CMuteFilter(int channelsCount)
        : m_processInfo(ProcessInfoUtils::MakeSymmetricProcessInfo(channelsCount))
    {}

    // IFilter is a virtual base, so the most derived class has to copy it itself; left out, it
    // would be default constructed.
    CMuteFilter::CMuteFilter(const CMuteFilter& source)
        : IFilter(source), CBaseCoreDSPFilter(source), m_processInfo(source.m_processInfo)
    {}

    CMuteFilter::~CMuteFilter() = default;

    IFilter* CMuteFilter::Clone() const
    {
        return new CMuteFilter(*this);
    }

    const IConstFilterProductInfo& CMuteFilter::GetProductInfo() const
    {
        static const CFilterProductInfo info(kBuiltInMaker, "Mute", "1.0", kBuiltInCopyright, "", kBuiltInNumber, "");
        return info;
    }

    const IProcessInfo& CMuteFilter::GetProcessInfo() const
    {
        return m_processInfo;
    }

    void CMuteFilter::CoreProcess(const CProcessContext& context)
    {
        // A context may arrive without outputs, and then there is nothing to clear.
        if (context.outputs != nullptr)
            ClearAudioStreams(*context.outputs, context.samplesCount);
    }
} // namespace Pellam::Audio::DSP::Filters
