/*
 * Streams an RGB picture into a PNG and swaps it into place once complete. WritePngRows checks the
 * size, lets FindTarget settle which path may be replaced, and has Write fill a temporary file in
 * the same folder before renaming it. Write pulls bands of rows from the callback, sends each row
 * through FilterRow and then deflate, and hands the output to ChunkWriter. Write errors are
 * remembered along the way and decide at the end whether the rename happens.
 */
#include "platform/render/png_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/file_kind.h"

namespace qs {

namespace {

// Rows asked for in one callback. The band buffer is this many rows of width * 3 bytes, so 1.5 MiB
// at the widest picture allowed.
constexpr int kBandRows = 32;
constexpr int kMaxSide = 16384;

// PNG stores its integers with the most significant byte first: 300 becomes 0, 0, 1, 44.
void PutBigEndian(uint32_t v, uint8_t* out) {
    out[0] = static_cast<uint8_t>(v >> 24);
    out[1] = static_cast<uint8_t>(v >> 16);
    out[2] = static_cast<uint8_t>(v >> 8);
    out[3] = static_cast<uint8_t>(v);
}

// Covers an early exit from the scope; the normal path releases the pointer and calls fclose
// itself, because it needs the result.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Frames data as PNG chunks on a file it does not own. The first failed write clears m_ok and
// later writes are skipped, so callers may check ok() once after several chunks.
class ChunkWriter {
public:
    explicit ChunkWriter(std::FILE* f) : m_file(f) {}
    bool ok() const { return m_ok; }
    void Raw(const uint8_t* data, std::size_t size) {
        if (size > 0) {
            m_ok = m_ok && std::fwrite(data, 1, size, m_file) == size;
        }
    }
    // A chunk is its length, four type letters, the data and a CRC. The length counts the data
    // alone, and the CRC covers type and data but not the length.
    void Chunk(const char type[4], const uint8_t* data, std::size_t size) {
        uint8_t head[8];
        PutBigEndian(static_cast<uint32_t>(size), head);
        std::copy_n(type, 4, head + 4);
        Raw(head, 8);
        Raw(data, size);
        uLong crc = crc32(0L, head + 4, 4);
        // IEND passes a null pointer, for which zlib's crc32 returns its starting value and would
        // lose the CRC of the type.
        if (size > 0) {
            crc = crc32(crc, data, static_cast<uInt>(size));
        }
        uint8_t tail[4];
        PutBigEndian(static_cast<uint32_t>(crc), tail);
        Raw(tail, 4);
    }

private:
    std::FILE* m_file;
    bool m_ok = true;
};

// The row filtered the way that leaves the smallest sum of magnitudes (as most PNG writers choose).
using Tries = std::array<std::vector<uint8_t>, 5>;  // a row under each of the five filters, kept between rows

// Tries all five PNG filters on a row and leaves in `out` the chosen filter's number followed by
// the filtered bytes. `above` is the previous row unfiltered, or null for the first row, which
// then counts as zeros.
void FilterRow(const uint8_t* row, const uint8_t* above, std::size_t bytes, Tries& tries,
               std::vector<uint8_t>* out) {
    // Bytes a pixel, so that the left neighbour is the same colour channel of the pixel before.
    static constexpr int kBpp = 3;
    long best = -1;
    int chosen = 0;
    for (int f = 0; f < 5; ++f) {
        auto& t = tries[static_cast<std::size_t>(f)];
        t.resize(bytes);
        long sum = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const int a = i >= kBpp ? row[i - kBpp] : 0;
            const int b = above != nullptr ? above[i] : 0;
            const int c = (above != nullptr && i >= kBpp) ? above[i - kBpp] : 0;
            int predicted = 0;
            switch (f) {
                case 1:
                    predicted = a;
                    break;
                case 2:
                    predicted = b;
                    break;
                case 3:
                    predicted = (a + b) / 2;
                    break;
                case 4: {
                    // The Paeth predictor takes the neighbour closest to a + b - c. With a = 10, b
                    // = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is used. Ties
                    // go to a, then b; decoders repeat this order, so it cannot change.
                    const int p = a + b - c;
                    const int pa = std::abs(p - a);
                    const int pb = std::abs(p - b);
                    const int pc = std::abs(p - c);
                    predicted = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
                    break;
                }
                default:
                    break;
            }
            // The difference wraps modulo 256, which a decoder undoes: 5 predicted as 10 is stored
            // as 251, and 251 + 10 wraps back to 5.
            t[i] = static_cast<uint8_t>(row[i] - predicted);
            // Read as a signed byte, so 251 counts as 5: small differences either way are cheap.
            sum += static_cast<int8_t>(t[i]) < 0 ? -static_cast<int8_t>(t[i]) : t[i];
        }
        // The strict comparison leaves ties with the lower filter number; an all-zero row under a
        // zero row stays at filter 0.
        if (best < 0 || sum < best) {
            best = sum;
            chosen = f;
        }
    }
    out->clear();
    out->push_back(static_cast<uint8_t>(chosen));
    out->insert(out->end(), tries[static_cast<std::size_t>(chosen)].begin(),
                tries[static_cast<std::size_t>(chosen)].end());
}

bool Write(std::FILE* f, int width, int height, const std::function<void(int, int, uint8_t*)>& rows) {
    ChunkWriter out(f);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.Raw(kSignature, sizeof(kSignature));
    uint8_t header[13] = {};
    PutBigEndian(static_cast<uint32_t>(width), header);
    PutBigEndian(static_cast<uint32_t>(height), header + 4);
    header[8] = 8;  // bits a channel
    header[9] = 2;  // RGB
    out.Chunk("IHDR", header, sizeof(header));

    z_stream z{};
    if (deflateInit(&z, 6) != Z_OK) {
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    std::vector<uint8_t> band(stride * kBandRows);
    std::vector<uint8_t> above(stride);
    std::vector<uint8_t> filtered;
    Tries tries;
    std::vector<uint8_t> compressed(64 * 1024);
    bool ok = true;
    // Runs deflate until it leaves room in the output buffer, which shows that the input is used
    // up and nothing more is waiting. Each buffer produced becomes its own IDAT chunk; decoders
    // join them into one stream. Z_BUF_ERROR is no failure here: it means that the last call had
    // nothing left to do.
    auto pump = [&](int flush) {
        do {
            z.next_out = compressed.data();
            z.avail_out = static_cast<uInt>(compressed.size());
            const int r = deflate(&z, flush);
            if (r == Z_STREAM_ERROR) {
                ok = false;
                return;
            }
            const std::size_t produced = compressed.size() - z.avail_out;
            if (produced > 0) {
                out.Chunk("IDAT", compressed.data(), produced);
            }
        } while (z.avail_out == 0);
    };
    // A height of 70 gives bands of 32, 32 and 6 rows. A compressor or file error ends the loop
    // before the next band is asked for.
    for (int first = 0; first < height && ok && out.ok(); first += kBandRows) {
        const int count = std::min(kBandRows, height - first);
        rows(first, count, band.data());
        for (int r = 0; r < count; ++r) {
            const uint8_t* row = band.data() + static_cast<std::size_t>(r) * stride;
            FilterRow(row, first + r > 0 ? above.data() : nullptr, stride, tries, &filtered);
            // Copied after filtering, since the row still needed its predecessor, and kept outside
            // the band because the next callback overwrites the band while its first row needs
            // this one.
            std::copy_n(row, stride, above.begin());
            z.next_in = filtered.data();
            z.avail_in = static_cast<uInt>(filtered.size());
            pump(Z_NO_FLUSH);
        }
    }
    if (ok) {
        // All rows are already consumed; Z_FINISH pushes out what deflate still holds and ends the
        // stream.
        z.next_in = nullptr;
        z.avail_in = 0;
        pump(Z_FINISH);
    }
    deflateEnd(&z);
    out.Chunk("IEND", nullptr, 0);
    return ok && out.ok();
}

// Where a picture for `file` may go: `file` itself when nothing or a plain file is there, the file a
// symbolic link leads to when that is a plain file. Anything else is refused with *error, untouched.
bool FindTarget(const std::filesystem::path& file, std::filesystem::path* target, std::string* error) {
    const std::string refused = "cannot write " + file.string() + ": it is ";
    const std::string leftAsIs = ", not a plain file; nothing was written there";
    struct stat st {};
    // lstat looks at the link itself, where stat would report what it leads to and hide that a
    // link is there.
    if (::lstat(file.c_str(), &st) != 0) {
        const int err = errno;
        if (err == ENOENT) {
            *target = file;  // a new file (a missing folder fails as the file is made)
            return true;
        }
        *error = "cannot write " + file.string() + ": " + std::strerror(err);
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        *target = file;
        return true;
    }
    if (!S_ISLNK(st.st_mode)) {
        *error = refused + FileKindName(st.st_mode) + leftAsIs;
        return false;
    }
    struct stat linked {};
    if (::stat(file.c_str(), &linked) != 0) {
        *error = refused + "a link to nothing; nothing was written there";
        return false;
    }
    if (!S_ISREG(linked.st_mode)) {
        *error = refused + "a link to " + FileKindName(linked.st_mode) + leftAsIs;
        return false;
    }
    // The link is resolved because rename replaces the name it is given: used on the link, it
    // would put a plain file in the link's place and leave the linked file unchanged.
    std::error_code ec;
    *target = std::filesystem::canonical(file, ec);
    if (ec) {
        *error = "cannot write " + file.string() + ": " + ec.message();
        return false;
    }
    return true;
}

// Makes a new file beside `target` for the picture to be written to before it takes the target's place.
// Its mode is a new file's (0666 less the umask). -1 when none can be made.
int MakeTemporaryBeside(const std::filesystem::path& target, std::filesystem::path* temporary) {
    // Numbers the attempts across the process, so that threads writing the same target get
    // different names. The temporary for out.png may be .out.png.part-4242-0-731: process id,
    // counter, random number.
    static std::atomic<unsigned> s_made{0};
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        std::string leaf = ".";
        leaf += target.filename().string();
        leaf += ".part-";
        leaf += std::to_string(::getpid());
        leaf += '-';
        leaf += std::to_string(s_made++);
        leaf += '-';
        leaf += std::to_string(random() % 100000);
        // The same folder as the target, since rename does not work across file systems.
        const std::filesystem::path name = target.parent_path() / leaf;
        // O_EXCL makes the open fail if the name exists, even as a link, so a file already there
        // is not reused.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            *temporary = name;
            return fd;
        }
        // Another name helps only against a collision; a missing folder or a refused permission
        // would fail again.
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}

}  // namespace

bool WritePngRows(const std::filesystem::path& file, int width, int height,
                  const std::function<void(int first, int count, uint8_t* rgb)>& rows, std::string* error) {
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) {
        *error = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    // Only a plain file (or nothing) is replaced: a device, a FIFO, a directory, or a link to one, is never
    // opened, so nothing there is removed, written or waited on.
    std::filesystem::path target;
    if (!FindTarget(file, &target, error)) {
        return false;
    }
    std::filesystem::path temporary;
    const int fd = MakeTemporaryBeside(target, &temporary);
    if (fd < 0) {
        *error = "cannot write " + file.string();
        return false;
    }
    bool written = false;
    {
        // On success the stream takes over fd and closes it; when fdopen fails, fd still has to be
        // closed by hand.
        std::unique_ptr<std::FILE, FileCloser> f(::fdopen(fd, "wb"));
        if (!f) {
            ::close(fd);
        } else {
            written = Write(f.get(), width, height, rows);
            // `written` stands on the right so that the flush and the close run even after a
            // failed Write. Buffered data may hit a full disk only at this point, so both results
            // count before the rename.
            written = std::fflush(f.get()) == 0 && written;
            written = std::fclose(f.release()) == 0 && written;
        }
    }
    // Looked at again: a plain file (or nothing) must still be there to be replaced.
    struct stat st {};
    // ENOENT counts as fine: the target may be new, or may have been removed meanwhile. The path
    // was resolved earlier, so a link found here now is refused.
    const bool stillPlain = ::lstat(target.c_str(), &st) != 0 ? errno == ENOENT : S_ISREG(st.st_mode);
    // The order matters: rename is reached only when the picture is complete and the target is
    // still plain. It replaces the old file in one step, so a reader sees either the old picture
    // or the new one.
    if (!written || !stillPlain || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());  // only the half-written picture; what is at the path stays
        *error = written && !stillPlain ? "cannot write " + file.string() + ": it is no longer a plain file"
                                        : "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace qs
