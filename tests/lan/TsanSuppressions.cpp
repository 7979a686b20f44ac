// The Qt libraries are not built with ThreadSanitizer, so it cannot follow their own
// synchronisation (Qt Test's watchdog thread shows up as a race at exit). Accesses made on
// their behalf are ignored; everything our code does is still checked. QProcess forks while
// the link's threads run, and the child only execs, so that is allowed too.
extern "C" const char* __tsan_default_options();
extern "C" const char* __tsan_default_options() {
    return "ignore_noninstrumented_modules=1:die_after_fork=0";
}
