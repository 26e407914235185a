#pragma once

#include "Pellam/AppEngine/ICustomAppModel.h"
#include "Pellam/Audio/Plugin/IPluginGUI.h"

namespace Pellam::Audio::Plugin
{
    // A plug-in GUI that also takes the plug-in's own skin action types and skin variables.
    class ICustomPluginGUI : public virtual IPluginGUI, public virtual AppEngine::ICustomAppModel
    {
    public:
        ~ICustomPluginGUI() override = default;
    };
} // namespace Pellam::Audio::Plugin
