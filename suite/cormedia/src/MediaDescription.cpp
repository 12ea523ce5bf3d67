/*
 * Turns a filled description into short texts without changing it. streamsText joins the
 * container, video and audio parts, taking the last from audioText; fourccText makes codec codes
 * printable for the video texts.
 */
#include "MediaDescription.h"
#include <cstdio>

namespace cormedia {

// Takes the lowest byte first, so 0x31435641 reads "AVC1". Unprintable bytes become dots, which
// keeps the result at four characters.
std::string fourccText(uint32_t fcc) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        char c = static_cast<char>((fcc >> (8 * i)) & 0xFF);
        s += (c >= 0x20 && c < 0x7F) ? c : '.';
    }
    return s;
}

std::string MediaDescription::audioText() const {
    if (!hasAudio) return "no audio";
    char text[200];
    std::string what = stored.describe();
    if (container == Container::Mpeg || stored.effectiveTag() == kTagMp3) {
        char layer[64];
        std::snprintf(layer, sizeof layer, "MPEG Layer-%u %u kbit/s %u Hz %s", mpegLayer ? mpegLayer : 3,
                      (mpegBitrate + 500) / 1000, static_cast<unsigned>(stored.rate),
                      stored.channels == 1 ? "mono" : "stereo");
        if (container == Container::Mpeg) what = layer;
    }
    // Text beyond 199 characters is cut, and the result stays terminated.
    std::snprintf(text, sizeof text, "%s, %.3f s%s", what.c_str(), seconds(),
                  decodable ? "" : " (not decodable here)");
    return text;
}

std::string MediaDescription::videoCodecText() const {
    if (!hasVideo) return "no video";
    std::string s = "video codec " + fourccText(videoFourcc);
    // A codec name takes the place of the missing-decoder note, so the note shows only for a
    // nameless codec.
    s += videoCodecName.empty() ? (videoDecodable ? "" : " (no decoder)") : " (" + videoCodecName + ")";
    return s;
}

std::string MediaDescription::streamsText() const {
    const char* kind = container == Container::Avi    ? "AVI"
                       : container == Container::Mpeg ? "MPEG audio"
                                                      : "WAV";
    std::string s = kind;
    s += ": ";
    if (hasVideo) {
        char v[160];
        std::snprintf(v, sizeof v, "video %s %ux%u, %u frames at %.3f fps; ", fourccText(videoFourcc).c_str(),
                      width, height, videoFrames, fps);
        s += v;
    }
    s += "audio " + audioText();
    return s;
}

} // namespace cormedia
