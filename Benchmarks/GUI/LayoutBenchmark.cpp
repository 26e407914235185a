// One leaf's size change beside placing the whole tree it lives in, so the pairs read as ratios of the work a
// relayout saves.

#include "Pellam/Layout/CGroupLayoutCell.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace LayoutBenchmark
{
    using namespace Pellam;
    using namespace Pellam::Layout;
    using Core::C2DDoublePoint;
    using Core::C2DSize;

    // A widget's cell: measured as the size its widget asks for.
    class CLeafCell : public CLayoutCell
    {
    public:
        explicit CLeafCell(C2DSize natural) : m_Natural(natural) {}

        void UpdateSize() override
        {
            if (!m_SizeDirty.IsDirty())
                return;
            SetSize(m_Natural);
            m_SizeDirty.SetClean();
        }

        void Arrange(const C2DDoublePoint& position, const Core::C2DPoint& placedPosition) override
        {
            m_DevicePosition = position;
            SetPlacedPosition(placedPosition, true);
        }

        void SetNaturalSize(C2DSize natural)
        {
            m_Natural = natural;
            InvalidateLayout();
        }

    private:
        C2DSize m_Natural;
    };

    // 1,011 cells: a column of 10 rows of 10 columns of 9 leaves, as a skin of many controls is built. With
    // fixedColumns the innermost columns have a size of their own, so a leaf's change stays inside its column.
    struct CTree
    {
        explicit CTree(bool fixedColumns) : root(0, 0, 4, 4, 2, ELayoutType::Column)
        {
            for (int r = 0; r < 10; ++r)
            {
                auto* row = new CGroupLayoutCell(0, 0, 2, 2, 3, ELayoutType::Row);
                for (int c = 0; c < 10; ++c)
                {
                    auto* column = new CGroupLayoutCell(60, 300, 1, 1, 2, ELayoutType::Column);
                    column->SetAutoSize(!fixedColumns);
                    for (int l = 0; l < 9; ++l)
                    {
                        auto* leaf = new CLeafCell(C2DSize(20 + l, 12 + c));
                        CLayoutOptions options;
                        if (l % 3 == 0)
                            options.SetFlex(1.0f);
                        column->AddCell(leaf, options, 1);
                        leaves.push_back(leaf);
                    }
                    row->AddCell(column, CLayoutOptions(), 1);
                }
                root.AddCell(row, CLayoutOptions(), 1);
            }
            root.SetLayoutEnabled(true, true);
        }

        CGroupLayoutCell root;
        std::vector<CLeafCell*> leaves;
    };

    void ChangeOneLeaf(benchmark::State& state, bool fixedColumns)
    {
        CTree tree(fixedColumns);
        CLeafCell* leaf = tree.leaves[tree.leaves.size() / 2];
        bool wide = false;
        for (auto _ : state)
        {
            wide = !wide;
            leaf->SetNaturalSize(C2DSize(wide ? 40 : 24, 14));
            benchmark::DoNotOptimize(leaf->GetPosition());
        }
    }

    // The change stays in the leaf's column: only those 10 cells are measured and placed again.
    void BM_LeafChange_InFixedColumn(benchmark::State& state)
    {
        ChangeOneLeaf(state, true);
    }
    BENCHMARK(BM_LeafChange_InFixedColumn);

    // Every group is as large as its content: the change climbs to the root, which places the tree again.
    void BM_LeafChange_ClimbingToTheRoot(benchmark::State& state)
    {
        ChangeOneLeaf(state, false);
    }
    BENCHMARK(BM_LeafChange_ClimbingToTheRoot);

    // The baseline: placing the whole tree.
    void BM_FullPlace(benchmark::State& state)
    {
        CTree tree(false);
        for (auto _ : state)
        {
            tree.root.Place(C2DDoublePoint(0.0, 0.0));
            benchmark::DoNotOptimize(tree.leaves.front()->GetPosition());
        }
    }
    BENCHMARK(BM_FullPlace);
} // namespace LayoutBenchmark
