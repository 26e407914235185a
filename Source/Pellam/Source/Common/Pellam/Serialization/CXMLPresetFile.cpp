/*
 * Loads a preset document from disk and passes it to the installed applier, which alone changes
 * the plug-in's state. LoadPreset does its checks first, so a document that cannot be loaded or
 * has the wrong root never reaches the applier. A CXMLPresetFile keeps path, name, index and a
 * borrowed core pointer; SetInternals and SetFile have to run before Load can succeed.
 */
#include "Pellam/Serialization/CXMLPresetFile.h"

#include "Pellam/Serialization/CNamedAttributes.h"
#include "Pellam/Serialization/CXmlDataObject.h"
#include "Pellam/System/PathUtils.h"

#include <atomic>
#include <cstring>

namespace Pellam::Audio::Plugin
{
    namespace
    {
        std::atomic<ApplyPresetFunction> s_ApplyPreset{nullptr};

        constexpr const char* kPresetRoot = "Preset";
    } // namespace

    void SetApplyPresetFunction(ApplyPresetFunction function)
    {
        s_ApplyPreset.store(function);
    }

    bool LoadPreset(CAudioPluginInternalsBase& internals, const char* path, const char* context, int index)
    {
        // The pointer is loaded once and the copy is both tested and called, so another thread
        // removing the applier in between cannot turn the call into one through null.
        const ApplyPresetFunction apply = s_ApplyPreset.load();
        if (apply == nullptr || path == nullptr)
            return false;

        // Declared before the document, which is given its address, so it is destroyed after it.
        Containers::CNamedAttributes applicativeContext;
        applicativeContext.SetValue("ApplicativeContext", context != nullptr ? context : kPresetRoot);
        Serialization::CXmlDataObject document(kPresetRoot, 0);
        document.SetContext(&applicativeContext);
        if (!document.LoadFromFile(path))
            return false;
        // A settings or export document read as a preset would overwrite the state with whatever it happens to
        // share with it.
        const char* root = document.GetElementName();
        if (root == nullptr || std::strcmp(root, kPresetRoot) != 0)
            return false;
        return apply(internals, document, path, index);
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

    void CXMLPresetFile::SetInternals(CAudioPluginInternalsBase* internals)
    {
        m_Internals = internals;
    }

    void CXMLPresetFile::SetFile(int index, const char* path)
    {
        m_Index = index;
        m_Path.Set(path, true);
        // The old name is dropped first, so a path that yields no file name does not leave the
        // previous one in place.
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
