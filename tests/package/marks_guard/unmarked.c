/* Compiled without -fcf-protection: an object without the CET marks. */
int unmarked(void);

int unmarked(void) { return 1; }
