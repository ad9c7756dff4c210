// Validation: every broken invariant of a document, in a fixed order.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/robot.hpp"
#include "core/validation_issue.hpp"

namespace kalder {

std::vector<ValidationIssue> validation_errors(const Robot& robot);
std::optional<ValidationIssue> first_validation_error(const Robot& robot);
// Letter or _ first, then ASCII letters, digits, _ . -
bool is_valid_identifier(std::string_view name);
bool is_identifier_start(char c);
bool is_identifier_char(char c);
// The NotFinite issue of `what` ("origin of joint j2", "scale of mesh m3").
ValidationIssue not_finite_issue(std::string what);
// The issue of a joint origin holding a NaN or an infinity.
ValidationIssue origin_not_finite(JointId joint);

}  // namespace kalder
