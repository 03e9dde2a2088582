/* A second library that the test image imports from. */
int __stdcall HelperEntry(void* instance, unsigned long reason, void* reserved) {
  (void)instance;
  (void)reason;
  (void)reserved;
  return 1;
}

int HelperValue(void) { return 42; }
