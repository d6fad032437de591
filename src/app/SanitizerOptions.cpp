// Default sanitizer options of every program in the sanitizer build (SKYHOP_SANITIZE), so a test
// run, the game and a child process started by a test all stop at the first fault without any
// environment. ASAN_OPTIONS and friends still override them.
#ifdef SKYHOP_LSAN_SUPPRESSIONS

extern "C" {

__attribute__((used)) const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1";
}

__attribute__((used)) const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Leaks inside fontconfig, pango and librsvg only; see the file.
__attribute__((used)) const char* __lsan_default_options() { return "suppressions=" SKYHOP_LSAN_SUPPRESSIONS; }

}  // extern "C"

#endif
