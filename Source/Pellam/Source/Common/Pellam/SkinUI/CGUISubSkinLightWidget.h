#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/Core/TOwnership.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/GUI/CLightWidget.h"
#include "Pellam/Serialization/CMemDataObject.h"
#include "Pellam/SkinUI/CGUISkinData.h"
#include "Pellam/SkinUI/CGUISkinWidget.h"
#include "Pellam/SkinUI/CSkinUIElementsHandler.h"
#include "Pellam/SkinUI/ISkinWidget.h"
#include "Pellam/System/CMemMessageLog.h"

#include <vector>

namespace Pellam::Serialization
{
    class ISerializable;
}

namespace Pellam::AppEngine
{
    class CModelState;

    // A complete skin loaded inside a light widget of another skin (PLML_WIDGET): its source is a file ("src") or
    // PLML text ("innerPLML"); it has a skin data and model of its own, which sees the outer objects it asks for,
    // and its edit gestures count as the outer skin's. A source change reloads it at once when nothing of it runs,
    // else through the outer skin's thread invoker, so that a script of the sub-skin never unloads the skin it runs
    // in. Files are read only inside the outer skin's allowed folders, and sub-skins nest at most GetMaxNesting()
    // deep. Interface thread.
    class CGUISubSkinLightWidget : public GUI::CLightWidget, public virtual ISkinWidget, public Core::IDisconnect
    {
    public:
        // A posted or held reload: the state to apply after it (owned, may be null).
        class CReloadRequest;

        // The outer skin UI and the resources are borrowed; the state is copied; the public state (the outer
        // parser's paths, variables, templates and defines) is serialized at once; fileRoots are the outer
        // parser's allowed folders besides its root folder.
        CGUISubSkinLightWidget(ISkinUI* outer, GUI::IResourcesManager* resources,
                               const CSkinUIElementsHandler::CHandlerState& state,
                               const Serialization::ISerializable& publicState,
                               const std::vector<Core::CCharString>& fileRoots);
        CGUISubSkinLightWidget(const CGUISubSkinLightWidget&) = delete;
        CGUISubSkinLightWidget& operator=(const CGUISubSkinLightWidget&) = delete;
        ~CGUISubSkinLightWidget() override;

        // CLightWidget.
        Graphics::I2DGraphics& GetGraphics() override { return m_Graphics; }
        using CLightWidget::GetGraphics;
        GUI::IMouseTarget& GetMouseTarget() override { return m_MouseTarget; }

        // ISkinWidget.
        GUI::ICreatableWidget* GetWidget() override { return nullptr; }
        GUI::ILightWidget* GetLightWidget() override { return this; }
        void SetAuthor(const char* author) override { m_Author = author; }
        void SetComment(const char* comment) override { m_Comment = comment; }
        void SetName(const char* name) override { m_Name = name; }
        void SetLanguageVersion(const char* version) override { m_LanguageVersion = version; }
        void SetEngineLanguageVersion(const char* version) override { m_EngineLanguageVersion = version; }
        void SetShowInfo(bool show) override { m_ShowInfo = show; }
        void SetShowWarnings(bool show) override { m_ShowWarnings = show; }
        ISkinUI* GetSkinUI() override { return &m_SkinData; }
        const ISkinUI* GetSkinUI() const override { return &m_SkinData; }
        void SetRefreshPriority(unsigned) override {}
        bool IsLoaded() const override { return m_SkinData.IsLoaded(); }
        Core::IEventProvider& GetLoadedChangedEvent() override { return m_SkinData.GetLoadedChangedEvent(); }
        void SetBackground(Graphics::I2DGraphics* graphics) override;
        void SetWindowOpacity(double) override {}
        double GetWindowOpacity() const override { return 1.0; }
        void SetRightClickAction(DataModel::Objects::IConstAction* action, bool owned) override;
        void SetRightClickAction(DataModel::Objects::IConstAction* action) override;
        Core::ICommand* GetRightClickAction() override;

        // IDisconnect: pending reloads do nothing from now on; the inner skin closes.
        void Disconnect() override;

        // ---- Sources.
        void SetRootPath(const char* path);
        const char* GetRootPath() const { return m_RootPath.GetCString(); }
        // The element's "src": what a failing file source falls back to.
        void SetSkinSrc(const char* src) { m_SkinSrc = src != nullptr ? src : ""; }
        const char* GetSkinSrc() const { return m_SkinSrc.GetCString(); }
        void SetSrc(const char* src) { SetSource(src, 0, nullptr); }
        void SetInnerPLML(const char* text) { SetSource(text, 1, nullptr); }
        const char* GetSrc() const { return m_Src.GetCString(); }
        const char* GetInnerPLML() const { return m_InnerContent.GetCString(); }
        const char* GetSource() const { return m_SourceType == 1 ? GetInnerPLML() : GetSrc(); }
        int GetSourceType() const { return m_SourceType; }
        // Stores the source (0 file, 1 string) and the text as given, at parse time: no load, no event.
        void InitSource(const char* text, int type);
        // The element gives its skin as PLML text (and no file).
        bool IsInline() const { return m_Inline; }
        // The source as the element states it: its PLML text when inline, else its "src".
        const char* GetSkinSource() const { return m_Inline ? m_SkinInner.GetCString() : m_SkinSrc.GetCString(); }
        int GetSkinSourceType() const { return m_Inline ? 1 : 0; }
        // An empty path, or a file inside the allowed folders, resolved as a load resolves it.
        bool IsFileAllowed(const char* path) const;
        // A warning in the outer skin's message log.
        void WarnOuter(const char* text);
        // A new source reloads (with the state, when given); the same one only applies the state to a loaded skin.
        void SetSource(const char* text, int type, const CModelState* state);
        bool Reload(const CModelState* state);
        // The model pass alone, with the given log (the outer skin's pre-parse).
        bool PreParse(const char* text, int type, Core::IMessageLog* log);
        void Unload();
        bool IsLoadEnabled() const { return m_LoadEnabled; }
        void SetLoadEnabled(bool enabled);
        // The outer skin's post-open command: the first load.
        bool LoadAfterParse();
        // The result of the last load.
        bool GetLoadResult() const { return m_Loaded; }

        void GetModelState(CModelState& state) const;
        void SetModelState(const CModelState& state);

        Core::IEventProvider& GetSrcChangedEvent() { return m_SrcChanged; }
        Core::IEventProvider& GetInnerChangedEvent() { return m_InnerChanged; }
        CGUISkinData& GetSkinData() { return m_SkinData; }
        CoreUtilities::CMemMessageLog& GetLog() { return m_Log; }
        const char* GetName() const { return m_Name.GetCString(); }
        std::size_t GetPendingRequestCount() const { return m_Pending.size(); }
        bool HasHeldRequest() const { return m_Held != nullptr; }
        // How deep this skin sits: 1 inside a top-level skin.
        int GetNestingDepth() const { return m_Depth; }

        // Sub-skins nested deeper than this load nothing (reported). 8 unless set.
        static void SetMaxNesting(int depth);
        static int GetMaxNesting();

        // Run by a request's command.
        void ExecuteReloadRequest(CReloadRequest* request);
        // A request's command went without running (its invoker dropped it): the request is forgotten.
        void ForgetRequest(CReloadRequest* request);

    private:
        bool LoadSource(const char* text, int type, const CModelState* state, bool& sourceFound);
        // Posts to the skin's thread invoker; false when it cannot.
        bool PostRequest(CReloadRequest* request);
        void RemovePending(CReloadRequest* request);
        void OnOuterModelEnabledChanged();
        // The file a type-0 source names, absolute; empty when it lies outside the allowed folders (or the root
        // path does).
        Core::CCharString ResolveAllowedFile(const char* path, const char* rootPath) const;
        // The loading report of the last load (loaded: its result); the log is the widget's.
        void Report(const char* name, bool loaded);

        Core::CCharString m_SkinSrc;
        Core::CCharString m_Src;
        Core::CCharString m_InnerContent;
        int m_SourceType = 0;
        bool m_Inline = false;
        Core::CCharString m_SkinInner;
        bool m_LoadEnabled = true;
        GraphicsWrapper m_Graphics;
        CSkinWidgetMouseTarget m_MouseTarget;
        ISkinUI* m_Outer;
        GUI::IResourcesManager* m_Resources;
        CSkinUIElementsHandler::CHandlerState m_State;
        Serialization::CMemDataObject m_PublicState;
        std::vector<Core::CCharString> m_FileRoots;
        CoreUtilities::CMemMessageLog m_Log;
        CGUISkinData m_SkinData;
        Core::CCharString m_Author;
        Core::CCharString m_Name;
        Core::CCharString m_Comment;
        Core::CCharString m_LanguageVersion;
        Core::CCharString m_EngineLanguageVersion;
        bool m_ShowWarnings = true;
        bool m_ShowInfo = false;
        Core::TCommand<CGUISubSkinLightWidget> m_OuterEnabledListener{
            this, &CGUISubSkinLightWidget::OnOuterModelEnabledChanged};
        Core::CEventProvider m_SrcChanged;
        Core::CEventProvider m_InnerChanged;
        bool m_Loaded = false;
        bool m_Alive = true;
        Core::CCharString m_RootPath;
        int m_Depth = 1;
        std::vector<CReloadRequest*> m_Pending;
        CReloadRequest* m_Held = nullptr;
    };
} // namespace Pellam::AppEngine
