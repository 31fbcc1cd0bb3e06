#pragma once
// Piece outlines: the buffer the generators fill and the board reads, and the three
// generators. Pure integer geometry on plat::Point; the only outside state used is the
// process-wide random generator (plat::Random), drawn in a fixed order.
#include <cstddef>

#include "platform_core/Geometry.h"
#include "shared/GameLayout.h"

namespace puzzle {

// The grid is at most 30 x 30; each piece has a slot of 130 points. The buffer is
// column-major: the slot of column c, row r begins at point (c * 30 + r) * 130.
using shared::kMaxGrid;
constexpr int kSlotPoints = 130;
constexpr int kOutlineBufferPoints = kMaxGrid * kMaxGrid * kSlotPoints;  // 117,000

inline plat::Point* OutlineSlot(plat::Point* buffer, int column, int row) {
    return buffer + (column * kMaxGrid + row) * kSlotPoints;
}
inline const plat::Point* OutlineSlot(const plat::Point* buffer, int column, int row) {
    return buffer + (column * kMaxGrid + row) * kSlotPoints;
}

// Points per outline by style: 126 for style 0, 118 for style 1, 6 for style 2; 0 for any
// other style (such a board has no pieces). Point n/2 is the cell's bottom-right corner.
int OutlinePointCount(int style);

// The cubic Bezier curve of control points p0 to p3 sampled at n evenly spaced parameters, both
// ends included; n is kBezierSamples wherever the generators sample. t and u = 1 - t are single
// precision; each coordinate is summed in double, rounded to single precision and truncated
// toward zero, so out[0] == p0 and out[n-1] == p3.
constexpr int kBezierSamples = 10;
void SampleBezier(plat::Point p0, plat::Point p1, plat::Point p2, plat::Point p3, plat::Point* out);

// Fill the slots of a columns x rows grid (each 1 to 30) for a picture of width x height.
// Cells are width/columns by height/rows; the remainder strip belongs to no piece. Every
// internal edge is generated once and copied in reverse into the neighbour, so neighbours
// share it point for point; border edges are straight. Polygons run counter-clockwise on
// screen (down the left edge first) and are explicitly closed.
void GenerateOutlinesStyle0(plat::Point* buffer, int width, int height, int columns, int rows);
void GenerateOutlinesStyle1(plat::Point* buffer, int width, int height, int columns, int rows);
// Plain rectangles; makes no random draws.
void GenerateOutlinesStyle2(plat::Point* buffer, int width, int height, int columns, int rows);

// Runs the generator of `style` and returns its point count; 0 (nothing written) for an
// unknown style.
int GenerateOutlines(int style, plat::Point* buffer, int width, int height, int columns, int rows);

}  // namespace puzzle
