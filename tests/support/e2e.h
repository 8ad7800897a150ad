// SPDX-License-Identifier: MIT
// End-to-end harness: runs the real kalvano binary in a pseudo-terminal of
// 80 x 25 (TERM=xterm-256color), reads its screen through libvterm, types real
// xterm key sequences, and stands in for the modem with a second pty.
//
//   E2eSession s({.Files = {NamesFile()}});
//   ASSERT_TRUE(s.WaitForText("shall I create it ?", 24));
//   s.Type("Y"); s.Press("Enter");
//   ...
//   s.Press("F10");
//   EXPECT_EQ(s.WaitForExit(), 0);
//
// Rows and columns are 1-based, as on the program's screen. The waiting calls
// fail the running test (with the screen dumped) when their time runs out and
// return false, so a test writes ASSERT_TRUE(s.WaitForText(...)).
#pragma once
#include "support/cp437.h"
#include "support/e2e_files.h"
#include "support/e2e_processes.h"
#include "support/e2e_scripts.h"
#include "support/e2e_session.h"
