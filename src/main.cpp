/*
 * Hands the command line to browser::RunProgram, whose result becomes the exit code.
 */
#include "browser/Startup.h"

int main(int argc, char** argv) { return browser::RunProgram(argc, argv); }
