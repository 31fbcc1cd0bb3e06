#include "Outlines.h"

#include <algorithm>
#include <array>

#include "platform/Random.h"

using plat::Point;

namespace {

// The cell of piece (c, r): cells are cw x ch, the remainder strip belongs to no piece.
struct Cell {
    int x0, y0, x1, y1;
};

Cell CellOf(int c, int r, int cw, int ch) { return {c * cw, r * ch, c * cw + cw, r * ch + ch}; }

Point Centre(const Cell& cell, int cw, int ch) { return {cell.x0 + cw / 2, cell.y0 + ch / 2}; }

// An edge in its own coordinates: a along the edge from its start corner, d across it
// (positive to the right of the left edge, below the bottom edge). Differences taken in
// edge coordinates equal those of the spec's absolute formulas, so truncation agrees.
struct EdgeFrame {
    Point origin;
    bool vertical;
    Point At(int a, int d) const {
        return vertical ? Point{origin.x + d, origin.y + a} : Point{origin.x + a, origin.y + d};
    }
};

void SampleCurve(Point p0, Point p1, Point p2, Point p3, Point* out) {
    const Point ctrl[4] = {p0, p1, p2, p3};
    SampleBezier(ctrl, out, 10);
}

int Side() { return plat::Random(100) >= 50 ? 1 : -1; }

// Style 1: one knob. `out` is the edge's first point (index s); writes s .. s+28.
// k is the knob unit along the edge, q across it. Draw order: K1, K2, side, C1, C2.
void KnobEdge(Point* out, const EdgeFrame& f, int length, int k, int q) {
    const int aK1 = k + plat::Random(2 * k / 5);
    const int aK2 = k + 3 * k / 5 + plat::Random(2 * k / 5);
    const int sigma = Side();
    const int d1 = sigma * (4 * q / 5 + plat::Random(q));
    const int d2 = sigma * (4 * q / 5 + plat::Random(q));
    const Point S = f.At(0, 0), E = f.At(length, 0);
    const Point K1 = f.At(aK1, 0), K2 = f.At(aK2, 0);
    const Point C1 = f.At(0, d1), C2 = f.At(3 * k, d2);
    SampleCurve(K1, C1, C2, K2, out + 10);
    // Shoulders: the nearer control point reflected through the foot, 1/8 along, 1/2 across.
    const Point A = f.At(aK1 + (aK1 - 0) / 8, (0 - d1) / 2);
    SampleCurve(S, S, A, K1, out);
    const Point B = f.At(aK2 + (aK2 - 3 * k) / 8, (0 - d2) / 2);
    SampleCurve(K2, B, E, E, out + 19);
}

// Style 0: three lobes, the middle one to the other side. Writes s+1 .. s+30.
// Draw order: the four feet, side, then C1 and C2 of each lobe.
void LobeEdge(Point* out, const EdgeFrame& f, int f5, int q) {
    Point feet[4];
    feet[0] = f.At(f5 + plat::Random(2 * f5 / 5), 0);
    feet[1] = f.At(f5 + 3 * f5 / 5 + plat::Random(2 * f5 / 5), 0);
    feet[2] = f.At(3 * f5 + plat::Random(2 * f5 / 5), 0);
    feet[3] = f.At(3 * f5 + 3 * f5 / 5 + plat::Random(2 * f5 / 5), 0);
    const int sigma = Side();
    for (int b = 0; b < 3; ++b) {
        const int side = b == 1 ? -sigma : sigma;
        const int d1 = side * (4 * q / 5 + plat::Random(q));
        const int d2 = side * (4 * q / 5 + plat::Random(q));
        SampleCurve(feet[b], f.At(b * f5, d1), f.At((3 + b) * f5, d2), feet[b + 1], out + 1 + 10 * b);
    }
}

// The shared skeleton of the curved styles. An outline has four edges of e + 1 points
// (consecutive edges share their corner): corners at 1, 1+e, 1+2e, 1+3e and 1+4e == n-1.
// `edge(out, frame, alongLength, acrossLength)` writes one generated edge between its corners.
// Pieces are visited row by row (the draw order); left and bottom edges are generated,
// right and top edges are the neighbours' copies in reverse, so neighbours match exactly.
template <class EdgeFn>
void GenerateCurved(Point* buffer, int width, int height, int columns, int rows, int e, EdgeFn edge) {
    const int cw = width / columns, ch = height / rows;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Point* p = OutlineSlot(buffer, c, r);
            const Cell cell = CellOf(c, r, cw, ch);
            p[0] = Centre(cell, cw, ch);
            p[1] = {cell.x0, cell.y0};
            p[1 + e] = {cell.x0, cell.y1};
            p[1 + 2 * e] = {cell.x1, cell.y1};
            p[1 + 3 * e] = {cell.x1, cell.y0};
            p[1 + 4 * e] = {cell.x0, cell.y0};
            edge(p + 1, EdgeFrame{p[1], true}, ch, cw);
            if (c == 0) std::fill(p + 1, p + 1 + e, p[1]);
            edge(p + 1 + e, EdgeFrame{p[1 + e], false}, cw, ch);
            if (r == rows - 1) std::fill(p + 2 + e, p + 1 + 2 * e, p[1 + e]);
        }
    }
    for (int c = 0; c < columns; ++c) {  // top border
        Point* p = OutlineSlot(buffer, c, 0);
        std::fill(p + 2 + 3 * e, p + 2 + 4 * e, p[1]);
    }
    for (int r = 0; r < rows; ++r) {  // right border
        Point* p = OutlineSlot(buffer, columns - 1, r);
        std::fill(p + 2 + 2 * e, p + 1 + 3 * e, p[1 + 2 * e]);
    }
    for (int r = 0; r < rows; ++r) {  // right edge = right neighbour's left edge, reversed
        for (int c = 0; c + 1 < columns; ++c) {
            Point* p = OutlineSlot(buffer, c, r);
            const Point* q = OutlineSlot(buffer, c + 1, r);
            for (int k = 1; k <= e + 1; ++k) p[2 + 3 * e - k] = q[k];
        }
    }
    for (int r = 1; r < rows; ++r) {  // top edge = upper neighbour's bottom edge, reversed
        for (int c = 0; c < columns; ++c) {
            Point* p = OutlineSlot(buffer, c, r);
            const Point* q = OutlineSlot(buffer, c, r - 1);
            for (int k = 1; k <= e + 1; ++k) p[2 + 4 * e - k] = q[e + k];
        }
    }
}

}  // namespace

int OutlinePointCount(int style) {
    switch (style) {
        case 0: return 126;
        case 1: return 118;
        case 2: return 6;
        default: return 0;
    }
}

namespace {

// Bernstein weights of one parameter, formed in double left to right exactly as the sum
// u*u*u*P0 + 3*u*u*t*P1 + 3*u*t*t*P2 + t*t*t*P3 would form them, so precomputing them
// changes no bit of the result.
struct Weights {
    double w[4];
};

Weights WeightsAt(int i, int n) {
    const float t = float(i) / float(n - 1);
    const float u = 1.0f - t;  // rounded to single precision, like t
    const double U = u, T = t;
    return {{U * U * U, 3 * U * U * T, 3 * U * T * T, T * T * T}};
}

// Single-precision coordinate, truncated toward zero (not rounded).
int Coordinate(const Weights& k, int p0, int p1, int p2, int p3) {
    const double sum = k.w[0] * p0 + k.w[1] * p1 + k.w[2] * p2 + k.w[3] * p3;
    return int(static_cast<float>(sum));
}

// The generators always sample 10 points.
constexpr int kSamples = 10;
const Weights* TenWeights() {
    static const auto table = [] {
        std::array<Weights, kSamples> w{};
        for (int i = 0; i < kSamples; ++i) w[size_t(i)] = WeightsAt(i, kSamples);
        return w;
    }();
    return table.data();
}

}  // namespace

void SampleBezier(const Point ctrl[4], Point* out, int n) {
    const Weights* table = n == kSamples ? TenWeights() : nullptr;
    for (int i = 0; i < n; ++i) {
        const Weights k = table ? table[i] : WeightsAt(i, n);
        out[i] = {Coordinate(k, ctrl[0].x, ctrl[1].x, ctrl[2].x, ctrl[3].x),
                  Coordinate(k, ctrl[0].y, ctrl[1].y, ctrl[2].y, ctrl[3].y)};
    }
}

void GenerateOutlinesStyle1(Point* buffer, int width, int height, int columns, int rows) {
    GenerateCurved(buffer, width, height, columns, rows, 29,
                   [](Point* out, const EdgeFrame& f, int along, int across) {
                       KnobEdge(out, f, along, along / 3, across / 3);
                   });
}

void GenerateOutlinesStyle0(Point* buffer, int width, int height, int columns, int rows) {
    GenerateCurved(buffer, width, height, columns, rows, 31,
                   [](Point* out, const EdgeFrame& f, int along, int across) {
                       LobeEdge(out, f, along / 5, across / 5);
                   });
}

void GenerateOutlinesStyle2(Point* buffer, int width, int height, int columns, int rows) {
    const int cw = width / columns, ch = height / rows;
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            Point* p = OutlineSlot(buffer, c, r);
            const Cell cell = CellOf(c, r, cw, ch);
            p[0] = Centre(cell, cw, ch);
            p[1] = {cell.x0, cell.y0};
            p[2] = {cell.x0, cell.y1};
            p[3] = {cell.x1, cell.y1};
            p[4] = {cell.x1, cell.y0};
            p[5] = {cell.x0, cell.y0};
        }
    }
}

int GenerateOutlines(int style, Point* buffer, int width, int height, int columns, int rows) {
    switch (style) {
        case 0: GenerateOutlinesStyle0(buffer, width, height, columns, rows); break;
        case 1: GenerateOutlinesStyle1(buffer, width, height, columns, rows); break;
        case 2: GenerateOutlinesStyle2(buffer, width, height, columns, rows); break;
        default: return 0;
    }
    return OutlinePointCount(style);
}
