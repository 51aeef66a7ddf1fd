#include "pictures/ilbm_reader.h"

#include <cstring>

#include "pictures/planar_picture.h"

namespace {

constexpr std::uint32_t camg_ham = 0x800;
constexpr std::uint32_t camg_extra_half_brite = 0x80;
constexpr int masking_mask_plane = 1;
constexpr int masking_transparent_colour = 2;
constexpr int masking_lasso = 3;

std::uint32_t big_endian(const unsigned char *at, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) {
        value = value << 8 | at[i];
    }
    return value;
}

struct chunk {
    std::string id;
    const unsigned char *data;
    std::uint32_t size;
};

// ByteRun1 of one line: a control byte n, then n + 1 bytes as they are (n 0 to 127), or one byte
// repeated 1 - n times (n -1 to -127); -128 does nothing.
bool unpack_line(const unsigned char *&at, const unsigned char *end, unsigned char *line, std::size_t length,
                 std::string &failure, std::size_t line_number) {
    std::size_t filled = 0;
    while (filled < length) {
        if (at == end) {
            failure = "its BODY ends inside line " + std::to_string(line_number) + " of the picture";
            return false;
        }
        const auto control = static_cast<signed char>(*at++);
        if (control == -128) {
            continue;
        }
        const std::size_t count = control >= 0 ? std::size_t(control) + 1 : std::size_t(1 - control);
        if (count > length - filled) {
            failure = "its ByteRun1 data runs past the end of line " + std::to_string(line_number) + " (" +
                      std::to_string(count) + " bytes where " + std::to_string(length - filled) + " are left)";
            return false;
        }
        if (control >= 0) {
            if (static_cast<std::size_t>(end - at) < count) {
                failure = "its BODY ends inside line " + std::to_string(line_number) + " of the picture";
                return false;
            }
            std::memcpy(line + filled, at, count);
            at += count;
        } else {
            if (at == end) {
                failure = "its BODY ends inside line " + std::to_string(line_number) + " of the picture";
                return false;
            }
            std::memset(line + filled, *at++, count);
        }
        filled += count;
    }
    return true;
}

}  // namespace

bool looks_like_iff(const std::vector<unsigned char> &bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "FORM", 4) == 0;
}

std::optional<ilbm_picture> read_ilbm(const std::vector<unsigned char> &bytes, std::string &failure) {
    if (!looks_like_iff(bytes) || bytes.size() < 12) {
        failure = "it is no IFF file (no FORM header)";
        return std::nullopt;
    }
    const std::uint32_t form_size = big_endian(&bytes[4], 4);
    if (std::memcmp(&bytes[8], "ILBM", 4) != 0) {
        failure = "it is an IFF FORM of type " + std::string(reinterpret_cast<const char *>(&bytes[8]), 4) + ", not ILBM";
        return std::nullopt;
    }
    if (form_size < 4 || form_size > bytes.size() - 8) {
        failure = "its FORM claims " + std::to_string(form_size) + " bytes; the file holds " +
                  std::to_string(bytes.size() - 8) + " after its header";
        return std::nullopt;
    }
    std::optional<chunk> header, colours, amiga_mode, body;
    const unsigned char *at = &bytes[12];
    const unsigned char *const end = &bytes[8] + form_size;
    while (at < end) {
        if (end - at < 8) {
            failure = "its last chunk header is cut short (" + std::to_string(end - at) + " of 8 bytes)";
            return std::nullopt;
        }
        const chunk each{std::string(reinterpret_cast<const char *>(at), 4), at + 8, big_endian(at + 4, 4)};
        at += 8;
        if (each.size > static_cast<std::size_t>(end - at)) {
            failure = "its " + each.id + " chunk claims " + std::to_string(each.size) + " bytes; " +
                      std::to_string(end - at) + " are left";
            return std::nullopt;
        }
        at += each.size;
        if (each.size % 2 == 1) {
            if (at == end) {
                failure = "its " + each.id + " chunk of " + std::to_string(each.size) + " bytes lacks its pad byte";
                return std::nullopt;
            }
            ++at;
        }
        std::optional<chunk> *slot = each.id == "BMHD" ? &header : each.id == "CMAP" ? &colours
                                   : each.id == "CAMG" ? &amiga_mode : each.id == "BODY" ? &body : nullptr;
        if (slot != nullptr && !*slot) {
            *slot = each;
        }
    }
    if (!header || header->size < 20) {
        failure = header ? "its BMHD chunk has " + std::to_string(header->size) + " bytes, not 20" : "it has no BMHD chunk";
        return std::nullopt;
    }
    ilbm_picture picture;
    const unsigned char *bmhd = header->data;
    picture.width = big_endian(bmhd, 2);
    picture.height = big_endian(bmhd + 2, 2);
    picture.planes = bmhd[8];
    const int masking = bmhd[9];
    const int compression = bmhd[10];
    if (picture.width == 0 || picture.height == 0) {
        failure = "its picture is " + std::to_string(picture.width) + " x " + std::to_string(picture.height) + " pixels";
        return std::nullopt;
    }
    if (picture.planes < 1 || picture.planes > 8) {
        failure = "its picture has " + std::to_string(picture.planes) + " planes; plughost renders 1 to 8";
        return std::nullopt;
    }
    if (masking > masking_lasso) {
        failure = "its masking " + std::to_string(masking) + " is none of 0 to 3";
        return std::nullopt;
    }
    if (compression > 1) {
        failure = "its compression " + std::to_string(compression) + " is neither 0 (none) nor 1 (ByteRun1)";
        return std::nullopt;
    }
    if (amiga_mode && amiga_mode->size >= 4) {
        const std::uint32_t mode = big_endian(amiga_mode->data, 4);
        if ((mode & camg_ham) != 0) {
            failure = "it is a HAM picture (CAMG " + std::to_string(mode) + "), which plughost does not render";
            return std::nullopt;
        }
        if ((mode & camg_extra_half_brite) != 0) {
            failure = "it is an extra-half-brite picture (CAMG " + std::to_string(mode) + "), which plughost does not render";
            return std::nullopt;
        }
    }
    if (!body) {
        failure = "it has no BODY chunk";
        return std::nullopt;
    }
    picture.mask_plane = masking == masking_mask_plane;
    if (masking == masking_transparent_colour) {
        picture.transparent_colour = big_endian(bmhd + 12, 2);
    }
    if (colours) {
        picture.colour_map.assign(colours->data, colours->data + colours->size / 3 * 3);
    }
    if (std::uint64_t{picture.width} * picture.height > most_pixels) {
        failure = "a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height) +
                  " pixels; plughost renders at most " + most_pixels_text;
        return std::nullopt;
    }
    picture.line_bytes = (std::size_t{picture.width} + 15) / 16 * 2;
    const std::size_t lines = std::size_t{picture.height} * static_cast<std::size_t>(picture.planes + (picture.mask_plane ? 1 : 0));
    const std::size_t needed = lines * picture.line_bytes;
    if (compression == 0) {
        if (body->size < needed) {
            failure = "its BODY holds " + std::to_string(body->size) + " bytes; the picture needs " + std::to_string(needed);
            return std::nullopt;
        }
        picture.body.assign(body->data, body->data + needed);
        return picture;
    }
    // ByteRun1 makes at most 128 bytes of 2, so a BODY too short for the picture is told before
    // anything is unpacked.
    if (needed / 64 > body->size) {
        failure = "its BODY holds " + std::to_string(body->size) + " bytes, which ByteRun1 cannot unpack to the " +
                  std::to_string(needed) + " bytes of the picture";
        return std::nullopt;
    }
    picture.body.resize(needed);
    const unsigned char *packed = body->data;
    for (std::size_t line = 0; line < lines; ++line) {
        if (!unpack_line(packed, body->data + body->size, &picture.body[line * picture.line_bytes], picture.line_bytes,
                         failure, line)) {
            return std::nullopt;
        }
    }
    return picture;
}
