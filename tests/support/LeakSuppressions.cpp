#include "platform/app/LeakSuppressions.h"

// Asked for by the leak checker of sanitized builds; unused otherwise.
extern "C" const char* __lsan_default_suppressions() { return tw::kLeakSuppressions; }
