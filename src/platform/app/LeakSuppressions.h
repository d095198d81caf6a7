#pragma once
// Leaks that LeakSanitizer finds inside system libraries the backends load (the desktop bus
// SDL talks to, Mesa's GL and EGL stacks, the sanitizer runtimes' own bookkeeping); none is
// ours. Each program hands this list to the leak checker from its
// __lsan_default_suppressions(), so a plain `ctest` or a scripted run under the sanitizers
// reports only the game's own leaks.
namespace tw {

inline constexpr const char* kLeakSuppressions =
    "leak:libdbus-1.so\n"
    "leak:libGLX_mesa.so\n"
    "leak:libGL.so\n"
    "leak:libEGL_mesa.so\n"
    "leak:libEGL.so\n"
    "leak:libLLVM\n"
    "leak:libgallium\n"
    "leak:swrast_dri.so\n"
    "leak:libX11.so\n"
    "leak:libubsan.so\n"
    "leak:libasan.so\n";

}  // namespace tw

