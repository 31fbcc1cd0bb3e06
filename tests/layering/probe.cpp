// One include, chosen by the build: a probe that reaches across the layers must not compile.
#include PROBE_HEADER

int LayeringProbe() { return 0; }
