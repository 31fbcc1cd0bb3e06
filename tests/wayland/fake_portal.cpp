// A stand-in for the desktop portal's file chooser (org.freedesktop.portal.FileChooser) on a
// private session bus, for the test of Ctrl+O where a portal is: it answers every OpenFile at
// once with the files given, and the choice given ("folder" or "pictures"), and prints what it
// was asked ("title ...", "multiple ...", "filters ...", "choice ...") and "ready" once it
// holds the portal's name.
//   fake_portal CHOICE FILE...
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <cstdio>

struct Pair {
    QString first, second;
};
QDBusArgument& operator<<(QDBusArgument& a, const Pair& p) {
    a.beginStructure();
    a << p.first << p.second;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Pair& p) {
    a.beginStructure();
    a >> p.first >> p.second;
    a.endStructure();
    return a;
}
Q_DECLARE_METATYPE(Pair)

class FileChooser : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
public:
    FileChooser(QString choice, QStringList files) : choice_(std::move(choice)), files_(std::move(files)) {}

public slots:
    QDBusObjectPath OpenFile(const QString&, const QString& title, const QVariantMap& options, const QDBusMessage& call) {
        std::printf("title %s\nmultiple %d\n", qPrintable(title), options.value(QStringLiteral("multiple")).toBool());
        // What the chooser would offer, told by its structure's signature alone.
        for (const char* key : {"filters", "choices"}) {
            const QVariant v = options.value(QLatin1String(key));
            std::printf("%s %s\n", key, v.canConvert<QDBusArgument>() ? qPrintable(v.value<QDBusArgument>().currentSignature()) : "-");
        }
        std::fflush(stdout);
        QString sender = call.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2")
                                 .arg(sender, options.value(QStringLiteral("handle_token")).toString());
        // Answered once the reply that names the request is on its way.
        QTimer::singleShot(0, this, [this, path] {
            QStringList uris;
            for (const QString& file : files_) uris << QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
            QDBusMessage response = QDBusMessage::createSignal(path, QStringLiteral("org.freedesktop.portal.Request"),
                                                               QStringLiteral("Response"));
            const QList<Pair> choices{{QStringLiteral("what"), choice_}};
            response << uint(0) << QVariantMap{{QStringLiteral("uris"), uris},
                                               {QStringLiteral("choices"), QVariant::fromValue(choices)}};
            QDBusConnection::sessionBus().send(response);
        });
        return QDBusObjectPath(path);
    }

private:
    const QString choice_;
    const QStringList files_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: fake_portal CHOICE FILE...\n");
        return 2;
    }
    qDBusRegisterMetaType<Pair>();
    qDBusRegisterMetaType<QList<Pair>>();
    QStringList files;
    for (int i = 2; i < argc; ++i) files << QString::fromLocal8Bit(argv[i]);
    FileChooser chooser(QString::fromLocal8Bit(argv[1]), files);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &chooser, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake_portal: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "fake_portal.moc"
