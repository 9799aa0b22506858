/* Declares and defines one entry, taking no arguments, that returns 0. */
int marked_entry(void);

int marked_entry(void) { return 0; }
