# shellcheck shell=bash
# The sanitizer runtimes' options for the reliability checks: halt on the first report, leak
# checks on, and the suppressions of tests/sanitizers (third-party code only). Sourced by
# tools/run-reliability.sh and tools/repeat-tests.sh.
# The suppressions match frames by function name, so the runtimes need LLVM's symbolizer
# (Debian package llvm-14), named here: Debian installs it without its plain name.
supp=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/sanitizers
sym=external_symbolizer_path=/usr/lib/llvm-14/bin/llvm-symbolizer
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0:$sym"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp:$sym"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:$sym"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:$sym"
unset supp sym
