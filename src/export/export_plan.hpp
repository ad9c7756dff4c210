// Everything an export decides before it writes: whether the document can be
// exported at all, with every reason why not, and otherwise the resolved
// model of what to write.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <vector>

#include "core/mesh_store.hpp"
#include "core/robot.hpp"
#include "export/export_error.hpp"
#include "export/export_model.hpp"
#include "export/export_options.hpp"

namespace kalder {

// The model of a document that can be exported, or every reason it cannot:
// the name and validation issues, or each link's refusals in tree order,
// followed by the mesh store's failures.
std::expected<ExportModel, std::vector<ExportError>> plan_export(const Robot& robot, const MeshStore& store,
                                                                 const ExportOptions& options);

// One "cannot export: " line per reason.
std::string export_refusal_message(std::span<const ExportError> reasons);

}  // namespace kalder
