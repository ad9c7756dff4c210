// World poses of every link at five fixed joint configurations, computed by
// the document's own forward kinematics: the reference a simulator's
// kinematics is compared against.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/robot.hpp"

namespace kalder {

struct FkLinkPose {
    Vec3 pos{};
    std::array<double, 4> quat{};  // w, x, y, z, unit length
};

struct FkSample {
    std::vector<double> q;  // one value per sampled joint
    std::vector<std::pair<std::string, FkLinkPose>> links;  // by name, byte order
};

struct FkSamples {
    std::vector<std::string> joints;  // the movable joints, ascending id
    std::vector<FkSample> samples;    // always five
};

FkSamples fk_sample_sets(const Robot& robot);
// The samples as pretty JSON text, without a final newline.
std::string fk_samples_to_json(const Robot& robot);

}  // namespace kalder
