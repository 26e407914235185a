#pragma once

#include "Pellam/Audio/DSP/CFilterProductInfo.h"
#include "Pellam/Audio/DSP/CProcessInfo.h"
#include "Pellam/Core/CCharString.h"
#include "Platform/RTAS/CEffectGroup.h"

#include <cstdint>

namespace PellamExt::RTASPlugin
{
    // The plug-in as the host sees it: the maker, five names and one effect type per channel layout and stem
    // family that the product's DSP object offers. Every effect type makes its instances with the group's
    // process factory.
    class CRTASProcessGroup : public Pellam::Platform::RTAS::CEffectGroupMIDI
    {
    public:
        CRTASProcessGroup(std::uint32_t productTypeID, Pellam::Platform::RTAS::ProcessFactory processFactory,
                          const Pellam::Audio::DSP::IConstFilterProductInfo& productInfo,
                          const Pellam::Audio::DSP::IProcessInfo& processInfo, int namesNumber);
        ~CRTASProcessGroup() override;

        // Forwarded to the library, which creates the effect types once.
        void Initialize() override;
        // Gives a new effect type its names, its answers and the process factory; nothing for null.
        void SetupEffectType(Pellam::Platform::RTAS::CEffectType* type);

        // Five names of decreasing length (at most 31, 16, 12, 8 and 4 characters), joined by "\n": the name with
        // its channel suffix abbreviated, then the short name without it.
        static Pellam::Core::CCharString MakeProductNameList(const Pellam::Audio::DSP::IConstFilterProductInfo& info);

        const Pellam::Audio::DSP::IProcessInfo& GetProcessInfo() const { return m_ProcessInfo; }

    protected:
        void CreateEffectTypes() override;

    private:
        Pellam::Platform::RTAS::ProcessFactory m_ProcessFactory;
        std::uint32_t m_ProductTypeID;
        Pellam::Audio::DSP::CFilterProductInfo m_ProductInfo;
        Pellam::Audio::DSP::CProcessInfo m_ProcessInfo;
    };

    // The name without " (Stereo)" and " (Mono)"; " (Dual)" becomes " Dual".
    Pellam::Core::CCharString StripChannelSuffix(const char* text);

    // The host's stem format for a channel count: family 0 the plain layouts (up to 8 channels), family 1 the
    // alternative layouts of 4, 6 and 7 channels. -100 for a count the family has no format for, -1 for an
    // unknown family.
    int StemFormatForChannelCount(int channelsCount, int family);

    // The main channel counts a configuration is offered with: those of its first input and first output bus
    // (of the whole side without buses), a side without channels taking the other side's count.
    void GetOfferedChannelCounts(const Pellam::Audio::DSP::IIOConfiguration& configuration, int& inputs, int& outputs);

    // The host category of a product record's number (0 to 12; 0 for any other).
    long CategoryForProductNumber(int number);

    // The process factory of every effect type: a new instance, which the library owns.
    Pellam::Platform::RTAS::CEffectProcess* CreateEffectProcess();
} // namespace PellamExt::RTASPlugin
