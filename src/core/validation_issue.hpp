// One broken invariant of a document, with its one-line message.
#pragma once

#include <cstdint>
#include <string>

namespace kalder {

// Each issue carries one of these kinds, so callers can branch on the broken invariant without
// reading the message text.
enum class IssueKind : std::uint8_t {
    RootMissing,
    RootIsChild,
    NoParentJoint,
    TwoParentJoints,
    LinkLoop,
    JointMissingLink,
    GeomMissingMesh,
    UnknownLinkMaterial,
    FrameMissingLink,
    DuplicateGeomId,
    DuplicateLinkName,
    DuplicateJointName,
    InvalidName,
    ZeroAxis,
    MissingLimits,
    UnorderedLimits,
    NotFinite,
    ZeroLengthRotation,
};

struct ValidationIssue {
    IssueKind kind;
    std::string message;
    // Defaulted equality compares kind and message, so two issues of one kind but different
    // wording differ.
    friend bool operator==(const ValidationIssue&, const ValidationIssue&) = default;
};

}  // namespace kalder
