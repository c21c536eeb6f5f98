// Tools for pictures laid out as grids of equal cells (font sheets, frame sheets). Cell sizes are
// CPoints (x = width, y = height). The new images are alpha buffers from Gfx::NewBuffer; the caller
// frees them with Gfx::FreeImage.
//   RegridImage(image, cell, newCell)          every cell, at its own size, onto a grid of a new pitch
//   FindContentColumns(image, rect, threshold) the span of columns whose summed alpha exceeds threshold
//   PackGridCells(image, cell, margin)          each cell's content moved to margin pixels from its left
#pragma once

#include "tarn/utils/math/cpoint.h"
#include "tarn/utils/math/crect.h"

namespace tarn
{

class IPixel;

IPixel* RegridImage(IPixel* image, const CPoint& cell, const CPoint& newCell);
// (first, rect.y, last - first + 1, rect.h), or (0, 0, 0, 0) when no column counts.
CRect FindContentColumns(IPixel* image, const CRect& rect, int threshold);
IPixel* PackGridCells(IPixel* image, const CPoint& cell, int margin);

} // namespace tarn
