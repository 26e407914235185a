#include "Pellam/Serialization/CXMLPresetFile.h"

#include "Pellam/System/PathUtils.h"

#include <atomic>

namespace Pellam::Audio::Plugin
{
    namespace
    {
        std::atomic<LoadPresetFunction> s_LoadPreset{nullptr};
    } // namespace

    void SetLoadPresetFunction(LoadPresetFunction function)
    {
        s_LoadPreset.store(function);
    }

    bool LoadPreset(CAudioPluginInternals& internals, const char* path, const char* context, int index)
    {
        const LoadPresetFunction function = s_LoadPreset.load();
        return function != nullptr && function(internals, path, context, index);
    }

    CXMLPresetFile::CXMLPresetFile() : m_Index(-1), m_Internals(nullptr) {}

    const char* CXMLPresetFile::GetName() const
    {
        return m_Name.GetCString();
    }

    bool CXMLPresetFile::Load()
    {
        return LoadWithContext(nullptr);
    }

    bool CXMLPresetFile::LoadWithContext(const char* context)
    {
        return m_Internals != nullptr && LoadPreset(*m_Internals, m_Path.GetCString(), context, m_Index);
    }

    void CXMLPresetFile::SetInternals(CAudioPluginInternals* internals)
    {
        m_Internals = internals;
    }

    void CXMLPresetFile::SetFile(int index, const char* path)
    {
        m_Index = index;
        m_Path.Set(path, true);
        m_Name.Set(static_cast<const char*>(nullptr), true);
        if (char* name = System::GetFileNameWithoutExtension(m_Path))
        {
            m_Name.Adopt(name);
        }
    }

    const char* CXMLPresetFile::GetPath() const
    {
        return m_Path.GetCString();
    }
} // namespace Pellam::Audio::Plugin
