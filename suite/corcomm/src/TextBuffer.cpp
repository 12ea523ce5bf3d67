/*
 * Copies text into a caller's buffer, either cut to fit or all or nothing, and terminates it in
 * both cases.
 */
#include "TextBuffer.h"
#include <windows.h>
#include <cstring>

size_t TextBuffer::cutLength(const char* text, size_t length, size_t maxBytes) {
    if (length <= maxBytes) return length;
    size_t i = 0;
    // A trail byte can have a lead byte's value, so characters are told apart only by walking from
    // the start. With two double-byte characters and maxBytes 3, i stops at 2.
    while (i < maxBytes) {
        size_t step = IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
        if (i + step > maxBytes) break;
        i += step;
    }
    return i;
}

bool TextBuffer::assignCut(const std::string& text) {
    if (!usable()) return false;
    size_t n = cutLength(text.data(), text.size(), static_cast<size_t>(m_size) - 1);
    memcpy(m_buffer, text.data(), n);
    m_buffer[n] = '\0';
    return n == text.size();
}

bool TextBuffer::assignWhole(const std::string& text) {
    if (!usable()) return false;
    if (text.size() >= static_cast<size_t>(m_size)) {
        clear();
        return false;
    }
    memcpy(m_buffer, text.c_str(), text.size() + 1);
    return true;
}

void TextBuffer::clear() {
    if (usable()) m_buffer[0] = '\0';
}
