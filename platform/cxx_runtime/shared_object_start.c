/* What a shared library of the arm64 Linux build would take from the C
 * runtime's start files, compiled here with BTI landing pads and signed
 * return addresses (see cmake/Hardening.cmake, control_flow_marked). The
 * library is linked without the start files (-nostartfiles): Debian 12's
 * crtbeginS.o calls frame_dummy and __do_global_dtors_aux through
 * .init_array and .fini_array, and neither has a landing pad, nor do the
 * other start files or libc_nonshared.a's atexit. */
#include <stddef.h>

/* The library's tag in glibc's list of exit handlers: each handler it
 * registers carries it, so that unloading the library runs them first.
 * It points at itself, as crtbeginS.o's does in a shared object. */
__attribute__((visibility("hidden"))) void *const __dso_handle = (void *)&__dso_handle;

int __cxa_atexit(void (*function)(void *), void *argument, void *dso);
void __cxa_finalize(void *dso);
int atexit(void (*function)(void));

/* atexit as libc_nonshared.a has it: a handler tagged as this library's. */
__attribute__((visibility("hidden"))) int atexit(void (*function)(void)) {
  return __cxa_atexit((void (*)(void *))function, NULL, __dso_handle);
}

/* Unloaded (dlclose, or at exit once the handlers have run): the handlers
 * this library registered and has not yet run, as __do_global_dtors_aux
 * does. */
__attribute__((destructor)) static void run_exit_handlers(void) { __cxa_finalize(__dso_handle); }
