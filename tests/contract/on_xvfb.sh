#!/usr/bin/env bash
# The platform contract on a real X server: the screen is read back from it.
#   bash on_xvfb.sh <test_contract_qt> <artefact folder>
source "$(dirname "$0")/../e2e/lib.sh"
start_x 1024x768x24
QT_QPA_PLATFORM=xcb "$E2E_TOMIRO" --gtest_brief=1 >"$E2E_WORK/contract.log" 2>&1
status=$?
cat "$E2E_WORK/contract.log"
[ $status -eq 0 ] || fail "the contract does not hold on the X server (status $status)"
log "the contract holds on the X server"
