#include "platform_core/E2eReport.h"

#include <QByteArray>
#include <QtGlobal>
#include <cstdarg>
#include <cstdio>

namespace plat {

// Read each time: a test may switch it on for a while.
bool E2eReporting() { return qgetenv("PROHLIZEC_E2E") == "1"; }

void E2eReport(const char* format, ...) {
    if (!E2eReporting()) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(stdout, format, args);
    va_end(args);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace plat
