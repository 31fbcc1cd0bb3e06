#pragma once
// The end-to-end harness watches the program through lines on its standard output: one line
// per event it waits for ("label 1/9", "piece ...", "loose 3", "board-visible", ...). They are
// written only when the environment has PROHLIZEC_E2E=1, and each is flushed at once.

namespace plat {

bool E2eReporting();
// One line, printf-formatted, without its newline.
void E2eReport(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace plat
