#include "Outlines.h"

#include <algorithm>
#include <array>

#include "platform/Random.h"

using plat::Point;

namespace {

// Bernstein weights of one parameter, formed in double left to right exactly as the sum
// u*u*u*P0 + 3*u*u*t*P1 + 3*u*t*t*P2 + t*t*t*P3 would form them, so precomputing them
// changes no bit of the result. t and u = 1 - t are rounded to single precision.
struct Weights {
    double w[4];
};

constexpr Weights WeightsAt(int i, int n) {
    const float t = float(i) / float(n - 1);
    const float u = 1.0f - t;
    const double U = u, T = t;
    return {{U * U * U, 3 * U * U * T, 3 * U * T * T, T * T * T}};
}

// Single-precision coordinate, truncated toward zero (not rounded).
inline int Coordinate(const Weights& k, double p0, double p1, double p2, double p3) {
    const double sum = k.w[0] * p0 + k.w[1] * p1 + k.w[2] * p2 + k.w[3] * p3;
    return int(static_cast<float>(sum));
}

// The generators always sample 10 points; the ends are the end control points exactly.
constexpr int kSamples = 10;
constexpr auto kTenWeights = [] {
    std::array<Weights, kSamples> w{};
    for (int i = 0; i < kSamples; ++i) w[size_t(i)] = WeightsAt(i, kSamples);
    return w;
}();

inline void SampleTen(Point p0, Point p1, Point p2, Point p3, Point* out) {
    out[0] = p0;
    for (int i = 1; i < kSamples - 1; ++i) {
        const Weights& k = kTenWeights[size_t(i)];
        out[i] = {Coordinate(k, p0.x, p1.x, p2.x, p3.x), Coordinate(k, p0.y, p1.y, p2.y, p3.y)};
    }
    out[kSamples - 1] = p3;
}

// random(m) for a modulus that stays fixed over a whole grid (never negative here): 0
// without a draw when m is 0. The remainder is computed by multiplication with a
// precomputed inverse (exact for every 32-bit draw), since a division per draw would cost
// more than the curve sampling.
class Modulus {
public:
    explicit Modulus(int m) : m_(uint32_t(m)), inverse_(m > 0 ? ~uint64_t(0) / uint32_t(m) + 1 : 0) {}
    int Draw() const {
        if (m_ == 0) return 0;
        const uint64_t low = inverse_ * plat::RandomDraw();
        return int((static_cast<unsigned __int128>(low) * m_) >> 64);
    }

private:
    uint32_t m_;
    uint64_t inverse_;
};

// The units of one edge orientation: `along` and `across` are the cell's sides along and
// across the edge, `unit` divides them (3 for knobs, 5 for lobes).
struct EdgeUnits {
    int length;      // the cell's side along the edge
    int k;           // unit along the edge
    int q;           // unit across it
    Modulus feet;    // random(2k/5)
    Modulus depth;   // random(q)
    EdgeUnits(int along, int across, int unit)
        : length(along), k(along / unit), q(across / unit), feet(2 * k / 5), depth(q) {}
};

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

int Side() { return plat::RandomDraw() % 100 >= 50 ? 1 : -1; }

// Style 1: one knob. `out` is the edge's first point (index s); writes s .. s+28.
// Units k = kh or kw along the edge, q across it. Draw order: K1, K2, side, C1, C2.
// A straight (border) edge makes its draws but samples nothing: its points are overwritten.
void KnobEdge(Point* out, const EdgeFrame& f, const EdgeUnits& u, bool straight) {
    const int k = u.k, q = u.q, length = u.length;
    const int aK1 = k + u.feet.Draw();
    const int aK2 = k + 3 * k / 5 + u.feet.Draw();
    const int sigma = Side();
    const int d1 = sigma * (4 * q / 5 + u.depth.Draw());
    const int d2 = sigma * (4 * q / 5 + u.depth.Draw());
    if (straight) return;
    const Point S = f.At(0, 0), E = f.At(length, 0);
    const Point K1 = f.At(aK1, 0), K2 = f.At(aK2, 0);
    const Point C1 = f.At(0, d1), C2 = f.At(3 * k, d2);
    SampleTen(K1, C1, C2, K2, out + 10);
    // Shoulders: the nearer control point reflected through the foot, 1/8 along, 1/2 across.
    const Point A = f.At(aK1 + (aK1 - 0) / 8, (0 - d1) / 2);
    SampleTen(S, S, A, K1, out);
    const Point B = f.At(aK2 + (aK2 - 3 * k) / 8, (0 - d2) / 2);
    SampleTen(K2, B, E, E, out + 19);
}

// Style 0: three lobes, the middle one to the other side. Writes s+1 .. s+30.
// Draw order: the four feet, side, then C1 and C2 of each lobe.
// Units f = fh or fw along the edge, q across it.
void LobeEdge(Point* out, const EdgeFrame& f, const EdgeUnits& u, bool straight) {
    const int f5 = u.k, q = u.q;
    Point feet[4];
    feet[0] = f.At(f5 + u.feet.Draw(), 0);
    feet[1] = f.At(f5 + 3 * f5 / 5 + u.feet.Draw(), 0);
    feet[2] = f.At(3 * f5 + u.feet.Draw(), 0);
    feet[3] = f.At(3 * f5 + 3 * f5 / 5 + u.feet.Draw(), 0);
    const int sigma = Side();
    for (int b = 0; b < 3; ++b) {
        const int side = b == 1 ? -sigma : sigma;
        const int d1 = side * (4 * q / 5 + u.depth.Draw());
        const int d2 = side * (4 * q / 5 + u.depth.Draw());
        if (!straight) SampleTen(feet[b], f.At(b * f5, d1), f.At((3 + b) * f5, d2), feet[b + 1], out + 1 + 10 * b);
    }
}

// The shared skeleton of the curved styles. An outline has four edges of e + 1 points
// (consecutive edges share their corner): corners at 1, 1+e, 1+2e, 1+3e and 1+4e == n-1.
// `edge(out, frame, straight)` makes one edge's draws and, unless it lies on the border
// (straight), writes its points between its corners.
// Pieces are visited row by row (the draw order); left and bottom edges are generated,
// right and top edges are the neighbours' copies in reverse, so neighbours match exactly.
template <class EdgeFn>
void GenerateCurved(Point* buffer, int width, int height, int columns, int rows, int e, EdgeFn edge) {
    const int cw = width / columns, ch = height / rows;
    // Each edge is final as soon as its piece is made, so the copies into the neighbours
    // (and the border straightening) happen right then, while the points are in cache;
    // no copy overwrites anything but the corners, which it writes with the same values.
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
            edge(p + 1, EdgeFrame{p[1], true}, c == 0);
            if (c == 0) {
                std::fill(p + 1, p + 1 + e, p[1]);
            } else {  // the left neighbour's right edge is this left edge, reversed
                Point* left = OutlineSlot(buffer, c - 1, r);
                for (int k = 1; k <= e + 1; ++k) left[2 + 3 * e - k] = p[k];
            }
            edge(p + 1 + e, EdgeFrame{p[1 + e], false}, r == rows - 1);
            if (r == rows - 1) {
                std::fill(p + 2 + e, p + 1 + 2 * e, p[1 + e]);
            } else {  // the lower neighbour's top edge is this bottom edge, reversed
                Point* below = OutlineSlot(buffer, c, r + 1);
                for (int k = 1; k <= e + 1; ++k) below[2 + 4 * e - k] = p[e + k];
            }
            if (r == 0) std::fill(p + 2 + 3 * e, p + 2 + 4 * e, p[1]);                  // top border
            if (c == columns - 1) std::fill(p + 2 + 2 * e, p + 1 + 3 * e, p[1 + 2 * e]);  // right border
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

void SampleBezier(const Point ctrl[4], Point* out, int n) {
    if (n == kSamples) {
        SampleTen(ctrl[0], ctrl[1], ctrl[2], ctrl[3], out);
        return;
    }
    for (int i = 0; i < n; ++i) {
        const Weights k = WeightsAt(i, n);
        out[i] = {Coordinate(k, ctrl[0].x, ctrl[1].x, ctrl[2].x, ctrl[3].x),
                  Coordinate(k, ctrl[0].y, ctrl[1].y, ctrl[2].y, ctrl[3].y)};
    }
}

void GenerateOutlinesStyle1(Point* buffer, int width, int height, int columns, int rows) {
    const int cw = width / columns, ch = height / rows;
    const EdgeUnits left(ch, cw, 3), bottom(cw, ch, 3);  // kh along the left edge, kw across
    GenerateCurved(buffer, width, height, columns, rows, 29, [&](Point* out, const EdgeFrame& f, bool straight) {
        KnobEdge(out, f, f.vertical ? left : bottom, straight);
    });
}

void GenerateOutlinesStyle0(Point* buffer, int width, int height, int columns, int rows) {
    const int cw = width / columns, ch = height / rows;
    const EdgeUnits left(ch, cw, 5), bottom(cw, ch, 5);  // fh along the left edge, fw across
    GenerateCurved(buffer, width, height, columns, rows, 31, [&](Point* out, const EdgeFrame& f, bool straight) {
        LobeEdge(out, f, f.vertical ? left : bottom, straight);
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
