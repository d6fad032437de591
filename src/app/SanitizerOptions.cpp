// Default sanitizer options of every program in the sanitizer build (SKYHOP_SANITIZE), so a test
// run, the game and a child process started by a test all stop at the first fault without any
// environment. ASAN_OPTIONS and friends still override them.
#ifdef SKYHOP_LSAN_SUPPRESSIONS

extern "C" {

// intercept_tls_get_addr=0: up to GCC 13 the runtime takes a dynamic TLS block that happens to
// start 16 bytes into a page for an old glibc's block with a header, reads a bogus range from
// before it, and LeakSanitizer's tracer then dies at exit ("Tracer caught signal 11") after the
// test passed. Where a block lands depends on the environment's size, so the crash came and went
// with the working directory. Our own thread_locals are static TLS and still scanned.
__attribute__((used)) const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:"
           "intercept_tls_get_addr=0";
}

__attribute__((used)) const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Leaks inside fontconfig, pango and librsvg only; see the file.
__attribute__((used)) const char* __lsan_default_options() { return "suppressions=" SKYHOP_LSAN_SUPPRESSIONS; }

}  // extern "C"

#endif
