/* The C++ runtime's exception globals are thread-local, and the static
 * libstdc++ reaches them through __tls_get_addr (the general-dynamic model it
 * is compiled with, to serve shared libraries too). Linking an executable,
 * GNU ld rewrites each of those accesses into a direct one from the thread
 * pointer, so no call remains; yet binutils 2.40 keeps the import, and with
 * it a dependency on the dynamic loader, which every start then pays for:
 * a symbol binding, a library to look up and its versions to check. This
 * hidden definition satisfies the reference inside the program, so nothing is
 * imported. It is never called (a stray call traps), and it is linked into
 * executables only: in a shared library the calls stay and need the real one.
 */
__attribute__((visibility("hidden"))) void *__tls_get_addr(void *index) {
  (void)index;
  __builtin_trap();
}
