// SPDX-License-Identifier: MIT
// The frames of the terminal: each collected whole and written with one
// write, and the steady-state frame written from the difference between the
// console model and what the terminal shows.
#pragma once
#include <cstddef>

// After the terminal library has started: what the terminal takes, and the
// memory file the frames are collected in.
void StartFrames();
// Draws a frame with draw() (the library's drawing of the model or of a
// notice); one fromDifference may be written as the difference alone.
void DrawFrame(void (*draw)(), bool fromDifference);
// What the terminal shows is the model now; or something else (a notice, a
// repaint to come), so that the next frame is the library's whole.
void KeepShown();
void ForgetShown();
// Sets the terminal's attributes back to the library's normal ones, before
// the library shows a frame of its own or gives the terminal back.
void WriteNormalLook();
// The cursor shown or hidden, asked of the library only when it changes;
// after a stop its state is asked anew.
void ShowCursor(bool visible);
void ForgetCursor();
// The model's cursor, from 0.
int ModelCursorRow();
int ModelCursorColumn();
// Bytes straight to the terminal.
void WriteToTerminal(const char* text, size_t length);
// Inside a crash signal's handler: standard output is the terminal again
// (a crash within a frame). Calls: dup2(2).
void FramesAfterCrash();
