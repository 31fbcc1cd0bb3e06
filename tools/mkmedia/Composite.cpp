// A contact sheet of every generated asset, read back from disk as the program reads it.
#include <QDir>
#include <QPainter>

#include "Draw.h"
#include "Media.h"

namespace media {
namespace {

// Reports an unreadable file and returns a null image, which QPainter draws as nothing: the
// asset's place on the sheet stays empty and the rest is still drawn. Callers name the format for
// .jpm files, whose extension Qt doesn't know.
QImage load(const QString& path, const char* format = nullptr) {
    QImage img(path, format);
    if (img.isNull()) std::fprintf(stderr, "mkmedia: cannot read %s\n", qPrintable(path));
    return img;
}

// The point is the left end of the text's baseline, so a label at y 26 sits just above a picture
// at y 34.
void label(QPainter& p, QPointF at, const QString& text) {
    p.setFont(sansFont(13, true));
    p.setPen(QColor(60, 44, 30));
    p.drawText(at, text);
}

}  // namespace

// Every position is a fixed pixel coordinate on the 1640x2080 sheet, so a larger asset or a new
// row means moving its neighbours by hand. The result tells whether the sheet was saved, not
// whether each asset could be read.
bool makeComposite(const QString& binDir, const QString& resDir, const QString& outPng) {
    const QDir bin(binDir), res(resDir), data(bin.filePath("data"));
    QImage sheet(1640, 2080, QImage::Format_RGB32);
    sheet.fill(QColor(236, 228, 212));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);

    // Game layout: the backdrop as shipped, and with every lit image laid on its place.
    const QImage backdrop = load(data.filePath("Puzz800.jpm"), "JPEG");
    label(p, {20, 26}, "Puzz800 (unlit)");
    p.drawImage(QPointF(20, 34), backdrop);
    // The copy shares its pixels until the painter below writes to it, which leaves the unlit
    // backdrop untouched.
    QImage lit = backdrop;
    {
        // The block ends this painter before the finished image is drawn on the sheet.
        QPainter q(&lit);
        // Only the corner of each rectangle is used; the image keeps its own size, so one that
        // doesn't fit its place shows up here.
        for (const MenuItem& item : kMenuItems) q.drawImage(item.rect.topLeft(), load(bin.filePath(item.file), "JPEG"));
        q.setFont(liberationFont(23, false, true));
        q.setPen(QColor(192, 192, 192));
        q.drawText(kClockRect, Qt::AlignCenter, "00:12:34");
    }
    label(p, {830, 26}, "Puzz800 + np/vp/mp/op/kp800 (lit), clock text");
    p.drawImage(QPointF(830, 34), lit);

    // Promotional picture, plain and with both lit captions in place; new-game picture.
    const QImage promo = load(data.filePath("Kav4.jpm"), "JPEG");
    label(p, {20, 664}, "Kav4 (unlit)");
    p.drawImage(QPointF(20, 672), promo);
    QImage promoLit = promo;
    {
        QPainter q(&promoLit);
        q.drawImage(kShopLinkRect.topLeft(), load(res.filePath("splash/obchod.png")));
        q.drawImage(kSiteLinkRect.topLeft(), load(res.filePath("splash/stranky.png")));
    }
    label(p, {680, 664}, "Kav4 + obchod/stranky (lit)");
    p.drawImage(QPointF(680, 672), promoLit);
    label(p, {1340, 664}, "Kav4STARTUP");
    p.drawImage(QRectF(1340, 672, 280, 210), load(data.filePath("Kav4STARTUP.jpm"), "JPEG"));

    // Title-bar buttons on the silver panel, at twice their size.
    label(p, {20, 1180}, "buttons 00-19 on silver (x2)");
    // Twenty steps of 72 plus a margin of 8 make 1448 pixels. The last button starts at 1392 and
    // ends at 1462, inside the panel's edge at 1468.
    p.fillRect(QRectF(20, 1188, 20 * 72 + 8, 72), QColor(192, 192, 192));
    for (int i = 0; i < 20; ++i)
        p.drawImage(QRectF(24 + i * 72, 1192, 70, 64), load(res.filePath(QStringLiteral("buttons/%1.png").arg(i, 2, 10, QChar('0')))));

    // Texture tiled 3x2, icons and cursors at four times their size.
    label(p, {20, 1290}, "Texture.png tiled 3x2");
    const QImage texture = load(res.filePath("images/Texture.png"));
    // The step equals the texture's side of 128, so the copies touch and a seam would be visible.
    for (int ty = 0; ty < 2; ++ty)
        for (int tx = 0; tx < 3; ++tx) p.drawImage(QPointF(20 + tx * 128, 1298 + ty * 128), texture);
    label(p, {440, 1290}, "ICO_JPM, folders, emblem, HAND, GRABHAND (x4), icon");
    const char* icons[] = {"images/ICO_JPM.bmp", "images/FolderClosed.png", "images/FolderOpen.png", "images/Emblem.png"};
    for (int i = 0; i < 4; ++i) p.drawImage(QRectF(440 + i * 76, 1298, 64, 64), load(res.filePath(icons[i])));
    for (int i = 0; i < 2; ++i) {
        // A dark ground shows the white hand and its transparent surroundings.
        p.fillRect(QRectF(440 + i * 140, 1380, 128, 128), QColor(46, 66, 56));
        p.drawImage(QRectF(440 + i * 140, 1380, 128, 128), load(res.filePath(i ? "cursors/GRABHAND.png" : "cursors/HAND.png")));
    }
    p.drawImage(QPointF(730, 1380), load(res.filePath("images/prohlizec.png")));
    p.drawImage(QRectF(810, 1380, 128, 128), load(res.filePath("images/prohlizec.png")));

    // Album thumbnails, proportions kept.
    label(p, {20, 1550}, "Blondyny 01-09, Brunety 01-09");
    for (int album = 0; album < 2; ++album)
        for (int i = 0; i < 9; ++i) {
            // These names are spelled out here while makeAlbums takes them from shared::kAlbums,
            // so the two must agree. The number is padded to two digits, as in
            // Brunety/Bruneta09.jpm.
            const QString file = album ? QStringLiteral("Brunety/Bruneta%1.jpm") : QStringLiteral("Blondyny/Blondyna%1.jpm");
            const QImage pic = load(bin.filePath(file.arg(i + 1, 2, 10, QChar('0'))), "JPEG");
            const QRectF cell(20 + i * 178, 1560 + album * 250, 170, 230);
            // A null picture has no proportions to keep.
            if (pic.isNull()) continue;
            // A 1024x768 picture becomes 170x127.5 in the 170x230 cell; centring then leaves 51.25
            // above and below.
            const QSizeF fit = QSizeF(pic.size()).scaled(cell.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(cell.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), pic);
        }
    // Painting must be finished before the image is saved.
    p.end();
    return savePng(sheet, outPng);
}

}  // namespace media
