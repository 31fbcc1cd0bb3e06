// The yardstick for start-up time: the least a Qt program can do to show a JPEG picture.
// Prints "first-picture" on stdout once the picture has been painted.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>

class PictureWidget : public QWidget {
public:
    explicit PictureWidget(QImage image) : image_(std::move(image)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).drawImage(0, 0, image_);
        if (!reported_) {
            reported_ = true;
            std::printf("first-picture\n");
            std::fflush(stdout);
        }
    }

private:
    QImage image_;
    bool reported_ = false;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) return 2;
    QImage image(QString::fromLocal8Bit(argv[1]), "JPEG");
    if (image.isNull()) return 1;
    PictureWidget widget(image);
    widget.resize(image.size());
    widget.show();
    return app.exec();
}
