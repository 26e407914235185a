/*
 * Applies single programs to a hosted plug-in and reads and writes its preset files. A preset file
 * object borrows the component and controller without counting a reference, and both loading and
 * saving fail once Detach has cleared them. Each file operation opens a C file, hands it to a
 * counted stream and releases that stream when done.
 */
#include "Pellam/Audio/VST3Host/CVST3PresetFile.h"

#include "Pellam/System/FileUtils.h"
#include "Pellam/System/PathUtils.h"
#include "Pellam/System/StandardFolders.h"
#include "Platform/VST3/FileStream.h"
#include "Platform/VST3/PresetFile.h"

#include <cstdio>
#include <string>

namespace Pellam::Audio::VST3Host
{
    namespace V3 = Platform::VST3;

    bool CVST3Preset::Load()
    {
        if (m_paramID < 0)
            return false;
        const auto id = static_cast<V3::ParamID>(m_paramID);
        // Either pointer may be null; that half is skipped and the call still succeeds.
        if (m_controller != nullptr)
            m_controller->setParamNormalized(id, m_value);
        if (m_componentHandler != nullptr)
            m_componentHandler->performEdit(id, m_value);
        return true;
    }

    CVST3PresetFile::CVST3PresetFile(const V3::FUID& classID, V3::IComponent* component,
                                     V3::IEditController* controller)
        : m_component(component), m_controller(controller), m_classID(classID)
    {
        char* library = nullptr;
        System::GetUserLibraryFolder(library);
        Core::CCharString folder;
        folder.Adopt(library);
        System::AppendPathComponent(folder, "Audio");
        Core::CCharString presets = folder;
        System::AppendPathComponent(presets, "Presets");
        // The choice is made once, here: a Presets folder created later is not picked up by this
        // object.
        m_defaultFolder = System::IsFolder(presets.GetCString()) ? presets : folder;
    }

    void CVST3PresetFile::Detach()
    {
        m_component = nullptr;
        m_controller = nullptr;
    }

    bool CVST3PresetFile::Load(const char* path)
    {
        if (path == nullptr)
            return false;
        std::FILE* file = std::fopen(path, "rb");
        if (file == nullptr)
            return false;
        if (m_component == nullptr)
        {
            std::fclose(file);
            return false;
        }
        auto* stream = new V3::FileStream(file);
        const bool ok = V3::PresetFile::loadPreset(stream, m_classID, m_component, m_controller, nullptr);
        stream->release();
        return ok;
    }

    bool CVST3PresetFile::Save(const char* path)
    {
        if (path == nullptr || m_component == nullptr)
            return false;
        // The temporary file sits beside the target, "Bass.vstpreset.tmp" for "Bass.vstpreset",
        // which keeps the rename within one folder.
        const std::string temporary = std::string(path) + ".tmp";
        std::FILE* file = std::fopen(temporary.c_str(), "wb");
        if (file == nullptr)
            return false;
        auto* stream = new V3::FileStream(file);
        bool ok = V3::PresetFile::savePreset(stream, m_classID, m_component, m_controller, nullptr, -1);
        // The flush comes first in the expression and before the release, while the file is still
        // open, so that a write error held back by buffering counts as a failure.
        ok = std::fflush(file) == 0 && ok;
        stream->release();
        if (ok && std::rename(temporary.c_str(), path) == 0)
            return true;
        std::remove(temporary.c_str());
        return false;
    }
} // namespace Pellam::Audio::VST3Host
