/* The entry point of the x86-64 Linux executables that carry the IBT mark
 * (see cmake/Hardening.cmake, control_flow_marked). The dynamic loader enters a
 * program through an indirect jump, and an IBT-enforcing processor then
 * requires ENDBR64 at the target; Debian 12's Scrt1.o _start has none. This
 * entry is ENDBR64 and a direct jump to _start, with every register and the
 * stack as the loader left them. It is written in C (top-level assembly) so
 * that the compiler gives its object the CET property note. */
__asm__(".text\n"
        ".globl cgidemo_ibt_entry\n"
        ".hidden cgidemo_ibt_entry\n"
        ".type cgidemo_ibt_entry, @function\n"
        "cgidemo_ibt_entry:\n"
        "\tendbr64\n"
        "\tjmp _start\n"
        ".size cgidemo_ibt_entry, .-cgidemo_ibt_entry\n");
