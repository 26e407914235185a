#pragma once

#include <vector>

namespace Pellam::GUI
{
    class IDragDropSource;
    class IDragDropTarget;

    // The drag sources and drop targets registered with one widget, in registration order, not owned.
    class CDragDropUtility
    {
    public:
        bool AddDragSource(IDragDropSource* source);
        bool RemoveDragSource(IDragDropSource* source);
        bool AddDropTarget(IDragDropTarget* target);
        bool RemoveDropTarget(IDragDropTarget* target);

        const std::vector<IDragDropSource*>& GetDragSources() const { return m_Sources; }
        const std::vector<IDragDropTarget*>& GetDropTargets() const { return m_Targets; }

    private:
        std::vector<IDragDropSource*> m_Sources;
        std::vector<IDragDropTarget*> m_Targets;
    };
} // namespace Pellam::GUI
