// The game backdrop with its image menu, the promotional picture and the new-game picture
// for an empty list. Everything shares the look of an old leather-bound photo album.
#include <QDir>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "Draw.h"
#include "Media.h"

namespace media {


namespace {

// Base tones for the pictures below. kGold is used on the backdrop, the promo picture and the
// welcome card, so changing it shifts all three, while kLeather and kCream show only on the two
// leather pictures.
const QColor kLeather(92, 58, 38);
const QColor kGold(214, 176, 104);
const QColor kCream(244, 230, 200);

// Brown leather: blotches, pores and grain.
void leather(QImage& img, const QRect& area, uint64_t seed) {
    // The generator is built afresh from the seed on each call, so the same area and seed give the
    // same leather again. makeGameSkins depends on this, because it renders the backdrop once per
    // menu item and the cut-outs have to match.
    Rng rng(seed);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QLinearGradient g(area.topLeft(), area.bottomRight());
    g.setColorAt(0, shade(kLeather, 1.08));
    g.setColorAt(1, shade(kLeather, 0.8));
    p.fillRect(area, g);
    // Blotch centres fall anywhere in the area and radii reach about 26 px, so without the clip
    // they would spill over its edges.
    p.setClipRect(area);
    // Counts scale with the area to keep the density constant: 800 x 600 gives 533 blotches here
    // and 12000 pores in the next loop. Alpha 14 is barely visible alone, so the mottling comes
    // from overlaps.
    for (int i = 0; i < area.width() * area.height() / 900; ++i) {
        const double r = rng.range(6, 26);
        p.setBrush(withAlpha(rng.below(2) ? QColor(0, 0, 0) : QColor(160, 110, 70), 14));
        p.drawEllipse(QPointF(area.left() + rng.uniform() * area.width(), area.top() + rng.uniform() * area.height()), r, r * 0.7);
    }
    for (int i = 0; i < area.width() * area.height() / 40; ++i) {
        p.setBrush(withAlpha(QColor(30, 16, 8), 60));
        p.drawEllipse(QPointF(area.left() + rng.uniform() * area.width(), area.top() + rng.uniform() * area.height()), 0.7, 0.7);
    }
}

// Leaves the painter with no pen and no brush, so callers set both again before drawing on.
void stitches(QPainter& p, const QRectF& r) {
    QPen pen(withAlpha(kCream, 120), 1.2, Qt::CustomDashLine);
    // Dash lengths are multiples of the pen width: at 1.2 px this gives 4.8 px stitches with 3.6
    // px gaps.
    pen.setDashPattern({4, 3});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 6, 6);
    p.setPen(Qt::NoPen);
}

// Starts at px and shrinks one pixel at a time until the text fits the width. It stops at 10 px
// even if the text is still too wide, so a very long caption can overflow.
QFont fitFont(const QString& text, int px, int width) {
    QFont f = serifFont(px, true);
    while (px > 10 && QFontMetrics(f).horizontalAdvance(text) > width) f.setPixelSize(--px);
    return f;
}

// Draws one menu button in its lit or unlit look, bottom layer first: halo, shadow, face, inner
// rim, then text. The body is inset 4 px from item.rect, which leaves room for the shadow offset
// of 1.5 and 2 px; makeGameSkins cuts along item.rect, so anything painted beyond it would be lost
// from the lit image.
void menuPlaque(QPainter& p, const MenuItem& item, bool lit) {
    const QString caption = QString::fromUtf8(item.caption);
    const QRectF r = QRectF(item.rect).adjusted(4, 4, -4, -4);
    if (lit) {  // a soft amber halo that fades out before the item's edge, so the lit
                // image blends into the backdrop around it
        p.save();
        p.translate(QRectF(item.rect).center());
        // Maps item.rect to the square from -1 to 1, so the circular gradient becomes an ellipse
        // touching the middle of each side. Alpha is 120 up to 0.6 of the way out, about 60 at 0.8
        // and 0 at the edge; the corners lie beyond radius 1 and stay clear.
        p.scale(item.rect.width() / 2.0, item.rect.height() / 2.0);
        p.setPen(Qt::NoPen);
        QRadialGradient halo(QPointF(0, 0), 1.0);
        halo.setColorAt(0.6, withAlpha(QColor(255, 200, 110), 120));
        halo.setColorAt(1, withAlpha(QColor(255, 200, 110), 0));
        p.setBrush(halo);
        p.drawRect(QRectF(-1, -1, 2, 2));
        p.restore();
    }
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, lit ? QColor(252, 222, 140) : QColor(112, 74, 50));
    g.setColorAt(1, lit ? QColor(200, 142, 58) : QColor(76, 48, 32));
    p.setBrush(QColor(0, 0, 0, 90));  // shadow
    p.drawRoundedRect(r.translated(1.5, 2), 7, 7);
    p.setBrush(g);
    p.setPen(QPen(lit ? QColor(118, 74, 28) : QColor(40, 24, 14), 1));
    p.drawRoundedRect(r, 7, 7);
    p.setPen(QPen(lit ? QColor(255, 244, 200, 200) : QColor(160, 120, 84, 110), 1));
    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 5.5, 5.5);
    // Keeps 6 px free on either side of the caption. With the inset, a 160 px wide item leaves 140
    // px for text.
    p.setFont(fitFont(caption, 20, int(r.width()) - 12));
    const QColor ink = lit ? QColor(64, 32, 14) : QColor(200, 166, 112);
    const QColor relief = lit ? QColor(255, 246, 210, 190) : QColor(24, 14, 8, 200);
    // The relief goes first, 1 px lower, so the ink covers all but a thin edge. It is light under
    // dark ink when lit and dark under light ink otherwise, which makes the letters look pressed
    // in.
    p.setPen(relief);
    p.drawText(r.translated(0, 1), Qt::AlignCenter, caption);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, caption);
    p.setPen(Qt::NoPen);
}

// The backdrop without menu plaques: leather column, gilt-framed board, clock window.
QImage backdropBase() {
    QImage img(800, 600, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the leather has to cover the whole image before
    // anything else is drawn.
    leather(img, img.rect(), 77);
    // A separate seed keeps the fibre noise independent of how many numbers leather() draws.
    Rng rng(78);
    {
        // This painter lives in its own block so that it ends before the pixel loop writes to the
        // image and before the second painter opens; Qt allows only one active painter per image.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        // Board: dark green baize, calm, so every piece stands out.
        const QRect b = kBoardRect;
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(20, 12, 8, 160));
        p.drawRect(b.adjusted(-6, -6, 7, 7));
        p.setPen(QPen(kGold, 2));
        p.setBrush(Qt::NoBrush);
        // Both gilt lines stay outside kBoardRect, this one 3 to 5 px away and the darker one 1 to
        // 2 px, so neither the felt nor the fibre loop touches them.
        p.drawRect(QRectF(b).adjusted(-4, -4, 4, 4));
        p.setPen(QPen(shade(kGold, 0.6), 1));
        p.drawRect(QRectF(b).adjusted(-1.5, -1.5, 1.5, 1.5));
        p.setPen(Qt::NoPen);
        QRadialGradient felt(b.center(), b.width() * 0.75);
        felt.setColorAt(0, QColor(46, 66, 56));
        felt.setColorAt(1, QColor(28, 42, 36));
        p.fillRect(b, felt);
    }
    // Fine fibres on the baize only.
    for (int y = kBoardRect.top(); y <= kBoardRect.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = kBoardRect.left(); x <= kBoardRect.right(); ++x) {
            // Noise from -4 to 4, plus 3 on every eleventh pixel of a row, shifted from row to row
            // into slanting threads. The felt's channels lie between 28 and 66, so results stay
            // within 24 to 73 and need no clamping; a much darker or lighter felt would.
            const int d = int(rng.next() % 9) - 4 + ((x * 7 + y * 3) % 11 == 0 ? 3 : 0);
            const QRgb c = line[x];
            line[x] = qRgb(qRed(c) + d, qGreen(c) + d, qBlue(c) + d);
        }
    }
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    stitches(p, QRectF(5.5, 5.5, 177, 589));
    // Clock window: a dark recess with a gilt rim.
    const QRectF clock = QRectF(kClockRect).adjusted(-5, -5, 5, 5);
    p.setPen(QPen(kGold, 1.5));
    p.setBrush(QColor(18, 12, 9));
    p.drawRoundedRect(clock, 5, 5);
    p.setPen(QPen(QColor(0, 0, 0, 160), 2));
    // Shades the recess under its top rim. The line ends 3.5 px below the frame's edge, still
    // above kClockRect, which starts 5 px in.
    p.drawLine(clock.topLeft() + QPointF(3, 2.5), clock.topRight() + QPointF(-3, 2.5));
    p.setPen(kGold);
    p.setFont(serifFont(11, false, true));
    p.drawText(QRectF(clock.left(), clock.top() - 20, clock.width(), 16), Qt::AlignCenter, QString::fromUtf8("čas"));
    // Ornament between the commands and the clock: a gilt jigsaw piece and the game's name.
    p.setPen(QPen(kGold, 2));
    p.setBrush(withAlpha(kGold, 40));
    const QPointF o(95, 212);
    p.drawPath(jigsawPiece(o, 24));
    p.setPen(kGold);
    p.setFont(serifFont(15, true));
    p.drawText(QRectF(0, 246, 188, 22), Qt::AlignCenter, "P U Z Z L E");
    p.setFont(serifFont(12, false, true));
    p.setPen(withAlpha(kCream, 170));
    p.drawText(QRectF(0, 540, 188, 20), Qt::AlignCenter, QString::fromUtf8("Prohlížeč"));
    p.setPen(QPen(withAlpha(kGold, 150), 1));
    p.drawLine(QPointF(50, 566), QPointF(138, 566));
    return img;
}

// Fills the whole rectangle with opaque black before writing, so nothing beneath shows through.
// Both renderPromo and renderLinkCaption use it, which keeps their captions alike.
void drawLinkCaption(QPainter& p, const QRect& r, const QString& text, const QColor& ink) {
    p.fillRect(r, Qt::black);
    p.setFont(sansFont(14, true));
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
}

// A small photograph with a white border, tilted, with a shadow.
void snapshot(QPainter& p, const QImage& photo, QPointF centre, double angle) {
    p.save();
    // With the origin at the photo's centre, the tilt turns the print about its own middle, in
    // degrees and clockwise when positive. The restore at the end keeps one tilt from adding to
    // the next.
    p.translate(centre);
    p.rotate(angle);
    // The border is 7 px wide on three sides and 19 px at the bottom, like an instant print: a 150
    // x 108 photo gets a 164 x 134 frame.
    const QRectF frame(-photo.width() / 2.0 - 7, -photo.height() / 2.0 - 7, photo.width() + 14, photo.height() + 26);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRect(frame.translated(4, 5));
    p.setBrush(QColor(246, 240, 226));
    p.drawRect(frame);
    p.drawImage(QPointF(-photo.width() / 2.0, -photo.height() / 2.0), photo);
    p.restore();
}

}  // namespace

// Draws the full backdrop with at most one item lit. An index that matches no item, such as -1,
// leaves all of them unlit.
QImage renderBackdrop(int litIndex) {
    QImage img = backdropBase();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (size_t i = 0; i < kMenuItems.size(); ++i) menuPlaque(p, kMenuItems[i], int(i) == litIndex);
    return img;
}

bool makeGameSkins(const QString& binDir) {
    const QDir bin(binDir);
    bool ok = saveJpeg(renderBackdrop(-1), bin.filePath(shared::kBackdropFile));
    // Each lit image is cut from a backdrop drawn with that item lit, so it covers its
    // unlit twin exactly.
    for (size_t i = 0; i < kMenuItems.size(); ++i)
        ok &= saveJpeg(renderBackdrop(int(i)).copy(kMenuItems[i].rect), bin.filePath(kMenuItems[i].file));
    return ok;
}

// The two flags are independent and change only the caption colours; leather and photos use fixed
// seeds, so the rest of the picture is the same for each combination.
QImage renderPromo(bool shopLit, bool siteLit) {
    QImage img(640, 480, QImage::Format_RGB32);
    leather(img, img.rect(), 91);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    stitches(p, QRectF(8.5, 8.5, 623, 463));
    p.setFont(serifFont(34, true));
    p.setPen(QColor(20, 10, 6, 200));
    p.drawText(QRectF(0, 22, 640, 44), Qt::AlignCenter, QString::fromUtf8("Sbírka fotografií"));
    p.setPen(kCream);
    p.drawText(QRectF(0, 20, 640, 44), Qt::AlignCenter, QString::fromUtf8("Sbírka fotografií"));
    p.setFont(serifFont(18, false, true));
    p.setPen(kGold);
    p.drawText(QRectF(0, 64, 640, 26), Qt::AlignCenter, QString::fromUtf8("— ukázková verze —"));

    const Palette golden = goldenPalette(), deep = deepPalette();
    snapshot(p, drawScene(Scene::Harbour, 150, 108, golden, 31), QPointF(118, 196), -7);
    snapshot(p, drawScene(Scene::Town, 150, 108, deep, 32), QPointF(512, 192), 6);
    snapshot(p, drawScene(Scene::Meadow, 130, 94, golden, 33), QPointF(206, 272), 5);
    snapshot(p, drawScene(Scene::Lake, 130, 94, deep, 34), QPointF(434, 274), -4);
    // Drawn last because the prints overlap: the larger middle one has to lie on top of its
    // neighbours.
    snapshot(p, drawScene(Scene::Countryside, 180, 130, golden, 35), QPointF(320, 200), -1.5);

    p.setFont(sansFont(13));
    p.setPen(withAlpha(kCream, 220));
    p.drawText(QRectF(0, 348, 640, 20), Qt::AlignCenter,
               QString::fromUtf8("Ukázka obsahuje dvě alba po devíti fotografiích."));
    // The link band: black, so the lit captions (red on black) sit on it seamlessly.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(150, 374, 340, 96), 8, 8);
    p.setPen(QPen(withAlpha(kGold, 160), 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the 1 px line on whole pixels, which keeps the straight edges
    // sharp.
    p.drawRoundedRect(QRectF(150.5, 374.5, 339, 95), 8, 8);
    const QColor dim(128, 124, 118), red(226, 44, 34);
    drawLinkCaption(p, kShopLinkRect, QString::fromUtf8(kShopCaption), shopLit ? red : dim);
    drawLinkCaption(p, kSiteLinkRect, QString::fromUtf8(kSiteCaption), siteLit ? red : dim);
    // A gilt piece on the band's left balances the link places, which lie right of centre.
    p.setPen(QPen(kGold, 1.5));
    p.setBrush(withAlpha(kGold, 60));
    p.drawPath(jigsawPiece(QPointF(196, 422), 17));
    p.setFont(sansFont(11, false, true));
    p.setPen(withAlpha(kCream, 150));
    p.drawText(QRectF(kShopLinkRect.left(), 410, kShopLinkRect.width(), 26), Qt::AlignCenter, QString::fromUtf8("Stovky dalších fotografií na webu"));
    return img;
}

// Draws a single lit caption in the same red as renderPromo; change both together. Either caption
// is sized by kShopLinkRect, so the site caption fits its place only while kSiteLinkRect has the
// same size.
QImage renderLinkCaption(bool shop) {
    QImage img(kShopLinkRect.size(), QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawLinkCaption(p, img.rect(), QString::fromUtf8(shop ? kShopCaption : kSiteCaption), QColor(226, 44, 34));
    return img;
}

QImage renderWelcome() {
    QImage img = drawScene(Scene::Countryside, 800, 600, goldenPalette(), 4242);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF card(170, 70, 460, 150);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(card.translated(5, 6), 12, 12);
    // Alpha 225 lets a little of the landscape show through the card.
    p.setBrush(QColor(250, 242, 224, 225));
    p.setPen(QPen(shade(kGold, 0.8), 2));
    p.drawRoundedRect(card, 12, 12);
    p.setPen(QPen(withAlpha(shade(kGold, 0.8), 150), 1));
    p.drawRoundedRect(card.adjusted(7, 7, -7, -7), 8, 8);
    p.setFont(serifFont(44, true));
    p.setPen(QColor(96, 52, 24));
    // The card spans y 70 to 220. The title is centred between 84 and 160 and the line below it
    // between 154 and 202, so a larger title font would soon crowd the second line.
    p.drawText(card.adjusted(0, 14, 0, -60), Qt::AlignCenter, QString::fromUtf8("Vítejte!"));
    p.setFont(serifFont(19, false, true));
    p.setPen(QColor(120, 74, 40));
    p.drawText(card.adjusted(0, 84, 0, -18), Qt::AlignCenter, QString::fromUtf8("Složte si obrázek z dílků puzzle"));
    return img;
}

bool makePromoPictures(const QString& binDir) {
    const QDir data(QDir(binDir).filePath("data"));
    // The single & evaluates both sides, so the second picture is written even if the first fails;
    // && would skip it.
    return saveJpeg(renderPromo(false, false), data.filePath("Kav4.jpm")) &
           saveJpeg(renderWelcome(), data.filePath("Kav4STARTUP.jpm"));
}

}  // namespace media
