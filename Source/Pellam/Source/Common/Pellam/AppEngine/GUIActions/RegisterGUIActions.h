#pragma once

namespace Pellam::AppEngine
{
    class CSkinModelFactory;
}

namespace Pellam::AppEngine::GUIActions
{
    // Adds the GUI action types (file, save and folder panels, object clipboard and files, opening URLs and
    // folders, message boxes) to the factory's built-in registry, which owns them; a type the product registered
    // itself keeps its own factory.
    void RegisterGUIActionFactories(CSkinModelFactory& factory);
} // namespace Pellam::AppEngine::GUIActions
