// Writes the images the frame tests' resource script names: a tool-bar strip of four 16 x 15
// glyphs (a coloured square on the light grey button face each), an 8 x 8 one-bit pattern and a
// 16 x 16 cursor, and a small true-colour splash picture.
// Usage: make_ui_images <folder>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

void U16(std::string& s, uint32_t v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
void U32(std::string& s, uint32_t v) { U16(s, v & 0xFFFF); U16(s, v >> 16); }

std::string Bmp(int32_t width, int32_t height, uint16_t bits, const std::string& palette, const std::string& pixels) {
    std::string info;
    U32(info, 40); U32(info, uint32_t(width)); U32(info, uint32_t(height)); U16(info, 1); U16(info, bits);
    U32(info, 0); U32(info, uint32_t(pixels.size())); U32(info, 0); U32(info, 0);
    U32(info, uint32_t(palette.size() / 4)); U32(info, 0);
    std::string file = "BM";
    uint32_t offset = uint32_t(14 + info.size() + palette.size());
    U32(file, uint32_t(offset + pixels.size())); U32(file, 0); U32(file, offset);
    return file + info + palette + pixels;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string folder = argv[1];

    // Rows bottom-up, BGR, each padded to 4 bytes.
    const int width = 64, height = 15;
    const uint8_t colours[4][3] = {{0, 0, 200}, {0, 160, 0}, {200, 0, 0}, {0, 160, 200}};
    std::string pixels;
    for (int row = height - 1; row >= 0; --row) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            int glyph = x / 16, gx = x % 16;
            bool inside = gx >= 3 && gx < 13 && row >= 3 && row < 12;
            const uint8_t grey[3] = {192, 192, 192};
            const uint8_t* c = inside ? colours[glyph] : grey;
            line += char(c[2]); line += char(c[1]); line += char(c[0]);
        }
        while (line.size() % 4) line += '\0';
        pixels += line;
    }
    std::ofstream(folder + "/toolbar.bmp", std::ios::binary) << Bmp(width, height, 24, std::string(), pixels);

    // One bit per pixel, rows bottom-up padded to 4 bytes; top row 0xF0, then shifted by one.
    std::string palette;
    U32(palette, 0x00000000); U32(palette, 0x00FFFFFF);
    std::string bits;
    for (int row = 7; row >= 0; --row) {
        uint8_t v = uint8_t((0xF0 >> row) | (0xF0 << (8 - row)));
        bits += char(v); bits.append(3, '\0');
    }
    std::ofstream(folder + "/pattern.bmp", std::ios::binary) << Bmp(8, 8, 1, palette, bits);

    // A 16 x 16 one-bit cursor with its hot spot at (3, 5): a black square with a white border.
    std::string image;
    U32(image, 40); U32(image, 16); U32(image, 32); U16(image, 1); U16(image, 1);
    U32(image, 0); U32(image, 0); U32(image, 0); U32(image, 0); U32(image, 2); U32(image, 0);
    image += palette;
    for (int row = 15; row >= 0; --row) {
        uint16_t v = (row == 0 || row == 15) ? 0xFFFF : 0x8001;
        image += char(v >> 8); image += char(v & 0xFF); image.append(2, '\0');
    }
    image.append(16 * 4, '\0');   // the mask: every pixel shown
    std::string cur;
    U16(cur, 0); U16(cur, 2); U16(cur, 1);
    cur += char(16); cur += char(16); cur += char(0); cur += char(0);
    U16(cur, 3); U16(cur, 5); U32(cur, uint32_t(image.size())); U32(cur, 6 + 16);
    cur += image;
    std::ofstream(folder + "/arrow.cur", std::ios::binary) << cur;

    // A 40 x 30 true-colour picture for the splash: red left half, blue right half.
    std::string splash;
    for (int row = 29; row >= 0; --row) {
        for (int x = 0; x < 40; ++x) {
            const bool left = x < 20;
            splash += char(left ? 0 : 200); splash += char(0); splash += char(left ? 200 : 0);
        }
    }
    std::ofstream(folder + "/splash.bmp", std::ios::binary) << Bmp(40, 30, 24, std::string(), splash);
    return 0;
}
