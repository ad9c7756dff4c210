// Write and read throughput of the document's JSON text on a 1,000-link
// document. Prints MB/s; it asserts nothing about speed.
#include <chrono>
#include <cstdio>
#include <string>

#include "core/document_json.hpp"

using namespace kalder;

namespace {

// Builds one chain of 999 links, each joined to the link before it, starting from parent
// LinkId{0}. Assets, links, geoms and joints all draw their ids from the one counter `next`.
Robot thousand_link_robot() {
    Robot r = new_robot("bench");
    std::uint32_t next = 1;
    // The 50 assets take ids 1 to 50, so `next` is 51 when the links begin.
    for (std::uint32_t a = 0; a < 50; ++a)
        r.assets.emplace(MeshId{next++}, MeshAsset{"/data/meshes/part_" + std::to_string(a) + ".stl",
                                                   0x9e3779b97f4a7c15ull * (a + 1), 0.001, std::nullopt});
    LinkId parent{0};
    for (int i = 1; i < 1000; ++i) {
        LinkId id{next++};
        Link link{.name = "link_" + std::to_string(i), .material = "aluminium"};
        Pose pose{{0.01 * i, -0.5, 0.125}, {0.0, 0.0, 0.38268343236508978, 0.92387953251128674}};
        // 1 + i % 50 always names one of the 50 assets above; for example, i = 3 uses mesh 4. Only
        // every third link (i divisible by 3) gets a colour.
        link.visuals.push_back(Geom{GeomId{next++}, MeshId{1 + static_cast<std::uint32_t>(i) % 50}, pose,
                                    i % 3 ? std::nullopt : std::optional<Rgba>(Rgba{0.77f, 0.1f, 0.2f, 1.0f})});
        link.collision = Primitives{{Box{pose, {0.1, 0.2, 0.3}}, Cylinder{Pose{}, 0.05, 0.4}}};
        // The mass grows with the link: link 1 gets 2.5 and link 999 gets 1000.5.
        link.inertial = Override{1.5 + i, {0.0, 0.0, 0.1}, {1e-3, 0, 0, 0, 2e-3, 0, 0, 0, 3e-3}};
        r.links.emplace(id, link);
        Joint joint{.name = "joint_" + std::to_string(i), .kind = JointKind::Revolute, .parent = parent, .child = id};
        joint.origin = pose;
        joint.limits = Limits{-3.14159, 3.14159, 50.0, 2.0};
        r.joints.emplace(JointId{next++}, joint);
        parent = id;
    }
    // Each pass uses three ids (link, geom, joint), so next_id ends at 51 + 3 × 999 = 3048, one
    // past the last id issued.
    r.next_id = next;
    return r;
}

// Repeats `work` until at least one second has passed, so it runs at least once and counts only
// whole runs. For example, 2,000,000 bytes a run, done 10 times in 1.25 s, gives 16 MB/s.
template <class Work>
double megabytes_per_second(std::size_t bytes_per_run, Work&& work) {
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    std::size_t runs = 0;
    double seconds = 0.0;
    do {
        work();
        ++runs;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
    } while (seconds < 1.0);
    return static_cast<double>(bytes_per_run * runs) / 1e6 / seconds;
}

}  // namespace

int main() {
    FileV1 file{SCHEMA_VERSION, thousand_link_robot()};
    // The text written once gives both the byte count for the two rates and the input that the
    // read benchmark parses.
    std::string text = *serialize_file(file);
    std::size_t checksum = 0;
    // `checksum` collects something from every run so that each call's result is used.
    double write = megabytes_per_second(text.size(), [&] { checksum += serialize_file(file)->size(); });
    double read = megabytes_per_second(text.size(), [&] { checksum += read_file_v1(text)->robot.links.size(); });
    std::printf("document: %zu links, %zu bytes of JSON text\n", file.robot.links.size(), text.size());
    std::printf("write: %.1f MB/s\nread:  %.1f MB/s\n", write, read);
    // Exits with 1 only if nothing was collected.
    return checksum == 0;
}
