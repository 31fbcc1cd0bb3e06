// The yardstick of the puzzle's opening: the least a Qt program does to answer a click with a
// full-screen window showing a picture. A window of the browser's colour is shown; a click in
// it opens a borderless full-screen dialog, black, with the picture scaled once to the game's
// board (590x577 at (190, 13) of an 800x600 layout centred on the screen), as the game shows a
// board. Usage: bench_fullscreen_floor PICTURE
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

class Board : public QDialog {
public:
    explicit Board(const QImage& picture) : QDialog(nullptr, Qt::Window | Qt::FramelessWindowHint), picture_(picture) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        const QPoint layout((width() - 800) / 2, (height() - 600) / 2);
        const QImage scaled = picture_.scaled(590, 577, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        p.drawImage(layout + QPoint(190 + (590 - scaled.width()) / 2, 13 + (577 - scaled.height()) / 2), scaled);
    }

private:
    QImage picture_;
};

class Launcher : public QWidget {
public:
    explicit Launcher(QImage picture) : picture_(std::move(picture)) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(192, 192, 192)); }
    void mouseReleaseEvent(QMouseEvent*) override {
        Board board(picture_);
        board.setGeometry(screen()->geometry());
        board.setWindowState(Qt::WindowFullScreen);
        board.exec();
    }

private:
    QImage picture_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QImage picture(QString::fromLocal8Bit(argv[1]), "JPEG");
    if (picture.isNull()) return 1;
    Launcher launcher(picture);
    launcher.resize(600, 400);
    launcher.show();
    return app.exec();
}
