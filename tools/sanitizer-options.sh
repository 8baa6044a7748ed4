# The sanitizer runtimes' options for the reliability checks: halt on the first report, leak
# checks on, and the suppressions of tests/sanitizers (third-party code only). Sourced by
# tools/run-reliability.sh and tools/repeat-tests.sh.
supp=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/tests/sanitizers
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
unset supp
