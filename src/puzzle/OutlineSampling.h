#pragma once
// Sampling the outline generators' Bezier curves: ten points per curve, each coordinate formed
// exactly as the scalar sum forms it, packed several samples at a time where the processor can.
// Part of Outlines.cpp (included there alone): it must be compiled as that file is, without
// floating-point contraction.
#include <cstdint>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform_core/Geometry.h"

namespace puzzle::sampling {

using plat::Point;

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
constexpr int kInner = kSamples - 2;

// The weights of the eight inner samples, one array per control point, so that one coordinate
// of several samples is one packed operation. The packed sums keep the scalar sum's
// operations in its order: packed multiply and add round like their scalar forms, cvtpd2ps
// rounds to nearest like the conversion to float, cvttps2dq truncates like int(). Nothing
// may be fused, so Outlines.cpp is compiled without floating-point contraction.
struct alignas(32) InnerWeights {
    double w0[kInner], w1[kInner], w2[kInner], w3[kInner];
};
constexpr InnerWeights kInnerWeights = [] {
    InnerWeights w{};
    for (int i = 0; i < kInner; ++i) {
        const Weights k = WeightsAt(i + 1, kSamples);
        w.w0[i] = k.w[0];
        w.w1[i] = k.w[1];
        w.w2[i] = k.w[2];
        w.w3[i] = k.w[3];
    }
    return w;
}();

// A sampler writes the ten samples of one curve: Ten(p0, p1, p2, p3, out).
#if defined(__SSE2__)
struct PackedSampler {
    // Samples j .. j+3 of one coordinate, two per instruction.
    static __m128i Four(__m128d p0, __m128d p1, __m128d p2, __m128d p3, int j) {
        const InnerWeights& k = kInnerWeights;
        const auto sum = [&](int i) {
            __m128d s = _mm_mul_pd(_mm_load_pd(k.w0 + i), p0);
            s = _mm_add_pd(s, _mm_mul_pd(_mm_load_pd(k.w1 + i), p1));
            s = _mm_add_pd(s, _mm_mul_pd(_mm_load_pd(k.w2 + i), p2));
            return _mm_add_pd(s, _mm_mul_pd(_mm_load_pd(k.w3 + i), p3));
        };
        return _mm_cvttps_epi32(_mm_movelh_ps(_mm_cvtpd_ps(sum(j)), _mm_cvtpd_ps(sum(j + 2))));
    }
    static void Ten(Point p0, Point p1, Point p2, Point p3, Point* out) {
        static_assert(sizeof(Point) == 2 * sizeof(int32_t) && kInner == 8);
        const __m128d x0 = _mm_set1_pd(p0.x), x1 = _mm_set1_pd(p1.x), x2 = _mm_set1_pd(p2.x), x3 = _mm_set1_pd(p3.x);
        const __m128d y0 = _mm_set1_pd(p0.y), y1 = _mm_set1_pd(p1.y), y2 = _mm_set1_pd(p2.y), y3 = _mm_set1_pd(p3.y);
        out[0] = p0;
        auto* inner = reinterpret_cast<__m128i*>(out + 1);
        for (int j = 0; j < kInner; j += 4) {
            const __m128i xs = Four(x0, x1, x2, x3, j);
            const __m128i ys = Four(y0, y1, y2, y3, j);
            _mm_storeu_si128(inner + j / 2, _mm_unpacklo_epi32(xs, ys));
            _mm_storeu_si128(inner + j / 2 + 1, _mm_unpackhi_epi32(xs, ys));
        }
        out[kSamples - 1] = p3;
    }
};
#else
struct PackedSampler {
    static void Ten(Point p0, Point p1, Point p2, Point p3, Point* out) {
        const InnerWeights& w = kInnerWeights;
        out[0] = p0;
        for (int i = 0; i < kInner; ++i) {
            const Weights k{{w.w0[i], w.w1[i], w.w2[i], w.w3[i]}};
            out[i + 1] = {Coordinate(k, p0.x, p1.x, p2.x, p3.x), Coordinate(k, p0.y, p1.y, p2.y, p3.y)};
        }
        out[kSamples - 1] = p3;
    }
};
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PROHLIZEC_AVX_OUTLINES 1
// Four samples per instruction, for processors with AVX (checked at run time).
struct WideSampler {
    __attribute__((target("avx"))) static __m128i Four(__m256d p0, __m256d p1, __m256d p2, __m256d p3, int j) {
        const InnerWeights& k = kInnerWeights;
        __m256d s = _mm256_mul_pd(_mm256_load_pd(k.w0 + j), p0);
        s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_load_pd(k.w1 + j), p1));
        s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_load_pd(k.w2 + j), p2));
        s = _mm256_add_pd(s, _mm256_mul_pd(_mm256_load_pd(k.w3 + j), p3));
        return _mm_cvttps_epi32(_mm256_cvtpd_ps(s));
    }
    __attribute__((target("avx"))) static void Ten(Point p0, Point p1, Point p2, Point p3, Point* out) {
        const __m256d x0 = _mm256_set1_pd(p0.x), x1 = _mm256_set1_pd(p1.x), x2 = _mm256_set1_pd(p2.x),
                      x3 = _mm256_set1_pd(p3.x);
        const __m256d y0 = _mm256_set1_pd(p0.y), y1 = _mm256_set1_pd(p1.y), y2 = _mm256_set1_pd(p2.y),
                      y3 = _mm256_set1_pd(p3.y);
        out[0] = p0;
        auto* inner = reinterpret_cast<__m128i*>(out + 1);
        for (int j = 0; j < kInner; j += 4) {
            const __m128i xs = Four(x0, x1, x2, x3, j);
            const __m128i ys = Four(y0, y1, y2, y3, j);
            _mm_storeu_si128(inner + j / 2, _mm_unpacklo_epi32(xs, ys));
            _mm_storeu_si128(inner + j / 2 + 1, _mm_unpackhi_epi32(xs, ys));
        }
        out[kSamples - 1] = p3;
    }
};

inline bool HasAvx() {
    static const bool avx = __builtin_cpu_supports("avx");
    return avx;
}
#endif

}  // namespace puzzle::sampling
