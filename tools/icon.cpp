// zephyr_icon: the game's icon, drawn from the player's sprite as the game
// has it compiled in. The sprite is cut to the box of its opaque pixels and
// centred in a transparent square.
//
//   zephyr_icon FILE.png SIZE   a SIZE x SIZE PNG, the square scaled by area
//   zephyr_icon FILE.svg        the scalable icon, one square per pixel (a
//                               row's runs of one colour as one rectangle)
//
// The PNG is written without a library: its image data is deflated by the
// small compressor below (repeats found through a hash of three bytes, coded
// with deflate's fixed Huffman codes), which gives the same bytes on every
// machine. The icons installed are these files, drawn once and kept in
// data/icons; a test draws them again and compares, byte for byte.
#include "content/images.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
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

// ---- Deflate with the fixed Huffman codes ------------------------------------

// Bits in deflate's order: values from their lowest bit, Huffman codes from
// their highest.
class BitWriter {
  public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void put(uint32_t value, int count) {
        bits_ |= value << filled_;
        filled_ += count;
        for (; filled_ >= 8; filled_ -= 8, bits_ >>= 8) out_.push_back(uint8_t(bits_));
    }
    void putCode(uint32_t code, int length) {
        uint32_t reversed = 0;
        for (int i = 0; i < length; i++) reversed |= ((code >> i) & 1) << (length - 1 - i);
        put(reversed, length);
    }
    void flush() {
        if (filled_ > 0) out_.push_back(uint8_t(bits_));
        bits_ = 0, filled_ = 0;
    }

  private:
    Bytes& out_;
    uint32_t bits_ = 0;
    int filled_ = 0;
};

// A literal byte, the end of the block (256) or a length's code (257-285).
void putSymbol(BitWriter& bits, uint32_t symbol) {
    if (symbol < 144)
        bits.putCode(0x30 + symbol, 8);
    else if (symbol < 256)
        bits.putCode(0x190 + symbol - 144, 9);
    else if (symbol < 280)
        bits.putCode(symbol - 256, 7);
    else
        bits.putCode(0xc0 + symbol - 280, 8);
}

// A code of base values and extra bits: the last code whose base is <= value.
struct CodeTable {
    std::array<uint16_t, 30> base;
    std::array<uint8_t, 30> extra;
    int count;
};
constexpr CodeTable LENGTHS = {
    {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
     31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0},
    29};
constexpr CodeTable DISTANCES = {{1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                  33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577},
                                 {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                  6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13},
                                 30};

int codeOf(const CodeTable& table, uint32_t value) {
    int code = table.count - 1;
    while (table.base[size_t(code)] > value) code--;
    return code;
}

void putMatch(BitWriter& bits, uint32_t length, uint32_t distance) {
    int l = codeOf(LENGTHS, length), d = codeOf(DISTANCES, distance);
    putSymbol(bits, uint32_t(257 + l));
    bits.put(length - LENGTHS.base[size_t(l)], LENGTHS.extra[size_t(l)]);
    bits.putCode(uint32_t(d), 5);
    bits.put(distance - DISTANCES.base[size_t(d)], DISTANCES.extra[size_t(d)]);
}

// Earlier places of the same three bytes, newest first, within deflate's
// window of 32 KB.
class MatchFinder {
  public:
    explicit MatchFinder(const Bytes& data) : data_(data), previous_(data.size(), -1) {
        head_.fill(-1);
    }
    // The longest earlier copy of the bytes at `at` (of at least 3), as
    // length and distance; length 0 when there is none.
    std::pair<uint32_t, uint32_t> longest(size_t at) const {
        uint32_t best = 0, distance = 0;
        if (at + 3 > data_.size()) return {0, 0};
        size_t limit = std::min<size_t>(258, data_.size() - at);
        int32_t from = head_[hash(at)];
        for (int tries = 0; from >= 0 && at - size_t(from) <= 32768 && tries < 64; tries++) {
            size_t length = 0;
            while (length < limit && data_[size_t(from) + length] == data_[at + length]) length++;
            if (length > best) best = uint32_t(length), distance = uint32_t(at - size_t(from));
            from = previous_[size_t(from)];
        }
        return {best >= 3 ? best : 0, distance};
    }
    void add(size_t at) {
        if (at + 3 > data_.size()) return;
        previous_[at] = head_[hash(at)];
        head_[hash(at)] = int32_t(at);
    }

  private:
    size_t hash(size_t at) const {
        return ((data_[at] << 10) ^ (data_[at + 1] << 5) ^ data_[at + 2]) & 0x7fff;
    }
    const Bytes& data_;
    std::array<int32_t, 0x8000> head_;
    std::vector<int32_t> previous_;
};

// One final block of fixed Huffman codes: each place takes the longest
// earlier copy there is, or goes as a literal byte.
Bytes deflate(const Bytes& raw) {
    Bytes out;
    BitWriter bits(out);
    bits.put(1, 1); // the final block
    bits.put(1, 2); // of fixed codes
    MatchFinder matches(raw);
    for (size_t at = 0; at < raw.size();) {
        auto [length, distance] = matches.longest(at);
        if (length == 0)
            putSymbol(bits, raw[at]);
        else
            putMatch(bits, length, distance);
        for (size_t end = at + std::max<size_t>(length, 1); at < end; at++) matches.add(at);
    }
    putSymbol(bits, 256);
    bits.flush();
    return out;
}

// The zlib stream PNG keeps its image data in: a header, the deflated data
// and the Adler-32 checksum of the raw bytes.
Bytes zlibStream(const Bytes& raw) {
    Bytes out = {0x78, 0x01};
    Bytes deflated = deflate(raw);
    out.insert(out.end(), deflated.begin(), deflated.end());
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
    putChunk(out, "IDAT", zlibStream(rows));
    putChunk(out, "IEND", {});
    return out;
}

// ---- SVG -------------------------------------------------------------------

// Whether two pixels are drawn the same in the SVG: both clear, or both
// shown in one colour.
bool sameInSvg(const uint8_t* a, const uint8_t* b) {
    if ((a[3] == 0) != (b[3] == 0)) return false;
    return a[3] == 0 || (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
}

// One square per pixel, the pixels of one colour side by side in a row
// drawn as one rectangle.
std::string svg() {
    Square square = squareOfArt();
    std::string n = std::to_string(square.side);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n + "\" height=\"" +
                      n + "\" viewBox=\"0 0 " + n + " " + n +
                      "\" shape-rendering=\"crispEdges\">\n";
    for (int32_t y = 0; y < square.side; y++)
        for (int32_t x = 0, run = 1; x < square.side; x += run) {
            const uint8_t* p = pixelAt(square, x, y);
            for (run = 1; x + run < square.side && sameInSvg(p, pixelAt(square, x + run, y));
                 run++) {}
            if (p[3] == 0) continue;
            char rect[96];
            std::snprintf(
                rect, sizeof rect,
                "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" fill=\"#%02x%02x%02x\"/>\n", x,
                y, run, p[0], p[1], p[2]);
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
