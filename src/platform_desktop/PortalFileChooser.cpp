/*
 * Asks the desktop portal over D-Bus for files and waits in a local event loop for the signal that
 * carries the answer. The structures and their stream operators give Qt the wire form of filters
 * and choices, and RegisterTypes has to run before they are marshalled. ChooseWithPortal
 * subscribes to the answer, makes the call, waits, then turns the returned URIs into paths or, if
 * the dialog's choice says so, into their folders. No value means the call could not be made or
 * failed; an empty list means it was accepted but brought no local file.
 */
#include "platform_desktop/PortalFileChooser.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFile>
#include <QUrl>
#include <QVariantMap>
#include <unistd.h>

#include "platform_core/E2eReport.h"
#include "platform_desktop/FileChooser.h"

namespace plat::portal {

// The portal's structures: a filter (sa(us)) of rules (us), a choice (ssa(ss)s) of options (ss).
struct Rule {
    uint type = 0;  // 0 a glob, 1 a MIME type
    QString pattern;
};
struct Filter {
    QString name;
    QList<Rule> rules;
};
// Serves both ways: sent, it is an option's id and label; received in FolderChosen, it is a
// choice's id and the id of the option picked.
struct Option {
    QString id, label;
};
struct Choice {
    QString id, label;
    QList<Option> options;
    QString initial;
};

// Fields are streamed in the order of the D-Bus signature, here (us). Reordering them or dropping
// the structure calls changes the signature the portal sees.
QDBusArgument& operator<<(QDBusArgument& a, const Rule& r) {
    a.beginStructure();
    a << r.type << r.pattern;
    a.endStructure();
    return a;
}
// No Rule is read back below, but qDBusRegisterMetaType needs both operators; the same goes for
// Filter and Choice.
const QDBusArgument& operator>>(const QDBusArgument& a, Rule& r) {
    a.beginStructure();
    a >> r.type >> r.pattern;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const Filter& f) {
    a.beginStructure();
    a << f.name << f.rules;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Filter& f) {
    a.beginStructure();
    a >> f.name >> f.rules;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const Option& o) {
    a.beginStructure();
    a << o.id << o.label;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Option& o) {
    a.beginStructure();
    a >> o.id >> o.label;
    a.endStructure();
    return a;
}
QDBusArgument& operator<<(QDBusArgument& a, const Choice& c) {
    a.beginStructure();
    a << c.id << c.label << c.options << c.initial;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Choice& c) {
    a.beginStructure();
    a >> c.id >> c.label >> c.options >> c.initial;
    a.endStructure();
    return a;
}

}  // namespace plat::portal

// The macro specialises a Qt template, so it has to stand outside the namespaces.
Q_DECLARE_METATYPE(plat::portal::Rule)
Q_DECLARE_METATYPE(plat::portal::Filter)
Q_DECLARE_METATYPE(plat::portal::Option)
Q_DECLARE_METATYPE(plat::portal::Choice)

namespace plat {

namespace {

constexpr const char* kService = "org.freedesktop.portal.Desktop";
// Sent as ids with the dialog and compared with the answer in FolderChosen, so both places must
// share them.
const QString kChoice = QStringLiteral("what"), kFolder = QStringLiteral("folder");

void RegisterTypes() {
    // A function static is initialised once, so later dialogs skip this. Lists are registered
    // beside their elements because whole lists go into the QVariants of the options.
    static const bool registered = [] {
        qDBusRegisterMetaType<portal::Rule>();
        qDBusRegisterMetaType<QList<portal::Rule>>();
        qDBusRegisterMetaType<portal::Filter>();
        qDBusRegisterMetaType<QList<portal::Filter>>();
        qDBusRegisterMetaType<portal::Option>();
        qDBusRegisterMetaType<QList<portal::Option>>();
        qDBusRegisterMetaType<portal::Choice>();
        qDBusRegisterMetaType<QList<portal::Choice>>();
        return true;
    }();
    (void)registered;
}

// The answer to one request, delivered by the portal's Response signal.
class Request : public QObject {
    Q_OBJECT
public slots:
    // May arrive while the method call is still blocking, before the loop runs. Quitting a loop
    // that isn't running has no effect, hence the `answered` flag.
    void Response(uint response, const QVariantMap& results) {
        answered = true;
        this->response = response;
        this->results = results;
        loop.quit();
    }

public:
    QEventLoop loop;
    bool answered = false;
    // Only 0 counts as success, so the initial value must be something else.
    uint response = 2;
    QVariantMap results;
};

// The folder of each chosen file, once each.
std::vector<QByteArray> Folders(const std::vector<QByteArray>& files) {
    std::vector<QByteArray> folders;
    for (const QByteArray& file : files) {
        // For /home/a/b.png the last slash is at 7, which gives /home/a. For /b.png it is at 0,
        // and the minimum of 1 keeps "/" instead of an empty path.
        const QByteArray folder = file.left(std::max<qsizetype>(1, file.lastIndexOf('/')));
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    return folders;
}

bool FolderChosen(const QVariant& choices) {
    // An answer without choices gives an invalid QVariant, and the files themselves are then
    // opened.
    if (!choices.canConvert<QDBusArgument>()) return false;
    QList<portal::Option> chosen;
    choices.value<QDBusArgument>() >> chosen;
    for (const portal::Option& c : chosen)
        if (c.id == kChoice && c.label == kFolder) return true;
    return false;
}

}  // namespace

std::optional<std::vector<QByteArray>> ChooseWithPortal(const QStringList& mimeTypes) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return std::nullopt;
    RegisterTypes();

    // The request's object is named from our name on the bus and a token of ours; its answer is
    // listened for before the request is made, so it cannot pass unheard.
    static int requests = 0;
    // Process id and counter keep the requests apart: the second dialog of process 4242 gets
    // prohlizec4242_2.
    const QString token = QStringLiteral("prohlizec%1_%2").arg(::getpid()).arg(++requests);
    // The portal derives the same object path from the bus name: ":1.42" loses its colon and
    // becomes 1_42. Any difference would leave the answer unheard.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    const QString path = QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
    Request request;
    bus.connect(QLatin1String(kService), path, QStringLiteral("org.freedesktop.portal.Request"),
                QStringLiteral("Response"), &request, SLOT(Response(uint, QVariantMap)));
    // Without this, a portal that dies with its dialog open would leave the loop waiting forever.
    // `answered` then stays false and the result is an empty list.
    QDBusServiceWatcher gone(QLatin1String(kService), bus, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &request.loop, &QEventLoop::quit);

    portal::Filter pictures{QStringLiteral("Obrázky"), {}};
    for (const QString& type : mimeTypes) pictures.rules.push_back({1, type});
    const QList<portal::Filter> filters{pictures, {QStringLiteral("Všechny soubory"), {{0, QStringLiteral("*")}}}};
    const QList<portal::Choice> choices{{kChoice, QStringLiteral("Otevřít"),
                                         {{QStringLiteral("pictures"), QStringLiteral("vybrané obrázky")},
                                          {kFolder, QStringLiteral("celou jejich složku")}},
                                         QStringLiteral("pictures")}};
    // handle_token must be the token that `path` was built from, or the answer comes from an
    // object nobody listens to.
    QVariantMap options{{QStringLiteral("handle_token"), token},
                        {QStringLiteral("modal"), true},
                        {QStringLiteral("multiple"), true},
                        {QStringLiteral("accept_label"), QStringLiteral("Otevřít")},
                        {QStringLiteral("filters"), QVariant::fromValue(filters)},
                        {QStringLiteral("choices"), QVariant::fromValue(choices)}};
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.FileChooser"),
                                                       QStringLiteral("OpenFile"));
    call << QString() << QString::fromUtf8(kChooserTitle) << options;
    // The portal may be started for this call; the window keeps painting meanwhile.
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 10000);
    // The reply only acknowledges the request, within 10 seconds; the user's answer comes by
    // signal and has no time limit.
    if (reply.type() != QDBusMessage::ReplyMessage) return std::nullopt;  // no portal here
    E2eReport("file dialog portal");
    if (!request.answered) request.loop.exec();
    if (!request.answered || request.response != 0) return std::vector<QByteArray>{};

    std::vector<QByteArray> files;
    for (const QString& uri : request.results.value(QStringLiteral("uris")).toStringList()) {
        const QUrl url(uri);
        if (!url.isLocalFile()) continue;  // the program opens files of this machine only
        // Decoded straight to bytes, since a file name need not be valid UTF-8: %E9 becomes the
        // single byte E9, which a detour through QString could lose. The encoded form is pure
        // ASCII, so toLatin1 drops nothing.
        files.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
    }
    return FolderChosen(request.results.value(QStringLiteral("choices"))) ? Folders(files) : files;
}

}  // namespace plat

#include "PortalFileChooser.moc"
