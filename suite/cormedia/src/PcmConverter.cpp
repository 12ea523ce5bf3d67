/*
 * Builds a table of gains from source channels to target channels, then applies it to interleaved
 * frames. init() places each source channel by its speaker, falls back to other speakers where the
 * target lacks that one, and refuses pairings it cannot serve. convert() decodes a frame to
 * doubles with full scale at 1.0, multiplies it by the table and encodes the sums in the target
 * format. It relies on the sizes and gains init() stored, so it may run only after init() has
 * returned true.
 */
#include "PcmConverter.h"
#include <cmath>
#include <cstring>

namespace cormedia {
namespace {
enum Speaker : uint32_t {
    FL = 0x1,
    FR = 0x2,
    FC = 0x4,
    LFE = 0x8,
    BL = 0x10,
    BR = 0x20,
    FLC = 0x40,
    FRC = 0x80,
    BC = 0x100,
    SL = 0x200,
    SR = 0x400,
};
constexpr double kMinus3dB = 0.70710678118654752;

// The speaker of each channel: the mask's bits in order, then none (0).
std::vector<uint32_t> speakers(const WaveFormat& f) {
    std::vector<uint32_t> s;
    uint32_t mask = f.channelMask ? f.channelMask : WaveFormat::defaultMask(f.channels);
    // Mask bits beyond the channel count are ignored; the loop also ends once the shift pushes the
    // bit out and leaves 0.
    for (uint32_t bit = 1; bit && s.size() < f.channels; bit <<= 1)
        if (mask & bit) s.push_back(bit);
    // A mask with too few bits leaves unnamed channels: 0x3 with four channels gives FL, FR, 0, 0.
    s.resize(f.channels, 0);
    return s;
}

int indexOf(const std::vector<uint32_t>& s, uint32_t sp) {
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i] == sp) return static_cast<int>(i);
    return -1;
}

double readSample(const uint8_t* p, unsigned bytes, bool isFloat) {
    switch (bytes) {
    case 1:
        // 8-bit samples are unsigned around 128: 0 becomes -1.0 and 255 becomes 127/128.
        return (static_cast<int>(p[0]) - 128) / 128.0;
    case 2:
        return static_cast<int16_t>(p[0] | (p[1] << 8)) / 32768.0;
    case 3: {
        // The bytes fill the top of the word so that the shift back down carries the sign: FF FF
        // FF becomes -256, then -1.
        int32_t v =
            static_cast<int32_t>((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24));
        return (v >> 8) / 8388608.0;
    }
    case 4: {
        uint32_t u = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
        if (isFloat) {
            float f;
            std::memcpy(&f, &u, 4);
            // A NaN would spread to every output channel of the mix, even at gain 0, because 0 *
            // NaN is NaN. Non-finite samples therefore count as silence.
            return std::isfinite(f) ? f : 0.0;
        }
        return static_cast<int32_t>(u) / 2147483648.0;
    }
    case 8: {
        double d;
        std::memcpy(&d, p, 8);
        return std::isfinite(d) ? d : 0.0;
    }
    }
    return 0.0;
}

// floor(x * scale + 0.5) within [-scale, scale - 1].
inline int32_t toInteger(double x, double scale) {
    double v = x * scale + 0.5;
    // The clamp has to precede the cast, which is undefined outside the int32_t range. At scale
    // 128 an input of 1.0 gives 128.5 and ends as 127.
    if (v > scale - 1) v = scale - 1;
    if (v < -scale) v = -scale;
    int32_t i = static_cast<int32_t>(v); // truncates toward zero
    // Turns truncation into floor for negatives: -0.78 is cut to 0, which is greater, so the
    // result is -1.
    return i > v ? i - 1 : i;
}

// `scale` is 2^(8 * bytes - 1), the integer formats' full scale.
void writeSample(uint8_t* p, unsigned bytes, bool isFloat, double scale, double x) {
    if (isFloat) {
        if (bytes == 4) {
            float f = static_cast<float>(x);
            std::memcpy(p, &f, 4);
        } else {
            std::memcpy(p, &x, 8);
        }
        return;
    }
    const int32_t i = toInteger(x, scale);
    if (bytes == 1) {
        p[0] = static_cast<uint8_t>(i + 128);
        return;
    }
    for (unsigned b = 0; b < bytes; ++b)
        p[b] = static_cast<uint8_t>(static_cast<uint32_t>(i) >> (8 * b));
}
} // namespace

bool PcmConverter::init(const WaveFormat& from, const WaveFormat& to) {
    if (!from.isLinear() || !to.isLinear() || from.rate != to.rate) return false;
    // convert() holds one frame in an array of kMaxChannels doubles, so this limit keeps it within
    // bounds.
    if (!from.channels || !to.channels || from.channels > kMaxChannels || to.channels > kMaxChannels)
        return false;
    m_in = from.channels;
    m_out = to.channels;
    m_inBytes = from.containerBytes();
    m_outBytes = to.containerBytes();
    m_inFloat = from.isFloat();
    m_outFloat = to.isFloat();
    m_matrix.assign(m_in * m_out, 0.0);

    const auto src = speakers(from), dst = speakers(to);
    auto add = [&](int o, unsigned i, double c) {
        // A speaker the target lacks has index -1 and adds nothing, so callers need not test for
        // it. Gains accumulate.
        if (o >= 0) m_matrix[o * m_in + i] += c;
    };
    for (unsigned i = 0; i < m_in; ++i) {
        const uint32_t sp = src[i];
        // An unnamed channel must not be looked up: 0 would match the first unnamed target
        // channel, whatever its position.
        const int same = sp ? indexOf(dst, sp) : -1;
        const int fl = indexOf(dst, FL), fr = indexOf(dst, FR), fc = indexOf(dst, FC);
        if (same >= 0) {
            add(same, i, 1.0);
        } else if (m_in == 1) {
            // Mono goes unchanged to both fronts.
            add(fl, i, 1.0);
            add(fr, i, 1.0);
            if (fl < 0 && fr < 0 && m_out) add(0, i, 1.0);
        } else if (sp == LFE) {
            // dropped: a full-range mix carries no separate bass channel
        } else if (sp == FC) {
            add(fl, i, kMinus3dB);
            add(fr, i, kMinus3dB);
        } else if (sp == FL || sp == FLC || sp == FR || sp == FRC) {
            const bool left = sp == FL || sp == FLC;
            // Looks for the plain front of the same side, then the centre. From stereo to mono
            // both channels land on FC at 1.0, and the scaling below makes that 0.5 each.
            int t = indexOf(dst, left ? FL : FR);
            if (t >= 0)
                add(t, i, 1.0);
            else
                add(fc, i, 1.0);
        } else if (sp == BL || sp == SL || sp == BR || sp == SR) {
            const bool left = sp == BL || sp == SL;
            // Back and side speakers stand in for each other at full gain before the sound is
            // folded into the front of its side, or the centre.
            int t = indexOf(dst, left ? (sp == BL ? SL : BL) : (sp == BR ? SR : BR));
            if (t >= 0)
                add(t, i, 1.0);
            else if (indexOf(dst, left ? FL : FR) >= 0)
                add(indexOf(dst, left ? FL : FR), i, kMinus3dB);
            else
                add(fc, i, kMinus3dB);
        } else if (sp == BC) {
            int bl = indexOf(dst, BL), br = indexOf(dst, BR);
            if (bl >= 0 || br >= 0) {
                add(bl, i, kMinus3dB);
                add(br, i, kMinus3dB);
            } else if (fl >= 0 || fr >= 0) {
                add(fl, i, 0.5);
                add(fr, i, 0.5);
            } else {
                add(fc, i, kMinus3dB);
            }
        } else if (i < m_out) {
            add(static_cast<int>(i), i, 1.0); // unnamed channels keep their place
        }
    }
    // Scale rows whose gains add up above 1 so a full-scale mix cannot clip.
    for (unsigned o = 0; o < m_out; ++o) {
        // No gain is negative, so the sum is the row's worst-case peak. For 5.1 to stereo it is 1
        // + 0.7071 + 0.7071 = 2.4142, which turns the front's own gain into 0.4142.
        double sum = 0;
        for (unsigned i = 0; i < m_in; ++i)
            sum += m_matrix[o * m_in + i];
        if (sum > 1.0)
            for (unsigned i = 0; i < m_in; ++i)
                m_matrix[o * m_in + i] /= sum;
    }

    // A layout that none of the source's channels reach (plain formats of
    // more channels than there are named speakers) would deliver silence.
    bool reached = false;
    for (double c : m_matrix)
        reached = reached || c != 0.0;
    if (!reached) return false;

    // Exact comparison works here because direct gains are stored as 1.0 and rows summing to 1 are
    // never divided.
    bool identity = m_in == m_out;
    for (unsigned o = 0; identity && o < m_out; ++o)
        for (unsigned i = 0; i < m_in; ++i)
            if (m_matrix[o * m_in + i] != (o == i ? 1.0 : 0.0)) identity = false;
    m_passThrough = identity && m_inBytes == m_outBytes && m_inFloat == m_outFloat;
    return true;
}

// In SSE2 registers: the x87 unit's rounding to integers costs more than
// the rest of a conversion.
__attribute__((target("sse2,fpmath=sse"))) void PcmConverter::convert(const uint8_t* in, uint8_t* out,
                                                                       size_t frames) const {
    if (frames == 0) return;
    if (m_passThrough) {
        std::memcpy(out, in, frames * m_in * m_inBytes);
        return;
    }
    double x[kMaxChannels];
    const double scale = std::ldexp(1.0, static_cast<int>(m_outBytes * 8 - 1));
    for (size_t f = 0; f < frames; ++f) {
        for (unsigned i = 0; i < m_in; ++i)
            x[i] = readSample(in + i * m_inBytes, m_inBytes, m_inFloat);
        for (unsigned o = 0; o < m_out; ++o) {
            double y = 0;
            const double* row = &m_matrix[o * m_in];
            for (unsigned i = 0; i < m_in; ++i)
                y += row[i] * x[i];
            writeSample(out + o * m_outBytes, m_outBytes, m_outFloat, scale, y);
        }
        in += m_in * m_inBytes;
        out += m_out * m_outBytes;
    }
}

} // namespace cormedia
