// Small images compiled into the program: paper texture, tree and list icons, title-bar
// buttons, lit link captions, hand cursors and the program icon.
#include <QBuffer>
#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <cmath>
#include <functional>

#include "Draw.h"
#include "Media.h"

namespace media {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Smooth noise on a lattice that wraps every `period` cells, so the tile repeats seamlessly.
double periodicNoise(const std::vector<double>& lattice, int period, double x, double y) {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto at = [&](int i, int j) { return lattice[size_t(((j % period + period) % period) * period + (i % period + period) % period)]; };
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    const double sx = smooth(fx), sy = smooth(fy);
    const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
}

QImage texture() {
    constexpr int kSize = 128;
    Rng rng(5150);
    std::vector<double> field(kSize * kSize, 0.0);
    // Octaves whose lattices divide the tile: cloudy pulp, then finer mottling.
    const struct { int cells; double weight; } octaves[] = {{4, 5.0}, {8, 3.5}, {16, 2.5}, {32, 1.5}, {64, 1.0}};
    for (const auto& o : octaves) {
        std::vector<double> lattice(size_t(o.cells * o.cells));
        for (double& v : lattice) v = rng.range(-1, 1);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                field[size_t(y * kSize + x)] += o.weight * periodicNoise(lattice, o.cells, x * o.cells / double(kSize), y * o.cells / double(kSize));
    }
    QImage img(kSize, kSize, QImage::Format_RGB32);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const int v = int(std::lround(field[size_t(y * kSize + x)] + rng.range(-2.5, 2.5)));
            img.setPixel(x, y, qRgb(220 + v, 219 + v, 215 + v));
        }
    // Paper fibres, each drawn at all nine wrapped places so none is cut at an edge.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 70; ++i) {
        const QPointF a(rng.uniform() * kSize, rng.uniform() * kSize);
        const double angle = rng.range(0, 2 * kPi), len = rng.range(3, 11);
        const QPointF b = a + QPointF(std::cos(angle), std::sin(angle)) * len;
        const QPointF mid = (a + b) / 2 + QPointF(rng.range(-2, 2), rng.range(-2, 2));
        QPainterPath fibre(a);
        fibre.quadTo(mid, b);
        p.setPen(QPen(rng.below(3) ? QColor(255, 255, 252, 90) : QColor(150, 146, 140, 55), rng.range(0.5, 1.0)));
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) p.drawPath(fibre.translated(dx * kSize, dy * kSize));
    }
    return img;
}

QImage blank(int w, int h) {
    QImage img(w, h, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    return img;
}

// The list icon: a tiny framed landscape on the magenta key colour. Drawn without
// smoothing so no pixel blends into the key.
QImage listIcon() {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(QColor(255, 0, 255));
    QPainter p(&img);
    p.fillRect(1, 2, 14, 12, QColor(92, 58, 38));
    p.fillRect(2, 3, 12, 10, QColor(244, 230, 200));
    p.fillRect(3, 4, 10, 8, QColor(120, 168, 206));
    p.fillRect(3, 9, 10, 3, QColor(110, 150, 60));
    p.fillRect(5, 8, 4, 1, QColor(110, 150, 60));
    p.fillRect(10, 5, 2, 2, QColor(255, 214, 80));
    p.fillRect(6, 10, 1, 2, QColor(214, 88, 76));
    return img;
}

QImage folder(bool open) {
    QImage img = blank(16, 16);
    QPainter p(&img);
    const QColor edge(150, 104, 20), body(250, 206, 90), light(255, 232, 150), dark(214, 160, 48);
    p.setPen(edge);
    p.setBrush(dark);
    p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 4), QPoint(14, 4), QPoint(14, 13), QPoint(1, 13)}));
    if (open) {
        p.setBrush(QColor(250, 246, 236));  // a sheet peeking out
        p.setPen(QColor(170, 160, 140));
        p.drawRect(3, 5, 9, 5);
        p.setPen(edge);
        p.setBrush(body);
        p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
        p.setPen(light);
        p.drawLine(4, 8, 13, 8);
    } else {
        p.setBrush(body);
        p.drawRect(1, 5, 13, 8);
        p.setPen(light);
        p.drawLine(2, 6, 13, 6);
    }
    return img;
}

// The tree's emblem for an album: a gilt rosette.
QImage emblem() {
    QImage img = blank(16, 16);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(152, 32, 42));
    p.drawPolygon(QPolygonF({QPointF(4, 9), QPointF(3, 15.5), QPointF(6, 13.5), QPointF(8, 15.5), QPointF(7.5, 9)}));
    p.drawPolygon(QPolygonF({QPointF(8.5, 9), QPointF(8, 15.5), QPointF(10, 13.5), QPointF(13, 15.5), QPointF(12, 9)}));
    QRadialGradient g(QPointF(6.5, 5), 8);
    g.setColorAt(0, QColor(255, 236, 160));
    g.setColorAt(1, QColor(190, 130, 40));
    p.setBrush(g);
    p.setPen(QPen(QColor(130, 84, 20), 1));
    p.drawEllipse(QPointF(8, 7), 6, 6);
    p.setPen(QPen(QColor(150, 100, 30), 1));
    p.drawEllipse(QPointF(8, 7), 3.2, 3.2);
    return img;
}

QPainterPath ring(const QRectF& outer, double thickness, double titleBar = 0) {
    QPainterPath p;
    p.addRect(outer);
    p.addRect(outer.adjusted(thickness, thickness + titleBar, -thickness, -thickness));
    p.setFillRule(Qt::OddEvenFill);
    return p;
}

QPainterPath textGlyph(const QString& text, const QFont& font, QPointF centre) {
    QPainterPath p;
    p.addText(0, 0, font, text);
    const QRectF b = p.boundingRect();
    return p.translated(centre - b.center());
}

QPainterPath arrow(bool right) {
    QPolygonF poly({QPointF(7, 13), QPointF(17, 13), QPointF(17, 7), QPointF(28, 16), QPointF(17, 25),
                    QPointF(17, 19), QPointF(7, 19)});
    if (!right)
        for (QPointF& pt : poly) pt.setX(35 - pt.x());
    QPainterPath p;
    p.addPolygon(poly);
    p.closeSubpath();
    return p;
}

// The glyph of each pair, in the image list's order.
QPainterPath buttonGlyph(int pair) {
    const QPointF c(17.5, 16);
    QPainterPath p;
    switch (pair) {
    case 0: {  // full screen: a screen with arrows out of its corners
        p = ring(QRectF(11, 10, 13, 12), 2.5);
        const QPointF corners[] = {{6, 5}, {29, 5}, {6, 27}, {29, 27}};
        for (const QPointF& k : corners) {
            const double sx = k.x() < c.x() ? 1 : -1, sy = k.y() < c.y() ? 1 : -1;
            QPolygonF tri({k, k + QPointF(sx * 7, 0), k + QPointF(0, sy * 7)});
            QPainterPath t;
            t.addPolygon(tri);
            t.closeSubpath();
            p = p.united(t);
        }
        break;
    }
    case 1: {  // close: a cross of two bars
        QPainterPath bar;
        bar.addRoundedRect(QRectF(-11, -2.6, 22, 5.2), 1.5, 1.5);
        QTransform t1, t2;
        t1.translate(c.x(), c.y());
        t1.rotate(45);
        t2.translate(c.x(), c.y());
        t2.rotate(-45);
        p = t1.map(bar).united(t2.map(bar));
        break;
    }
    case 2: p = textGlyph("?", serifFont(27, true), c); break;
    case 3: p = jigsawPiece(c + QPointF(-1, 2), 8.5); break;
    case 4: p = arrow(true); break;
    case 5: p.addRect(QRectF(9, 21, 17, 5)); break;                    // minimize
    case 6: p = textGlyph("1:1", sansFont(15, true), c); break;        // actual size
    case 7: p = arrow(false); break;
    case 8: {  // restore: two overlapping windows
        p = ring(QRectF(13, 6, 15, 13), 1.8, 2.5);
        QPainterPath front = ring(QRectF(7, 13, 15, 13), 1.8, 2.5);
        QPainterPath frontArea;
        frontArea.addRect(QRectF(7, 13, 15, 13));
        p = p.subtracted(frontArea).united(front);
        break;
    }
    case 9: p = ring(QRectF(8, 7, 19, 18), 1.8, 3); break;             // maximize
    }
    return p;
}

// Antialiased over the silver panel the buttons sit on, then given a hard mask: opaque where
// the glyph touches, clear elsewhere, so edges stay smooth on the panel without halos.
QImage hardMask(const QImage& soft) {
    QImage out = blank(soft.width(), soft.height());
    for (int y = 0; y < soft.height(); ++y)
        for (int x = 0; x < soft.width(); ++x) {
            const QRgb s = soft.pixel(x, y);
            const int a = qAlpha(s);
            if (a < 20) continue;
            auto over = [a](int v) { return (v * a + 192 * (255 - a)) / 255; };
            out.setPixel(x, y, qRgba(over(qRed(s)), over(qGreen(s)), over(qBlue(s)), 255));
        }
    return out;
}

QImage cursor(bool closed) {
    QImage img = blank(32, 32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    hand.addRoundedRect(QRectF(8, 14, 16, 13), 5, 5);  // palm
    const double tops[] = {closed ? 11.0 : 3.0, closed ? 10.0 : 1.5, closed ? 10.5 : 2.5, closed ? 12.0 : 5.5};
    for (int f = 0; f < 4; ++f) {
        QPainterPath finger;
        finger.addRoundedRect(QRectF(8 + f * 4, tops[f], 4, 17 - tops[f]), 2, 2);
        hand = hand.united(finger);
    }
    QPainterPathStroker capsule;
    capsule.setWidth(4.6);
    capsule.setCapStyle(Qt::RoundCap);
    QPainterPath bone(QPointF(10, 22));  // the thumb: spread out, or tucked along the palm
    bone.lineTo(closed ? QPointF(6.5, 17) : QPointF(3.5, 12.5));
    hand = hand.united(capsule.createStroke(bone)).simplified();
    p.setPen(QPen(Qt::black, 1.3));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(QColor(110, 110, 110), 0.9));  // the gaps between the fingers
    for (int f = 1; f < 4; ++f) p.drawLine(QPointF(8 + f * 4, tops[f] + 3), QPointF(8 + f * 4, 16));
    return img;
}

// Where the photograph lies on the icon's cover.
constexpr QRectF kIconPhoto(15, 14, 32, 24);

// The program icon on a 64-unit canvas: a leather album with a photograph on its cover and a
// gilt puzzle piece. `photo` is the photograph at the resolution the target needs; the
// stitching is left out where it would only blur into the leather (tiny sizes).
void paintAppIcon(QPainter& p, const QImage& photo, bool stitching = true) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(QRectF(7, 7, 52, 54), 6, 6);
    QLinearGradient cover(0, 4, 0, 58);
    cover.setColorAt(0, QColor(130, 84, 54));
    cover.setColorAt(1, QColor(80, 50, 32));
    p.setBrush(cover);
    p.setPen(QPen(QColor(50, 30, 18), 1.5));
    p.drawRoundedRect(QRectF(5, 4, 52, 54), 6, 6);
    if (stitching) {
        p.setPen(QPen(QColor(214, 176, 104, 200), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(8.5, 7.5, 45, 47), 4, 4);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(246, 240, 226));
    p.drawRect(QRectF(13, 12, 36, 30));
    p.drawImage(kIconPhoto, photo);
    p.setBrush(QColor(232, 190, 90));
    p.setPen(QPen(QColor(110, 70, 20), 1.5));
    p.drawPath(jigsawPiece(QPointF(44, 46), 8));
}

QImage iconPhoto() { return drawScene(Scene::Countryside, 128, 96, goldenPalette(), 77); }

// The icon as a `size` pixel square. The photograph is reduced to the pixels it covers first,
// so small icons show it averaged rather than sampled.
QImage appIcon(int size) {
    const double scale = size / 64.0;
    const QSize photoPixels(int(std::lround(kIconPhoto.width() * scale)), int(std::lround(kIconPhoto.height() * scale)));
    const QImage photo = iconPhoto().scaled(photoPixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage img = blank(size, size);
    QPainter p(&img);
    p.scale(scale, scale);
    paintAppIcon(p, photo, size >= 32);
    return img;
}

}  // namespace

QPainterPath jigsawPiece(QPointF o, double s) {
    const double k = s * 0.38;
    QPainterPath piece;
    piece.moveTo(o + QPointF(-s, -s));
    piece.lineTo(o + QPointF(-k * 0.8, -s));
    piece.arcTo(QRectF(o.x() - k, o.y() - s - 1.55 * k, 2 * k, 2 * k), 235, -290);
    piece.lineTo(o + QPointF(s, -s));
    piece.lineTo(o + QPointF(s, -k * 0.8));
    piece.arcTo(QRectF(o.x() + s - 0.45 * k, o.y() - k, 2 * k, 2 * k), 145, -290);
    piece.lineTo(o + QPointF(s, s));
    piece.lineTo(o + QPointF(-s, s));
    piece.lineTo(o + QPointF(-s, k * 0.8));
    piece.arcTo(QRectF(o.x() - s - 0.45 * k, o.y() - k, 2 * k, 2 * k), 215, 290);
    piece.closeSubpath();
    return piece;
}

QImage renderButton(int index) {
    const QPainterPath glyph = buttonGlyph(index / 2);
    QImage soft = blank(35, 32);
    QPainter p(&soft);
    p.setRenderHint(QPainter::Antialiasing);
    if (index % 2 == 0) {  // normal: an engraved outline, light below, dark above
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(255, 255, 255), 1.6));
        p.drawPath(glyph.translated(0.9, 0.9));
        p.setPen(QPen(QColor(70, 70, 74), 1.4));
        p.drawPath(glyph);
    } else {  // lit: the same glyph filled yellow
        QLinearGradient fill(0, 5, 0, 27);
        fill.setColorAt(0, QColor(255, 240, 130));
        fill.setColorAt(1, QColor(250, 196, 20));
        p.setBrush(fill);
        p.setPen(QPen(QColor(96, 70, 10), 1.4));
        p.drawPath(glyph);
    }
    p.end();
    return hardMask(soft);
}

bool makeTexture(const QString& resDir) {
    return savePng(texture(), QDir(resDir).filePath("images/Texture.png"));
}

bool makeTreeIcons(const QString& resDir) {
    const QDir dir(QDir(resDir).filePath("images"));
    return saveBmp24(listIcon(), dir.filePath("ICO_JPM.bmp")) & savePng(folder(false), dir.filePath("FolderClosed.png")) &
           savePng(folder(true), dir.filePath("FolderOpen.png")) & savePng(emblem(), dir.filePath("Emblem.png"));
}

bool makeButtons(const QString& resDir) {
    bool ok = true;
    for (int i = 0; i < 20; ++i)
        ok &= savePng(renderButton(i), QDir(resDir).filePath(QStringLiteral("buttons/%1.png").arg(i, 2, 10, QChar('0'))));
    return ok;
}

bool makeLinkCaptions(const QString& resDir) {
    const QDir dir(QDir(resDir).filePath("splash"));
    return savePng(renderLinkCaption(true), dir.filePath("obchod.png")) &
           savePng(renderLinkCaption(false), dir.filePath("stranky.png"));
}

bool makeCursors(const QString& resDir) {
    const QDir dir(QDir(resDir).filePath("cursors"));
    // Hot spots at the palm's centre, where the hand holds a piece.
    return savePng(cursor(false), dir.filePath("HAND.png")) & saveText("16 20\n", dir.filePath("HAND.hotspot")) &
           savePng(cursor(true), dir.filePath("GRABHAND.png")) & saveText("16 20\n", dir.filePath("GRABHAND.hotspot"));
}

bool makeAppIcon(const QString& resDir) {
    return savePng(appIcon(64), QDir(resDir).filePath("images/prohlizec.png"));
}

bool makeThemeIcons(const QString& themeDir) {
    const QDir theme(themeDir);
    bool ok = true;
    for (int size : {16, 32, 48, 64, 128, 256})
        ok &= savePng(appIcon(size), theme.filePath(QStringLiteral("%1x%1/apps/prohlizec.png").arg(size)));

    const QString svgPath = theme.filePath("scalable/apps/prohlizec.svg");
    if (!makeParent(svgPath)) return false;
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(64, 64));
    generator.setViewBox(QRect(0, 0, 64, 64));
    generator.setTitle(QStringLiteral("Prohlížeč"));
    {
        QPainter p(&generator);
        paintAppIcon(p, iconPhoto());
    }
    return ok & saveBytes(svg.data(), svgPath);
}

}  // namespace media
