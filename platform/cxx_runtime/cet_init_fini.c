/* The program's and the library's DT_INIT and DT_FINI entries in the Linux
 * build (see cmake/Hardening.cmake, control_flow_marked). glibc's crti.o and crtn.o
 * make _init and _fini without the ENDBR64 landing pad an IBT-enforcing
 * loader requires of an indirect call's target; these two have it, being
 * compiled with -fcf-protection, and do what _init and _fini do here:
 * nothing. Constructors and destructors run through .init_array and
 * .fini_array. */
void cgidemo_cet_init(void);
void cgidemo_cet_fini(void);

void cgidemo_cet_init(void) {}
void cgidemo_cet_fini(void) {}
