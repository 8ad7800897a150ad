// SPDX-License-Identifier: MIT
// The sound output: ALSA's default device, or a raw file that a test names.
// One worker thread plays a ring of sample blocks in order while the program
// goes on reading keys; stopping drops what has not been played.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// 16-bit mono samples at this rate.
constexpr int SoundSampleRate = 16000;

// Takes the device (or the test's file) and starts the worker. False when the
// device cannot be opened, or the program was built without a sound library.
bool OpenSoundOutput();
// Stops at once: blocks not yet played are dropped. Safe from the exit chain.
void CloseSoundOutput();
// Queues one block behind the ones before it; a full ring waits for the oldest.
void QueueSoundSamples(std::vector<int16_t> samples);
// Returns when every queued block has been played.
void WaitForSoundOutput();

// Test seam: the samples are appended raw to this file instead of going to
// the sound device, through the same queue and worker; an empty path restores
// the device.
void SetSoundOutputFile(const std::string& path);
