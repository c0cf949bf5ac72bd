#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The dialogs' language under a real X server: the window tests that read the texts of the open,
# font and colour dialogs' buttons, run on Qt's xcb platform instead of the offscreen one.
# shellcheck source=tests/e2e/lib.sh
. "$(dirname "$0")/lib.sh"
e2e_begin
start_xvfb 1024x768x24
QT_QPA_PLATFORM=xcb "$RIMOK_BUILD_DIR/ui_tests" --gtest_filter='DialogLanguageTest.*' \
    >"$E2E_WORK/ui_tests.log" 2>&1 || fail "the dialog language tests failed under Xvfb"
for test in OpenDialogButtonsAreJapanese FontDialogTitleAndButtonsAreJapanese; do
    grep -q "^\[       OK \] DialogLanguageTest\.$test " "$E2E_WORK/ui_tests.log" || fail "$test did not run"
done
pass
