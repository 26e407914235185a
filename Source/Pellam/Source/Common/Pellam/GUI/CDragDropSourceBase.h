#pragma once

#include "Pellam/Core/CCharString.h"
#include "Pellam/Core/CEnable.h"
#include "Pellam/Core/CEventProvider.h"
#include "Pellam/GUI/IDragDropSource.h"

#include <map>
#include <vector>

namespace Pellam::Core
{
    class ICommand;
}

namespace Pellam::GUI
{
    // The drag source widgets use: data providers by type, commands run when the data was moved away, a drag image,
    // and events that follow the drag. Providers, commands and the image are borrowed; their owners remove them
    // before destroying them. Interface thread.
    class CDragDropSourceBase : public Core::CEnable, public virtual IDragDropSource
    {
    public:
        CDragDropSourceBase() = default;
        CDragDropSourceBase(const CDragDropSourceBase&) = delete;
        CDragDropSourceBase& operator=(const CDragDropSourceBase&) = delete;
        ~CDragDropSourceBase() override = default;

        // Maps each type the provider lists to it, unless another provider has that type already; true when at
        // least one type was added.
        bool AddDataProvider(IClipboardDataProvider& provider);
        // Unmaps the types mapped to this provider; true when there was one.
        bool RemoveDataProvider(IClipboardDataProvider& provider);

        // Run in order when a drag ends with a move the source allows.
        void AddMoveCommand(Core::ICommand* command);
        // Removes the first entry of command.
        void RemoveMoveCommand(Core::ICommand* command);
        void SetDragImage(Graphics::I2DGraphics* image) { m_DragImage = image; }
        // DragDropOperation bits; copy and move at first.
        void SetAllowedOperations(int operations) { m_AllowedOperations = operations; }
        int GetAllowedOperations() const { return m_AllowedOperations; }

        bool IsDragging() const { return m_Dragging; }
        Core::IEventProvider& GetDraggingChangedEvent() { return m_DraggingChangedEvent; }
        DragDropOperation GetOperation() const { return m_Operation; }
        Core::IEventProvider& GetOperationChangedEvent() { return m_OperationChangedEvent; }

        Containers::IConstValueIterator<const char*>* CreateSupportedTypesIterator() const override;
        bool WriteData(System::IClipboard& clipboard, const char* type) override;

        // The source's enabled state, wherever the point is.
        bool HitTest(const Core::C2DPoint& point) const override;
        Graphics::I2DGraphics* GetDragImage() const override { return m_DragImage; }
        Core::C2DPoint GetDragImageOffset() const override { return Core::C2DPoint(0, 0); }
        bool HasDataType(const char* type) const override;
        int BeginDrag(const IMouseEvent& event) override;
        void SetOperation(DragDropOperation operation) override;
        void EndDrag(DragDropOperation operation) override;

    private:
        void ChangeOperation(DragDropOperation operation);
        void ChangeDragging(bool dragging);

        std::map<Core::CCharString, IClipboardDataProvider*> m_Providers;
        std::vector<Core::ICommand*> m_MoveCommands;
        DragDropOperation m_Operation = kDragDropNone;
        bool m_Dragging = false;
        Core::CEventProvider m_DraggingChangedEvent;
        Core::CEventProvider m_OperationChangedEvent;
        Graphics::I2DGraphics* m_DragImage = nullptr;
        int m_AllowedOperations = kDragDropCopy | kDragDropMove;
    };
} // namespace Pellam::GUI
