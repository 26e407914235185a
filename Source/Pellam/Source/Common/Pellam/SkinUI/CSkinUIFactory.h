#pragma once

#include "Pellam/SkinUI/CSkinUIElementsHandler.h"

namespace Pellam::Containers
{
    class IConstNamedAttributes;
}

namespace Pellam::Core
{
    class IMessageLog;
}

namespace Pellam::GUI
{
    class IResourcesManager;
}

namespace Pellam::AppEngine
{
    class CModelState;
    class CSkinParser;
    class ICustomWidgetFactory;
    class ISkinWidget;

    // Loads one PLML skin document into one skin widget: pass 1 builds the skin's model objects and marks the ids
    // the widgets refer to, pass 2 builds the widgets, their layout cells and bindings. The SKIN root element is
    // handled here; every other element by the handler context. Interface thread.
    class CSkinUIFactory
    {
    public:
        // Everything is borrowed; the skin widget gives the skin data the handlers fill.
        CSkinUIFactory(Core::IMessageLog* log, CSkinParser* parser, ISkinWidget* skinWidget,
                       GUI::IResourcesManager* resources);
        CSkinUIFactory(const CSkinUIFactory&) = delete;
        CSkinUIFactory& operator=(const CSkinUIFactory&) = delete;
        ~CSkinUIFactory();

        // Both passes (pass 1 only when the document was not pre-parsed); the model state, when given, is what the
        // model elements restore their values from.
        bool LoadFromFile(const char* path, CModelState* modelState);
        bool LoadFromString(const char* text, CModelState* modelState);
        // Pass 1 alone; the next full load starts with pass 2.
        bool PreParseFile(const char* path);
        bool PreParseString(const char* text);
        // A default state and empty stacks: nothing of the last document stays on them.
        void ResetState();
        bool RegisterCustomWidgetFactory(const char* elementName, const ICustomWidgetFactory* factory, bool owned);
        static const char* GetLanguageVersion() { return "2.6"; }

        CSkinUIElementsHandler& GetHandler() { return m_Handler; }
        bool IsPreParsed() const { return m_PreParsed; }

    private:
        using Attributes = Containers::IConstNamedAttributes;

        bool PreParse(const char* source, bool isFile, const char* message);
        bool ParseSkin(const char* source, bool isFile, const char* message, CModelState* modelState);
        bool OnSkinPreParseStart(const Attributes& attributes);
        bool OnSkinStart(const Attributes& attributes);
        bool OnSkinEnd();
        void LogMessage(int type, const char* text) const;

        Core::IMessageLog* m_Log;
        CSkinParser* m_Parser;
        bool m_PreParsed = false;
        ISkinWidget* m_SkinWidget;
        bool m_ExtraContainerLevel = false;
        CSkinUIElementsHandler m_Handler;
    };
} // namespace Pellam::AppEngine
