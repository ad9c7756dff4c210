/*
 * Builds a callable's help text from three parts: the signature line made from its parameter
 * table, the "--" separator the interpreter looks for, and then the doc.
 */
#include "py/method.hpp"

namespace kalder {

std::string help_text(const char* name, bool takes_self, std::span<const SignatureParam> params,
                      std::string_view doc) {
    std::string text = name;
    text += '(';
    bool first = true;
    auto separate = [&] {
        if (!first) text += ", ";
        first = false;
    };
    if (takes_self) {
        separate();
        text += "$self";
    }
    bool keyword_only = false;
    for (const SignatureParam& param : params) {
        separate();
        // The "*" marker is written once, before the first keyword-only parameter, e.g. "name(a,
        // b=1.0, *, c=None)".
        if (param.kind == ParamKind::KeywordOnly && !keyword_only) {
            keyword_only = true;
            text += "*, ";
        }
        text += param.name;
        if (param.kind != ParamKind::Required) {
            text += '=';
            text += param.default_text;
        }
    }
    text += ")\n--\n\n";
    text += doc;
    return text;
}

}  // namespace kalder
