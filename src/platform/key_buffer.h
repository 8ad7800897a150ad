// SPDX-License-Identifier: MIT
// The type-ahead buffer of the PC keyboard: 15 keys; a key that finds it full
// is dropped (and the caller beeps, as the PC did).
#pragma once
#include "platform/key_decoder.h"

constexpr int TypeAheadKeys = 15;

struct KeyBuffer {
    DosKey Keys[TypeAheadKeys];
    int Start;
    int Count;
};

// False when the buffer is full: the key is dropped.
inline bool PutKey(KeyBuffer& buffer, DosKey key) {
    if (buffer.Count == TypeAheadKeys) return false;
    buffer.Keys[(buffer.Start + buffer.Count++) % TypeAheadKeys] = key;
    return true;
}

inline bool TakeKey(KeyBuffer& buffer, DosKey& key) {
    if (buffer.Count == 0) return false;
    key = buffer.Keys[buffer.Start];
    buffer.Start = (buffer.Start + 1) % TypeAheadKeys;
    --buffer.Count;
    return true;
}
