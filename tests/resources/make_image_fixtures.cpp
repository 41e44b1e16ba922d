// Writes the image files the resource fixture script names: a 3 x 2 bitmap of 24 bits (bottom-up)
// and a 16 x 16 icon of 32 bits with its mask. Usage: make_image_fixtures <folder>
#include <cstdint>
#include <fstream>
#include <string>

namespace {

void U16(std::string& s, uint32_t v) { s += char(v & 0xFF); s += char((v >> 8) & 0xFF); }
void U32(std::string& s, uint32_t v) { U16(s, v & 0xFFFF); U16(s, v >> 16); }

std::string InfoHeader(int32_t width, int32_t height, uint16_t bits, uint32_t imageSize) {
    std::string h;
    U32(h, 40); U32(h, uint32_t(width)); U32(h, uint32_t(height)); U16(h, 1); U16(h, bits);
    U32(h, 0); U32(h, imageSize); U32(h, 0); U32(h, 0); U32(h, 0); U32(h, 0);
    return h;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string folder = argv[1];

    // Rows bottom-up, BGR, padded to 4 bytes: the top row is red, green, blue; the bottom row white.
    std::string bits;
    const uint8_t bottom[] = {255, 255, 255, 255, 255, 255, 255, 255, 255};
    const uint8_t top[] = {0, 0, 255, 0, 255, 0, 255, 0, 0};
    for (const uint8_t* row : {bottom, top}) {
        bits.append(reinterpret_cast<const char*>(row), 9);
        bits.append(3, '\0');
    }
    std::string bmp = "BM";
    U32(bmp, uint32_t(14 + 40 + bits.size())); U32(bmp, 0); U32(bmp, 14 + 40);
    bmp += InfoHeader(3, 2, 24, uint32_t(bits.size())) + bits;

    // The icon image: the header counts the colour rows and the mask rows (height 32).
    std::string image = InfoHeader(16, 32, 32, 0);
    for (int i = 0; i < 16 * 16; ++i) { image += char(0x20); image += char(0x80); image += char(0xE0); image += char(0xFF); }
    image.append(16 * 4, '\0');  // mask: 16 rows of 32 bits, all opaque
    std::string ico;
    U16(ico, 0); U16(ico, 1); U16(ico, 1);
    ico += char(16); ico += char(16); ico += char(0); ico += char(0);
    U16(ico, 1); U16(ico, 32); U32(ico, uint32_t(image.size())); U32(ico, 6 + 16);
    ico += image;

    std::ofstream(folder + "/fixture.bmp", std::ios::binary) << bmp;
    std::ofstream(folder + "/fixture.ico", std::ios::binary) << ico;
    return 0;
}
