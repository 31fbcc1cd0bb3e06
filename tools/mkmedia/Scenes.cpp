// Procedural album scenes. Sizes are in units of one hundredth of the shorter side, so a
// scene keeps its composition at every picture size; the amount of detail grows with it.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>
#include <vector>

#include "Draw.h"
#include "Media.h"

namespace media {
namespace {

// Paints one of seven procedural landscapes or patterns into an image, using one palette and one
// seed. drawScene builds a Canvas that holds the image, an open painter, the random source and the
// unit size, then hands it to a scene function, which paints from back to front with shared
// helpers for sky, clouds, trees, houses, flowers and grass. Those helpers expect the painter to
// have no pen set, so code that sets one must clear it again. Because everything shares one random
// source, adding, removing or moving a random draw changes whatever is painted after it. Grain and
// a vignette finish the picture.
constexpr double kPi = 3.14159265358979323846;

// A rolling skyline: the sum of three sines, sampled at any x.
struct Ridge {
    double base = 0;
    std::array<double, 3> amp{}, freq{}, phase{};

    // The three waves get weaker and faster in turn: wave i has at most amplitude / (i + 1)
    // height, so together they move the line by no more than 1 + 1/2 + 1/3, about 1.83 times
    // amplitude, from the base. With an amplitude of 42 that is 77 pixels. The first wave makes
    // 0.6 to 1.2 full swings over the width. Nine random numbers are drawn here, so the shape is
    // fixed from then on.
    Ridge(Rng& rng, double baseY, double amplitude, double width) : base(baseY) {
        for (int i = 0; i < 3; ++i) {
            amp[i] = amplitude / (i + 1) * rng.range(0.6, 1.0);
            freq[i] = (i + 1) * rng.range(1.2, 2.4) * kPi / width;
            phase[i] = rng.range(0, 2 * kPi);
        }
    }
    double at(double x) const {
        double y = base;
        // The waves are subtracted because y grows downwards, so a positive sum is a hill.
        for (int i = 0; i < 3; ++i) y -= amp[i] * std::sin(x * freq[i] + phase[i]);
        return y;
    }
    // Closes the skyline into a shape that fills everything down to the bottom edge, ready for
    // filling or for use as a clip.
    QPainterPath area(int w, int h) const {
        QPainterPath p(QPointF(0, h));
        for (int x = 0; x <= w; x += 4) p.lineTo(x, at(x));
        // The loop moves in steps of 4 and can stop short of the right edge: at a width of 350 its
        // last point is 348. This extra point takes the skyline to the exact edge before the
        // outline turns down.
        p.lineTo(w, at(w));
        p.lineTo(w, h);
        p.closeSubpath();
        return p;
    }
};

// The state one scene works on. The image is declared before the painter, so the painter is
// destroyed first and never outlives the surface it paints on. The palette is held by reference
// and must live as long as the Canvas does. The unit u is a fraction: an 800x600 picture has 6
// pixels per unit, a 240x172 one has 1.72.
struct Canvas {
    QImage img;
    QPainter p;
    Rng rng;
    double u;  // one hundredth of the shorter side
    int w, h;
    const Palette& pal;

    Canvas(int width, int height, const Palette& palette, uint64_t seed)
        : img(width, height, QImage::Format_RGB32), rng(seed), u(std::min(width, height) / 100.0),
          w(width), h(height), pal(palette) {
        img.fill(palette.skyBottom);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // With no pen, shapes are filled without an outline. The drawing helpers rely on this
        // state and do not set it themselves.
        p.setPen(Qt::NoPen);
    }
    QColor accent() { return pal.accents[size_t(rng.below(int(pal.accents.size())))]; }
    // Scales the brightness by a random factor around 1; an amount of 0.12 gives factors from 0.88
    // to 1.12. It takes one random number per call.
    QColor vary(const QColor& c, double amount) { return shade(c, 1.0 + rng.range(-amount, amount)); }
};

// The gradient ends at the horizon and keeps its last colour below it, and the fill runs two
// pixels further so that no gap shows where the land or water begins. Scenes with hills pass a
// value below their skyline, so the brightest part lies behind the hills.
void sky(Canvas& c, double horizon) {
    QLinearGradient g(0, 0, 0, horizon);
    g.setColorAt(0, c.pal.skyTop);
    g.setColorAt(0.65, mix(c.pal.skyTop, c.pal.skyBottom, 0.6));
    g.setColorAt(1, c.pal.skyBottom);
    c.p.fillRect(QRectF(0, 0, c.w, horizon + 2), g);
}

// The glow reaches five times the disc's radius and fades to fully transparent exactly at the rim
// of its ellipse, which keeps that rim from showing. The solid disc goes on top.
void sun(Canvas& c, QPointF at, double r) {
    QRadialGradient glow(at, r * 5);
    glow.setColorAt(0, withAlpha(c.pal.sun, 150));
    glow.setColorAt(1, withAlpha(c.pal.sun, 0));
    c.p.setBrush(glow);
    c.p.drawEllipse(at, r * 5, r * 5);
    c.p.setBrush(c.pal.sun);
    c.p.drawEllipse(at, r, r);
}

// The limits top and bottom are pixel rows for the cloud centres, not units. Centres may lie up to
// 5% of the width outside the picture, so some clouds are cut by its sides.
void clouds(Canvas& c, double top, double bottom, int count) {
    for (int i = 0; i < count; ++i) {
        const QPointF at(c.rng.range(-0.05, 1.05) * c.w, c.rng.range(top, bottom));
        const double size = c.rng.range(4, 9) * c.u;
        const QColor light = shade(mix(c.pal.skyBottom, QColor(255, 250, 240), 0.7), 1.05);
        const QColor dark = mix(light, c.pal.skyTop, 0.35);
        // Eight puffs make one cloud. Each is drawn twice, first dark and a quarter of its height
        // radius lower, then light, so a shaded rim remains along the underside.
        for (int k = 0; k < 8; ++k) {
            const QPointF off(c.rng.range(-2.2, 2.2) * size, c.rng.range(-0.35, 0.25) * size);
            const double rx = size * c.rng.range(0.6, 1.2), ry = rx * c.rng.range(0.45, 0.7);
            c.p.setBrush(withAlpha(dark, 90));
            c.p.drawEllipse(at + off + QPointF(0, ry * 0.25), rx, ry);
            c.p.setBrush(withAlpha(light, 170));
            c.p.drawEllipse(at + off, rx, ry);
        }
    }
}

// The foot of the trunk stands at ground, and size is not the full height: the crown's centre is
// 1.15 sizes up, and its circles can reach 0.4 + 0.45 further, so a tree may be twice its size
// tall.
void tree(Canvas& c, double x, double ground, double size) {
    c.p.setBrush(shade(c.pal.wood, 0.6));
    c.p.drawRect(QRectF(x - size * 0.08, ground - size * 0.9, size * 0.16, size * 0.9));
    const QPointF crown(x, ground - size * 1.15);
    for (int k = 0; k < 7; ++k) {
        const QPointF off(c.rng.range(-0.45, 0.45) * size, c.rng.range(-0.4, 0.3) * size);
        const double r = size * c.rng.range(0.3, 0.45);
        // The first three circles are the dark foliage and the next four the middle tone, so the
        // darker ones end up behind.
        c.p.setBrush(c.vary(c.pal.foliage[k < 3 ? 0 : 1], 0.12));
        c.p.drawEllipse(crown + off, r, r);
    }
    for (int k = 0; k < 4; ++k) {  // sunlit leaves on the upper right
        const QPointF off(c.rng.range(0.0, 0.4) * size, c.rng.range(-0.5, -0.1) * size);
        c.p.setBrush(withAlpha(c.pal.foliage[2], 170));
        c.p.drawEllipse(crown + off, size * 0.16, size * 0.13);
    }
}

// Unlike tree, size here is the full height. The three tiers get wider and brighter going down,
// and each starts above the lower edge of the one before: the second begins at 0.78 of the height
// while the first ends at 0.45, so no trunk shows between them.
void pine(Canvas& c, double x, double ground, double size, const QColor& colour) {
    c.p.setBrush(shade(c.pal.wood, 0.5));
    c.p.drawRect(QRectF(x - size * 0.04, ground - size * 0.25, size * 0.08, size * 0.25));
    for (int k = 0; k < 3; ++k) {
        const double top = ground - size * (1.0 - k * 0.22), bottom = ground - size * (0.45 - k * 0.18);
        const double half = size * (0.2 + k * 0.08);
        QPolygonF tri({QPointF(x, top), QPointF(x - half, bottom), QPointF(x + half, bottom)});
        c.p.setBrush(shade(colour, 0.9 + 0.08 * k));
        c.p.drawPolygon(tri);
    }
}

// The house is centred on x and stands on ground. Width, wall height, wall tint and roof colour
// are random; the ridge is 0.55 sizes above the wall, so the whole is at most 1.45 sizes tall. The
// shadow strip is painted before the windows and door, which therefore keep their full colours.
void house(Canvas& c, double x, double ground, double size) {
    const double wdt = size * c.rng.range(0.9, 1.4), hgt = size * c.rng.range(0.6, 0.9);
    const QRectF wall(x - wdt / 2, ground - hgt, wdt, hgt);
    c.p.setBrush(c.vary(c.pal.wall, 0.08));
    c.p.drawRect(wall);
    c.p.setBrush(withAlpha(QColor(0, 0, 0), 40));  // shaded side
    c.p.drawRect(QRectF(wall.right() - wdt * 0.3, wall.top(), wdt * 0.3, hgt));
    const QColor roof = c.rng.below(2) ? c.pal.accents[2] : shade(c.pal.accents[0], 0.7);
    QPolygonF r({QPointF(wall.left() - size * 0.1, wall.top()), QPointF(x, wall.top() - size * 0.55),
                 QPointF(wall.right() + size * 0.1, wall.top())});
    c.p.setBrush(shade(roof, 0.85));
    c.p.drawPolygon(r);
    c.p.setBrush(shade(c.pal.water, 0.55));
    const double win = size * 0.16;
    c.p.drawRect(QRectF(wall.left() + wdt * 0.15, wall.top() + hgt * 0.25, win, win));
    c.p.drawRect(QRectF(wall.right() - wdt * 0.15 - win, wall.top() + hgt * 0.25, win, win));
    c.p.setBrush(shade(c.pal.wood, 0.7));
    c.p.drawRect(QRectF(x - win * 0.6, ground - hgt * 0.5, win * 1.2, hgt * 0.5));
}

// The petals are spread evenly around a random starting angle. They reach a little beyond r, to
// about 1.17 times r, because the darker ellipse under each one sits further out and is larger.
void flower(Canvas& c, QPointF at, double r, const QColor& petal, int petals) {
    const double turn = c.rng.range(0, kPi);
    for (int k = 0; k < petals; ++k) {
        const double a = turn + k * 2 * kPi / petals;
        // Translation and rotation add up in the painter, so each petal starts from a saved state;
        // without the restore the second petal would be placed relative to the first.
        c.p.save();
        c.p.translate(at);
        // The angle is kept in radians, while the painter turns in degrees.
        c.p.rotate(a * 180 / kPi);
        c.p.setBrush(shade(petal, 0.8));
        c.p.drawEllipse(QPointF(r * 0.62, r * 0.05), r * 0.55, r * 0.3);
        c.p.setBrush(petal);
        c.p.drawEllipse(QPointF(r * 0.6, 0), r * 0.5, r * 0.26);
        c.p.restore();
    }
    c.p.setBrush(shade(c.pal.accents[1], 0.75));
    c.p.drawEllipse(at, r * 0.28, r * 0.28);
    c.p.setBrush(withAlpha(QColor(255, 255, 230), 120));
    c.p.drawEllipse(at - QPointF(r * 0.08, r * 0.08), r * 0.1, r * 0.1);
}

// The limits top and bottom are pixel rows for the roots; the blades grow upwards and may rise
// above top.
void grass(Canvas& c, double top, double bottom, int count) {
    for (int i = 0; i < count; ++i) {
        const double x = c.rng.uniform() * c.w, y = c.rng.range(top, bottom);
        // Blades get longer towards the viewer: the factor runs from 0.5 at top to 1.5 at bottom.
        // With a unit of 6 pixels that gives lengths from 4.5 to 36 pixels. The lower limit of 1.0
        // keeps the division valid when the strip has no height.
        const double len = c.rng.range(1.5, 4.0) * c.u * (0.5 + (y - top) / std::max(1.0, bottom - top));
        QPainterPath blade(QPointF(x, y));
        blade.quadTo(x + c.rng.range(-1, 1) * len * 0.3, y - len * 0.6, x + c.rng.range(-1, 1) * len * 0.5, y - len);
        c.p.setPen(QPen(c.vary(c.pal.foliage[size_t(c.rng.below(3))], 0.15), std::max(1.0, c.u * 0.25)));
        c.p.drawPath(blade);
    }
    // The helpers called after this one expect to paint without outlines.
    c.p.setPen(Qt::NoPen);
}

// Three hills lie behind one another, and whatever stands on a hill is painted before the next
// one, which then covers its lower part.
void countryside(Canvas& c) {
    const double horizon = c.h * 0.42;
    sky(c, horizon + c.h * 0.1);
    sun(c, QPointF(c.w * c.rng.range(0.6, 0.85), c.h * 0.16), 5 * c.u);
    clouds(c, c.h * 0.05, c.h * 0.3, 3 + c.w / 400);
    // The ridges are made together and kept, because trees, houses and flowers later ask them for
    // the ground height at their own x. Their base lines are at 0.42, 0.55 and 0.75 of the height:
    // 252, 330 and 450 in a picture 600 high.
    Ridge far(c.rng, horizon, c.h * 0.07, c.w), mid(c.rng, horizon + c.h * 0.13, c.h * 0.06, c.w),
        near(c.rng, horizon + c.h * 0.33, c.h * 0.05, c.w);
    c.p.setBrush(c.pal.hills[0]);
    c.p.drawPath(far.area(c.w, c.h));
    c.p.save();  // faint fields in the haze
    // Some patches are placed above the skyline, so the clip keeps them off the sky.
    c.p.setClipPath(far.area(c.w, c.h));
    // Adding 1 before the cut to an integer keeps the divisor from being zero in tiny pictures. At
    // 800x600 this is 800 / 25, or 32 patches. The other counts divided by a unit size use the
    // same guard.
    for (int i = 0; i < c.w / int(4 * c.u + 1); ++i) {
        const QPointF at(c.rng.uniform() * c.w, c.rng.range(horizon - c.h * 0.08, horizon + c.h * 0.12));
        c.p.setBrush(withAlpha(c.rng.below(2) ? shade(c.pal.hills[0], 0.85) : mix(c.pal.hills[0], c.pal.hills[1], 0.5), 120));
        c.p.drawEllipse(at, c.u * c.rng.range(5, 12), c.u * c.rng.range(1, 2.5));
    }
    c.p.restore();
    for (int i = 0; i < c.w / int(3 * c.u + 1); ++i) {  // distant woods along the first ridge
        const double tx = c.rng.uniform() * c.w;
        // The foot is set one to six units below the skyline, so that the tree stands on the hill
        // and not on its very edge.
        tree(c, tx, far.at(tx) + c.u * c.rng.range(1, 6), c.u * c.rng.range(1.2, 2.2));
    }

    // Patchwork fields on the middle hill, each strip a little different.
    c.p.save();
    c.p.setClipPath(mid.area(c.w, c.h));
    // Neighbouring strips have different slants, so wedges can open between them further down.
    // This fill is what shows there.
    c.p.fillRect(QRectF(0, 0, c.w, c.h), c.pal.hills[1]);
    // Strips start and end 20% outside the picture because a slant can move their lower end by ten
    // units, at most a tenth of the width, to either side. Starting at zero could leave a bare
    // corner.
    double x = -c.w * 0.2;
    while (x < c.w * 1.2) {
        const double wdt = c.rng.range(8, 22) * c.u, slant = c.rng.range(-10, 10) * c.u;
        // Of four equally likely values, one gives a field tinted with an accent, one a green
        // field, and the remaining two a plain field that varies the hill's own colour.
        const int kind = c.rng.below(4);
        const QColor field = kind == 0   ? mix(c.pal.hills[1], c.pal.accents[1], 0.5)
                             : kind == 1 ? mix(c.pal.hills[1], c.pal.foliage[2], 0.65)
                                         : c.vary(c.pal.hills[1], 0.14);
        // The strip spans the full height of the picture; the clip set above cuts it to the hill,
        // so no strip has to follow the ridge.
        QPolygonF strip({QPointF(x, 0), QPointF(x + wdt, 0), QPointF(x + wdt + slant, c.h), QPointF(x + slant, c.h)});
        c.p.setBrush(field);
        c.p.drawPolygon(strip);
        c.p.setPen(QPen(withAlpha(shade(field, 0.8), 120), std::max(1.0, c.u * 0.2)));
        for (double r = 0; r < wdt; r += c.u * 1.2)  // furrows
            c.p.drawLine(QPointF(x + r, 0), QPointF(x + r + slant, c.h));
        c.p.setPen(Qt::NoPen);
        for (double t = mid.base - c.h * 0.1; t < c.h; t += c.u * 1.1) {  // a hedge of small bushes
            c.p.setBrush(c.vary(c.pal.foliage[c.rng.below(2)], 0.12));
            // The bush's x follows the strip's slanted right side: the shift is slant * t /
            // height, so it is half the slant at mid-height and the whole slant at the bottom.
            c.p.drawEllipse(QPointF(x + wdt + slant * t / c.h, t), c.u * 0.9, c.u * 0.7);
        }
        x += wdt;
    }
    c.p.restore();
    for (int i = 0; i < 3 + c.w / 300; ++i) {
        const double hx = c.rng.range(0.05, 0.95) * c.w;
        // The house's foot lies four units below the ridge, which keeps both ends of its base on
        // the hill where the ground slopes gently.
        house(c, hx, mid.at(hx) + c.u * 4, c.u * c.rng.range(5, 8));
    }
    for (int i = 0; i < 6 + c.w / 120; ++i) {
        const double tx = c.rng.uniform() * c.w;
        tree(c, tx, mid.at(tx) + c.u * c.rng.range(2, 12), c.u * c.rng.range(4, 8));
    }

    QLinearGradient ng(0, near.base - c.h * 0.05, 0, c.h);
    ng.setColorAt(0, c.pal.hills[2]);
    ng.setColorAt(1, shade(c.pal.hills[2], 0.6));
    c.p.setBrush(ng);
    c.p.drawPath(near.area(c.w, c.h));
    // One blade for about six square units, so pictures of the same proportions get nearly the
    // same number at any size. At 800x600 it is 480000 / 217, or 2211.
    grass(c, near.base - c.h * 0.03, c.h, c.w * c.h / int(c.u * c.u * 6 + 1));
    for (int i = 0; i < 20 + c.w / 25; ++i) {
        const double fx = c.rng.uniform() * c.w;
        // Flowers stay at least two units below the near skyline and in the lowest 24% of the
        // picture. The ridge's dips reach about 0.84 of the height at most, so the lower limit
        // stays above the bottom edge.
        const double fy = c.rng.range(std::max(near.at(fx) + c.u * 2, c.h * 0.76), c.h * 1.0);
        flower(c, QPointF(fx, fy), c.u * c.rng.range(0.8, 2.2) * (0.6 + fy / c.h), c.accent(), 5 + c.rng.below(3));
    }
}

void harbour(Canvas& c) {
    const double horizon = c.h * 0.46;
    sky(c, horizon);
    // The sun's centre is nine units above the horizon and its radius is six, so the whole disc
    // clears the water. The position is kept because the light on the waves is centred under it.
    const QPointF sunAt(c.w * c.rng.range(0.55, 0.75), horizon - 9 * c.u);
    sun(c, sunAt, 6 * c.u);
    for (int i = 0; i < 5 + c.w / 200; ++i) {  // long thin evening clouds
        const QPointF at(c.rng.uniform() * c.w, c.rng.range(0.05, 0.32) * c.h);
        c.p.setBrush(withAlpha(mix(c.pal.skyBottom, QColor(255, 245, 230), 0.5), 150));
        c.p.drawEllipse(at, c.rng.range(10, 25) * c.u, c.rng.range(0.6, 1.4) * c.u);
    }
    // Headland with a lighthouse.
    Ridge land(c.rng, horizon - c.u * 2, c.h * 0.03, c.w);
    QPainterPath head(QPointF(0, horizon));
    // The extra lift of six units shrinks evenly to nothing at 38% of the width, so the headland
    // slopes down to the sea. Taking the smaller y with the horizon keeps the land from dipping
    // below the water line.
    for (double x = 0; x <= c.w * 0.38; x += 4) head.lineTo(x, std::min(horizon, land.at(x) - c.u * 6 * (1 - x / (c.w * 0.38))));
    head.lineTo(c.w * 0.42, horizon);
    c.p.setBrush(c.pal.hills[1]);
    c.p.drawPath(head);
    // Repeats the headland's formula at 12% of the width, so the tower stands on the outline drawn
    // above. Both have to be changed together.
    const double lx = c.w * 0.12, lt = land.at(lx) - c.u * 6 * (1 - 0.12 / 0.38);
    for (int k = 0; k < 5; ++k) {
        c.p.setBrush(k % 2 ? c.pal.accents[2] : QColor(245, 240, 228));
        // Five bands of three units are stacked upwards, each 0.2 units narrower than the one
        // below and centred on the same axis, for a tower 15 units high.
        c.p.drawRect(QRectF(lx - c.u * (1.4 - k * 0.1), lt - c.u * (3 + k * 3), c.u * (2.8 - k * 0.2), c.u * 3));
    }
    c.p.setBrush(c.pal.sun);
    c.p.drawEllipse(QPointF(lx, lt - c.u * 17), c.u * 1.1, c.u * 1.1);
    for (int i = 0; i < 3; ++i) house(c, c.w * (0.2 + 0.05 * i), std::min(horizon, land.at(c.w * (0.2 + 0.05 * i))) + c.u, c.u * 3);

    const double shore = c.h * 0.8;
    QLinearGradient sea(0, horizon, 0, shore);
    sea.setColorAt(0, mix(c.pal.water, c.pal.skyBottom, 0.45));
    sea.setColorAt(1, shade(c.pal.water, 0.7));
    // The sea is painted after the headland and its houses, so whatever reaches below the horizon,
    // such as a house's foot, is covered by water.
    c.p.fillRect(QRectF(0, horizon, c.w, shore - horizon + 1), sea);
    for (int i = 0; i < c.w * c.h / int(c.u * c.u * 12 + 1); ++i) {  // waves
        // Depth runs from 0 at the horizon to 1 at the shore and drives the perspective: before
        // the random factor, waves grow from one to six units in length, and their lines from 0.15
        // to 0.55 units in thickness, though never below one pixel.
        const double y = c.rng.range(horizon + 1, shore), depth = (y - horizon) / (shore - horizon);
        const double x = c.rng.uniform() * c.w, len = c.u * (1 + depth * 5) * c.rng.range(0.5, 1.5);
        c.p.setPen(QPen(c.rng.below(2) ? withAlpha(shade(c.pal.water, 1.35), 150) : withAlpha(shade(c.pal.water, 0.55), 140),
                        std::max(1.0, c.u * (0.15 + depth * 0.4))));
        c.p.drawLine(QPointF(x, y), QPointF(x + len, y));
    }
    for (int i = 0; i < 60 + c.h / 4; ++i) {  // the sun's path on the water
        // The glitter widens towards the viewer. At 800x600 the water spans 204 rows, so spread
        // grows from about 12 at the horizon to 83 at the shore.
        const double y = c.rng.range(horizon + 1, shore), spread = (y - horizon) * 0.35 + c.u * 2;
        const double x = sunAt.x() + c.rng.gauss() * spread * 0.4;
        c.p.setPen(QPen(withAlpha(c.pal.sun, 200), std::max(1.0, c.u * 0.4)));
        c.p.drawLine(QPointF(x, y), QPointF(x + c.u * c.rng.range(1, 4), y));
    }
    c.p.setPen(Qt::NoPen);
    // Boats, far ones first.
    const int boats = 3 + c.w / 400;
    for (int i = 0; i < boats; ++i) {
        // Depth rises with i, so nearer boats are painted later, lower and larger. An 800x600
        // picture has five boats with depths from 1/6 to 5/6, which gives sizes from 21 to 57
        // pixels. Depth never reaches 0 or 1, so no boat sits on the horizon line.
        const double depth = (i + 1.0) / (boats + 1), y = horizon + (shore - horizon) * depth * 0.9;
        const double s = c.u * (2 + depth * 9), x = c.w * c.rng.range(0.1, 0.9);
        const QColor hull = c.accent(), sail = c.rng.below(2) ? QColor(246, 238, 220) : mix(c.accent(), QColor(255, 255, 255), 0.3);
        QPainterPath hp(QPointF(x - s * 1.6, y - s * 0.5));
        hp.lineTo(x + s * 1.8, y - s * 0.5);
        hp.quadTo(x + s * 1.2, y + s * 0.2, x - s * 1.1, y + s * 0.15);
        hp.closeSubpath();
        c.p.setBrush(withAlpha(shade(hull, 0.7), 90));  // reflection
        c.p.drawEllipse(QPointF(x, y + s * 0.6), s * 1.5, s * 0.35);
        c.p.setBrush(hull);
        c.p.drawPath(hp);
        c.p.setBrush(shade(hull, 1.4));
        c.p.drawRect(QRectF(x - s * 1.5, y - s * 0.52, s * 3.2, s * 0.12));
        c.p.setPen(QPen(shade(c.pal.wood, 0.5), std::max(1.0, s * 0.08)));
        c.p.drawLine(QPointF(x, y - s * 0.5), QPointF(x, y - s * 4.2));
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(sail);
        c.p.drawPolygon(QPolygonF({QPointF(x + s * 0.1, y - s * 4.0), QPointF(x + s * 0.1, y - s * 0.8), QPointF(x + s * 1.7, y - s * 0.8)}));
        c.p.setBrush(shade(sail, 0.85));
        c.p.drawPolygon(QPolygonF({QPointF(x - s * 0.1, y - s * 3.6), QPointF(x - s * 0.1, y - s * 0.8), QPointF(x - s * 1.4, y - s * 0.8)}));
        c.p.setBrush(withAlpha(c.pal.accents[0], 180));
        // The stripe lies inside the sail: at 1.6 s above the water line the sail is 1.2 s wide,
        // and the stripe takes 1.0 s of it.
        c.p.drawRect(QRectF(x + s * 0.1, y - s * 1.6, s * 1.0, s * 0.25));
    }
    // Beach with pebbles and huts.
    QLinearGradient sand(0, shore, 0, c.h);
    sand.setColorAt(0, shade(c.pal.earth, 0.85));
    sand.setColorAt(0.15, mix(c.pal.earth, c.pal.cloth, 0.5));
    sand.setColorAt(1, mix(c.pal.earth, c.pal.cloth, 0.3));
    QPainterPath beach(QPointF(0, c.h));
    for (double x = 0; x <= c.w; x += 6) beach.lineTo(x, shore + std::sin(x / (c.u * 9)) * c.u * 1.2);
    beach.lineTo(c.w, c.h);
    c.p.setBrush(sand);
    c.p.drawPath(beach);
    for (int i = 0; i < c.w * c.h / int(c.u * c.u * 30 + 1); ++i) {
        const double y = c.rng.range(shore + c.u * 2, c.h), r = c.u * c.rng.range(0.3, 1.0) * (y / c.h);
        c.p.setBrush(c.vary(c.rng.below(3) ? c.pal.earth : QColor(150, 150, 150), 0.25));
        c.p.drawEllipse(QPointF(c.rng.uniform() * c.w, y), r * 1.4, r);
    }
    for (int i = 0; i < 4; ++i) {
        const double x = c.w * (0.58 + i * 0.1), top = shore + c.u * 3, wdt = c.u * 7, hgt = c.u * 9;
        for (int s = 0; s < 5; ++s) {
            c.p.setBrush(s % 2 ? QColor(246, 238, 220) : c.pal.accents[size_t(i)]);
            // The stripes overlap by half a pixel, because smoothed edges that only touch would
            // let the sand show through as a thin line. The odd ones are cream, so both outer
            // stripes of a hut are coloured.
            c.p.drawRect(QRectF(x + s * wdt / 5, top, wdt / 5 + 0.5, hgt));
        }
        c.p.setBrush(shade(c.pal.wood, 0.75));
        c.p.drawPolygon(QPolygonF({QPointF(x - c.u, top), QPointF(x + wdt / 2, top - c.u * 3), QPointF(x + wdt + c.u, top)}));
    }
}

// Stripes take the first 35% of a step, and the diamonds sit at 67%, about the middle of the plain
// part. Diamonds in the lowest row can reach below the area, so whatever adjoins it should be
// painted afterwards, as the table is.
void wallpaper(Canvas& c, const QRectF& area) {
    QLinearGradient g(0, area.top(), 0, area.bottom());
    g.setColorAt(0, shade(c.pal.wall, 0.8));
    g.setColorAt(1, c.pal.wall);
    c.p.fillRect(area, g);
    const double step = c.u * 7;
    for (double x = area.left(); x < area.right(); x += step) {
        c.p.setBrush(withAlpha(shade(c.pal.wall, 0.85), 110));
        c.p.drawRect(QRectF(x, area.top(), step * 0.35, area.height()));
        for (double y = area.top() + step * 0.5; y < area.bottom(); y += step) {
            const QPointF m(x + step * 0.67, y + (int(x / step) % 2) * step * 0.5);
            c.p.setBrush(withAlpha(c.pal.accents[3], 110));
            c.p.drawPolygon(QPolygonF({m + QPointF(0, -c.u * 1.4), m + QPointF(c.u, 0), m + QPointF(0, c.u * 1.4), m + QPointF(-c.u, 0)}));
            c.p.setBrush(withAlpha(c.pal.accents[2], 130));
            c.p.drawEllipse(m, c.u * 0.4, c.u * 0.4);
        }
    }
}

void fruit(Canvas& c, QPointF at, double r, const QColor& colour) {
    c.p.setBrush(withAlpha(QColor(0, 0, 0), 60));
    c.p.drawEllipse(at + QPointF(r * 0.3, r * 0.85), r * 1.1, r * 0.3);
    QRadialGradient g(at - QPointF(r * 0.35, r * 0.4), r * 1.5);
    g.setColorAt(0, shade(colour, 1.45));
    g.setColorAt(0.35, colour);
    g.setColorAt(1, shade(colour, 0.45));
    c.p.setBrush(g);
    c.p.drawEllipse(at, r, r * 0.95);
    c.p.setPen(QPen(shade(c.pal.wood, 0.4), std::max(1.0, r * 0.1)));
    c.p.drawLine(at - QPointF(0, r * 0.8), at - QPointF(-r * 0.15, r * 1.2));
    c.p.setPen(Qt::NoPen);
}

void rock(Canvas& c, QPointF at, double r, const QColor& colour) {
    c.p.setBrush(withAlpha(QColor(0, 0, 0), 70));
    c.p.drawEllipse(at + QPointF(r * 0.2, r * 0.45), r * 1.1, r * 0.35);
    QRadialGradient g(at - QPointF(r * 0.4, r * 0.35), r * 1.6);
    g.setColorAt(0, shade(colour, 1.35));
    g.setColorAt(1, shade(colour, 0.5));
    c.p.setBrush(g);
    // Only the height is random, 0.55 to 0.75 of the width, so each rock takes one random number.
    c.p.drawEllipse(at, r, r * c.rng.range(0.55, 0.75));
}

// Objects are painted from the wall forwards, and the table covers the lower rim of the wallpaper.
void stillLife(Canvas& c) {
    const double tableTop = c.h * 0.62;
    wallpaper(c, QRectF(0, 0, c.w, tableTop));
    // A small framed landscape on the wall.
    const int fw = int(c.w * 0.3), fh = int(fw * 0.72);
    const QRectF frame(c.w * 0.62, c.h * 0.08, fw, fh);
    c.p.setBrush(shade(c.pal.wood, 0.55));
    c.p.drawRect(frame.adjusted(-c.u * 2, -c.u * 2, c.u * 2, c.u * 2));
    c.p.setBrush(c.pal.accents[1]);
    c.p.drawRect(frame.adjusted(-c.u * 0.6, -c.u * 0.6, c.u * 0.6, c.u * 0.6));
    // The framed picture is a complete scene with its own Canvas, grain and vignette, drawn at the
    // frame's pixel size. It takes a single number from this scene's random source as its seed, so
    // changes inside countryside do not move the objects here. The nesting stops there, since
    // countryside does not call drawScene.
    c.p.drawImage(frame, drawScene(Scene::Countryside, fw, fh, c.pal, c.rng.next()));

    QLinearGradient wood(0, tableTop, 0, c.h);
    wood.setColorAt(0, c.pal.wood);
    wood.setColorAt(1, shade(c.pal.wood, 0.55));
    c.p.fillRect(QRectF(0, tableTop, c.w, c.h - tableTop), wood);
    c.p.setPen(QPen(withAlpha(shade(c.pal.wood, 0.7), 80), std::max(1.0, c.u * 0.15)));
    for (double y = tableTop + c.u; y < c.h; y += c.u * 1.3) {  // grain
        QPainterPath line(QPointF(0, y));
        const double ph = c.rng.range(0, 6), amp = c.u * c.rng.range(0.2, 0.8);
        for (double x = 0; x <= c.w; x += 8) line.lineTo(x, y + std::sin(x / (c.u * 6) + ph) * amp);
        c.p.drawPath(line);
    }
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(shade(c.pal.wood, 1.25));
    c.p.drawRect(QRectF(0, tableTop, c.w, c.u * 1.2));

    // Checked cloth.
    const QRectF cloth(c.w * 0.18, tableTop + c.u * 1.2, c.w * 0.64, c.h - tableTop);
    c.p.fillRect(cloth, c.pal.cloth);
    const double check = c.u * 3;
    // Half-transparent stripes are laid in both directions. Where they cross, the colour is
    // applied twice, which gives the darker squares of a checked weave.
    for (double x = cloth.left(); x < cloth.right(); x += check * 2)
        c.p.fillRect(QRectF(x, cloth.top(), check, cloth.height()), withAlpha(c.pal.accents[0], 90));
    for (double y = cloth.top(); y < cloth.bottom(); y += check * 2)
        c.p.fillRect(QRectF(cloth.left(), y, cloth.width(), check), withAlpha(c.pal.accents[0], 90));
    c.p.fillRect(QRectF(cloth.left(), cloth.top(), cloth.width(), c.u * 0.6), withAlpha(QColor(0, 0, 0), 50));

    // Vase with a bunch of flowers.
    const double vx = c.w * 0.36, vb = tableTop + c.u * 12, vh = c.u * 26, vw = c.u * 9;
    for (int i = 0; i < 11; ++i) {
        // The angle is measured from straight up, -90 degrees since y grows downwards, and leans
        // by up to 0.9 radians, about 52 degrees, to either side.
        const double a = -kPi / 2 + c.rng.range(-0.9, 0.9), len = c.u * c.rng.range(14, 30);
        const QPointF tip(vx + std::cos(a) * len, vb - vh + std::sin(a) * len);
        c.p.setPen(QPen(c.pal.foliage[1], std::max(1.0, c.u * 0.5)));
        // Stems start inside the vase, a fifth of its height below the mouth. The vase is painted
        // after this loop and hides those ends, so the order must stay.
        c.p.drawLine(QPointF(vx, vb - vh * 0.8), tip);
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(c.pal.foliage[c.rng.below(2) ? 1 : 2]);
        c.p.drawEllipse((QPointF(vx, vb - vh * 0.8) + tip) / 2 + QPointF(c.u * 2, 0), c.u * 2, c.u * 0.8);
        flower(c, tip, c.u * c.rng.range(3, 5.5), c.accent(), 5 + c.rng.below(4));
    }
    QPainterPath vase(QPointF(vx - vw * 0.35, vb - vh));
    vase.cubicTo(vx - vw * 0.3, vb - vh * 0.7, vx - vw * 1.3, vb - vh * 0.5, vx - vw * 0.6, vb);
    vase.lineTo(vx + vw * 0.6, vb);
    vase.cubicTo(vx + vw * 1.3, vb - vh * 0.5, vx + vw * 0.3, vb - vh * 0.7, vx + vw * 0.35, vb - vh);
    vase.closeSubpath();
    QLinearGradient vg(vx - vw, 0, vx + vw, 0);
    vg.setColorAt(0, shade(c.pal.accents[4], 0.6));
    vg.setColorAt(0.35, shade(c.pal.accents[4], 1.3));
    vg.setColorAt(1, shade(c.pal.accents[4], 0.45));
    c.p.setBrush(vg);
    c.p.drawPath(vase);
    c.p.save();
    // The bands are plain rectangles wider than the vase; the clip gives them its curved sides.
    c.p.setClipPath(vase);
    c.p.fillRect(QRectF(vx - vw * 1.5, vb - vh * 0.45, vw * 3, c.u * 2), withAlpha(c.pal.accents[1], 200));
    c.p.fillRect(QRectF(vx - vw * 1.5, vb - vh * 0.36, vw * 3, c.u * 0.7), withAlpha(c.pal.accents[3], 200));
    c.p.restore();

    // Fruit.
    const QColor fruits[] = {c.pal.accents[0], c.pal.accents[2], c.pal.accents[1], shade(c.pal.foliage[2], 1.1)};
    for (int i = 0; i < 7; ++i) {
        const QPointF at(c.w * c.rng.range(0.55, 0.85), tableTop + c.u * c.rng.range(10, 24));
        fruit(c, at, c.u * c.rng.range(3.5, 5.5), fruits[i % 4]);
    }
    for (int i = 0; i < 14; ++i) {  // grapes
        // Integer division makes rows of four, with each row one unit further right and 2.4 units
        // lower. The last grape, i = 13, is in column 1 of row 3: 5.6 units right of the start and
        // 21.2 units below the table's edge.
        const QPointF at(c.w * 0.2 + c.u * (i % 4) * 2.6 + (i / 4) * c.u, tableTop + c.u * (14 + (i / 4) * 2.4));
        fruit(c, at, c.u * 1.5, c.pal.accents[4]);
    }
}

void mosaic(Canvas& c) {
    const double grout = std::max(1.0, c.u * 0.35);
    // This colour remains visible between the tiles as the grout, so it must be laid before they
    // are painted.
    c.img.fill(shade(c.pal.cloth, 0.75));
    // A tile is one fiftieth of the shorter side, but at least 8 pixels: 12 pixels at 800x600.
    // Tiles in the last row and column may be cut by the picture's edge.
    const double tile = std::max(8.0, std::min(c.w, c.h) / 50.0);
    const QPointF centre(c.w / 2.0, c.h / 2.0);
    const double radius = std::min(c.w, c.h) / 2.0;
    const int petals = 6 + 2 * c.rng.below(3);
    const QColor ground = shade(c.pal.accents[4], 0.8);
    for (double y = 0; y < c.h; y += tile) {
        for (double x = 0; x < c.w; x += tile) {
            const QPointF m(x + tile / 2, y + tile / 2);
            const QPointF d = m - centre;
            const double r = std::hypot(d.x(), d.y()) / radius, a = std::atan2(d.y(), d.x());
            QColor col;
            const double edge = std::min({m.x(), m.y(), c.w - m.x(), c.h - m.y()});
            // The absolute cosine has as many lobes round the circle as there are petals. It is 1
            // along a petal's middle and 0 between two petals, and the power of 0.7 makes the
            // lobes fuller.
            const double petal = std::pow(std::abs(std::cos(a * petals / 2)), 0.7);
            // The first test that matches wins, so the border comes first and the rings follow
            // from the centre outwards. At r = 0.4 a tile on a petal's middle is accent 0, since
            // 0.34 <= 0.4 < 0.5; where petal is 0.5 it is accent 2, as 0.35 <= 0.4 < 0.46; between
            // petals it falls through to accent 5.
            if (edge < tile * 2) {  // a chequered border
                col = (int(x / tile) + int(y / tile)) % 2 ? c.pal.accents[0] : c.pal.accents[3];
            } else if (r < 0.14) {
                col = c.pal.accents[1];
            } else if (r < 0.2) {
                col = c.pal.accents[3];
            } else if (r < 0.2 + 0.3 * petal) {  // petals, gold-hearted
                col = r < 0.2 + 0.14 * petal ? c.pal.accents[1] : c.pal.accents[0];
            } else if (r < 0.2 + 0.52 * petal && r < 0.74) {
                col = c.pal.accents[2];
            } else if (r < 0.74) {
                col = c.pal.accents[5];
            } else if (r < 0.84) {  // a ring of beads
                // The angle is cut into 48 beads. An even number is needed for the two colours to
                // keep alternating across the seam at the left, where the angle jumps from pi to
                // -pi.
                col = int(std::floor((a + kPi) * 24 / kPi)) % 2 ? c.pal.accents[3] : c.pal.accents[4];
            } else {  // the corners: diagonal bands
                col = int(std::floor((std::abs(d.x()) + std::abs(d.y())) / (tile * 2))) % 2 ? ground : c.pal.foliage[1];
            }
            col = c.vary(col, 0.12);
            // A shift of up to 0.6 pixels each way makes the tiles look laid by hand. It is in
            // pixels, not units, so it is less noticeable in large pictures.
            const QRectF t(x + grout / 2 + c.rng.range(-0.6, 0.6), y + grout / 2 + c.rng.range(-0.6, 0.6), tile - grout, tile - grout);
            c.p.setBrush(col);
            c.p.drawRoundedRect(t, tile * 0.12, tile * 0.12);
            c.p.setBrush(withAlpha(QColor(255, 255, 255), 55));  // glaze
            c.p.drawRoundedRect(QRectF(t.left() + tile * 0.1, t.top() + tile * 0.1, t.width() * 0.45, t.height() * 0.3), tile * 0.1, tile * 0.1);
        }
    }
}

void town(Canvas& c) {
    const double horizon = c.h * 0.4;
    sky(c, horizon + c.h * 0.2);
    clouds(c, c.h * 0.04, c.h * 0.22, 2 + c.w / 400);
    Ridge hills(c.rng, horizon, c.h * 0.05, c.w);
    c.p.setBrush(c.pal.hills[0]);
    c.p.drawPath(hills.area(c.w, c.h));
    // Church tower in the back row.
    const double tx = c.w * c.rng.range(0.3, 0.7), tw = c.u * 7;
    c.p.setBrush(shade(c.pal.wall, 0.9));
    // The tower reaches 22 units below the horizon, which in a landscape format is exactly the
    // back row's ground at 0.62 of the height. The houses painted later can hide its lower part.
    c.p.drawRect(QRectF(tx - tw / 2, horizon - c.u * 18, tw, c.u * 40));
    c.p.setBrush(c.pal.foliage[0]);
    c.p.drawPolygon(QPolygonF({QPointF(tx - tw * 0.6, horizon - c.u * 18), QPointF(tx, horizon - c.u * 34), QPointF(tx + tw * 0.6, horizon - c.u * 18)}));
    c.p.setBrush(QColor(250, 244, 225));
    c.p.drawEllipse(QPointF(tx, horizon - c.u * 13), c.u * 2, c.u * 2);
    c.p.setPen(QPen(QColor(40, 30, 20), std::max(1.0, c.u * 0.3)));
    c.p.drawLine(QPointF(tx, horizon - c.u * 13), QPointF(tx, horizon - c.u * 14.5));
    c.p.drawLine(QPointF(tx, horizon - c.u * 13), QPointF(tx + c.u, horizon - c.u * 13));
    c.p.setPen(Qt::NoPen);

    for (int row = 0; row < 2; ++row) {
        // The back row comes first and the front row, half as large again, is painted over it. The
        // front row's ground equals the top of the street below; change the two together.
        const double ground = row == 0 ? c.h * 0.62 : c.h * 0.82, scale = row == 0 ? 1.0 : 1.5;
        // Starting up to ten units outside the left edge lets the first house be cut off, so the
        // row does not begin flush with the picture.
        double x = -c.rng.range(0, 10) * c.u;
        while (x < c.w) {
            const double wdt = c.u * c.rng.range(10, 16) * scale, hgt = c.u * c.rng.range(14, 24) * scale;
            const QColor wall = c.rng.below(3) ? c.vary(c.pal.wall, 0.12) : mix(c.pal.wall, c.accent(), 0.45);
            const QRectF body(x, ground - hgt, wdt, hgt);
            c.p.setBrush(wall);
            c.p.drawRect(body);
            c.p.setBrush(withAlpha(QColor(0, 0, 0), 35));
            c.p.drawRect(QRectF(body.right() - wdt * 0.08, body.top(), wdt * 0.08, hgt));
            const QColor roof = c.vary(c.rng.below(2) ? c.pal.accents[2] : shade(c.pal.accents[0], 0.6), 0.1);
            QPolygonF gable = c.rng.below(2)
                ? QPolygonF({QPointF(x - c.u, body.top()), QPointF(x + wdt / 2, body.top() - wdt * 0.55), QPointF(x + wdt + c.u, body.top())})
                : QPolygonF({QPointF(x - c.u * 0.5, body.top()), QPointF(x + wdt * 0.2, body.top() - wdt * 0.35),
                             QPointF(x + wdt * 0.8, body.top() - wdt * 0.35), QPointF(x + wdt + c.u * 0.5, body.top())});
            c.p.setBrush(roof);
            c.p.drawPolygon(gable);
            c.p.save();  // rows of roof tiles
            QPainterPath roofArea;
            roofArea.addPolygon(gable);
            c.p.setClipPath(roofArea);
            c.p.setPen(QPen(withAlpha(shade(roof, 0.6), 150), std::max(1.0, c.u * 0.2)));
            // The lines start 0.6 widths above the wall, just over the tallest gable of 0.55, and
            // run the full width; the clip trims them to the roof.
            for (double ry = body.top() - wdt * 0.6; ry < body.top(); ry += c.u * 1.1 * scale)
                c.p.drawLine(QPointF(x - c.u, ry), QPointF(x + wdt + c.u, ry));
            // This drops the roof clip and also brings back the state without a pen, which the
            // windows need.
            c.p.restore();
            const double win = wdt * 0.18;
            for (double wy = body.top() + hgt * 0.12; wy < ground - hgt * 0.3; wy += win * 2.2) {
                for (int k = 0; k < 3; ++k) {
                    const QRectF pane(x + wdt * (0.12 + k * 0.3), wy, win, win * 1.3);
                    c.p.setBrush(shade(c.pal.accents[4], 0.7));
                    // One wider rectangle behind the pane serves as both shutters: 0.3 of a
                    // window's width shows on either side.
                    c.p.drawRect(pane.adjusted(-win * 0.3, 0, win * 0.3, 0));
                    c.p.setBrush(c.rng.below(4) ? shade(c.pal.water, 0.5) : c.pal.sun);
                    c.p.drawRect(pane);
                    c.p.setBrush(QColor(245, 238, 222));
                    c.p.drawRect(QRectF(pane.left(), pane.bottom(), pane.width(), win * 0.15));
                    if (row == 1 && c.rng.below(3) == 0)
                        for (int f = 0; f < 3; ++f)
                            flower(c, QPointF(pane.left() + win * (0.2 + f * 0.3), pane.bottom()), win * 0.2, c.accent(), 5);
                }
            }
            c.p.setBrush(shade(c.pal.wood, 0.75));
            // The door is painted after the windows and so covers any that reach down into it.
            c.p.drawRoundedRect(QRectF(x + wdt * 0.4, ground - hgt * 0.25, wdt * 0.22, hgt * 0.25), c.u * 0.4, c.u * 0.4);
            x += wdt + (c.rng.below(3) == 0 ? c.u * 3 * scale : 0);
            // At this point x is already where the next house starts. The tree stands 1.5 units to
            // the left, in the middle of a gap if one was left, and the next house may cover part
            // of it.
            if (row == 0 && c.rng.below(3) == 0) tree(c, x - c.u * 1.5, ground, c.u * 7);
        }
    }
    // Cobblestones.
    const double street = c.h * 0.82;
    c.p.fillRect(QRectF(0, street, c.w, c.h - street), shade(c.pal.earth, 0.5));
    for (double y = street; y < c.h; y += c.u * 1.8) {
        // Stones widen from 1.2 units at the top of the street to 3 at the bottom, while the rows
        // keep the same height. A random start for each row keeps the joints from lining up.
        const double size = c.u * (1.2 + (y - street) / (c.h - street) * 1.8);
        for (double x = -c.rng.range(0, size); x < c.w; x += size * 1.15) {
            c.p.setBrush(c.vary(mix(c.pal.earth, QColor(140, 136, 128), 0.5), 0.2));
            c.p.drawRoundedRect(QRectF(x, y, size, c.u * 1.5), size * 0.3, size * 0.3);
        }
    }
}

void meadow(Canvas& c) {
    QLinearGradient g(0, 0, 0, c.h);
    g.setColorAt(0, mix(c.pal.foliage[2], c.pal.skyBottom, 0.5));
    g.setColorAt(0.5, c.pal.foliage[1]);
    g.setColorAt(1, c.pal.foliage[0]);
    c.p.fillRect(c.img.rect(), g);
    for (int i = 0; i < 40 + c.w / 15; ++i) {  // out-of-focus light
        const double r = c.u * c.rng.range(2, 7);
        c.p.setBrush(withAlpha(c.rng.below(2) ? c.pal.sun : c.accent(), 50));
        c.p.drawEllipse(QPointF(c.rng.uniform() * c.w, c.rng.uniform() * c.h * 0.6), r, r);
    }
    grass(c, c.h * 0.2, c.h, c.w * c.h / int(c.u * c.u * 3 + 1));
    // This count follows the number of pixels, not units, so larger pictures get more flowers: 26
    // at 800x600.
    const int count = 14 + c.w * c.h / 40000;
    for (int i = 0; i < count; ++i) {
        // The height is split into count equal slots with one flower in each, so y rises with i.
        // Nearer flowers are therefore painted later, over those behind, without sorting. The
        // range is 0.25 to 1.0 of the height, and the base radius grows with it from 5.25 to 12
        // units.
        const double y = c.h * (0.25 + 0.75 * (i + c.rng.uniform()) / count);
        const double r = c.u * (3 + 9 * (y / c.h)) * c.rng.range(0.7, 1.2);
        const QPointF at(c.rng.uniform() * c.w, y);
        c.p.setPen(QPen(c.pal.foliage[0], std::max(1.0, r * 0.12)));
        c.p.drawLine(at, at + QPointF(c.rng.range(-1, 1) * r, r * 3));
        c.p.setPen(Qt::NoPen);
        c.p.setBrush(c.pal.foliage[2]);
        c.p.drawEllipse(at + QPointF(r * 0.5, r * 1.8), r * 0.6, r * 0.2);
        const int kind = c.rng.below(3);
        if (kind == 0) flower(c, at, r, QColor(250, 246, 236), 12 + c.rng.below(6));           // daisy
        else if (kind == 1) flower(c, at, r, c.pal.accents[size_t(c.rng.below(3))], 5);       // poppy-like
        else flower(c, at, r * 1.1, c.pal.accents[1], 14);                                     // sun-flower-like
    }
    for (int i = 0; i < 3; ++i) {  // butterflies
        const QPointF at(c.rng.uniform() * c.w, c.rng.range(0.1, 0.5) * c.h);
        const QColor wing = c.accent();
        const double s = c.u * 2.5;
        c.p.setBrush(wing);
        c.p.drawEllipse(at + QPointF(-s * 0.6, -s * 0.3), s * 0.7, s * 0.5);
        c.p.drawEllipse(at + QPointF(s * 0.6, -s * 0.3), s * 0.7, s * 0.5);
        c.p.setBrush(shade(wing, 0.7));
        c.p.drawEllipse(at + QPointF(-s * 0.45, s * 0.35), s * 0.45, s * 0.35);
        c.p.drawEllipse(at + QPointF(s * 0.45, s * 0.35), s * 0.45, s * 0.35);
        c.p.setBrush(QColor(40, 30, 25));
        c.p.drawEllipse(at, s * 0.12, s * 0.6);
    }
}

// The picture above the shore has to be finished before the water is made, because the water is
// copied from it. Whatever is added later has no reflection.
void lake(Canvas& c) {
    const double shore = c.h * 0.58;
    sky(c, shore);
    sun(c, QPointF(c.w * c.rng.range(0.2, 0.4), c.h * 0.14), 4 * c.u);
    clouds(c, c.h * 0.04, c.h * 0.2, 2 + c.w / 350);
    for (int layer = 0; layer < 2; ++layer) {
        // A range of peaks: each a steep cone; the skyline is the highest cone at every x.
        const double base = shore - c.h * (layer == 0 ? 0.08 : 0.02);
        const int count = 3 + c.w / (layer == 0 ? 260 : 200);
        struct Peak { double x, top, slope; };
        std::vector<Peak> peaks;
        for (int i = 0; i < count; ++i) {
            const double height = c.h * (layer == 0 ? c.rng.range(0.14, 0.36) : c.rng.range(0.07, 0.15));
            // Each peak gets its own share of the width and stays within the middle 60% of it, so
            // peaks do not bunch together.
            const double x = (i + c.rng.range(0.2, 0.8)) * c.w / count;
            // Slope is rise per pixel sideways, chosen so that the foot lies 0.8 to 1.4 shares
            // from the summit. In the far range of a picture 800 wide there are six peaks with
            // shares of 133 pixels, so a foot is 107 to 187 pixels away and neighbours overlap.
            peaks.push_back({x, base - height, height / (c.w / double(count) * c.rng.range(0.8, 1.4))});
        }
        auto skyline = [&](double x) {
            // Starting from base keeps the skyline from sinking below it between peaks; a smaller
            // y is higher, so the minimum picks the topmost cone.
            double y = base;
            for (const Peak& pk : peaks) y = std::min(y, pk.top + std::abs(x - pk.x) * pk.slope);
            return y;
        };
        QPainterPath m(QPointF(0, shore));
        double jag = 0;
        for (double x = 0; x <= c.w + 4; x += c.u) {
            // The roughness carries over from one point to the next, which gives a broken but
            // connected edge. Clamping it to 1.5 units stops it from drifting away from the cones.
            jag = std::clamp(jag + c.rng.range(-0.5, 0.5) * c.u, -1.5 * c.u, 1.5 * c.u);
            m.lineTo(x, skyline(x) + jag);
        }
        m.lineTo(c.w + 4, shore);
        m.closeSubpath();
        const QColor rock = layer == 0 ? mix(c.pal.hills[0], c.pal.skyTop, 0.35) : c.pal.hills[2];
        QLinearGradient rg(0, base - c.h * 0.36, 0, shore);
        rg.setColorAt(0, shade(rock, 1.1));
        rg.setColorAt(1, shade(rock, 0.75));
        c.p.setBrush(rg);
        c.p.drawPath(m);
        c.p.save();
        // Snow, woods and shadow are rough shapes that may stick out over the ridge; the clip
        // holds them to its jagged outline.
        c.p.setClipPath(m);
        for (const Peak& pk : peaks) {
            const double height = base - pk.top, reach = height / pk.slope;
            if (layer == 0) {  // snow on the upper third, with a ragged lower edge
                QPolygonF snow({QPointF(pk.x, pk.top - c.u)});
                const double line = pk.top + height * 0.32, half = height * 0.32 / pk.slope;
                for (int k = 0; k <= 8; ++k)
                    snow << QPointF(pk.x + half * (1 - k / 4.0), line + (k % 2 ? -1 : 1) * c.rng.range(0.5, 2.5) * c.u);
                c.p.setBrush(QColor(248, 246, 242));
                c.p.drawPolygon(snow);
            } else {  // woods on the lower slopes
                for (int k = 0; k < int(reach / c.u); ++k) {
                    const double x = pk.x + c.rng.range(-reach, reach), top = skyline(x);
                    if (top >= base - c.u) continue;
                    pine(c, x, c.rng.range(top + c.u * 2, base), c.u * c.rng.range(1.5, 2.8), c.vary(shade(rock, 0.7), 0.1));
                }
            }
            c.p.setBrush(withAlpha(QColor(10, 10, 30), 55));  // the face away from the sun
            c.p.drawPolygon(QPolygonF({QPointF(pk.x, pk.top - c.u), QPointF(pk.x + reach * 0.9, base),
                                       QPointF(pk.x + reach * 0.1, base)}));
        }
        c.p.restore();
    }
    for (int i = 0; i < c.w / int(c.u * 1.6 + 1); ++i) {  // forest on the shore
        const double x = c.rng.uniform() * c.w, s = c.u * c.rng.range(4, 9);
        pine(c, x, shore + c.rng.range(0, 1) * c.u, s, c.vary(c.pal.foliage[0], 0.15));
    }
    // Reflection: each lake row mirrors the scene above the shore, darkened and wavy.
    c.p.end();
    const int s = int(shore);
    for (int y = s; y < c.h; ++y) {
        auto* dst = reinterpret_cast<QRgb*>(c.img.scanLine(y));
        // Row s takes row s - 1, and so on upwards. With a height of 600, s is 348 and the last
        // row, 599, takes row 96. The source lies above the shore, so no row that has already been
        // turned into water is mirrored again.
        const int src = std::max(0, 2 * s - y - 1);
        const auto* from = reinterpret_cast<const QRgb*>(c.img.constScanLine(src));
        // The sideways wave grows from about one pixel at the shore by 0.02 per row, to six pixels
        // at the bottom of a picture 600 high. Clamping x + shift below repeats the edge pixel
        // where the shift points outside.
        const int shift = int(std::sin(y * 0.9) * (1 + (y - s) * 0.02));
        const QColor water = c.pal.water;
        for (int x = 0; x < c.w; ++x) {
            const QRgb p = from[std::clamp(x + shift, 0, c.w - 1)];
            // The weights 6 and 4 add up to 10 but are divided by 11, and this is what darkens the
            // water. A red of 220 over a water red of 92 gives (1320 + 368) / 11 = 153, where an
            // even mix would give 168.
            dst[x] = qRgb((qRed(p) * 6 + water.red() * 4) / 11, (qGreen(p) * 6 + water.green() * 4) / 11,
                          (qBlue(p) * 6 + water.blue() * 4) / 11);
        }
    }
    // Opening the painter again resets its settings, so smoothing and the missing pen have to be
    // set once more.
    c.p.begin(&c.img);
    c.p.setRenderHint(QPainter::Antialiasing);
    c.p.setPen(Qt::NoPen);
    for (int i = 0; i < c.w * c.h / int(c.u * c.u * 25 + 1); ++i) {
        const double y = c.rng.range(shore + 2, c.h * 0.86), x = c.rng.uniform() * c.w;
        c.p.setPen(QPen(withAlpha(QColor(255, 255, 255), 60), std::max(1.0, c.u * 0.2)));
        c.p.drawLine(QPointF(x, y), QPointF(x + c.u * c.rng.range(1, 5), y));
    }
    c.p.setPen(Qt::NoPen);
    // Near shore: rocks and reeds.
    QPainterPath bank(QPointF(0, c.h));
    // The bank's edge swings two units around 0.88 of the height. In a landscape format its crests
    // just touch 0.86, where the glints on the water end.
    for (double x = 0; x <= c.w; x += 6) bank.lineTo(x, c.h * 0.88 + std::sin(x / (c.u * 11)) * c.u * 2);
    bank.lineTo(c.w, c.h);
    c.p.setBrush(shade(c.pal.earth, 0.7));
    c.p.drawPath(bank);
    for (int i = 0; i < 8 + c.w / 60; ++i) {
        const QPointF at(c.rng.uniform() * c.w, c.h * c.rng.range(0.9, 1.0));
        const double r = c.u * c.rng.range(1.5, 4);
        rock(c, at, r, c.vary(mix(QColor(128, 124, 116), c.pal.earth, 0.4), 0.15));
    }
    grass(c, c.h * 0.88, c.h, c.w / 2);
}

}  // namespace

// The scene functions return with the painter open, including lake, which reopens it. It is closed
// here before grain and vignette work on the image itself. The grain draws from the same random
// source, so it continues where the scene stopped.
QImage drawScene(Scene scene, int width, int height, const Palette& palette, uint64_t seed) {
    Canvas c(width, height, palette, seed);
    switch (scene) {
    case Scene::Countryside: countryside(c); break;
    case Scene::Harbour: harbour(c); break;
    case Scene::StillLife: stillLife(c); break;
    case Scene::Mosaic: mosaic(c); break;
    case Scene::Town: town(c); break;
    case Scene::Meadow: meadow(c); break;
    case Scene::Lake: lake(c); break;
    }
    if (c.p.isActive()) c.p.end();
    addGrain(c.img, c.rng, 5);
    vignette(c.img, 0.22);
    // The returned image shares or copies the pixel data and stays valid after the Canvas is gone.
    return c.img;
}

// The positions in the arrays matter as much as the colours. Scenes pick entries by index: foliage
// 2 is the sunlit tone, accent 1 the heart of flowers, accent 2 a roof, accent 4 the vase, grapes
// and shutters. Reordering an array repaints these things.
Palette goldenPalette() {
    Palette p;
    p.skyTop = QColor(104, 146, 188);
    p.skyBottom = QColor(250, 212, 158);
    p.sun = QColor(255, 238, 176);
    p.hills = {QColor(198, 170, 132), QColor(214, 172, 84), QColor(146, 140, 60)};
    p.foliage = {QColor(84, 96, 40), QColor(138, 146, 58), QColor(198, 192, 98)};
    p.accents = {QColor(232, 122, 58), QColor(248, 198, 66), QColor(214, 88, 76),
                 QColor(246, 234, 206), QColor(166, 108, 148), QColor(108, 150, 190)};
    p.earth = QColor(170, 124, 74);
    p.wood = QColor(180, 124, 66);
    p.water = QColor(92, 150, 172);
    p.wall = QColor(240, 216, 168);
    p.cloth = QColor(246, 232, 200);
    return p;
}

// Fills the same positions as goldenPalette, so each scene works with either. A new field in
// Palette needs a value in both functions.
Palette deepPalette() {
    Palette p;
    p.skyTop = QColor(36, 56, 86);
    p.skyBottom = QColor(198, 122, 88);
    p.sun = QColor(252, 194, 124);
    p.hills = {QColor(92, 84, 98), QColor(76, 96, 52), QColor(52, 72, 38)};
    p.foliage = {QColor(28, 54, 30), QColor(50, 88, 44), QColor(104, 132, 62)};
    p.accents = {QColor(152, 32, 42), QColor(204, 150, 60), QColor(168, 76, 40),
                 QColor(226, 206, 170), QColor(112, 52, 70), QColor(64, 100, 118)};
    p.earth = QColor(110, 72, 44);
    p.wood = QColor(104, 62, 36);
    p.water = QColor(40, 80, 86);
    p.wall = QColor(170, 118, 86);
    p.cloth = QColor(214, 190, 160);
    return p;
}

}  // namespace media
