/*
 * Cuts a picture into equal cells and copies them, whole or trimmed to their visible columns, into
 * a fresh buffer. Both copying functions take the cell count from GridSize and go row by row;
 * packing also measures each cell with FindContentColumns. Pixels that no copy reaches stay as the
 * new buffer had them.
 */
#include "tarn/gfx/gridtools.h"

#include "tarn/gfx/gfx.h"
#include "tarn/gfx/ipixel.h"

namespace tarn
{
namespace
{

// Cells across and down; 0 for a cell without area.
CPoint GridSize(IPixel* image, const CPoint& cell)
{
    if (cell.x <= 0 || cell.y <= 0)
        return CPoint(0, 0);
    // Whole cells only: a picture 100 wide with cells of 32 gives 3, and its last 4 columns are
    // left out.
    return CPoint(image->GetWidth() / cell.x, image->GetHeight() / cell.y);
}

} // namespace

IPixel* RegridImage(IPixel* image, const CPoint& cell, const CPoint& newCell)
{
    const CPoint grid = GridSize(image, cell);
    IPixel* buffer = Gfx::NewBuffer(grid.x * newCell.x, grid.y * newCell.y);
    for (int row = 0; row < grid.y; ++row)
        for (int col = 0; col < grid.x; ++col)
            image->BlitRect(buffer, CRect(col * cell.x, row * cell.y, cell.x, cell.y),
                            CRect(col * newCell.x, row * newCell.y, cell.x, cell.y));
    return buffer;
}

CRect FindContentColumns(IPixel* image, const CRect& rect, int threshold)
{
    int first = -1, last = -1;
    for (int x = rect.x; x < rect.x + rect.w; ++x)
    {
        int sum = 0;
        bool counts = false;
        // Alpha is never negative, so the scan can stop once the sum passes the threshold.
        for (int y = rect.y; y < rect.y + rect.h && !counts; ++y)
        {
            sum += image->GetPixel(x, y).a;
            counts = sum > threshold;
        }
        if (!counts)
            continue;
        if (first < 0)
            first = x;
        // Gaps stay inside the span: counting columns 3 and 7 give a width of 5.
        last = x;
    }
    if (first < 0)
        return CRect();
    return CRect(first, rect.y, last - first + 1, rect.h);
}

IPixel* PackGridCells(IPixel* image, const CPoint& cell, int margin)
{
    const CPoint grid = GridSize(image, cell);
    IPixel* buffer = Gfx::NewBuffer(image->GetWidth(), image->GetHeight());
    for (int row = 0; row < grid.y; ++row)
        for (int col = 0; col < grid.x; ++col)
        {
            const CRect cellRect(col * cell.x, row * cell.y, cell.x, cell.y);
            CRect content = FindContentColumns(image, cellRect, 0);
            if (content.IsEmpty())
                continue;
            // Cuts columns off the right to keep the moved content in its cell: with cell 16 and
            // margin 2, 15 becomes 14.
            if (content.w > cell.x - margin)
                content.w = cell.x - margin;
            image->BlitRect(buffer, content, CRect(cellRect.x + margin, cellRect.y, content.w, content.h));
        }
    return buffer;
}

} // namespace tarn
