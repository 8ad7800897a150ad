// SPDX-License-Identifier: MIT
// The sound output: ALSA's default device (the library loaded when first opened), or a raw file that a test names.
// One worker thread plays a ring of sample blocks in order while the program
// goes on reading keys; stopping drops what has not been played.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 16-bit mono samples at this rate.
constexpr int SoundSampleRate = 16000;

// Takes the device (or the test's file) and starts the worker. False when the
// sound library cannot be loaded (it is loaded at the first open), the device
// cannot be opened or does not open within a few seconds, or the program was
// built without a sound library.
bool OpenSoundOutput();
// Why the last OpenSoundOutput failed, in words for standard error: the
// device and the sound library's error text, or why the library could not be
// loaded.
const std::string& SoundOutputError();
// Stops: blocks not yet played are dropped, and a worker stuck in the device
// is waited for at most half a second, then left behind. Safe from the exit chain.
void CloseSoundOutput();
// Queues one block behind the ones before it; a full ring waits for the oldest.
void QueueSoundSamples(std::vector<int16_t> samples);
// Returns when every queued block has been played.
void WaitForSoundOutput();
// Every wait for the output has a limit, and keys and the ending signals are
// answered meanwhile: an output that does not open within a few seconds is
// refused, one that stops taking samples as long is given up (its blocks are
// dropped from then on). True once given up; SoundOutputError says why.
bool SoundOutputStalled();

// Test seam: the samples are appended raw to this file instead of going to
// the sound device, through the same queue and worker; an empty path restores
// the device.
void SetSoundOutputFile(const std::string& path);
// Test seam: KALVANO_SOUND_LIBRARY names the library loaded in place of ALSA's
// (a missing name shows a machine without the sound library).
