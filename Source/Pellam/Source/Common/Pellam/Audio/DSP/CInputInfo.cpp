/*
 * Builds, copies and assigns the records for an input and an output channel, which differ in
 * default name and interface and leave their data to CObjectInfo.
 */
#include "Pellam/Audio/DSP/CInputInfo.h"

namespace Pellam::Audio::DSP
{
    CInputInfo::CInputInfo() : CObjectInfo("In") {}

    // The interfaces are virtual bases and get empty initialisers; only CObjectInfo receives the
    // source.
    CInputInfo::CInputInfo(const CInputInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IInputInfo(), CObjectInfo(source)
    {}

    CInputInfo& CInputInfo::operator=(const CInputInfo& source)
    {
        Assign(source);
        return *this;
    }

    CInputInfo::~CInputInfo() = default;

    COutputInfo::COutputInfo() : CObjectInfo("Out") {}

    COutputInfo::COutputInfo(const COutputInfo& source)
        : IConstObjectInfo(), IObjectInfo(), IOutputInfo(), CObjectInfo(source)
    {}

    COutputInfo& COutputInfo::operator=(const COutputInfo& source)
    {
        Assign(source);
        return *this;
    }

    COutputInfo::~COutputInfo() = default;
} // namespace Pellam::Audio::DSP
