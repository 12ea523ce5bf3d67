// Compressed audio through the system's ACM codecs into 16-bit PCM.
// Decoding runs forward; a read before the current position starts the
// stream again, one after it decodes and drops the frames between. The last
// stretch decoded is kept so that overlapping reads need no restart.
#pragma once
#include "AudioDecoder.h"
#include "CompressedStream.h"
#include "Handles.h"
#include "MediaDescription.h"
#include <memory>
#include <mutex>
#include <vector>

namespace cormedia {

// The ACM stream opened while a file was described, handed to the file's
// first decoding session: the codec opens once for describing and decoding.
struct PreparedCodec {
    std::mutex lock;
    unique_hacmstream stream;
    WAVEFORMATEX pcm{};
};

class AcmDecoder : public AudioDecoder {
public:
    // `source` is the stored format (WAVEFORMATEX and extra bytes); `skip`
    // frames at the start of the decoded stream are dropped (codec delay).
    // With seek points (kept by the caller for the decoder's lifetime) a
    // read far from the current position enters the stream near it.
    // `prepared` (when not taken yet) is used in place of opening the codec.
    bool open(std::unique_ptr<CompressedStream> stream, const std::vector<uint8_t>& source, uint32_t skip,
              const std::vector<SeekPoint>* points = nullptr, unsigned warmup = 0,
              std::shared_ptr<PreparedCodec> prepared = nullptr);
    const WaveFormat& format() const override { return m_format; }
    bool read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) override;

    // Whether this system decodes `source` to PCM, and the PCM format then;
    // `keep` receives the stream it opened for that.
    static bool canDecode(const std::vector<uint8_t>& source, WaveFormat* pcm,
                          std::shared_ptr<PreparedCodec>* keep = nullptr);
    // Decoded bytes per source block, from the codec (0 when unknown);
    // asks `opened` when given instead of opening the codec again.
    static uint32_t decodedBytesPerBlock(const std::vector<uint8_t>& source, PreparedCodec* opened = nullptr);

private:
    bool restart();
    bool enterNear(uint64_t first); // through the seek points; false: restart instead
    uint64_t entryFor(uint64_t first, size_t* index) const;
    bool decodeMore(); // false at the end of the stream or on an error
    bool openStream();

    std::unique_ptr<CompressedStream> m_stream;
    std::vector<uint8_t> m_source;
    WaveFormat m_format;
    unique_hacmstream m_acm;
    std::shared_ptr<PreparedCodec> m_prepared;
    std::vector<uint8_t> m_in;
    // Sized for the worst case a codec may deliver, of which a call uses a
    // small part: left uninitialised, so only the pages written are touched.
    std::unique_ptr<uint8_t[]> m_out;
    size_t m_outSize = 0;
    size_t m_inFill = 0;
    bool m_started = false, m_ended = false, m_failed = false;
    uint32_t m_skip = 0;
    uint64_t m_skipLeft = 0;
    const std::vector<SeekPoint>* m_points = nullptr;
    unsigned m_warmup = 0;

    // Decoded frames [m_base, m_base + m_pending.size() / block).
    std::vector<uint8_t> m_pending;
    uint64_t m_base = 0;
};

} // namespace cormedia
