/* What the arm64 Linux program takes from the C runtime's start files,
 * compiled here with BTI landing pads and signed return addresses (see
 * cmake/Hardening.cmake, control_flow_marked). The program is linked without
 * the start files (-nostartfiles): Debian 12's Scrt1.o, crti.o, crtbegin.o
 * and crtend.o have no landing pads, and crtbegin.o's frame_dummy and
 * __do_global_dtors_aux are entered through .init_array and .fini_array.
 * glibc (2.34 and later) runs the program's .init_array itself when its
 * start is given no init function, and its loader the .fini_array at exit,
 * so nothing else of them is needed. */
#include <stddef.h>

/* The program's tag in glibc's list of exit handlers: null in a program, as
 * crtbegin.o's, since a program's handlers run only at exit. */
__attribute__((visibility("hidden"))) void *const __dso_handle = NULL;

/* The entry. The loader jumps here through x16 (a BR that BTI c accepts)
 * with its own exit function in x0, and argc, argv and the environment on
 * the stack. The C library's start is called as
 *   __libc_start_main(main, argc, argv, init = NULL, fini = NULL,
 *                     rtld_fini = x0, stack_end = sp)
 * and never returns. The frame pointer and link register are cleared so that
 * a backtrace ends here. Written in C (top-level assembly) so that the
 * compiler gives its object the BTI and PAC property note. */
__asm__(".text\n"
        ".globl _start\n"
        ".type _start, %function\n"
        "_start:\n"
        "\thint 34\n" /* bti c */
        "\tmov x29, #0\n"
        "\tmov x30, #0\n"
        "\tmov x5, x0\n"
        "\tldr x1, [sp]\n"
        "\tadd x2, sp, #8\n"
        "\tmov x3, #0\n"
        "\tmov x4, #0\n"
        "\tmov x6, sp\n"
        "\tadrp x0, main\n"
        "\tadd x0, x0, :lo12:main\n"
        "\tbl __libc_start_main\n"
        "\tbl abort\n"
        ".size _start, .-_start\n");
