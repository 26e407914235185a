#pragma once

#include "Pellam/Audio/DSP/CProductInfo.h"
#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/GUI/CWidgetEventsTarget.h"
#include "Pellam/GUI/OSX/CWindow.h"
#include "Pellam/SkinUI/CGUISkinWidget.h"

namespace Pellam::AppEngine
{
    // The plug-in's about box: a modal panel drawn by an about skin of its own. Before the skin loads, the product's
    // name, version, copyright and description become the skin variables "SOFTWARE_NAME", "SOFTWARE_VERSION",
    // "SOFTWARE_COPYRIGHT" and "SOFTWARE_COMMENT", and the skin's model gets the action "CloseWindow", which closes
    // the window from the skin (posted, so the skin is never unloaded under the script or button that runs it).
    // The window always wraps the skin; RunModal runs until the close box, Escape or "CloseWindow" closes it. The caller builds one dialog per request, creates it, runs it modally and
    // lets it go when the loop ends. Interface thread.
    class CGUISkinAboutDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
    {
    public:
        CGUISkinAboutDialog(const char* skinPath, double scaleFactor);
        CGUISkinAboutDialog(const CGUISkinAboutDialog&) = delete;
        CGUISkinAboutDialog& operator=(const CGUISkinAboutDialog&) = delete;
        ~CGUISkinAboutDialog() override;

        // What the SOFTWARE_ variables show; empty texts until given.
        void SetProductInfo(const DataModel::Objects::CProductInfo& info);
        // Adds or replaces a variable of the about skin.
        void SetVariable(const char* name, const char* value);
        // The current skin's facts: "SKIN_NAME" ("No Name" when empty), "SKIN_AUTHOR" ("Unknown" when empty) and
        // "SKIN_ENGINE_VERSION".
        void SetSkinVariables(const char* skinName, const char* skinAuthor, const char* engineVersion);
        // The same facts read from the skin widget that shows the plug-in's skin.
        void SetSkinVariables(const CGUISkinWidget& currentSkin);
        GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
        // Loads the about skin into the window; false without content or when the skin does not load.
        bool OnCreate(const GUI::IWindowCreateEvent& event) override;

        CGUISkinWidget& GetSkinWidget() { return m_SkinWidget; }
        const DataModel::Objects::CProductInfo& GetProductInfo() const { return m_ProductInfo; }
        const char* GetSkinPath() const { return m_SkinPath.GetCString(); }

    protected:
        // A closable utility panel.
        bool CreateNative(Platform::ObjC::id parent) override;

    private:
        void OnSkinSizeChanged();

        Core::CCharString m_SkinPath;
        double m_ScaleFactor;
        DataModel::Objects::CProductInfo m_ProductInfo{"", "", "", "", ""};
        Core::TCommand<CGUISkinAboutDialog> m_SizeListener{this, &CGUISkinAboutDialog::OnSkinSizeChanged};
        CGUISkinWidget m_SkinWidget{0};
    };
} // namespace Pellam::AppEngine
