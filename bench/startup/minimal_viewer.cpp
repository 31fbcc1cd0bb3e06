// The yardstick for start-up time: the least a Qt program can do to show a JPEG picture.
// Prints "first-picture" on stdout once the picture has been painted.
//
// With --hold NEXT --box WxH --window WxH it is the yardstick for memory at rest: it holds what
// a viewer holds while it shows a picture, and no more. The picture decoded in full, its frame
// fitted into the box (what is painted, centred in a window of the given size), and once that
// is painted the next picture decoded ahead on a worker thread, with its fitted frame, so that a
// step to it would be a paint.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// The picture as a viewer fits it into its view: scaled down to the box, never enlarged.
QImage Fitted(const QImage& full, QSize box) {
    if (box.isEmpty() || (full.width() <= box.width() && full.height() <= box.height())) return full;
    return full.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

struct Held {
    QImage full, frame;
};

Held Load(const char* path, QSize box) {
    Held held;
    held.full = QImage(QString::fromLocal8Bit(path), "JPEG");
    held.frame = Fitted(held.full, box);
    return held;
}

class PictureWidget : public QWidget {
public:
    PictureWidget(Held shown, const char* next, QSize box) : shown_(std::move(shown)), next_(next), box_(box) {}
    ~PictureWidget() override {
        if (ahead_.joinable()) ahead_.join();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const QImage& frame = shown_.frame;
        QPainter(this).drawImage((width() - frame.width()) / 2, (height() - frame.height()) / 2, frame);
        if (!reported_) {
            reported_ = true;
            std::printf("first-picture\n");
            std::fflush(stdout);
            if (next_) ahead_ = std::thread([this] { nextHeld_ = Load(next_, box_); });
        }
    }

private:
    Held shown_;
    const char* next_;
    QSize box_;
    Held nextHeld_;  // written by the worker only, read by nobody: it is only held
    std::thread ahead_;
    bool reported_ = false;
};

QSize ParseSize(const char* text) {
    int w = 0, h = 0;
    return std::sscanf(text, "%dx%d", &w, &h) == 2 ? QSize(w, h) : QSize();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const char* next = nullptr;
    QSize box, window;
    int at = 1;
    for (; at + 1 < argc && argv[at][0] == '-'; at += 2) {
        if (!std::strcmp(argv[at], "--hold")) next = argv[at + 1];
        else if (!std::strcmp(argv[at], "--box")) box = ParseSize(argv[at + 1]);
        else if (!std::strcmp(argv[at], "--window")) window = ParseSize(argv[at + 1]);
        else return 2;
    }
    if (at >= argc) return 2;
    Held shown = Load(argv[at], box);
    if (shown.full.isNull()) return 1;
    const QSize size = window.isEmpty() ? shown.frame.size() : window;
    PictureWidget widget(std::move(shown), next, box);
    widget.resize(size);
    widget.show();
    return app.exec();
}
