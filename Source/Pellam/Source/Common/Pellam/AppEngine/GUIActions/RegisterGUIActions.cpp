/*
 * Binds the names of the GUI action types to the factories that create them. Nothing is read from
 * a skin here: an action is built only when its factory's CreateAction is called with the
 * attributes.
 */
#include "Pellam/AppEngine/GUIActions/RegisterGUIActions.h"

#include "Pellam/AppEngine/CSkinModelFactory.h"
#include "Pellam/AppEngine/GUIActions/CLaunchFileDialogAction.h"
#include "Pellam/AppEngine/GUIActions/CLaunchFolderSelectDialogAction.h"
#include "Pellam/AppEngine/GUIActions/CObjectClipboardActions.h"
#include "Pellam/AppEngine/GUIActions/CObjectFileActions.h"
#include "Pellam/AppEngine/GUIActions/COpenActions.h"

namespace Pellam::AppEngine::GUIActions
{
    // Each call allocates a new set of factories and passes them to the registry, so nothing is
    // kept or deleted here.
    void RegisterGUIActionFactories(CSkinModelFactory& factory)
    {
        // The name is the key of the action type; changing it would leave skins that use the old
        // one without this factory.
        factory.RegisterBuiltInActionFactory("DisplayFileOpenDialog", new CLaunchFileOpenDialogActionFactory(), true);
        factory.RegisterBuiltInActionFactory("DisplayFileSaveDialog", new CLaunchFileSaveDialogActionFactory(), true);
        factory.RegisterBuiltInActionFactory("DisplayFolderSelectDialog", new CLaunchFolderSelectDialogActionFactory(),
                                             true);
        factory.RegisterBuiltInActionFactory("DisplayObjectLoadDialog", new CLaunchObjectLoadDialogActionFactory(),
                                             true);
        factory.RegisterBuiltInActionFactory("DisplayObjectSaveDialog", new CLaunchObjectSaveDialogActionFactory(),
                                             true);
        factory.RegisterBuiltInActionFactory("LoadObject", new CLoadObjectActionFactory(), true);
        factory.RegisterBuiltInActionFactory("SaveObject", new CSaveObjectActionFactory(), true);
        factory.RegisterBuiltInActionFactory("CopyObject", new CCopyObjectActionFactory(), true);
        factory.RegisterBuiltInActionFactory("PasteObject", new CPasteObjectActionFactory(), true);
        // This and the next two are instances of one template, TOpenActionFactory, so another
        // action with a constructor taking the attributes needs only an alias and a line here.
        factory.RegisterBuiltInActionFactory("OpenUrl", new COpenURLActionFactory(), true);
        factory.RegisterBuiltInActionFactory("OpenDirectory", new COpenDirectoryActionFactory(), true);
        factory.RegisterBuiltInActionFactory("DisplayMessageBox", new CShowMessageBoxActionFactory(), true);
    }
} // namespace Pellam::AppEngine::GUIActions
