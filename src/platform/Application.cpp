#include "Application.h"

#include "Errors.h"
#include "Services.h"

namespace plat {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // The standard exception box: a failure the program reports abandons the one event that
    // raised it, and the program goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const Error& e) {
        ShowException(QString::fromStdString(e.what()));
        return false;
    }
}

void Application::ShowException(const QString& message) {
    MessageService::Get().Show(message, QStringLiteral("Chyba"), MessageButtons::Ok, MessageIcon::Error);
}

}  // namespace plat
