// Why an edit command was refused. Each variant has one message builder; the
// Python side raises the exception class named after the variant.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/ids.hpp"
#include "core/validation_issue.hpp"

namespace kalder {

enum class CommandErrorKind : std::uint8_t {
    InvalidDocument,
    UnknownId,
    UnknownMaterial,
    WouldCreateCycle,
    CannotRemoveRoot,
    CannotReparentRoot,
    MaterialInUse,
    MovableJointOnRootPath,
    IdsExhausted,
};

// The variant's name, as spelled by the exception classes.
std::string_view command_error_name(CommandErrorKind kind);

struct CommandError {
    CommandErrorKind kind;
    std::string message;

    static CommandError invalid_document(const ValidationIssue& first_issue);
    // kind_word is "link", "joint", "geom" or "mesh".
    static CommandError unknown_id(std::string_view kind_word, std::string_view id_text);
    static CommandError unknown_material(std::string_view name);
    static CommandError would_create_cycle(LinkId link, LinkId new_parent);
    static CommandError cannot_remove_root();
    static CommandError cannot_reparent_root();
    static CommandError material_in_use(std::string_view name, LinkId link);
    static CommandError movable_joint_on_root_path(JointId joint);
    static CommandError ids_exhausted(const IdsExhausted& exhausted);

    friend bool operator==(const CommandError&, const CommandError&) = default;
};

}  // namespace kalder
