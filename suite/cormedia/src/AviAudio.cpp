#include "AviAudio.h"
#include <algorithm>
#include <cstring>

namespace cormedia {

bool AviAudioStream::open(const std::string& path) {
    if (AVIFileOpenA(m_file.put(), path.c_str(), OF_READ | OF_SHARE_DENY_NONE, nullptr) != AVIERR_OK)
        return false;
    return AVIFileGetStream(m_file.get(), m_stream.put(), streamtypeAUDIO, 0) == AVIERR_OK;
}

bool AviPcmDecoder::open(const MediaDescription& d) {
    if (!d.stored.isLinear() || !m_avi.open(d.path)) return false;
    m_format = d.stored;
    AVISTREAMINFOA info = {};
    if (AVIStreamInfoA(m_avi.get(), &info, sizeof info) != AVIERR_OK) return false;
    if (info.dwSampleSize > 1 && info.dwSampleSize != m_format.blockAlign) return false;
    m_unitsPerFrame = info.dwSampleSize == 1 ? m_format.blockAlign : 1;
    return true;
}

bool AviPcmDecoder::read(uint64_t first, uint32_t count, uint8_t* out, uint32_t& got) {
    got = 0;
    const uint64_t start = first * m_unitsPerFrame;
    if (start > 0x7FFFFFFF) return true;
    LONG bytes = 0, samples = 0;
    const LONG want = static_cast<LONG>(count * m_format.blockAlign);
    const HRESULT hr = AVIStreamRead(m_avi.get(), static_cast<LONG>(start),
                                     static_cast<LONG>(count * m_unitsPerFrame), out, want, &bytes, &samples);
    if (hr == AVIERR_NODATA || (hr == AVIERR_OK && bytes == 0)) return true; // past the end
    if (hr != AVIERR_OK) return false;
    got = static_cast<uint32_t>(bytes / m_format.blockAlign);
    return true;
}

bool AviCodedStream::open(const std::string& path) {
    if (!m_avi.open(path)) return false;
    m_pos = AVIStreamStart(m_avi.get());
    m_end = AVIStreamEnd(m_avi.get());
    AVISTREAMINFOA info = {};
    m_chunked = AVIStreamInfoA(m_avi.get(), &info, sizeof info) == AVIERR_OK && info.dwSampleSize == 0;
    return true;
}

bool AviCodedStream::fill() {
    m_chunk.resize(65536);
    m_chunkPos = 0;
    LONG bytes = 0, samples = 0;
    // Variable-rate streams are read a chunk at a time: AVIFile miscounts
    // larger reads of them.
    HRESULT hr = AVIStreamRead(m_avi.get(), m_pos, m_chunked ? 1 : AVISTREAMREAD_CONVENIENT, m_chunk.data(),
                               static_cast<LONG>(m_chunk.size()), &bytes, &samples);
    if (hr == AVIERR_BUFFERTOOSMALL) {
        // One chunk larger than the buffer: ask its size, then read it alone.
        if (AVIStreamRead(m_avi.get(), m_pos, 1, nullptr, 0, &bytes, &samples) != AVIERR_OK || bytes <= 0 ||
            bytes > (64 << 20))
            return false;
        m_chunk.resize(static_cast<size_t>(bytes));
        hr = AVIStreamRead(m_avi.get(), m_pos, 1, m_chunk.data(), bytes, &bytes, &samples);
    }
    if (hr != AVIERR_OK || samples <= 0) {
        m_chunk.clear();
        return false;
    }
    m_chunk.resize(static_cast<size_t>(bytes));
    m_pos += samples;
    return true;
}

long AviCodedStream::read(uint8_t* buffer, size_t n) {
    if (m_chunkPos >= m_chunk.size()) {
        if (m_pos >= m_end) return 0;
        if (!fill()) return m_pos >= m_end ? 0 : -1;
    }
    const size_t take = std::min(n, m_chunk.size() - m_chunkPos);
    std::memcpy(buffer, m_chunk.data() + m_chunkPos, take);
    m_chunkPos += take;
    return static_cast<long>(take);
}

bool AviCodedStream::rewind() {
    m_pos = AVIStreamStart(m_avi.get());
    m_chunk.clear();
    m_chunkPos = 0;
    return true;
}

} // namespace cormedia
