#pragma once

#include "Pellam/Audio/Plugin/IPresetFile.h"
#include "Pellam/Core/CCharString.h"
#include "Platform/VST2/VST2Effect.h"

namespace Pellam::Audio::VSTHost
{
    // The program (".fxp") and bank (".fxb") files of a hosted plug-in. Their contents reach the plug-in only
    // through its effect record. Reading checks every count and length against the file before using it; writing
    // goes to a temporary file renamed over the target once complete.
    class CVSTPresetFile : public virtual Plugin::IPresetLoader, public virtual Plugin::IPresetSaver
    {
    public:
        explicit CVSTPresetFile(Platform::VST2::CEffect* effect);
        CVSTPresetFile(const CVSTPresetFile&) = delete;
        CVSTPresetFile& operator=(const CVSTPresetFile&) = delete;
        ~CVSTPresetFile() override = default;

        const char* GetFileTypes() const override { return "*.fxp;*.fxb"; }
        const char* GetDefaultFolder() const override { return m_defaultFolder.GetCString(); }
        // False, having applied nothing further, at the first check that fails.
        bool Load(const char* path) override;
        // A bank when the extension is exactly ".fxb", else a program. False when any write fails.
        bool Save(const char* path) override;

    private:
        Platform::VST2::CEffect* m_effect;
        Core::CCharString m_defaultFolder;
    };
} // namespace Pellam::Audio::VSTHost
