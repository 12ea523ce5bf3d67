// A caller's fixed-size text buffer: never written past its size, always
// terminated, never cut inside a double-byte character.
#pragma once
#include <string>

class TextBuffer {
public:
    TextBuffer(char* buffer, int size) : m_buffer(buffer), m_size(size) {}

    bool usable() const { return m_buffer && m_size > 0; }
    // Copies as much of text as fits; true when all of it did.
    bool assignCut(const std::string& text);
    // Copies text only when all of it fits; otherwise leaves the buffer empty.
    bool assignWhole(const std::string& text);
    void clear();

    // The length of text cut to at most maxBytes without splitting a
    // double-byte character.
    static size_t cutLength(const char* text, size_t length, size_t maxBytes);

private:
    char* m_buffer;
    int m_size;
};
