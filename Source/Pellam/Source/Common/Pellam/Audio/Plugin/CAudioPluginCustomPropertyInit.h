#pragma once

#include "Pellam/DataModel/ICustomPropertyInit.h"
#include "Pellam/DataModel/ICustomPropertyInitFactory.h"

namespace Pellam::Audio::Plugin
{
    class IAudioPluginPropertyContext;

    // Connects every new value of one custom property to the plug-in's context (its description's metadata, the
    // preferences and the current processing state) before the property stores it. The internals give one to each
    // input custom property as its post-create command.
    class CAudioPluginCustomPropertyInit : public virtual DataModel::Objects::ICustomPropertyInit
    {
    public:
        // The context is borrowed and must outlive the initialiser.
        explicit CAudioPluginCustomPropertyInit(const IAudioPluginPropertyContext& context) : m_Context(context) {}

        // The description whose metadata the values receive; null for none.
        void Connect(const DataModel::Objects::IConstCustomPropertyInfo* info) override { m_Info = info; }
        // Nothing for null.
        void Execute(DataModel::Objects::IDynamicPropertyValue* value) override;

    private:
        const IAudioPluginPropertyContext& m_Context;
        const DataModel::Objects::IConstCustomPropertyInfo* m_Info = nullptr;
    };

    // Hands the same initialisation to the property values that the GUI and the skin models create.
    class CAudioCustomPropInitFactory : public virtual DataModel::Objects::ICustomPropertyInitFactory
    {
    public:
        explicit CAudioCustomPropInitFactory(const IAudioPluginPropertyContext& context) : m_Context(context) {}

        // A new initialiser over the same context, owned by the caller.
        DataModel::Objects::ICustomPropertyInit* CreateInit() override;

    private:
        const IAudioPluginPropertyContext& m_Context;
    };
} // namespace Pellam::Audio::Plugin
