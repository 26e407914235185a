#pragma once

#include "Pellam/Core/CEventProvider.h"
#include "Pellam/Core/TCommand.h"
#include "Pellam/DataModel/IDisconnect.h"
#include "Pellam/SkinUI/CWidgetOpenList.h"

namespace Pellam::GUI
{
    class IWindow;
}

// The state of one window of a skin (WINDOW, PLML_WINDOW) that lives apart from its native window: whether it is
// shown and modal, where it stands, and the open list that creates the native window and everything inside it when
// the window is first shown. It is itself an entry of the enclosing open list (Open). The skin model owns it and
// publishes its state under the window's id; the window is borrowed and forgotten at Disconnect. Interface thread.
class CWindowController : public Pellam::Core::IDisconnect
{
public:
    // A coordinate at or above this (2 to the power 53) is unset: the window is centred on that axis.
    static constexpr double kUnsetPosition = 9007199254740992.0;

    explicit CWindowController(Pellam::GUI::IWindow* window);
    CWindowController(const CWindowController&) = delete;
    CWindowController& operator=(const CWindowController&) = delete;
    // Deletes the open commands its list still owns.
    ~CWindowController() override;

    // Removes its listeners from the window and forgets it.
    void Disconnect() override;

    // Shows the window, creating it and its content first when the controller is opened, or hides it.
    void SetVisible(bool visible);
    // The window's stored visibility; false without a window.
    bool IsVisible() const;
    void SetModal(bool modal);
    bool IsModal() const { return m_Modal; }
    // The entry of the enclosing open list: true when the native window now exists (or there is no window).
    bool Open();

    // Stored as given (not a number: unset); a shown window moves there, a hidden one only keeps the value. One
    // change event follows: from the move for a shown window, at once for a hidden one.
    void SetHPosition(double position);
    void SetVPosition(double position);
    double GetHPosition() const { return m_HPosition; }
    double GetVPosition() const { return m_VPosition; }
    // Moves a shown window to the stored position (centred on unset axes); false when nothing was moved.
    bool ApplyPosition();
    // Both positions unset, each raising its event when it changes.
    void ForgetPositions();

    void SetResetPositionOnClose(bool reset) { m_ResetPositionOnClose = reset; }
    bool GetResetPositionOnClose() const { return m_ResetPositionOnClose; }

    Pellam::AppEngine::CWidgetOpenList& GetOpenList() { return m_OpenList; }
    Pellam::Core::IEventProvider& GetHPositionChangedEvent() { return m_HPositionChanged; }
    Pellam::Core::IEventProvider& GetVPositionChangedEvent() { return m_VPositionChanged; }
    Pellam::Core::IEventProvider& GetVisibleChangedEvent() { return m_VisibleChanged; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsOpened() const { return m_Opened; }

    static bool IsSet(double position) { return position < kUnsetPosition; }

private:
    void OnWindowDestroyed();
    void OnWindowVisibilityChanged();
    void OnWindowMoved();
    bool IsNativeCreated() const;
    // Centres the window on unset axes and moves it to the stored coordinates on set ones. With feedback off the
    // moves do not come back into the stored values.
    void PlaceWindow(bool feedback);
    // A window whose title bar no screen shows is brought back; the stored values stay.
    void RescueTitleBar();
    void SetPosition(double& stored, double position, Pellam::Core::CEventProvider& changed, bool& moveNotified);

    Pellam::AppEngine::CWidgetOpenList m_OpenList;
    bool m_ResetPositionOnClose = false;
    Pellam::Core::CEventProvider m_HPositionChanged;
    Pellam::Core::CEventProvider m_VPositionChanged;
    Pellam::Core::CEventProvider m_VisibleChanged;
    bool m_Modal = false;
    Pellam::GUI::IWindow* m_Window;
    Pellam::Core::TCommand<CWindowController> m_OnDestroyed{this, &CWindowController::OnWindowDestroyed};
    Pellam::Core::TCommand<CWindowController> m_OnVisibility{this, &CWindowController::OnWindowVisibilityChanged};
    Pellam::Core::TCommand<CWindowController> m_OnMoved{this, &CWindowController::OnWindowMoved};
    bool m_Loaded = false;
    double m_HPosition = kUnsetPosition;
    double m_VPosition = kUnsetPosition;
    bool m_Opened = false;
    bool m_VisibilityNotify = true;
    // Set while the controller places the window itself: those moves are not the user's.
    bool m_Placing = false;
    // The window's move raised the position's event while the controller applied a written position.
    bool m_HMoveNotified = false;
    bool m_VMoveNotified = false;
};
