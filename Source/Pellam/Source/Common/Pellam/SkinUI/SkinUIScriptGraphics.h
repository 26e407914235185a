#pragma once

#include "Pellam/Core/ICommand.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/GUI/OpenGL/C3DObjectBase.h"
#include "Pellam/Graphics/C2DGraphicsBase.h"

// The graphics of a skin's CANVAS: painted entirely by a render script of the skin, which draws through the
// drawing interface of scripts on the surface made current around the call, in skin units (the surface is scaled
// by the canvas's pixel scale first). The command belongs to the skin model; after Disconnect nothing is drawn.
// Interface thread.
class CScriptCanvasGraphics : public Pellam::Graphics::C2DGraphicsBase, public virtual Pellam::Core::IDisconnect
{
public:
    CScriptCanvasGraphics(Pellam::Core::ICommand* renderCommand, bool scriptHandlesOpacity, bool hitTestable)
        : m_ScriptHandlesOpacity(scriptHandlesOpacity), m_RenderCommand(renderCommand), m_HitTestable(hitTestable)
    {}

    void Draw(Pellam::Graphics::IDrawSurface& surface) const override;
    // Wherever the point is: the canvas's mouse sensitivity.
    bool HitTest(const Pellam::Core::C2DPoint&) const override { return m_HitTestable; }
    // Nothing is stored: true tells the host that the script applies the opacity itself.
    bool SetOpacity(double) override { return m_ScriptHandlesOpacity; }
    bool IsTransparent() const override { return true; }
    void Disconnect() override { m_RenderCommand = nullptr; }

    void SetScale(double scale) { m_Scale = scale; }
    double GetScale() const { return m_Scale; }
    Pellam::Core::ICommand* GetRenderCommand() const { return m_RenderCommand; }

private:
    bool m_ScriptHandlesOpacity;
    double m_Scale = 1.0;
    Pellam::Core::ICommand* m_RenderCommand;
    bool m_HitTestable;
};

// A node of a 3-D view drawn by a render script of the skin through the OpenGL interface of scripts, at the node's
// position. The command belongs to the skin model; after Disconnect nothing is drawn. Interface thread.
class C3DGLScriptObject : public Pellam::GUI::OpenGL::C3DObjectBase, public virtual Pellam::Core::IDisconnect
{
public:
    explicit C3DGLScriptObject(Pellam::Core::ICommand* renderCommand) : m_RenderCommand(renderCommand) {}

    void Disconnect() override { m_RenderCommand = nullptr; }
    // Asks the view for a new drawing while the node is visible.
    void Invalidate() { OnChanged(); }
    Pellam::Core::ICommand* GetRenderCommand() const { return m_RenderCommand; }

protected:
    void DrawContent() override
    {
        if (m_RenderCommand != nullptr)
            m_RenderCommand->Execute();
    }

private:
    Pellam::Core::ICommand* m_RenderCommand;
};
