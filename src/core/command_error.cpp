/*
 * Builds the refusal for each CommandErrorKind with its message text, and names each kind for the
 * exception classes. Messages quote ids through to_string and material names in double quotes, so
 * unknown_material("steel") reads: no material "steel" in the document.
 */
#include "core/command_error.hpp"

namespace kalder {

std::string_view command_error_name(CommandErrorKind kind) {
    switch (kind) {
        case CommandErrorKind::InvalidDocument: return "InvalidDocument";
        case CommandErrorKind::UnknownId: return "UnknownId";
        case CommandErrorKind::UnknownMaterial: return "UnknownMaterial";
        case CommandErrorKind::WouldCreateCycle: return "WouldCreateCycle";
        case CommandErrorKind::CannotRemoveRoot: return "CannotRemoveRoot";
        case CommandErrorKind::CannotReparentRoot: return "CannotReparentRoot";
        case CommandErrorKind::MaterialInUse: return "MaterialInUse";
        case CommandErrorKind::MovableJointOnRootPath: return "MovableJointOnRootPath";
        case CommandErrorKind::IdsExhausted: return "IdsExhausted";
    }
    // Reached only by a value outside the enumerators, which falls back to the first kind's name.
    return "InvalidDocument";
}

CommandError CommandError::invalid_document(const ValidationIssue& first_issue) {
    // The refusal carries the message of the first issue alone.
    return {CommandErrorKind::InvalidDocument, first_issue.message};
}

// unknown_id("geom", text) builds "no geom " + text + " in the document": the caller supplies the
// id already in text form.
CommandError CommandError::unknown_id(std::string_view kind_word, std::string_view id_text) {
    std::string m = "no ";
    m += kind_word;
    m += ' ';
    m += id_text;
    m += " in the document";
    return {CommandErrorKind::UnknownId, std::move(m)};
}

CommandError CommandError::unknown_material(std::string_view name) {
    std::string m = "no material \"";
    m += name;
    m += "\" in the document";
    return {CommandErrorKind::UnknownMaterial, std::move(m)};
}

CommandError CommandError::would_create_cycle(LinkId link, LinkId new_parent) {
    // new_parent is named twice, once as the target and once as the reason the move would close a
    // loop.
    std::string m = "cannot hang link " + to_string(link) + " under " + to_string(new_parent) + ": " +
                     to_string(new_parent) + " is inside its subtree";
    return {CommandErrorKind::WouldCreateCycle, std::move(m)};
}

CommandError CommandError::cannot_remove_root() {
    return {CommandErrorKind::CannotRemoveRoot, "the root link cannot be removed"};
}

CommandError CommandError::cannot_reparent_root() {
    return {CommandErrorKind::CannotReparentRoot, "the root link cannot be reparented"};
}

CommandError CommandError::material_in_use(std::string_view name, LinkId link) {
    std::string m = "material \"";
    m += name;
    m += "\" is used by link " + to_string(link);
    return {CommandErrorKind::MaterialInUse, std::move(m)};
}

CommandError CommandError::movable_joint_on_root_path(JointId joint) {
    return {CommandErrorKind::MovableJointOnRootPath,
            "cannot change the root across movable joint " + to_string(joint) +
                "; only fixed joints can be reversed"};
}

// The message is the one IdsExhausted gives; only the kind is added.
CommandError CommandError::ids_exhausted(const IdsExhausted& exhausted) {
    return {CommandErrorKind::IdsExhausted, exhausted.message()};
}

}  // namespace kalder
