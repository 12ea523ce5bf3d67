// A source of linear PCM frames addressed by frame number.
#pragma once
#include "WaveFormat.h"
#include <cstdint>

namespace cormedia {

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual const WaveFormat& format() const = 0; // always linear
    // Up to `count` frames from `first` into `out`; `got` may fall short at
    // the end of what the stream really holds. False on a read error.
    virtual bool read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) = 0;
};

} // namespace cormedia
