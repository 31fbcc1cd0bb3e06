// A drag source of our own for the drop tests: a small window at the screen's top-left corner
// that, when pressed, drags the paths of its arguments as a file URI list over XDND, as a file
// manager does. Driven by real pointer input (xdotool); says when the target under the pointer
// takes the copy, and ends when the drag ends.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("drag-source"));
        setFixedSize(60, 60);
        move(0, 0);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("drag-target %s\n", action == Qt::CopyAction ? "copies" : "refuses");
            std::fflush(stdout);
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("drag-ended %s\n", done == Qt::CopyAction ? "copied" : "refused");
        std::fflush(stdout);
        QApplication::quit();
    }

private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    // Percent-encoded from the bytes, so that a name that is no UTF-8 travels as it is.
    for (int i = 1; i < argc; ++i)
        urls << QUrl::fromEncoded("file://" + QByteArray(argv[i]).toPercentEncoding("/"));
    Source source(urls);
    source.show();
    std::printf("drag-ready\n");
    std::fflush(stdout);
    return app.exec();
}
