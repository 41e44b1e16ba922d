// CStdoutFilter: splits the interpreter's output into text for the host and the raster device's
// own requests. The start-up PostScript's .ZelqErase prints a request line that starts with ESC
// ("\033ZelqErase x y w h\n"); such lines are taken out of the text and handed to the erase handler.
#pragma once

#include <functional>
#include <string>

class CStdoutFilter {
public:
    using TextSink = std::function<void(const char* text, size_t length)>;
    using EraseSink = std::function<void(int x, int y, int w, int h)>;

    CStdoutFilter(TextSink text, EraseSink erase) : m_text(std::move(text)), m_erase(std::move(erase)) {}

    void Write(const char* text, size_t length);

private:
    void EndRequest();

    TextSink m_text;
    EraseSink m_erase;
    bool m_atLineStart = true;
    bool m_inRequest = false;
    std::string m_request;
};
