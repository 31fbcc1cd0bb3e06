#include "platform_desktop/Application.h"

#include <exception>
#include <new>

#include "platform_core/Services.h"

namespace plat {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    // The standard exception box: any failure that escapes a handler abandons the one event
    // that raised it, and the program goes on.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
    }
    return false;
}

void Application::ShowCurrentException() {
    try {
        throw;
    } catch (const std::bad_alloc&) {
        ShowException(QString::fromUtf8(kOutOfMemoryText));
    } catch (const std::exception& e) {
        ShowException(QString::fromUtf8(e.what()));
    } catch (...) {
        ShowException(QString::fromUtf8(kUnknownErrorText));
    }
}

void Application::ShowException(const QString& message) {
    MessageService::Get().Show(message, QStringLiteral("Chyba"), MessageButtons::Ok, MessageIcon::Error);
}

}  // namespace plat
