/*
 * Packs a recorded run into a byte stream and unpacks it again, refusing a stream that breaks the
 * format with a reason in words. EncodeReplay and DecodeReplay go through the same fields in the
 * same order, one with Writer and the other with Reader, so a change to one needs the matching
 * change to the other. ReadReplayFile adds a size limit and a comparison of build ids, for which
 * GameBuildId makes an id from the version, the source id and a hash of the scene.
 * DescribeReplayResult puts an outcome into one line of text.
 */
#include "gameplay/replay_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/file_write.h"

namespace qs {

namespace {

// Spelled as single characters so that there is no closing zero: sizeof kMagic is exactly the 8
// bytes written.
constexpr char kMagic[8] = {'Q', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};
// A pose is seven 4-byte floats: 7 * 4 = 28. Reader::Need is asked for this many, so it must
// follow Writer::Pose.
constexpr std::size_t kPoseBytes = 28;
// A run of the helm is a 4-byte step count, then throttle and rudder as floats: 4 + 4 + 4 = 12.
constexpr std::size_t kRunBytes = 12;

uint32_t Fnv1a(const uint8_t* data, std::size_t size) {
    uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 16777619u;
    }
    return h;
}

// Appends values low byte first through shifts, so the stream is the same whatever the byte order
// of the machine: U16(0x1234) gives 34 12.
class Writer {
public:
    void U8(uint32_t v) { m_bytes.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) {
        U8(v & 0xff);
        U8((v >> 8) & 0xff);
    }
    void U32(uint32_t v) {
        U16(v & 0xffff);
        U16(v >> 16);
    }
    void F32(float f) {
        uint32_t v = 0;
        // Copies the bits instead of converting the value, so that the float read back is
        // identical, down to the sign of a zero.
        std::memcpy(&v, &f, 4);
        U32(v);
    }
    void Text(const std::string& s) {
        // A longer text is cut here, since Reader::Text refuses one over the limit. The limit has
        // to fit the 16-bit length.
        const std::size_t n = std::min(s.size(), kMaxReplayText);
        U16(static_cast<uint32_t>(n));
        m_bytes.insert(m_bytes.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    }
    void Pose(const ReplayPose& p) {
        F32(p.position.x);
        F32(p.position.y);
        F32(p.position.z);
        F32(p.rotation.w);
        F32(p.rotation.x);
        F32(p.rotation.y);
        F32(p.rotation.z);
    }
    std::vector<uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Walks the bytes from front to back. It keeps a reference, so the vector must outlive it. The
// plain readers (U8 to F32, and Pose) check nothing: Need must have vouched for their bytes first,
// which also keeps m_at within the size and Left from wrapping.
class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& b) : m_b(b) {}
    std::size_t Left() const { return m_b.size() - m_at; }
    std::size_t At() const { return m_at; }
    bool Need(std::size_t n, const char* what, std::string* error) {
        if (Left() >= n) {
            return true;
        }
        *error = "it is cut short: it ends at byte " + std::to_string(m_b.size()) + ", in " + what;
        return false;
    }
    uint32_t U8() { return m_b[m_at++]; }
    uint32_t U16() {
        // The low part is read in a statement of its own because the operands of | have no fixed
        // order of evaluation.
        const uint32_t lo = U8();
        return lo | (U8() << 8);
    }
    uint32_t U32() {
        const uint32_t lo = U16();
        return lo | (U16() << 16);
    }
    float F32() {
        const uint32_t v = U32();
        float f = 0.0f;
        std::memcpy(&f, &v, 4);
        return f;
    }
    bool Text(const char* what, std::string* out, std::string* error) {
        if (!Need(2, what, error)) {
            return false;
        }
        const uint32_t n = U16();
        if (n > kMaxReplayText) {
            *error = std::string("its ") + what + " is " + std::to_string(n) + " bytes long, more than " +
                     std::to_string(kMaxReplayText);
            return false;
        }
        // The length has passed the limit but may still reach beyond the end of the bytes, so it
        // is checked before they are copied.
        if (!Need(n, what, error)) {
            return false;
        }
        out->assign(reinterpret_cast<const char*>(m_b.data() + m_at), n);
        m_at += n;
        return true;
    }
    ReplayPose Pose() {
        ReplayPose p;
        p.position.x = F32();
        p.position.y = F32();
        p.position.z = F32();
        p.rotation.w = F32();
        p.rotation.x = F32();
        p.rotation.y = F32();
        p.rotation.z = F32();
        return p;
    }

private:
    const std::vector<uint8_t>& m_b;
    std::size_t m_at = 0;
};

bool FinitePose(const ReplayPose& p) {
    for (const float f :
         {p.position.x, p.position.y, p.position.z, p.rotation.w, p.rotation.x, p.rotation.y, p.rotation.z}) {
        if (!std::isfinite(f)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Compares bits, not values: 0.0 and -0.0 differ, while two NaNs with the same bits are equal.
bool ReplayPose::operator==(const ReplayPose& o) const {
    return std::memcmp(&position, &o.position, sizeof position) == 0 &&
           std::memcmp(&rotation, &o.rotation, sizeof rotation) == 0;
}

// Writes the magic, header, texts, start and result, helm, poses and events, then a checksum over
// all of them.
std::vector<uint8_t> EncodeReplay(const ReplayRun& run) {
    Writer w;
    for (const char c : kMagic) {
        w.U8(static_cast<uint8_t>(c));
    }
    w.U16(kReplayFormatVersion);
    w.U8(static_cast<uint8_t>(run.kind));
    w.U8(run.won ? 1 : 0);
    w.U8(static_cast<uint32_t>(run.ship));
    w.U8(static_cast<uint32_t>(run.port));
    w.U16(static_cast<uint32_t>(run.level));
    w.U16(static_cast<uint32_t>(run.job));
    w.Text(run.buildId);
    w.Text(run.shipName);
    w.Text(run.name);
    w.F32(run.startFuel);
    w.F32(run.startHull);
    w.U32(run.Steps());
    w.Pose(run.finalPose);
    // The helm in runs of steps held alike.
    std::vector<std::pair<uint32_t, ReplayHelm>> runs;
    // Only neighbours are merged, so the order survives: a helm of A A B A becomes (2, A), (1, B),
    // (1, A). Comparing bits keeps 0.0 and -0.0 in separate runs, and the decoded helm is exact.
    for (const ReplayHelm& h : run.helm) {
        if (!runs.empty() && std::memcmp(&runs.back().second, &h, sizeof h) == 0) {
            ++runs.back().first;
        } else {
            runs.emplace_back(1, h);
        }
    }
    w.U32(static_cast<uint32_t>(runs.size()));
    for (const auto& r : runs) {
        w.U32(r.first);
        w.F32(r.second.throttle);
        w.F32(r.second.steer);
    }
    // The pose count follows from the steps, rounded down, because the decoder demands just that
    // number. Missing keyframes are filled with the final pose and surplus ones are left out.
    const std::size_t poses = run.Steps() / kKeyframeSteps;
    w.U32(static_cast<uint32_t>(poses));
    for (std::size_t i = 0; i < poses; ++i) {
        w.Pose(i < run.keyframes.size() ? run.keyframes[i] : run.finalPose);
    }
    w.U32(static_cast<uint32_t>(run.events.size()));
    for (const ReplayEvent& e : run.events) {
        w.U32(e.step);
        w.U8(static_cast<uint32_t>(e.kind));
        // Only a Placed event carries a pose, so an event takes 5 bytes or 5 + 28 = 33.
        if (e.kind == ReplayEventKind::Placed) {
            w.Pose(e.pose);
        }
    }
    // The sum is worked out before U32 appends it, so it covers everything but itself.
    w.U32(Fnv1a(w.bytes().data(), w.bytes().size()));
    return std::move(w.bytes());
}

// Checks each count before relying on it, and fills *out only once everything has passed; *error
// is set only on a refusal. The checksum comes last, so a damaged file may be refused earlier for
// a field that makes no sense.
bool DecodeReplay(const std::vector<uint8_t>& bytes, ReplayRun* out, std::string* error) {
    Reader r(bytes);
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        *error = "it is not a replay file (it does not begin with \"QSREPLAY\")";
        return false;
    }
    for (std::size_t i = 0; i < sizeof kMagic; ++i) {
        r.U8();
    }
    // Version 2, kind, result, ship and port 1 each, level and job 2 each: 10 bytes.
    if (!r.Need(10, "its header", error)) {
        return false;
    }
    const uint32_t version = r.U16();
    if (version != kReplayFormatVersion) {
        *error = "it is a replay of format " + std::to_string(version) + "; this game reads format " +
                 std::to_string(kReplayFormatVersion);
        return false;
    }
    ReplayRun run;
    const uint32_t kind = r.U8();
    const uint32_t result = r.U8();
    run.ship = static_cast<int>(r.U8());
    run.port = static_cast<int>(r.U8());
    run.level = static_cast<int>(r.U16());
    run.job = static_cast<int>(r.U16());
    if (kind != static_cast<uint32_t>(ReplayKind::Parking) &&
        kind != static_cast<uint32_t>(ReplayKind::Job)) {
        *error = "its kind " + std::to_string(kind) + " is neither a parking level (1) nor a job (2)";
        return false;
    }
    run.kind = static_cast<ReplayKind>(kind);
    if (result > 1) {
        *error = "its result " + std::to_string(result) + " is neither lost (0) nor won (1)";
        return false;
    }
    run.won = result == 1;
    // The fields were read unsigned, so only upper limits are needed. Level 0 is accepted for a
    // job but not for a parking level.
    if (run.ship > 4 || run.port > 7 || run.level > 15 || run.job > 6 ||
        (run.kind == ReplayKind::Parking && run.level < 1)) {
        *error = "it names a ship, port, level or job the game does not have";
        return false;
    }
    if (!r.Text("build id", &run.buildId, error) || !r.Text("ship's name", &run.shipName, error) ||
        !r.Text("name", &run.name, error)) {
        return false;
    }
    // Two floats, the step count, the final pose, and the count of helm runs that is read further
    // down.
    if (!r.Need(8 + 4 + kPoseBytes + 4, "its start and result", error)) {
        return false;
    }
    run.startFuel = r.F32();
    run.startHull = r.F32();
    const uint32_t steps = r.U32();
    run.finalPose = r.Pose();
    // Stated as what must hold and then negated, so that a NaN, which fails every such comparison,
    // is refused too. The helm check below works the same way.
    if (!(run.startFuel >= 0.0f && run.startFuel <= 1.0f && run.startHull >= 0.0f && run.startHull <= 1.0f)) {
        *error = "its tank or hull at the start is not between 0 and 1";
        return false;
    }
    if (steps < 1 || steps > kMaxReplaySteps) {
        *error = "it holds " + std::to_string(steps) + " physics steps; a run holds 1 to " +
                 std::to_string(kMaxReplaySteps);
        return false;
    }
    if (!FinitePose(run.finalPose)) {
        *error = "its final pose is not a finite number";
        return false;
    }
    const uint32_t runCount = r.U32();
    // Each run lasts at least one step, so there cannot be more runs than steps.
    if (runCount < 1 || runCount > steps) {
        *error = "it holds " + std::to_string(runCount) + " runs of the helm for " + std::to_string(steps) +
                 " steps";
        return false;
    }
    if (!r.Need(static_cast<std::size_t>(runCount) * kRunBytes, "its helm", error)) {
        return false;
    }
    run.helm.reserve(steps);
    for (uint32_t i = 0; i < runCount; ++i) {
        const uint32_t n = r.U32();
        ReplayHelm h;
        h.throttle = r.F32();
        h.steer = r.F32();
        // The helm never holds more than `steps` entries, so the subtraction cannot wrap. With 10
        // steps and 7 filled, a run of 4 is refused because 3 are left. This comes before the
        // insert, which would otherwise grow by whatever n says.
        if (n < 1 || n > steps - run.helm.size()) {
            *error = "its helm's runs add up to more than its " + std::to_string(steps) + " steps";
            return false;
        }
        if (!(h.throttle >= -1.0f && h.throttle <= 1.0f && h.steer >= -1.0f && h.steer <= 1.0f)) {
            *error = "its helm holds a throttle or rudder outside -1 to 1";
            return false;
        }
        run.helm.insert(run.helm.end(), n, h);
    }
    // Too many steps were refused in the loop, so only a shortfall can show up here.
    if (run.helm.size() != steps) {
        *error = "its helm's runs add up to " + std::to_string(run.helm.size()) + " steps, not " +
                 std::to_string(steps);
        return false;
    }
    if (!r.Need(4, "its poses", error)) {
        return false;
    }
    const uint32_t poses = r.U32();
    if (poses != steps / kKeyframeSteps) {
        *error = "it holds " + std::to_string(poses) + " poses for " + std::to_string(steps) + " steps";
        return false;
    }
    // The extra 8 bytes are the event count and the checksum, which makes both readable even when
    // there are no events.
    if (!r.Need(static_cast<std::size_t>(poses) * kPoseBytes + 8, "its poses", error)) {
        return false;
    }
    run.keyframes.reserve(poses);
    for (uint32_t i = 0; i < poses; ++i) {
        run.keyframes.push_back(r.Pose());
        if (!FinitePose(run.keyframes.back())) {
            *error = "its pose after " + std::to_string((i + 1) * kKeyframeSteps) + " steps is not finite";
            return false;
        }
    }
    const uint32_t events = r.U32();
    // Widened to 64 bits so that doubling the steps cannot wrap.
    if (events > 2 * static_cast<uint64_t>(steps) + 2) {
        *error = "it holds " + std::to_string(events) + " events for " + std::to_string(steps) + " steps";
        return false;
    }
    for (uint32_t i = 0; i < events; ++i) {
        // The step and kind take 5 bytes; the other 4 keep room for the checksum, so its read
        // after the loop needs no check.
        if (!r.Need(5 + 4, "its events", error)) {
            return false;
        }
        ReplayEvent e;
        e.step = r.U32();
        const uint32_t what = r.U8();
        // Steps may repeat but not go back: 3, 3, 7 passes and 7, 3 does not. A step equal to
        // `steps` is still allowed.
        if (what < 1 || what > 5 || e.step > steps ||
            (!run.events.empty() && e.step < run.events.back().step)) {
            *error = "its event " + std::to_string(i + 1) + " is not one the game records";
            return false;
        }
        e.kind = static_cast<ReplayEventKind>(what);
        if (e.kind == ReplayEventKind::Placed) {
            if (!r.Need(kPoseBytes + 4, "its events", error)) {
                return false;
            }
            e.pose = r.Pose();
            if (!FinitePose(e.pose)) {
                *error = "its event " + std::to_string(i + 1) + " places the ship nowhere";
                return false;
            }
        }
        run.events.push_back(e);
    }
    // Taken before the checksum is read, so that the sum covers the same bytes as in EncodeReplay.
    const std::size_t summed = r.At();
    const uint32_t sum = r.U32();
    if (r.Left() != 0) {
        *error = std::to_string(r.Left()) + " bytes follow the end of the replay";
        return false;
    }
    if (sum != Fnv1a(bytes.data(), summed)) {
        *error = "it is damaged: its checksum does not match its contents";
        return false;
    }
    *out = std::move(run);
    return true;
}

// The 64 in the size limit leaves room for the fixed fields, which come to 46 bytes: magic 8,
// header 10, fuel and hull 8, and five 4-byte numbers (steps, three counts, checksum).
bool ReadReplayFile(const std::filesystem::path& file, const std::string& expectedBuild, ReplayRun* run,
                    std::string* error) {
    // The largest a run can make: every step a run of its own, every pose, the texts at their longest.
    constexpr std::size_t kMaxBytes = 64 + 3 * (2 + kMaxReplayText) + kPoseBytes +
                                      static_cast<std::size_t>(kMaxReplaySteps) * kRunBytes +
                                      (kMaxReplaySteps / kKeyframeSteps) * kPoseBytes +
                                      (2 * static_cast<std::size_t>(kMaxReplaySteps) + 2) * (5 + kPoseBytes);
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(file, kMaxBytes, &bytes, error)) {
        *error = "the replay " + *error;
        return false;
    }
    std::string why;
    if (!DecodeReplay(bytes, run, &why)) {
        *error = "the replay " + file.string() + " was refused: " + why;
        return false;
    }
    // An empty expectedBuild accepts a run of any build. By now *run is already filled, so callers
    // must go by the return value.
    if (!expectedBuild.empty() && run->buildId != expectedBuild) {
        *error = "the replay " + file.string() + " was refused: it was made by another build of the game (" +
                 run->buildId + "; this is " + expectedBuild + "), whose runs may sail differently";
        return false;
    }
    return true;
}

namespace {

// FNV-1a over 64-bit words, then the tail.
uint64_t HashFile(const std::filesystem::path& file) {
    std::vector<uint8_t> bytes;
    std::string ignored;
    // A file that can't be read hashes to 0 and the reason is dropped, so GameBuildId still gets
    // an id, ending in sixteen zeros.
    if (!ReadFileBytes(file, std::size_t{1} << 31, &bytes, &ignored)) {
        return 0;
    }
    uint64_t h = 14695981039346656037ull;
    std::size_t i = 0;
    // Takes 8 bytes at a time, so the result differs from bytewise FNV-1a: 20 bytes are two words
    // and four single bytes. Words are read in the machine's own byte order.
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        h = (h ^ word) * 1099511628211ull;
    }
    for (; i < bytes.size(); ++i) {
        h = (h ^ bytes[i]) * 1099511628211ull;
    }
    return h;
}

}  // namespace

std::string GameBuildId(const std::filesystem::path& assetsDir) {
    static std::string s_id;
    static std::filesystem::path s_assets;
    // The scene is hashed again only when the folder changes; an edit to the file in between goes
    // unnoticed.
    if (s_id.empty() || s_assets != assetsDir) {
        const uint64_t scene = HashFile(assetsDir / "scenes" / "GamePlay.json");
        char text[96];
        // The two dashes and 16 hex digits take 18 of the 95 characters that fit, so version and
        // source id together may use 77 before digits of the hash are cut off.
        std::snprintf(text, sizeof text, "%s-%.*s-%016llx", QS_VERSION,
                      static_cast<int>(BuildSourceId().size()), BuildSourceId().data(),
                      static_cast<unsigned long long>(scene));
        s_id = text;
        s_assets = assetsDir;
    }
    return s_id;
}

std::string DescribeReplayResult(bool won, double seconds, const ReplayPose& pose) {
    // The heading is that of the local +Z axis on the ground plane: 0 along +Z and 90 along +X.
    // Facing -X, atan2 gives -90, which becomes 270 below.
    const glm::vec3 fwd = pose.rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    double heading = std::atan2(fwd.x, fwd.z) * 180.0 / 3.14159265358979323846;
    if (heading < 0.0) {
        heading += 360.0;
    }
    char text[160];
    std::snprintf(text, sizeof text, "%s in %.2f s at (%.3f, %.3f, %.3f) heading %.2f", won ? "won" : "lost",
                  seconds, pose.position.x, pose.position.y, pose.position.z, heading);
    return text;
}

}  // namespace qs
