#include "puzzle/Outlines.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform_core/Random.h"

using plat::Point;

namespace puzzle {

namespace {

// Bernstein weights of the eight inner samples (the ends are the end control points exactly),
// formed in double left to right exactly as the sum u*u*u*P0 + 3*u*u*t*P1 + 3*u*t*t*P2 +
// t*t*t*P3 forms them (t and u = 1 - t in single precision), so taking them from a table changes
// no bit of the result.
constexpr int kInner = kBezierSamples - 2;
struct Weights {
    double w[4];
};
constexpr std::array<Weights, kInner> kWeights = [] {
    std::array<Weights, kInner> weights{};
    for (int i = 0; i < kInner; ++i) {
        const float t = float(i + 1) / float(kBezierSamples - 1);
        const float u = 1.0f - t;
        const double U = u, T = t;
        weights[size_t(i)] = {{U * U * U, 3 * U * U * T, 3 * U * T * T, T * T * T}};
    }
    return weights;
}();

// One coordinate: summed in double, rounded to single precision, truncated toward zero.
int Coordinate(const Weights& k, double p0, double p1, double p2, double p3) {
    return int(static_cast<float>(k.w[0] * p0 + k.w[1] * p1 + k.w[2] * p2 + k.w[3] * p3));
}

// Where an edge's points go: `out`, its first point (index s) in its own piece, and, for an edge
// inside the picture, `back`, where that point goes in the neighbour, which runs the edge the
// other way: both pieces get the same points, so neighbours match exactly.
struct EdgePoints {
    Point* out;
    Point* back;  // none on the picture's border
};

// SampleBezier for n curves of an edge at once, each from point at[c] of the edge on: each weight
// is loaded once for all of them, and inlined into the edge the control points stay in registers
// (a call here costs a fifth of the outlines).
template <int N>
[[gnu::always_inline]] inline void SampleCurves(const Point (&p)[N][4], const EdgePoints& edge,
                                                const int (&at)[N]) {
    const auto put = [&](int c, int i, Point point) {
        edge.out[at[c] + i] = point;
        if (edge.back) edge.back[-(at[c] + i)] = point;
    };
    for (int c = 0; c < N; ++c) {
        put(c, 0, p[c][0]);
        put(c, kBezierSamples - 1, p[c][3]);
    }
    for (int i = 0; i < kInner; ++i) {
        const Weights& k = kWeights[size_t(i)];
        for (int c = 0; c < N; ++c)
            put(c, i + 1, {Coordinate(k, p[c][0].x, p[c][1].x, p[c][2].x, p[c][3].x),
                           Coordinate(k, p[c][0].y, p[c][1].y, p[c][2].y, p[c][3].y)});
    }
}

// random(m) for a modulus that stays fixed over a whole grid (never negative here): 0
// without a draw when m is 0. The remainder is computed by multiplication with a
// precomputed inverse (exact for every 32-bit draw), since a division per draw would cost
// more than the curve sampling.
class Modulus {
public:
    explicit Modulus(int m) : m_(uint32_t(m)), inverse_(m > 0 ? ~uint64_t(0) / uint32_t(m) + 1 : 0) {}
    bool Draws() const { return m_ != 0; }
    // The remainder of a draw; only when Draws().
    int Of(uint32_t draw) const {
        const uint64_t low = inverse_ * draw;
        return int((static_cast<unsigned __int128>(low) * m_) >> 64);
    }

private:
    uint32_t m_;
    uint64_t inverse_;
};

// The units of one edge orientation: `along` and `across` are the cell's sides along and
// across the edge, `unit` divides them (3 for knobs, 5 for lobes).
// An edge draws `feetDraws` times random(2k/5), once for its side and `depthDraws` times
// random(q); the moduli that are 0 make no draw, so the count is fixed per orientation.
struct EdgeUnits {
    int length;      // the cell's side along the edge
    int k;           // unit along the edge
    int q;           // unit across it
    Modulus feet;    // random(2k/5)
    Modulus depth;   // random(q)
    int draws;       // per edge
    EdgeUnits(int along, int across, int unit, int feetDraws, int depthDraws)
        : length(along),
          k(along / unit),
          q(across / unit),
          feet(2 * k / 5),
          depth(q),
          draws(feetDraws * feet.Draws() + 1 + depthDraws * depth.Draws()) {}
};

// The draws of one edge, taken from the generator in one call and handed out in order.
class EdgeDraws {
public:
    explicit EdgeDraws(const EdgeUnits& u) { plat::RandomDraws(draws_, u.draws); }
    int Random(const Modulus& m) { return m.Draws() ? m.Of(draws_[next_++]) : 0; }
    int Side() { return draws_[next_++] % 100 >= 50 ? 1 : -1; }

private:
    uint32_t draws_[11];  // the most an edge draws: four feet, the side and six depths
    int next_ = 0;
};

// The cell of piece (c, r): cells are cw x ch, the remainder strip belongs to no piece.
struct Cell {
    int x0, y0, x1, y1;
};

Cell CellOf(int c, int r, int cw, int ch) { return {c * cw, r * ch, c * cw + cw, r * ch + ch}; }

Point Centre(const Cell& cell, int cw, int ch) { return {cell.x0 + cw / 2, cell.y0 + ch / 2}; }

// An edge in its own coordinates: a along the edge from its start corner, d across it
// (positive to the right of the left edge, below the bottom edge). Differences taken in
// edge coordinates equal those of the absolute formulas, so truncation agrees.
struct EdgeFrame {
    Point origin;
    bool vertical;
    Point At(int a, int d) const {
        return vertical ? Point{origin.x + d, origin.y + a} : Point{origin.x + a, origin.y + d};
    }
};

// Style 1: one knob. `out` is the edge's first point (index s); writes s .. s+28.
// Units k = kh or kw along the edge, q across it. Draw order: K1, K2, side, C1, C2.
// A straight (border) edge makes its draws but samples nothing: its points are overwritten.
void KnobEdge(const EdgePoints& out, const EdgeFrame& f, const EdgeUnits& u, bool straight) {
    const int k = u.k, q = u.q, length = u.length;
    EdgeDraws draw(u);
    const int aK1 = k + draw.Random(u.feet);
    const int aK2 = k + 3 * k / 5 + draw.Random(u.feet);
    const int sigma = draw.Side();
    const int d1 = sigma * (4 * q / 5 + draw.Random(u.depth));
    const int d2 = sigma * (4 * q / 5 + draw.Random(u.depth));
    if (straight) return;
    const Point S = f.At(0, 0), E = f.At(length, 0);
    const Point K1 = f.At(aK1, 0), K2 = f.At(aK2, 0);
    const Point C1 = f.At(0, d1), C2 = f.At(3 * k, d2);
    // Shoulders: the nearer control point reflected through the foot, 1/8 along, 1/2 across.
    const Point A = f.At(aK1 + (aK1 - 0) / 8, (0 - d1) / 2);
    const Point B = f.At(aK2 + (aK2 - 3 * k) / 8, (0 - d2) / 2);
    SampleCurves<3>({{S, S, A, K1}, {K1, C1, C2, K2}, {K2, B, E, E}}, out, {0, 10, 19});
}

// Style 0: three lobes, the middle one to the other side. Writes s+1 .. s+30.
// Draw order: the four feet, side, then C1 and C2 of each lobe.
// Units f = fh or fw along the edge, q across it.
void LobeEdge(const EdgePoints& out, const EdgeFrame& f, const EdgeUnits& u, bool straight) {
    const int f5 = u.k, q = u.q;
    EdgeDraws draw(u);
    Point feet[4];
    feet[0] = f.At(f5 + draw.Random(u.feet), 0);
    feet[1] = f.At(f5 + 3 * f5 / 5 + draw.Random(u.feet), 0);
    feet[2] = f.At(3 * f5 + draw.Random(u.feet), 0);
    feet[3] = f.At(3 * f5 + 3 * f5 / 5 + draw.Random(u.feet), 0);
    const int sigma = draw.Side();
    Point lobes[3][4];
    for (int b = 0; b < 3; ++b) {
        const int side = b == 1 ? -sigma : sigma;
        const int d1 = side * (4 * q / 5 + draw.Random(u.depth));
        const int d2 = side * (4 * q / 5 + draw.Random(u.depth));
        lobes[b][0] = feet[b];
        lobes[b][1] = f.At(b * f5, d1);
        lobes[b][2] = f.At((3 + b) * f5, d2);
        lobes[b][3] = feet[b + 1];
    }
    if (!straight) SampleCurves<3>(lobes, out, {1, 11, 21});
}

// The curves are summed with SSE instructions, which run up to three times slower while AVX code
// run earlier in the process (a library's: the picture's decoding and scaling come before a
// board's build) has left the upper halves of the vector registers in use: 138 against 47 us for
// the outlines of 30x30 pieces, in about half the processes. vzeroupper clears them; the SSE
// registers keep their values.
void ClearUpperVectorHalves() {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(__AVX__)
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx) __asm__ volatile("vzeroupper");
#endif
}

// The shared skeleton of the curved styles. An outline has four edges of e + 1 points
// (consecutive edges share their corner): corners at 1, 1+e, 1+2e, 1+3e and 1+4e == n-1.
// `edge(out, frame, straight)` makes one edge's draws and, unless it lies on the border
// (straight), writes its points between its corners.
// Pieces are visited row by row (the draw order); left and bottom edges are generated, and
// written backward into the neighbours as their right and top edges.
template <class EdgeFn>
void GenerateCurved(Point* buffer, int width, int height, int columns, int rows, int e, EdgeFn edge) {
    ClearUpperVectorHalves();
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
            // The left edge is the left neighbour's right edge, which ends at its point 1+3e.
            const bool left = c == 0;
            edge(EdgePoints{p + 1, left ? nullptr : OutlineSlot(buffer, c - 1, r) + 1 + 3 * e}, EdgeFrame{p[1], true},
                 left);
            if (left) std::fill(p + 1, p + 1 + e, p[1]);
            // The bottom edge is the lower neighbour's top edge, which ends at its point 1+4e.
            const bool bottom = r == rows - 1;
            edge(EdgePoints{p + 1 + e, bottom ? nullptr : OutlineSlot(buffer, c, r + 1) + 1 + 4 * e},
                 EdgeFrame{p[1 + e], false}, bottom);
            if (bottom) std::fill(p + 2 + e, p + 1 + 2 * e, p[1 + e]);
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

void SampleBezier(Point p0, Point p1, Point p2, Point p3, Point* out) {
    SampleCurves<1>({{p0, p1, p2, p3}}, EdgePoints{out, nullptr}, {0});
}

void GenerateOutlinesStyle1(Point* buffer, int width, int height, int columns, int rows) {
    const int cw = width / columns, ch = height / rows;
    const EdgeUnits left(ch, cw, 3, 2, 2), bottom(cw, ch, 3, 2, 2);  // kh along the left edge, kw across
    GenerateCurved(buffer, width, height, columns, rows, 29, [&](const EdgePoints& out, const EdgeFrame& f, bool straight) {
        KnobEdge(out, f, f.vertical ? left : bottom, straight);
    });
}

void GenerateOutlinesStyle0(Point* buffer, int width, int height, int columns, int rows) {
    const int cw = width / columns, ch = height / rows;
    const EdgeUnits left(ch, cw, 5, 4, 6), bottom(cw, ch, 5, 4, 6);  // fh along the left edge, fw across
    GenerateCurved(buffer, width, height, columns, rows, 31, [&](const EdgePoints& out, const EdgeFrame& f, bool straight) {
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

}  // namespace puzzle
