// What the library learnt about one file: the object behind a filled
// VIDDATA, shared by the decoding sessions started from it.
#pragma once
#include "AviChunks.h"
#include "WaveFormat.h"
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace cormedia {

enum class Container { Wav, Mpeg, Avi };

struct PreparedCodec; // AcmDecoder.h

// Where a coded stream can be entered: byte offset in the stream and the
// decoded frame (counted before any start skip) that the codec then
// delivers first.
struct SeekPoint {
    uint64_t byteOffset;
    uint64_t frame;
};

// The frames of an MPEG file whose Info frame stated its length: found by
// the first decoding session rather than at open.
struct FrameMap {
    std::mutex lock;
    bool ready = false;
    std::vector<ByteRun> runs;
    uint32_t zeroTail = 0;
    std::vector<SeekPoint> seekPoints;
};

struct MediaDescription {
    std::string path;
    Container container = Container::Wav;
    uint32_t formatId = 0;
    uint32_t signature = 0;

    bool hasAudio = false;
    WaveFormat stored;      // the audio as stored
    WaveFormat decoded;     // linear PCM that a plain decoding session delivers
    bool decodable = false; // a decoder for `stored` exists here
    uint64_t totalFrames = 0;
    uint64_t dataOffset = 0; // WAV data chunk or first MPEG frame
    uint64_t dataBytes = 0;
    bool recovered = false; // WAV sizes were 0 (writer died): read to the end
    // Entry points of the coded stream, in order; a decoder entering at
    // point i drops what it decodes from points i - seekWarmup .. i.
    std::vector<SeekPoint> seekPoints;
    unsigned seekWarmup = 0;
    std::shared_ptr<PreparedCodec> preparedCodec; // for the first decoding session

    // MPEG audio
    uint32_t mpegLayer = 0, mpegBitrate = 0, mpegFrames = 0, mpegFrameBytes = 0;
    uint32_t mpegSkipStart = 0; // encoder delay the decoder must drop
    // The coded frames as runs of the stream (junk between frames left out)
    // and the zero bytes that complete a last frame cut by the file's end.
    std::vector<ByteRun> codedRuns;
    uint32_t codedZeroTail = 0;
    std::shared_ptr<FrameMap> frameMap; // set: runs, tail and seek points are found there instead

    // AVI
    bool hasVideo = false;
    bool videoDecodable = false;
    uint32_t videoFrames = 0, width = 0, height = 0;
    uint32_t videoFourcc = 0; // handler, or compression when it names none
    double fps = 0;
    std::string videoCodecName;
    int audioStream = -1;            // index among the AVI's audio streams
    std::vector<AviChunk> aviChunks; // the audio chunks, in order

    std::string streamsText() const;    // selector 0 of misc data 103
    std::string videoCodecText() const; // selector -1
    std::string audioText() const;
    double seconds() const { return decoded.rate ? double(totalFrames) / decoded.rate : 0; }
};

std::string fourccText(uint32_t fcc);

} // namespace cormedia
