// Whether this system gives huge pages now, for the tests that expect the
// program's memory in them.
#pragma once

#include <string>

// Why memory asked for in huge pages would not get them here (no such call,
// transparent huge pages set to `never`, none free now), or empty: a probe
// asks the system directly and counts the faults of writing it.
std::string huge_pages_unavailable();
