#pragma once

#include "Pellam/Audio/VST3Host/VST3FUnknown.h"
#include "Platform/VST3/IEditController.h"

#include <atomic>

namespace Pellam::Audio::VST3Host
{
    class CVST3HostParamsAdapter;

    // What a hosted plug-in's controller reports its edits to: gestures and values go to the model parameters that
    // stand for the plug-in's; every other request gets a fixed answer. Reference counted: the controller may keep
    // it beyond the adapter that made it, so the adapter clears its target before letting the controller go.
    class CVST3ComponentHandler : public Platform::VST3::IComponentHandler,
                                  public Platform::VST3::IUnitHandler,
                                  public Platform::VST3::IComponentHandler2,
                                  public VST3FUnknown
    {
    public:
        explicit CVST3ComponentHandler(CVST3HostParamsAdapter* params) : m_params(params) {}

        // Edits arriving afterwards do nothing.
        void ClearTarget() { m_params.store(nullptr); }

        Platform::VST3::tresult queryInterface(const Platform::VST3::TUID iid, void** obj) override;
        Platform::VST3::uint32 addRef() override { return VST3FUnknown::addRef(); }
        Platform::VST3::uint32 release() override { return VST3FUnknown::release(); }

        Platform::VST3::tresult beginEdit(Platform::VST3::ParamID id) override;
        Platform::VST3::tresult performEdit(Platform::VST3::ParamID id,
                                            Platform::VST3::ParamValue valueNormalized) override;
        Platform::VST3::tresult endEdit(Platform::VST3::ParamID id) override;
        Platform::VST3::tresult restartComponent(Platform::VST3::int32) override { return Platform::VST3::kResultOk; }
        Platform::VST3::tresult notifyUnitSelection(Platform::VST3::UnitID) override
        {
            return Platform::VST3::kResultOk;
        }
        Platform::VST3::tresult notifyProgramListChange(Platform::VST3::ProgramListID, Platform::VST3::int32) override
        {
            return Platform::VST3::kResultOk;
        }
        Platform::VST3::tresult setDirty(Platform::VST3::TBool) override { return Platform::VST3::kResultOk; }
        Platform::VST3::tresult requestOpenEditor(Platform::VST3::FIDString) override
        {
            return Platform::VST3::kNotImplemented;
        }
        Platform::VST3::tresult startGroupEdit() override { return Platform::VST3::kResultOk; }
        Platform::VST3::tresult finishGroupEdit() override { return Platform::VST3::kResultOk; }

    private:
        std::atomic<CVST3HostParamsAdapter*> m_params;
    };
} // namespace Pellam::Audio::VST3Host
