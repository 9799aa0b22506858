/* Returns 0, or, when built with CALL_UNMARKED, whatever unmarked returns. */
int unmarked(void);

int main(void) {
#ifdef CALL_UNMARKED
  return unmarked();
#else
  return 0;
#endif
}
