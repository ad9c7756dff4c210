// The MJCF file: one body per link nested along the joint tree, visual and
// collision geoms in two default classes, one mesh asset per mesh file.
#pragma once

#include <string>

#include "export/export_model.hpp"

namespace kalder {

std::string write_mjcf(const ExportModel& model);

}  // namespace kalder
