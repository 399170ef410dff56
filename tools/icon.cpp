// zephyr_icon: the game's icon, drawn from the player's sprite as the game
// has it compiled in. The sprite is cut to the box of its opaque pixels and
// centred in a transparent square.
//
//   zephyr_icon FILE.png SIZE   a SIZE x SIZE PNG, the square scaled by area
//   zephyr_icon FILE.svg        the scalable icon, one square per pixel
//
// The PNG is written without a library: its image data goes in stored
// (uncompressed) deflate blocks, which every PNG reader takes.
#include "content/images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

const ImageDef& ART = IMAGES[SPRITE_PLAYER];

// The sprite's opaque box, centred in a square of `side` pixels.
struct Square {
    int32_t left, top, side, offsetX, offsetY;
};

Square squareOfArt() {
    int32_t x0 = ART.width, y0 = ART.height, x1 = -1, y1 = -1;
    for (int32_t y = 0; y < ART.height; y++)
        for (int32_t x = 0; x < ART.width; x++) {
            if (ART.pixels[(y * ART.width + x) * 4 + 3] == 0) continue;
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    int32_t side = std::max(x1 - x0, y1 - y0) + 1;
    return {x0, y0, side, (side - (x1 - x0 + 1)) / 2, (side - (y1 - y0 + 1)) / 2};
}

// The sprite's pixel at square coordinates; transparent outside the sprite.
const uint8_t* pixelAt(const Square& square, int32_t x, int32_t y) {
    static constexpr uint8_t NONE[4] = {0, 0, 0, 0};
    int32_t ax = square.left + x - square.offsetX, ay = square.top + y - square.offsetY;
    if (ax < 0 || ay < 0 || ax >= ART.width || ay >= ART.height) return NONE;
    return &ART.pixels[(ay * ART.width + ax) * 4];
}

// One icon pixel: the square's pixels it covers, averaged by the area each
// covers, with their colours weighted by their alpha.
void areaPixel(const Square& square, int32_t size, int32_t x, int32_t y, uint8_t* out) {
    double scale = double(square.side) / size, sum[4] = {0, 0, 0, 0};
    double sx0 = x * scale, sx1 = (x + 1) * scale, sy0 = y * scale, sy1 = (y + 1) * scale;
    for (int32_t sy = int32_t(sy0); sy < sy1; sy++)
        for (int32_t sx = int32_t(sx0); sx < sx1; sx++) {
            double w = (std::min(sx1, sx + 1.0) - std::max(sx0, double(sx))) *
                       (std::min(sy1, sy + 1.0) - std::max(sy0, double(sy)));
            const uint8_t* p = pixelAt(square, sx, sy);
            double a = w * p[3] / 255.0;
            for (int c = 0; c < 3; c++) sum[c] += a * p[c];
            sum[3] += a;
        }
    double area = scale * scale, alpha = sum[3] / area;
    for (int c = 0; c < 3; c++) out[c] = uint8_t(sum[3] > 0 ? sum[c] / sum[3] + 0.5 : 0);
    out[3] = uint8_t(std::min(255.0, alpha * 255.0 + 0.5));
}

// ---- PNG -------------------------------------------------------------------

using Bytes = std::vector<uint8_t>;

uint32_t crc32(const uint8_t* data, size_t length) {
    static const std::array<uint32_t, 256> TABLE = [] {
        std::array<uint32_t, 256> table{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            table[n] = c;
        }
        return table;
    }();
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < length; i++) c = TABLE[(c ^ data[i]) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

void putBig32(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void putChunk(Bytes& out, const char* type, const Bytes& data) {
    putBig32(out, uint32_t(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(&out[start], out.size() - start));
}

// A zlib stream of stored deflate blocks, at most 65535 bytes each.
Bytes zlibStored(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    size_t at = 0;
    do {
        size_t length = std::min<size_t>(raw.size() - at, 65535);
        out.push_back(at + length == raw.size() ? 1 : 0);
        uint16_t len = uint16_t(length), nlen = uint16_t(~len);
        out.insert(out.end(), {uint8_t(len), uint8_t(len >> 8), uint8_t(nlen), uint8_t(nlen >> 8)});
        out.insert(out.end(), raw.begin() + long(at), raw.begin() + long(at + length));
        at += length;
    } while (at < raw.size());
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    putBig32(out, b << 16 | a);
    return out;
}

Bytes png(int32_t size) {
    Square square = squareOfArt();
    Bytes rows;
    for (int32_t y = 0; y < size; y++) {
        rows.push_back(0); // no filter
        for (int32_t x = 0; x < size; x++) {
            uint8_t pixel[4];
            areaPixel(square, size, x, y, pixel);
            rows.insert(rows.end(), pixel, pixel + 4);
        }
    }
    Bytes header;
    putBig32(header, uint32_t(size));
    putBig32(header, uint32_t(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, no interlace
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    putChunk(out, "IHDR", header);
    putChunk(out, "IDAT", zlibStored(rows));
    putChunk(out, "IEND", {});
    return out;
}

// ---- SVG -------------------------------------------------------------------

std::string svg() {
    Square square = squareOfArt();
    std::string n = std::to_string(square.side);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" +
                      n + "\" viewBox=\"0 0 " + n + " " + n +
                      "\" shape-rendering=\"crispEdges\">\n";
    for (int32_t y = 0; y < square.side; y++)
        for (int32_t x = 0; x < square.side; x++) {
            const uint8_t* p = pixelAt(square, x, y);
            if (p[3] == 0) continue;
            char rect[96];
            std::snprintf(
                rect, sizeof rect,
                "<rect x=\"%d\" y=\"%d\" width=\"1\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x, y,
                p[0], p[1], p[2]);
            out += rect;
        }
    return out + "</svg>\n";
}

bool writeFile(const char* path, const void* data, size_t length) {
    FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    bool written = std::fwrite(data, 1, length, file) == length;
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    std::string_view path = argc > 1 ? argv[1] : "";
    int32_t size = argc > 2 ? std::atoi(argv[2]) : 0;
    bool ok = false;
    if (argc == 3 && path.ends_with(".png") && size > 0 && size <= 4096) {
        Bytes data = png(size);
        ok = writeFile(argv[1], data.data(), data.size());
    } else if (argc == 2 && path.ends_with(".svg")) {
        std::string data = svg();
        ok = writeFile(argv[1], data.data(), data.size());
    } else {
        std::fprintf(stderr, "usage: zephyr_icon FILE.png SIZE | zephyr_icon FILE.svg\n");
        return 2;
    }
    if (!ok) std::perror(argv[1]);
    return ok ? 0 : 1;
}
