// ADPCM blocks checked on their way to the codec: a block whose header the
// codec cannot take (a predictor or step index out of range) is handed on
// as a block of silence, so one damaged block costs its own time only and
// the blocks after it still decode.
#pragma once
#include "ByteSource.h"
#include "CompressedStream.h"
#include "WaveFormat.h"
#include <memory>
#include <vector>

namespace cormedia {

class AdpcmBlockGuard : public CompressedStream {
public:
    // Null when `f` is no ADPCM format this guard knows.
    static std::unique_ptr<CompressedStream> wrap(std::unique_ptr<CompressedStream> inner, const WaveFormat& f);
    long read(uint8_t* buffer, size_t n) override;
    bool rewind() override;
    bool seek(uint64_t offset) override;
    // False when `f` is ADPCM and none of a few blocks spread over `data`
    // has a header the codec takes: nothing there decodes.
    static bool anyBlockSound(ByteSource& data, const WaveFormat& f);

private:
    AdpcmBlockGuard(std::unique_ptr<CompressedStream> inner, const WaveFormat& f, unsigned coefficients);
    void silence(uint8_t* block) const;
    // Whole blocks from the start of b: those with a header the codec cannot
    // take are silenced.
    void check(uint8_t* b, size_t n) const;
    // n bytes from the inner stream however it hands them over; fewer only
    // at its end. Negative on a read error before any byte came.
    long fill(uint8_t* b, size_t n);

    std::unique_ptr<CompressedStream> m_inner;
    uint16_t m_tag, m_channels, m_align;
    unsigned m_coefficients;
    uint64_t m_pos = 0;
    // A block read ahead (checked) of which a request took only the start.
    std::vector<uint8_t> m_staged;
    size_t m_stagedPos = 0;
};

} // namespace cormedia
