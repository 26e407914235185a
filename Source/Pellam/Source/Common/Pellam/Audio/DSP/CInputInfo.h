#pragma once

#include "Pellam/Audio/DSP/IIOConfiguration.h"
#include "Pellam/DataModel/CObjectInfo.h"

namespace Pellam::Audio::DSP
{
    // One input channel; a new one is named "In".
    class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
    {
    public:
        CInputInfo();
        CInputInfo(const CInputInfo& source);
        // The object-info part through Assign: the target notifies once.
        CInputInfo& operator=(const CInputInfo& source);
        ~CInputInfo() override;
    };

    // One output channel; a new one is named "Out".
    class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
    {
    public:
        COutputInfo();
        COutputInfo(const COutputInfo& source);
        COutputInfo& operator=(const COutputInfo& source);
        ~COutputInfo() override;
    };
} // namespace Pellam::Audio::DSP
