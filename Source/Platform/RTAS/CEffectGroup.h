#pragma once

#include "Platform/RTAS/CEffectType.h"

#include <memory>
#include <string>
#include <vector>

namespace Pellam::Platform::RTAS
{
    // What a bundle offers the host: its maker, its names and its effect types. The library makes it once per load
    // through the plug-in's CreateProcessGroup and keeps it until the bundle unloads.
    class CEffectGroup
    {
    public:
        CEffectGroup() = default;
        CEffectGroup(const CEffectGroup&) = delete;
        CEffectGroup& operator=(const CEffectGroup&) = delete;
        virtual ~CEffectGroup() = default;

        void SetManufacturer(const char* name, TypeCode code);
        // Names from longest to shortest, separated by '\n'; number is how many the plug-in gives.
        void SetProductNames(const char* names, int number);
        // The group owns the type from then on; null is ignored.
        void AddEffectType(CEffectType* type);

        // The library calls it once, after construction; it creates the effect types.
        virtual void Initialize();

        const char* GetManufacturerName() const { return m_ManufacturerName.c_str(); }
        TypeCode GetManufacturerCode() const { return m_ManufacturerCode; }
        const char* GetProductNames() const { return m_ProductNames.c_str(); }
        int GetNumTypes() const { return static_cast<int>(m_Types.size()); }
        CEffectType* GetType(int index) const;

    protected:
        // Adds the plug-in's effect types.
        virtual void CreateEffectTypes() = 0;

    private:
        std::string m_ManufacturerName;
        TypeCode m_ManufacturerCode = 0;
        std::string m_ProductNames;
        std::vector<std::unique_ptr<CEffectType>> m_Types;
        bool m_TypesCreated = false;
    };

    // A group whose processes may take and send MIDI.
    class CEffectGroupMIDI : public CEffectGroup
    {};
} // namespace Pellam::Platform::RTAS

// The plug-in's group, made by the plug-in; the library calls it once per load and owns the result.
Pellam::Platform::RTAS::CEffectGroup* CreateProcessGroup();
